#include <signal.h>

#include <initializer_list>

#include "platform/os/stop_signal.h"

namespace {

volatile sig_atomic_t g_stop = 0;

extern "C" void NoteStop(int) {
  g_stop = 1;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction note {};
  note.sa_handler = NoteStop;
  sigemptyset(&note.sa_mask);
  // Calls under way go on: the note is read at the next poll.
  note.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &note, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopSignalled() {
  return g_stop != 0;
}
