// A stop signal closes the window as the player would: the order writer's last check before
// it puts the order in place throws WindowClosed, and so does a poll that waits for the next
// event, woken by the signal. The signal's note stays for the rest of the process, so each
// case runs in a child process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/io/input.h"
#include "platform/os/stop_signal.h"
#include "platform/sdl/sdl_backend.h"
#include "support/environment.h"

namespace {

// Exit codes of the child: 0 closed by the signal; 1 closed before it; 2 not closed.
void CheckBeforeAndAfterASignal() {
  SetEnv("SDL_VIDEODRIVER", "dummy");
  Graphics gfx;
  SdlBackend b(gfx, 1, false, "");
  b.Open();
  CatchStopSignals();
  try {
    b.CheckClosed();
  } catch (const WindowClosed&) {
    std::_Exit(1);
  }
  std::raise(SIGTERM);
  try {
    b.CheckClosed();
  } catch (const WindowClosed&) {
    std::_Exit(0);
  }
  std::_Exit(2);
}

TEST(SdlBackendStopDeathTest, AStopSignalClosesTheWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckBeforeAndAfterASignal(), ::testing::ExitedWithCode(0), "");
}

// A dialog waits with nothing to do (nothing on the screen changes, no event comes) and the
// signal arrives from outside meanwhile. Exit codes of the child: 0 closed within a second of
// the signal; 3 closed later; 4 the wait ended otherwise. A wait that is never woken ends
// with the alarm.
void WaitThenSignal(const std::function<void(SdlBackend&)>& wait) {
  SetEnv("SDL_VIDEODRIVER", "dummy");
  CatchStopSignals();
  Graphics gfx;
  SdlBackend b(gfx, 1, false, "");
  b.Open();
  alarm(5);
  using Clock = std::chrono::steady_clock;
  std::atomic<Clock::rep> sent{0};
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sent = Clock::now().time_since_epoch().count();
    kill(getpid(), SIGTERM);
  });
  sender.detach();
  try {
    wait(b);
  } catch (const WindowClosed&) {
    const auto took = Clock::now() - Clock::time_point(Clock::duration(sent.load()));
    std::_Exit(sent != 0 && took < std::chrono::seconds(1) ? 0 : 3);
  }
  std::_Exit(4);
}

TEST(SdlBackendStopDeathTest, AStopSignalWakesAWaitingDialog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(SdlBackend&)> wait;
  } cases[] = {
      {"ReadKey", [](SdlBackend& b) { b.ReadKey(); }},
      {"the command wait's polls",
       [](SdlBackend& b) {
         for (;;) {
           b.ShiftHeld();
           if (b.AnyButton() || b.KeyPressed()) return;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(WaitThenSignal(c.wait), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
