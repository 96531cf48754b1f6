// The console's progress flushing, seen through a pipe: what has reached the other end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/io/stdout_console.h"

namespace {

// Standard output sent into a pipe for as long as it lives; Arrived() reads what has come
// through so far without waiting.
class PipedStdout {
 public:
  PipedStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    if (pipe(fds_) != 0) ADD_FAILURE() << "no pipe";
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    dup2(fds_[1], 1);
  }
  ~PipedStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string Arrived() {
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) text_.append(buffer, n);
    return text_;
  }

 private:
  int saved_ = -1;
  int fds_[2] = {-1, -1};
  std::string text_;
};

// A progress dot a command is flushed at most about thirty times a second: a thousand dots
// in a quick loop do not each reach the terminal, and one flush after a pause sends them all.
TEST(StdoutConsole, ProgressIsFlushedAtMostAboutThirtyTimesASecond) {
  StdoutConsole console;
  PipedStdout out;
  console.Write("steps");
  console.Flush();
  ASSERT_EQ(out.Arrived(), "steps");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    console.Write(".");
    console.FlushProgress();
  }
  const std::string quick = out.Arrived();
  // Only a loop slower than a flush's interval could have flushed every dot.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(30)) {
    EXPECT_EQ(quick, "steps");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  console.FlushProgress();
  EXPECT_EQ(out.Arrived(), "steps" + std::string(1000, '.'));
}

}  // namespace
