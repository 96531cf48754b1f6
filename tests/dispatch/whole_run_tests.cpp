// The built program sending drones from start to end in script mode: the order files on
// disk, the last console line and the final screen. Skipped when the program is not built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "send_fixture.h"
#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"
#include "support/text.h"

namespace {

// Trailing line ends are cut first, so "a\nb\n\n" gives "b" and not an empty line. Output of a
// single line has no '\n' left to find and comes back whole.
std::string LastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  std::size_t nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DiskFileExists(VELTAMIR_EXE)) GTEST_SKIP() << "the program is not built";
    WriteDiskFile(dir_ + "/send.script", ReadTestData("dispatch/send_offered_group.script"));
    WriteDiskFile(dir_ + "/send.rep", ReadTestData("dispatch/send.rep"));
  }
  // An empty order_arg leaves the ORDER argument out altogether, which brings the default name
  // into play. A given name lands after the report, its place on the command line.
  RunResult Send(std::vector<std::string> order_arg) {
    std::vector<std::string> args = {"--script", "send.script", "--screenshot", "final.png",
                                     "send.rep"};
    args.insert(args.end(), order_arg.begin(), order_arg.end());
    return RunVeltamir(args, dir_, 60);
  }
  ScratchDir scratch_;
  // Has to stay below scratch_: members are initialised in the order they are declared, and this
  // one reads scratch_.
  const std::string dir_ = scratch_.Dir();
};

// The planner's part of the order file, the same in both tests because script and report are the
// same. "S 15 #46 1" sends one ship of group 15 to planet 46.
const std::vector<std::string> kPasses = {"#To come in one turn...",
                                          "S 15 #46 1",
                                          "#To come in 2 turns...",
                                          "S 15 #21 1",
                                          "S 15 #19 1",
                                          "#end"};

TEST_F(WholeRun, ExistingOrderIsExtended) {
  WriteDiskFile(dir_ + "/game.ord",
                "#end of my notes\r\n#order Sendy Dronistspw turn 3\r\n; no commands yet\n#END of "
                "it\r\nlost\r\n");
  RunResult r = Send({"game.ord"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LastLine(r.out), "До новых встреч, ордер в филе game.ord");
  // The copied lines keep their own line ends; the new ones take the last copied line's. The
  // order's end line and what follows it close the new section.
  std::vector<std::string> want = {"", "#The following section by VELTAMIR(tm). Happy conquering!"};
  want.insert(want.end(), kPasses.begin(), kPasses.end() - 1);
  EXPECT_EQ(ReadDiskFile(dir_ + "/game.ord"),
            "#end of my notes\r\n#order Sendy Dronistspw turn 3\r\n; no commands yet\n" +
                LinesEndedBy(want, "\n") + "#END of it\r\nlost\r\n");
  EXPECT_FALSE(DiskFileExists(dir_ + "/$tmp$.ord"));
  EXPECT_TRUE(DiskFileExists(dir_ + "/final.png"));
}

TEST_F(WholeRun, NewOrderUnderTheDefaultName) {
  RunResult r = Send({});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LastLine(r.out), "До новых встреч, ордер в филе veltam.ord");
  // A new file has its own heading and no blank line before it, unlike an extended one.
  std::vector<std::string> want = {"#This order was created with VELTAMIR(tm). Happy conquering!"};
  want.insert(want.end(), kPasses.begin(), kPasses.end());
  EXPECT_EQ(Lines(ReadDiskFile(dir_ + "/veltam.ord")), want);
  EXPECT_FALSE(DiskFileExists(dir_ + "/$tmp$.ord"));
}

}  // namespace
