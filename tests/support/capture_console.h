#pragma once
// A console for tests: keeps every byte written (CP866, as the logic writes it).
#include <string>

#include "platform/io/console.h"

class CaptureConsole : public Console {
 public:
  std::string text;
  int flushes = 0;
  void Write(const std::string& cp866) override { text += cp866; }
  void Flush() override { ++flushes; }
};
