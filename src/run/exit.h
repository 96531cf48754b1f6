#pragma once
// The single exit of the program. ErrorExit(code) throws; main handles it once and runs
// the exit steps (leave graphics, close files, erase the temporary order, print the
// message of the code, exit code 0). Tests catch it and look at the code.

struct ExitRequest {
  int code;
};

// The main menu's quit (and Esc): leave graphics, close what is open, no message, exit 0.
struct QuitRequest {};

[[noreturn]] inline void ErrorExit(int code) {
  throw ExitRequest{code};
}
