#pragma once
// Runs the built executable (VELTAMIR_EXE) in a working directory and captures its output.
#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output, bytes as written (UTF-8)
  std::string err;  // standard error
};

RunResult RunVeltamir(const std::vector<std::string>& args, const std::string& work_dir);
