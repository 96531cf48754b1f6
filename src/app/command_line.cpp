#include "app/command_line.h"

CommandLineAction ParseCommandLine(int, char**, CommandLine&, std::string&) {
  return CommandLineAction::kRun;
}
std::string UsageText() {
  return {};
}
