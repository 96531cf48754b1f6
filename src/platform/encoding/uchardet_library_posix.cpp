// libuchardet from its shared library, opened the first time a text needs it.
#include "platform/encoding/uchardet_library.h"
#include "platform/os/shared_library.h"

namespace {

const UchardetLibrary* Load() {
  static UchardetLibrary l;
  const SharedLibrary library = OpenSharedLibrary("libuchardet.so.0");
  if (!library.handle) return nullptr;
#define VELTAMIR_UCHARDET_FIND(name)                                          \
  l.name = reinterpret_cast<decltype(l.name)>(FindInLibrary(library, #name)); \
  if (!l.name) return nullptr;
  VELTAMIR_UCHARDET_FUNCTIONS(VELTAMIR_UCHARDET_FIND)
#undef VELTAMIR_UCHARDET_FIND
  return &l;
}

}  // namespace

const UchardetLibrary* Uchardet() {
  static const UchardetLibrary* const loaded = Load();
  return loaded;
}
