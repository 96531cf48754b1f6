// A POSIX system gives the arguments as the user typed them and writes bytes unchanged.
#include "platform/os/process.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

ConsoleSetup::ConsoleSetup() = default;
ConsoleSetup::~ConsoleSetup() = default;

void ConsoleSetup::WorkBesideDroppedReport(const std::string&, const std::string&) const {}
