// On Windows the stop requests are the console's: Ctrl+C, Ctrl+Break and the closing of the
// console window. The handler runs on a thread of its own and only notes them.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>

#include "platform/os/stop_signal.h"

namespace {

std::atomic<bool> g_stop{false};

BOOL WINAPI NoteStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_stop = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
      // The system ends the process when this returns, so it waits for the program to
      // end itself at its next poll (the system allows five seconds).
      g_stop = true;
      Sleep(4000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopSignals() {
  SetConsoleCtrlHandler(NoteStop, TRUE);
}

bool StopSignalled() {
  return g_stop;
}
