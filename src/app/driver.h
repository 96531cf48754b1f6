#pragma once
#include "run/program.h"

// The reading phases 1 to 12 in their order.
void RunReadingPhases(Program& p);
// The whole run after the command line was read: banner, early failures, reading phases,
// the interactive phase. Returns the process's exit code (app/exit_codes.h); every way the run
// ends is handled here, ErrorExit and the quit among them, each by one row of a table.
// A run that ends outside the program's own messages (kExitFileError, kExitScriptEnded,
// kExitNoDisplay) puts the one line for stderr, without its line end, into ERROR when given.
int RunProgram(Program& p, const std::string& report_name, const std::string& order_name,
               std::string* error = nullptr);
