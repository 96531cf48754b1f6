// libuchardet from its shared library, opened with dlopen.
#include <dlfcn.h>

#include "platform/uchardet_library.h"

namespace {

const UchardetLibrary* Load() {
  static UchardetLibrary l;
  void* library = dlopen("libuchardet.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
// A single missing symbol fails the whole load, so callers never get a table with a null entry.
#define VELTAMIR_UCHARDET_FIND(name)                                  \
  l.name = reinterpret_cast<decltype(l.name)>(dlsym(library, #name)); \
  if (!l.name) return nullptr;
  VELTAMIR_UCHARDET_FUNCTIONS(VELTAMIR_UCHARDET_FIND)
#undef VELTAMIR_UCHARDET_FIND
  return &l;
}

}  // namespace

const UchardetLibrary* Uchardet() {
  // The static keeps a failed load's nullptr too, so dlopen is tried only once per run.
  static const UchardetLibrary* const loaded = Load();
  return loaded;
}
