#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

StartedProgram::StartedProgram(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& work_dir, const RunOptions& options) {
  int out_pipe[2], err_pipe[2];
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
  for (std::string& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // The child: nothing but async-signal-safe calls until exec.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) dup2(null_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (options.as_user >= 0) {
      const auto id = static_cast<uid_t>(options.as_user);
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
    }
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(127);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid_ < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return;
  }
  out_ = out_pipe[0];
  err_ = err_pipe[0];
  if (options.stdout_closed) {
    close(out_);
    out_ = -1;
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool StartedProgram::Running() {
  if (pid_ <= 0 || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void StartedProgram::Signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

RunResult StartedProgram::Wait(int timeout_s) {
  RunResult result;
  if (pid_ <= 0) return result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (out_ >= 0) + (err_ >= 0);
  bool killed = false;
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      kill(pid_, SIGKILL);
      killed = true;
      break;
    }
    int n = poll(fds, 2, static_cast<int>(left));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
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
  out_ = err_ = -1;
  // Without a standard output to wait on, the end of stderr is the end of the program, or
  // the time limit is.
  while (!reaped_) {
    if (!killed && std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      killed = true;
    }
    int flags = killed ? 0 : WNOHANG;
    pid_t got = waitpid(pid_, &status_, flags);
    if (got == pid_) reaped_ = true;
    if (got < 0 && errno != EINTR) break;
    if (got == 0) usleep(1000);
  }
  if (!killed && WIFEXITED(status_)) result.exit_code = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  return result;
}

RunResult RunExecutable(const std::string& exe, const std::vector<std::string>& args,
                        const std::string& work_dir, int timeout_s) {
  return StartedProgram(exe, args, work_dir).Wait(timeout_s);
}

RunResult RunVeltamir(const std::vector<std::string>& args, const std::string& work_dir,
                      int timeout_s, const RunOptions& options) {
  return StartedProgram(VELTAMIR_EXE, args, work_dir, options).Wait(timeout_s);
}
