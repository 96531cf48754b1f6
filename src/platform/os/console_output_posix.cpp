// The C library's buffered standard output: a terminal joins the bytes of a letter itself.
#include <cstdio>

#include "platform/os/console_output.h"

void WriteOutput(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void FlushOutput() {
  std::fflush(stdout);
}
