#pragma once
// The real console: standard output, CP866 turned into UTF-8. CP866 is one byte a
// character, so a text written without its line end and continued later converts the
// same as one piece.
#include <chrono>

#include "platform/io/console.h"

class StdoutConsole : public Console {
 public:
  void Write(const std::string& cp866) override;
  void Flush() override;
  // At most about 30 flushes a second; the text in between waits in the buffer.
  void FlushProgress() override;

 private:
  std::chrono::steady_clock::time_point last_flush_{};
};
