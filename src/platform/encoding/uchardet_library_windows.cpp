// The Windows build links libuchardet in (built from Debian's source, scripts/windows-deps).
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
