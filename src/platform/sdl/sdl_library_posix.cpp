// SDL from its shared library, opened with dlopen.
#include <dlfcn.h>

#include <string>

#include "platform/errors.h"
#include "platform/sdl/sdl_library.h"

namespace {

constexpr const char* kSdlFile = "libSDL2-2.0.so.0";
void* Open(const char* file) {
  // RTLD_NOW resolves the library's undefined symbols here, so a broken dependency fails this call
  // instead of a later SDL call.
  return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}
void* Find(void* library, const char* name) {
  return dlsym(library, name);
}
std::string LastError() {
  // dlerror clears the message it returns, so it is called once and the pointer kept.
  const char* e = dlerror();
  return e ? e : "unknown error";
}

// The loaded functions, or why they could not be loaded.
struct Loaded {
  SdlLibrary functions;
  std::string error;
};

Loaded Load() {
  Loaded l;
  void* library = Open(kSdlFile);
  if (!library) {
    l.error = std::string("cannot open a window without SDL: ") + LastError();
    return l;
  }
// The first missing name ends Load itself, leaving the later pointers null; the non-empty error
// keeps Sdl from handing out that partial table.
#define VELTAMIR_SDL_FIND(name)                                                          \
  l.functions.name = reinterpret_cast<decltype(l.functions.name)>(Find(library, #name)); \
  if (!l.functions.name) {                                                               \
    l.error = std::string("cannot open a window: ") + kSdlFile + " lacks " + #name;      \
    return l;                                                                            \
  }
  VELTAMIR_SDL_FUNCTIONS(VELTAMIR_SDL_FIND)
  VELTAMIR_SDL_FIND(SDL_GetWindowWMInfo)
#undef VELTAMIR_SDL_FIND
  return l;
}

}  // namespace

const SdlLibrary& Sdl() {
  // A failure is stored, not thrown, during initialization: a throw would leave the static
  // uninitialized and make the next call load again.
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) throw NoDisplay{loaded.error};
  return loaded.functions;
}
