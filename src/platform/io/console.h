#pragma once
// The console of the text phase. Texts are CP866; the real console turns them into UTF-8.
#include <string>

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(const std::string& cp866) = 0;
  virtual void Flush() = 0;
  // Progress written as it happens, one dot per step: flushed only when the last flush is
  // long enough ago, so that a thousand steps do not cost a thousand writes to a terminal.
  // A console that keeps its text in memory flushes every time.
  virtual void FlushProgress() { Flush(); }
  void WriteLine(const std::string& cp866) { Write(cp866 + "\n"); }
};
