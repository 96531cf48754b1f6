#pragma once
// What the start of the process needs on one system and not on another, in process_posix.cpp
// and process_windows.cpp: the command line as UTF-8, and a console that takes the program's
// UTF-8 bytes as they are.
#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The UTF-8 arguments as argc and argv for an option parser, the program's name first as
// main was given it.
class Utf8CommandLine {
 public:
  Utf8CommandLine(int argc, char** argv) : args_(Utf8Arguments(argc, argv)) {
    argv_.push_back(argv[0]);
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
  }
  int Argc() const { return static_cast<int>(argv_.size()) - 1; }
  char** Argv() { return argv_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

// While it lives, standard output and error pass bytes unchanged and the console shows them as
// UTF-8; the console is left as it was found. A console that Windows made for the program
// alone (a report dropped on it, a double click, a shortcut) would close with the program and
// take its last lines along: there the end waits for a key, with a line that says so.
class ConsoleSetup {
 public:
  ConsoleSetup();
  ~ConsoleSetup();
  ConsoleSetup(const ConsoleSetup&) = delete;
  ConsoleSetup& operator=(const ConsoleSetup&) = delete;

  // In a console of its own, with REPORT and ORDER (when given) named by whole paths, as a
  // drop names them, the report's folder becomes the current folder, so that the new order
  // and the temporary file go beside the report rather than where Windows started the
  // program (Program Files, say). Nothing happens anywhere else.
  void WorkBesideDroppedReport(const std::string& report, const std::string& order) const;

 private:
  // The console's output code page before the program set UTF-8 (Windows only).
  [[maybe_unused]] unsigned saved_output_page_ = 0;
  // The console was made for the program alone (Windows only).
  [[maybe_unused]] bool own_console_ = false;
};
