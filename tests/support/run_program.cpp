#include "support/run_program.h"

RunResult RunVeltamir(const std::vector<std::string>&, const std::string&) {
  return {};
}
