#include "platform/io/stdout_console.h"

#include <cstdio>

#include "platform/encoding/cp866.h"

// A console that cannot be written (a closed pipe) loses the progress text only; the
// files the program writes are checked on their own.
void StdoutConsole::Write(const std::string& cp866) {
  // The progress dots and most texts are ASCII, the same in both encodings.
  if (AsciiSpan(cp866) == cp866.size()) {
    std::fwrite(cp866.data(), 1, cp866.size(), stdout);
    return;
  }
  std::string utf8 = Utf8FromCp866(cp866);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void StdoutConsole::Flush() {
  std::fflush(stdout);
  last_flush_ = std::chrono::steady_clock::now();
}

void StdoutConsole::FlushProgress() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ < std::chrono::milliseconds(33)) return;
  std::fflush(stdout);
  last_flush_ = now;
}
