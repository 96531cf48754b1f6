// The handler may run between any two instructions of the program, so it only notes the
// signal and writes a byte into a pipe; a thread of its own reads the pipe and calls the
// wake, which may take locks and talk to other libraries.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "platform/os/stop_signal.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_stop = 0;
// The pipe from the handler to the watcher: read end, write end; -1 before CatchStopSignals.
int g_pipe[2] = {-1, -1};

std::mutex g_wake_mutex;
// Both under g_wake_mutex.
void (*g_wake)() = nullptr;
bool g_watching = false;

extern "C" void NoteStop(int) {
  const int saved = errno;
  g_stop = 1;
  // The write end never blocks: a full pipe already holds a wake.
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  }
  errno = saved;
}

void Watch() {
  char bytes[64];
  for (;;) {
    const ssize_t n = read(g_pipe[0], bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    const std::lock_guard lock(g_wake_mutex);
    if (g_wake) g_wake();
  }
}

// Starts the watcher once there are both the pipe and a wake; under g_wake_mutex.
void StartWatcher() {
  if (g_watching || g_pipe[0] < 0 || !g_wake) return;
  // The signals stay with the threads that were there: the watcher starts with them blocked.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int sig : kStopSignals) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  try {
    std::thread(Watch).detach();
    g_watching = true;
  } catch (const std::system_error&) {
    // Without the watcher a stop is still taken, at the next event; tried again next time.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void CatchStopSignals() {
  {
    const std::lock_guard lock(g_wake_mutex);
    int fds[2];
    if (g_pipe[0] < 0 && pipe(fds) == 0) {
      for (int fd : fds) fcntl(fd, F_SETFD, FD_CLOEXEC);
      fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
      g_pipe[0] = fds[0];
      g_pipe[1] = fds[1];
    }
    StartWatcher();
  }
  struct sigaction note {};
  note.sa_handler = NoteStop;
  sigemptyset(&note.sa_mask);
  // Calls under way go on: the note is read at the next poll.
  note.sa_flags = SA_RESTART;
  for (int sig : kStopSignals) {
    // A hang-up or interrupt ignored by whoever started us (nohup, a background job) stays
    // ignored: the player asked for the run to outlive the terminal.
    struct sigaction before {};
    if (sig != SIGTERM && sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
      continue;
    sigaction(sig, &note, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopSignalled() {
  return g_stop != 0;
}

void SetStopWake(void (*wake)()) {
  const std::lock_guard lock(g_wake_mutex);
  g_wake = wake;
  StartWatcher();
}
