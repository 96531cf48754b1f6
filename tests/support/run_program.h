#pragma once
// Runs the built executable (VELTAMIR_EXE) in a working directory and captures its output.
#include <memory>
#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;  // -1 when the program did not end normally (a signal, the time limit)
  int signal = 0;      // the signal that ended it, if one did
  std::string out;     // standard output, bytes as written (UTF-8)
  std::string err;     // standard error
};

// How a program is started, beyond its arguments.
struct RunOptions {
  bool stdout_closed = false;  // standard output is a pipe whose reader has gone
  int as_user = -1;            // user and group id to run under (needs root); -1: as we are
  // NAME=VALUE settings added to the environment (POSIX only).
  std::vector<std::string> environment;
};

// A program started in WORK_DIR and not yet waited for; one that is still running when the
// object goes is killed.
class StartedProgram {
 public:
  StartedProgram(const std::string& exe, const std::vector<std::string>& args,
                 const std::string& work_dir, const RunOptions& options = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool Running();
  // Sends SIG; POSIX systems only, Windows has no signals.
  void Signal(int sig);
  // Whether the running program ignores SIG (Linux: its SigIgn in /proc), so that SIG
  // cannot reach it.
  bool Ignores(int sig);
  // Stops the program where it is, and lets it go on (SIGSTOP and SIGCONT, or the
  // suspension of its thread on Windows).
  void Pause();
  void Resume();
  // Collects the output until the program ends; kills it after TIMEOUT_S seconds.
  RunResult Wait(int timeout_s = 120);

 private:
  struct Child;  // the system's handles, in run_program_posix.cpp or run_program_windows.cpp
  std::unique_ptr<Child> child_;
};

// ARGS are the parameters after the program name. The run is killed after TIMEOUT_S
// seconds.
RunResult RunVeltamir(const std::vector<std::string>& args, const std::string& work_dir,
                      int timeout_s = 120, const RunOptions& options = {});
// The same for any executable.
RunResult RunExecutable(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& work_dir, int timeout_s = 120);
