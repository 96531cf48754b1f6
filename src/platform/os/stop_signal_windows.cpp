// On Windows the stop requests are the console's: Ctrl+C, Ctrl+Break and the closing of the
// console window. The handler runs on a thread of its own; it notes them and calls the wake.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/os/stop_signal.h"

namespace {

std::atomic<bool> g_stop{false};
std::mutex g_wake_mutex;
void (*g_wake)() = nullptr;  // under g_wake_mutex

void NoteAndWake() {
  g_stop = true;
  const std::lock_guard lock(g_wake_mutex);
  if (g_wake) g_wake();
}

BOOL WINAPI NoteStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      NoteAndWake();
      return TRUE;
    case CTRL_CLOSE_EVENT:
      // The system ends the process when this returns, so it waits for the program to
      // end itself at its next poll (the system allows five seconds).
      NoteAndWake();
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

void SetStopWake(void (*wake)()) {
  const std::lock_guard lock(g_wake_mutex);
  g_wake = wake;
}
