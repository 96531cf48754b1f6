#pragma once
// Runs the built executable (VELTAMIR_EXE) in a working directory and captures its output.
#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;  // -1 when the program did not end normally (a signal, the time limit)
  std::string out;     // standard output, bytes as written (UTF-8)
  std::string err;     // standard error
};

// ARGS are the parameters after the program name. The run is killed after TIMEOUT_S
// seconds.
RunResult RunVeltamir(const std::vector<std::string>& args, const std::string& work_dir,
                      int timeout_s = 120);
// The same for any executable.
RunResult RunExecutable(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& work_dir, int timeout_s = 120);
