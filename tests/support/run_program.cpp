/*
 * Starts a program and waits for it in one expression, the temporary StartedProgram cleaning up
 * afterwards. Only runs of VELTAMIR_EXE go on to RecordRun.
 */
#include "support/run_program.h"

#include "support/run_record.h"

RunResult RunExecutable(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& work_dir, int timeout_s) {
  return StartedProgram(exe, args, work_dir).Wait(timeout_s);
}

RunResult RunVeltamir(const std::vector<std::string>& args, const std::string& work_dir,
                      int timeout_s, const RunOptions& options) {
  RunResult result = StartedProgram(VELTAMIR_EXE, args, work_dir, options).Wait(timeout_s);
  RecordRun(args, work_dir, result);
  return result;
}
