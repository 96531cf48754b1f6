#pragma once
// What the start of the process needs on one system and not on another, in process_posix.cpp
// and process_windows.cpp: the command line as UTF-8, and a console that takes the program's
// UTF-8 bytes as they are.
#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// While it lives, standard output and error pass bytes unchanged and the console shows them as
// UTF-8; the console is left as it was found.
class ConsoleSetup {
 public:
  ConsoleSetup();
  ~ConsoleSetup();
  ConsoleSetup(const ConsoleSetup&) = delete;
  ConsoleSetup& operator=(const ConsoleSetup&) = delete;

 private:
  unsigned saved_output_page_ = 0;
};
