#pragma once
// libuchardet's functions. On Linux the library is opened the first time a text needs its
// opinion (most reports are ASCII or plainly UTF-8 and never do), so that a run does not pay
// for loading it; the Windows build links it in. Only text_encoding.cpp includes this.
#include <uchardet/uchardet.h>

#define VELTAMIR_UCHARDET_FUNCTIONS(X) \
  X(uchardet_new)                      \
  X(uchardet_handle_data)              \
  X(uchardet_data_end)                 \
  X(uchardet_get_charset)              \
  X(uchardet_delete)

struct UchardetLibrary {
#define VELTAMIR_UCHARDET_POINTER(name) decltype(&::name) name = nullptr;
  VELTAMIR_UCHARDET_FUNCTIONS(VELTAMIR_UCHARDET_POINTER)
#undef VELTAMIR_UCHARDET_POINTER
};

// The functions, loaded on the first call; nullptr when the library cannot be had (then
// the encoding is told by the letters alone).
const UchardetLibrary* Uchardet();
