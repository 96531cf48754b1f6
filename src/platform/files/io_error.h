#pragma once
// A failure below the logic that the logic does not handle itself.
#include <string>

// A read or write failed on a file that was opened successfully (full disk, I/O error).
// The driver ends the run with one line on stderr naming the error, exit code 1.
struct IoError {
  std::string message;  // e.g. "write error on $tmp$.ord: No space left on device"
};
