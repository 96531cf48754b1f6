#pragma once
#include "run/program.h"

// The reading phases 1 to 12 in their order.
void RunReadingPhases(Program& p);
// The whole run after the command line was read: banner, early failures, reading phases,
// the interactive phase. Returns the exit code; handles ErrorExit and the quit itself.
// A run that ends outside the program's own messages (exit codes 1, 3, 4) puts the one line
// for stderr, without its line end, into ERROR when given.
int RunProgram(Program& p, const std::string& report_name, const std::string& order_name,
               std::string* error = nullptr);
