// SDL from its shared library, opened when the first window opens.
#include <string>

#include "platform/io/input.h"
#include "platform/os/shared_library.h"
#include "platform/sdl/sdl_library.h"

namespace {

// Looks up each SDL function by name in the shared library and fills one table, on the first
// request only; later requests get that same table, or the same error thrown again as NoDisplay.
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";
// The loaded functions, or why they could not be loaded.
struct Loaded {
  SdlLibrary functions;
  std::string error;
};

Loaded Load() {
  Loaded l;
  const SharedLibrary library = OpenSharedLibrary(kSdlFile);
  if (!library.handle) {
    l.error = "cannot open a window without SDL: " + library.error;
    return l;
  }
// The first name not found ends the load; without SDL_GetTicks the error reads "cannot open a
// window: libSDL2-2.0.so.0 lacks SDL_GetTicks".
#define VELTAMIR_SDL_FIND(name)                                                                   \
  l.functions.name = reinterpret_cast<decltype(l.functions.name)>(FindInLibrary(library, #name)); \
  if (!l.functions.name) {                                                                        \
    l.error = std::string("cannot open a window: ") + kSdlFile + " lacks " + #name;               \
    return l;                                                                                     \
  }
  VELTAMIR_SDL_FUNCTIONS(VELTAMIR_SDL_FIND)
  VELTAMIR_SDL_FIND(SDL_GetWindowWMInfo)
#undef VELTAMIR_SDL_FIND
  return l;
}

}  // namespace

SdlLibrary& SdlTable() {
  // Load hands its error back as text, because a static whose initializer throws is initialized
  // again on the next call.
  static Loaded loaded = Load();
  if (!loaded.error.empty()) throw NoDisplay{loaded.error};
  return loaded.functions;
}

const SdlLibrary& Sdl() {
  return SdlTable();
}
