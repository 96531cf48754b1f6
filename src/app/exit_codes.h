#pragma once
// The process's exit codes: what a script or a shell that runs the program may rely on.
enum ProcessExit : int {
  kExitHandled = 0,      // every path the program handles, its own messages among them
  kExitFileError = 1,    // a file that cannot be used safely, a read or write error, a fault
  kExitBadUsage = 2,     // a bad option, an unreadable script, a picture name that is refused
  kExitScriptEnded = 3,  // a script ended while the program waited for input
  kExitNoDisplay = 4,    // no window could be opened
};
