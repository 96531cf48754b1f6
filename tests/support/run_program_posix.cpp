/*
 * Starts a program with fork and execve, its input from /dev/null and its output on two pipes. The
 * constructor leaves the process and the pipes' read ends in Child; Wait drains the pipes and then
 * collects the exit status, while the destructor kills and collects a program nobody waited for.
 * Running may collect the status early, so it is kept in Child together with the reaped flag.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <string_view>

#include "support/run_program.h"

// A pid of -1 means nothing was started, and a descriptor of -1 means that pipe is closed.
struct StartedProgram::Child {
  pid_t pid = -1;
  int out = -1, err = -1;
  bool reaped = false;
  int status = 0;
};

StartedProgram::StartedProgram(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& work_dir, const RunOptions& options)
    : child_(std::make_unique<Child>()) {
  Child& c = *child_;
  int out_pipe[2], err_pipe[2];
  // With O_CLOEXEC a program started at the same time does not inherit these ends; a stray write
  // end would keep the reader from seeing the end of output. The copies dup2 makes stay open
  // across exec.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return;
  }
  std::vector<std::string> argv_store;
  argv_store.push_back(exe);
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_store, which must not change from here on. All this is built
  // before the fork because the child must not allocate memory.
  for (std::string& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The settings given replace those of the same name.
  std::vector<std::string> env_store = options.environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    // The "=" is part of the comparison: a given "LANG=C" replaces "LANG=ru" but not
    // "LANGUAGE=ru".
    for (const std::string& given : options.environment)
      replaced |= entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1);
    if (!replaced) env_store.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  c.pid = fork();
  if (c.pid == 0) {
    // The child: nothing but async-signal-safe calls until exec.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) dup2(null_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (options.as_user >= 0) {
      const auto id = static_cast<uid_t>(options.as_user);
      // The user id goes last: once root is given up, the groups can no longer be changed.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
    }
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(127);
    execve(exe.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. The parent sees an ordinary exit with code 127.
    _exit(127);
  }
  // The parent's write ends must go, or reading would never reach the end of output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (c.pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return;
  }
  c.out = out_pipe[0];
  c.err = err_pipe[0];
  // With no reader left, the program's writes to standard output fail with SIGPIPE or EPIPE.
  if (options.stdout_closed) {
    close(c.out);
    c.out = -1;
  }
}

StartedProgram::~StartedProgram() {
  Child& c = *child_;
  if (c.pid > 0 && !c.reaped) {
    kill(c.pid, SIGKILL);
    // Waiting after the kill leaves no zombie; a signal to the test itself only repeats the call.
    while (waitpid(c.pid, &c.status, 0) < 0 && errno == EINTR) {
    }
  }
  if (c.out >= 0) close(c.out);
  if (c.err >= 0) close(c.err);
}

bool StartedProgram::Running() {
  Child& c = *child_;
  if (c.pid <= 0 || c.reaped) return false;
  if (waitpid(c.pid, &c.status, WNOHANG) == c.pid) c.reaped = true;
  return !c.reaped;
}

void StartedProgram::Signal(int sig) {
  if (child_->pid > 0 && !child_->reaped) kill(child_->pid, sig);
}

bool StartedProgram::Ignores(int sig) {
  std::ifstream status("/proc/" + std::to_string(child_->pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) != 0) continue;
    // Signal n is bit n-1 of the hexadecimal mask: for signal 2, a mask of 2 shifted right by 1
    // gives 1, so it is ignored.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (sig - 1)) & 1;
  }
  return false;
}

void StartedProgram::Pause() {
  Signal(SIGSTOP);
}

void StartedProgram::Resume() {
  Signal(SIGCONT);
}

RunResult StartedProgram::Wait(int timeout_s) {
  RunResult result;
  Child& c = *child_;
  if (c.pid <= 0) return result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  // Both pipes are polled together, since a program blocked on one full pipe would never finish
  // the other. poll skips negative descriptors, so a closed output needs no special case.
  pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (c.out >= 0) + (c.err >= 0);
  bool killed = false;
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      kill(c.pid, SIGKILL);
      killed = true;
      break;
    }
    int n = poll(fds, 2, static_cast<int>(left));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up is read as well: bytes may still be waiting, and only a read of 0 ends the pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  // The descriptors are closed by now; clearing them keeps the destructor from closing them again.
  c.out = c.err = -1;
  // Without a standard output to wait on, the end of stderr is the end of the program, or
  // the time limit is.
  while (!c.reaped) {
    if (!killed && std::chrono::steady_clock::now() >= deadline) {
      kill(c.pid, SIGKILL);
      killed = true;
    }
    // After SIGKILL a blocking wait is enough; before it, a look every millisecond lets the time
    // limit be checked.
    int flags = killed ? 0 : WNOHANG;
    pid_t got = waitpid(c.pid, &c.status, flags);
    if (got == c.pid) c.reaped = true;
    if (got < 0 && errno != EINTR) break;
    if (got == 0) usleep(1000);
  }
  // A run killed at the limit keeps exit code -1, normally with SIGKILL as its signal.
  if (!killed && WIFEXITED(c.status)) result.exit_code = WEXITSTATUS(c.status);
  if (WIFSIGNALED(c.status)) result.signal = WTERMSIG(c.status);
  return result;
}
