#include "platform/io/stdout_console.h"

#include "platform/encoding/cp866.h"
#include "platform/os/console_output.h"

// A console that cannot be written (a closed pipe) loses the progress text only; the
// files the program writes are checked on their own.
void StdoutConsole::Write(const std::string& cp866) {
  // The progress dots and most texts are ASCII, the same in both encodings.
  if (AsciiSpan(cp866) == cp866.size()) {
    WriteOutput(cp866);
    return;
  }
  WriteOutput(Utf8FromCp866(cp866));
}

void StdoutConsole::Flush() {
  FlushOutput();
  last_flush_ = std::chrono::steady_clock::now();
}

void StdoutConsole::FlushProgress() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ < std::chrono::milliseconds(33)) return;
  FlushOutput();
  last_flush_ = now;
}
