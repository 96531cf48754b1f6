#pragma once
// The console of the text phase. Texts are CP866; the real console turns them into UTF-8.
#include <string>

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(const std::string& cp866) = 0;
  virtual void Flush() = 0;
  void WriteLine(const std::string& cp866) { Write(cp866 + "\n"); }
};
