#pragma once
#include "run/program.h"

// The reading phases 1 to 12 in their order.
void RunReadingPhases(Program& p);

// The whole run after the command line was read: banner, early failures, reading phases,
// the interactive phase. Returns the process's exit code (app/exit_codes.h); every way the run
// can end by unwinding is handled here, ErrorExit and the quit among them, each by one row of
// a table (a lost display cannot unwind: EndAfterLostDisplay). A run that ends outside the
// program's own messages (kExitFileError, kExitScriptEnded, kExitNoDisplay) puts the one line
// for stderr, without its line end, into ERROR when given.
int RunProgram(Program& p, const std::string& report_name, const std::string& order_name,
               std::string* error = nullptr);

// Ends the run when the display's connection broke under the window, where no exception can
// unwind (the display library would end the process at once): as closing the window would,
// it erases this run's temporary files (on the result screen the order is in place and the
// console says so), puts one line on stderr and leaves the process with its exit code.
[[noreturn]] void EndAfterLostDisplay(Program& p);
