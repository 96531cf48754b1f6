#pragma once
// The real console: standard output, CP866 turned into UTF-8.
#include "platform/console.h"

class StdoutConsole : public Console {
 public:
  void Write(const std::string& cp866) override;
  void Flush() override;
};
