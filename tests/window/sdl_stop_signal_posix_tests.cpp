// A stop signal closes the window as the player would: the order writer's last check before
// it puts the order in place throws WindowClosed. The signal's note stays for the rest of
// the process, so the test runs in a child process of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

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

}  // namespace
