#include "app/driver.h"

void RunReadingPhases(Program&) {}

int RunProgram(Program&, const std::string&, const std::string&) {
  return 0;
}
