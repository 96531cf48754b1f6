#pragma once
// SDL's functions, taken from its shared library when the first window opens: a run without a
// window (script mode, --help, --version, the console checks before the window opens) never
// loads SDL and the fifty libraries it links. (The Windows build has SDL linked in, whole:
// there the table holds its functions from the start; sdl_library_windows.cpp.) Only the
// files of this folder include this.
#include <SDL.h>

// Every SDL function the window uses.
#define VELTAMIR_SDL_FUNCTIONS(X) \
  X(SDL_GetError)                 \
  X(SDL_SetMainReady)             \
  X(SDL_GetNumVideoDrivers)       \
  X(SDL_GetVideoDriver)           \
  X(SDL_SetHint)                  \
  X(SDL_InitSubSystem)            \
  X(SDL_QuitSubSystem)            \
  X(SDL_GetCurrentVideoDriver)    \
  X(SDL_GetDisplayBounds)         \
  X(SDL_GetDisplayUsableBounds)   \
  X(SDL_GetWindowDisplayIndex)    \
  X(SDL_CreateWindow)             \
  X(SDL_SetWindowTitle)           \
  X(SDL_DestroyWindow)            \
  X(SDL_ShowWindow)               \
  X(SDL_RaiseWindow)              \
  X(SDL_SetWindowMinimumSize)     \
  X(SDL_GetWindowSize)            \
  X(SDL_SetWindowSize)            \
  X(SDL_GetWindowPosition)        \
  X(SDL_SetWindowPosition)        \
  X(SDL_SetWindowFullscreen)      \
  X(SDL_GetWindowSurface)         \
  X(SDL_UpdateWindowSurface)      \
  X(SDL_LockSurface)              \
  X(SDL_UnlockSurface)            \
  X(SDL_ConvertPixels)            \
  X(SDL_StartTextInput)           \
  X(SDL_StopTextInput)            \
  X(SDL_ShowCursor)               \
  X(SDL_PumpEvents)               \
  X(SDL_PeepEvents)               \
  X(SDL_WaitEvent)                \
  X(SDL_WaitEventTimeout)         \
  X(SDL_PushEvent)                \
  X(SDL_GetTicks)                 \
  X(SDL_GetModState)

struct SDL_SysWMinfo;

struct SdlLibrary {
#define VELTAMIR_SDL_POINTER(name) decltype(&::name) name = nullptr;
  VELTAMIR_SDL_FUNCTIONS(VELTAMIR_SDL_POINTER)
#undef VELTAMIR_SDL_POINTER
  // Declared in SDL_syswm.h, which brings in the window system's own headers.
  SDL_bool(SDLCALL* SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Loads SDL on the first call and keeps it until the program ends. Throws NoDisplay naming
// what is missing when the library or one of its functions cannot be had.
const SdlLibrary& Sdl();
// The same table, to be changed: the backend's tests put a failing function in its place to
// see what a failure of SDL does.
SdlLibrary& SdlTable();
