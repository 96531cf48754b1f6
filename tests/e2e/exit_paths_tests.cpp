// The exit codes of the built program beyond the console messages: a read error, no
// screen, an ended script, and the screenshot written when the screen is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/disk.h"
#include "support/environment.h"
#include "support/nonregular_files.h"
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

TEST_F(ExitPaths, AReadErrorOnAnOpenedFileIsOneLineOnStderrAndExitCode1) {
  const std::string bad = UnreadableOpenFile();
  if (bad.empty()) GTEST_SKIP() << "no file here opens and then fails to read";
  Put("empty.script", "");
  RunResult r = RunVeltamir({"--script", "empty.script", bad}, dir_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("veltamir: read error on " + bad + ": ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.out.find("Репка"), std::string::npos) << r.out;
}

TEST_F(ExitPaths, WithoutADisplayTheWindowRunEndsWithExitCode4) {
  // The window backend looks for a display only after the console phase.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  std::string driver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
  UnsetEnv("DISPLAY");
  UnsetEnv("WAYLAND_DISPLAY");
  // (A Windows build has no X11 driver at all, and says so the same way.)
  SetEnv("SDL_VIDEODRIVER", "x11");
  RunResult r = RunVeltamir({"r.rep"}, dir_, 30);
  if (!display.empty()) SetEnv("DISPLAY", display);
  if (!wayland.empty()) SetEnv("WAYLAND_DISPLAY", wayland);
  if (driver.empty())
    UnsetEnv("SDL_VIDEODRIVER");
  else
    SetEnv("SDL_VIDEODRIVER", driver);

  EXPECT_EQ(r.exit_code, 4);
  EXPECT_TRUE(r.out.ends_with(kLastConsoleLine)) << r.out;
  EXPECT_EQ(r.err.rfind("veltamir: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_FALSE(Exists("veltam.ord"));
}

TEST_F(ExitPaths, AnEndedScriptLeavesTheScreenWithItsScreenshot) {
  Put("short.script", "snap first.png\n");
  RunResult r =
      RunVeltamir({"--script", "short.script", "--screenshot", "last.png", "r.rep"}, dir_);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_TRUE(r.out.ends_with(kLastConsoleLine)) << r.out;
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
  EXPECT_TRUE(r.out.ends_with(kLastConsoleLine +
                              "Ну типа не хотите - не нада! Типа. До этих... до встреч! Вот.\n"))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(IsPng("last.png"));

  // A screenshot that cannot be written is a write error, reported after the message.
  r = RunVeltamir({"--script", "quit.script", "--screenshot", "no/dir/last.png", "r.rep"}, dir_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.ends_with("до встреч! Вот.\n")) << r.out;
  EXPECT_EQ(r.err.rfind("veltamir: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("no/dir/last.png"), std::string::npos) << r.err;
}

TEST_F(ExitPaths, ANormalEndNamesTheOrderFile) {
  Put("send.script", "key D\nkey Esc\nkey p\nkey Enter\nkey Esc\n");
  RunResult r = RunVeltamir({"--script", "send.script", "r.rep", "new.ord"}, dir_);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.ends_with(kLastConsoleLine + "До новых встреч, ордер в филе new.ord\n"))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Exists("new.ord"));
  EXPECT_FALSE(Exists("$tmp$.ord"));
}

}  // namespace

namespace {

// Smaller faults of the edges, one shape: the arguments, the exit code and the first line of
// stderr; the order is never changed by any of them, and no picture is written over a file.
TEST_F(ExitPaths, TheEdgesOfTheProgram) {
  const std::string order = ReadTestData("e2e/tiny.ord");
  const std::string send = "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n";
  Put("send.script", send);
  Put("bom.script", "\xEF\xBB\xBFkey Esc\n");
  Put("snap-order.script", "snap ./my.ord\n" + send);
  Put("snap-temp.script", "key D\nsnap $tmp$.ord\n");
  std::filesystem::create_directory(dir_ + "/scripts");
  std::error_code no_links;  // a Windows account may not make symbolic links
  std::filesystem::create_symlink("my.ord", dir_ + "/link.ord", no_links);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string err;  // the first line of stderr
  };
  std::vector<Case> cases = {
      {"a directory as the script",
       {"--script", "scripts", "r.rep", "my.ord"},
       2,
       "veltamir: scripts is a directory, not a file"},
      {"a byte-order mark before the first line", {"--script", "bom.script", "r.rep"}, 0, ""},
      {"the screenshot named like the order",
       {"--script", "send.script", "--screenshot", "my.ord", "r.rep", "my.ord"},
       2,
       "veltamir: --screenshot my.ord would overwrite my.ord"},
      {"the screenshot the report",
       {"--script", "send.script", "--screenshot", "./r.rep", "r.rep", "my.ord"},
       2,
       "veltamir: --screenshot ./r.rep would overwrite r.rep"},
      {"the screenshot the default order, not there yet",
       {"--script", "send.script", "--screenshot", "veltam.ord", "r.rep"},
       2,
       "veltamir: --screenshot veltam.ord would overwrite veltam.ord"},
      {"a snap of the order",
       {"--script", "snap-order.script", "r.rep", "my.ord"},
       2,
       "veltamir: script snap-order.script: line 1: snap ./my.ord would overwrite my.ord"},
      {"a snap of the temporary order",
       {"--script", "snap-temp.script", "r.rep", "my.ord"},
       2,
       "veltamir: script snap-temp.script: line 2: snap $tmp$.ord would overwrite $tmp$.ord"},
  };
  if (!no_links)
    cases.push_back({"the screenshot a link to the order",
                     {"--script", "send.script", "--screenshot", "link.ord", "r.rep", "my.ord"},
                     2,
                     "veltamir: --screenshot link.ord would overwrite my.ord"});
  if (const std::string bad = UnreadableOpenFile(); !bad.empty())
    cases.push_back(
        {"a script that cannot be read",
         {"--script", bad, "r.rep", "my.ord"},
         2,
         "veltamir: cannot read the script: read error on " + bad + ": Input/output error"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("my.ord", order);
    RunResult r = RunVeltamir(c.args, dir_);
    EXPECT_EQ(r.exit_code, c.code) << r.out << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    EXPECT_EQ(scratch_.Get("my.ord"), order);
    EXPECT_FALSE(Exists("veltam.ord"));
    EXPECT_FALSE(Exists("$tmp$.ord"));
  }
  // The byte-order mark was no part of the first line: its Esc gave up the choice.
  EXPECT_TRUE(
      RunVeltamir({"--script", "bom.script", "r.rep"}, dir_).out.ends_with("до встреч! Вот.\n"));
}

// A console whose reader has gone (a closed pipe) loses the progress text only: the order is
// written and the run ends as always.
TEST_F(ExitPaths, AClosedConsoleLosesOnlyItsText) {
  Put("my.ord", ReadTestData("e2e/tiny.ord"));
  Put("send.script", "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n");
  RunResult r = RunVeltamir({"--script", "send.script", "r.rep", "my.ord"}, dir_, 60,
                            RunOptions{true, -1, {}});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(scratch_.Get("my.ord").find("#The following section by VELTAMIR(tm)"),
            std::string::npos);
  EXPECT_FALSE(Exists("$tmp$.ord"));
}

}  // namespace
