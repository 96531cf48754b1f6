// The Windows build links SDL in: its functions are there from the start, and veltamir.exe
// needs no DLL beside it.
#include <string>

#include "platform/sdl/sdl_library.h"

// SDL's headers bring in windows.h.
#include <SDL_syswm.h>

namespace {

SdlLibrary Linked() {
  SdlLibrary l;
#define VELTAMIR_SDL_TAKE(name) l.name = &::name;
  VELTAMIR_SDL_FUNCTIONS(VELTAMIR_SDL_TAKE)
#undef VELTAMIR_SDL_TAKE
  l.SDL_GetWindowWMInfo = &::SDL_GetWindowWMInfo;
  return l;
}

}  // namespace

SdlLibrary& SdlTable() {
  static SdlLibrary linked = Linked();
  return linked;
}

const SdlLibrary& Sdl() {
  return SdlTable();
}
