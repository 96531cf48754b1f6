// The Windows and browser builds link libuchardet in (built from Debian's source,
// scripts/windows-deps and scripts/web-deps).
#include "platform/encoding/uchardet_library.h"

namespace {

UchardetLibrary Linked() {
  UchardetLibrary l;
#define VELTAMIR_UCHARDET_TAKE(name) l.name = &::name;
  VELTAMIR_UCHARDET_FUNCTIONS(VELTAMIR_UCHARDET_TAKE)
#undef VELTAMIR_UCHARDET_TAKE
  return l;
}

}  // namespace

const UchardetLibrary* Uchardet() {
  static const UchardetLibrary linked = Linked();
  return &linked;
}
