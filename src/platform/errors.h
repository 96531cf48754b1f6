#pragma once
// Failures below the logic that the logic does not handle itself.
#include <string>

// A read or write failed on a file that was opened successfully (full disk, I/O error).
// Handled once in main: one line on stderr naming the error, exit code 1.
struct IoError {
  std::string message;  // e.g. "write error on $tmp$.ord: No space left on device"
};

// The script of a script-mode run ended while the program waited for input (exit code 3).
struct ScriptEnded {};

// The player closed the window: the program ends as the main menu's quit does.
struct WindowClosed {};

// No graphics screen could be opened (no display): one line on stderr, exit code 4.
struct NoDisplay {
  std::string message;
};
