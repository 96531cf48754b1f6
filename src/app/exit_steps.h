#pragma once
// The ways out of a run once the report is open: the exit steps of ErrorExit, the quit
// sequence of the main menu, and the clean-up after an unexpected read or write error.
#include <string>

#include "run/exit.h"
#include "run/program.h"

// The console line of ErrorExit CODE, CP866.
std::string ExitMessage(const Program& p, Message code);

// ErrorExit's steps in their order: leave graphics, close the files, erase TempOrderFile
// when the order rewrite had started, print the line of CODE. The process then ends with
// kExitHandled.
void RunExitSteps(Program& p, Message code);

// The main menu's quit (also a closed window and an ended script): colour 15, leave
// graphics, close the report, erase TempOrderFile when the rewrite had started, close the
// rest. Prints nothing; the player's order is untouched.
void RunQuitSequence(Program& p);

// After a read or write failure: leave graphics and close everything. TempOrderFile is
// erased only while TempInUse says the player's order does not depend on it (the order
// writer clears the flag while the temporary file is the only complete copy).
void CleanUpAfterIoError(Program& p);

// Leaves the graphics screen; harmless when it was never opened. An IoError of the
// screenshot written on the way out propagates after the screen was closed.
void LeaveGraphics(Services& io);
