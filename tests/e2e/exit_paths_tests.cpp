// The exit codes of the built program beyond the console messages: a read error, no
// screen, an ended script, and the screenshot written when the screen is left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"

namespace {

class ExitPaths : public ::testing::Test {
 protected:
  void SetUp() override { Put("r.rep", ReadTestData("e2e/tiny.rep")); }

  void Put(const std::string& name, const std::string& bytes) { scratch_.Put(name, bytes); }
  bool IsPng(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in && std::string(magic, 8) == "\x89PNG\r\n\x1a\n";
  }
  bool Exists(const std::string& name) { return scratch_.Exists(name); }

  ScratchDir scratch_;
  const std::string dir_ = scratch_.Dir();
};

const std::string kLastConsoleLine = "Типа выясняем, не летят ли куда группы разныя...\n\n";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ExitPaths, AReadErrorOnAnOpenedFileIsOneLineOnStderrAndExitCode1) {
  // The process's own memory opens as a file and fails at the first read.
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  RunResult r = RunVeltamir({"--script", "/dev/null", "/proc/self/mem"}, dir_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("veltamir: read error on /proc/self/mem: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.out.find("Репка"), std::string::npos) << r.out;
}

TEST_F(ExitPaths, WithoutADisplayTheWindowRunEndsWithExitCode4) {
  // The window backend looks for a display only after the console phase.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  std::string driver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  RunResult r = RunVeltamir({"r.rep"}, dir_, 30);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  if (driver.empty())
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);

  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(EndsWith(r.out, kLastConsoleLine)) << r.out;
  EXPECT_EQ(r.err.rfind("veltamir: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_FALSE(Exists("veltam.ord"));
}

TEST_F(ExitPaths, AnEndedScriptLeavesTheScreenWithItsScreenshot) {
  Put("short.script", "snap first.png\n");
  RunResult r =
      RunVeltamir({"--script", "short.script", "--screenshot", "last.png", "r.rep"}, dir_);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_TRUE(EndsWith(r.out, kLastConsoleLine)) << r.out;
  EXPECT_EQ(r.err, "veltamir: script ended while the program waits for input\n");
  EXPECT_TRUE(IsPng("first.png"));
  EXPECT_TRUE(IsPng("last.png"));
  EXPECT_FALSE(Exists("veltam.ord"));
}

TEST_F(ExitPaths, TheScreenshotIsWrittenWhenTheScreenIsLeft) {
  // Giving up in the choice of groups ends with message 5 after the screen was closed.
  Put("quit.script", "key Esc\n");
  RunResult r = RunVeltamir({"--script", "quit.script", "--screenshot", "last.png", "r.rep"}, dir_);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(EndsWith(
      r.out, kLastConsoleLine + "Ну типа не хотите - не нада! Типа. До этих... до встреч! Вот.\n"))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(IsPng("last.png"));

  // A screenshot that cannot be written is a write error, reported after the message.
  r = RunVeltamir({"--script", "quit.script", "--screenshot", "no/dir/last.png", "r.rep"}, dir_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(EndsWith(r.out, "до встреч! Вот.\n")) << r.out;
  EXPECT_EQ(r.err.rfind("veltamir: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("no/dir/last.png"), std::string::npos) << r.err;
}

TEST_F(ExitPaths, ANormalEndNamesTheOrderFile) {
  Put("send.script", "key D\nkey Esc\nkey p\nkey Enter\nkey Esc\n");
  RunResult r = RunVeltamir({"--script", "send.script", "r.rep", "new.ord"}, dir_);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(EndsWith(r.out, kLastConsoleLine + "До новых встреч, ордер в филе new.ord\n"))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Exists("new.ord"));
  EXPECT_FALSE(Exists("$tmp$.ord"));
}

}  // namespace
