// The whole program against a real, nearly full file system (a small tmpfs mounted for the
// test): the player's order must survive a disk that fills up while the new order is
// written, and again while it is copied over the old one. Needs root and the built
// executable; skipped otherwise.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"

namespace {

// The order for the report in tests/data/dispatch: a header, comment lines, "#end", padded
// to SIZE bytes so that the new order can be made to need one page more than the old one.
std::string PaddedOrder(std::size_t size) {
  std::string order = "#order Sendy Dronistspw turn 3\r\n";
  const std::string end = "#end\r\n";
  const std::string comment = ";" + std::string(59, 'c') + "\r\n";
  while (order.size() + comment.size() + end.size() <= size) order += comment;
  const std::size_t rest = size - order.size() - end.size();
  if (rest >= 3) order += ";" + std::string(rest - 3, 'c') + "\r\n";
  return order + end;
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
    if (!DiskFileExists(VELTAMIR_EXE)) GTEST_SKIP() << "the program is not built";
    disk_ = scratch_ + "/disk";
    mkdir(disk_.c_str(), 0755);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    mounted_ = true;
    script_ = scratch_ + "/send.script";
    WriteDiskFile(script_, ReadTestData("dispatch/send_offered_group.script"));
    report_ = std::string(VELTAMIR_TEST_DATA) + "/dispatch/send.rep";
  }
  void TearDown() override {
    // The folder itself goes with the fixture, after the disk is unmounted.
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
  }

  // Fills the disk so that exactly PAGES blocks stay free.
  void LeaveFree(long pages) {
    struct statvfs st {};
    ASSERT_EQ(statvfs(disk_.c_str(), &st), 0);
    long fill = static_cast<long>(st.f_bavail) - pages;
    ASSERT_GE(fill, 0);
    WriteDiskFile(disk_ + "/filler", std::string(static_cast<std::size_t>(fill) * st.f_bsize, 'f'));
    ASSERT_EQ(statvfs(disk_.c_str(), &st), 0);
    ASSERT_EQ(static_cast<long>(st.f_bavail), pages);
  }

  RunResult Send() { return RunVeltamir({"--script", script_, report_, "game.ord"}, disk_, 60); }

  ScratchDir folder_;
  const std::string scratch_ = folder_.Dir();
  std::string disk_, script_, report_;
  bool mounted_ = false;
};

TEST_F(FullDisk, OrderSurvivesEveryShortage) {
  const std::string old = PaddedOrder(8190);  // two pages; the new order needs three
  ASSERT_EQ(old.size(), 8190u);
  const std::string order = disk_ + "/game.ord", temp = disk_ + "/$tmp$.ord";

  // Room enough: the reference result.
  WriteDiskFile(order, old);
  RunResult ok = Send();
  ASSERT_EQ(ok.exit_code, 0) << ok.out << ok.err;
  const std::string want = ReadDiskFile(order);
  ASSERT_NE(want.find("S 15 #"), std::string::npos) << want;
  ASSERT_GT(want.size(), 8192u);
  EXPECT_FALSE(DiskFileExists(temp));
  EXPECT_NE(ok.out.find("До новых встреч, ордер в филе game.ord"), std::string::npos);

  // No room for the temporary file: the order stays as it was.
  WriteDiskFile(order, old);
  LeaveFree(2);
  RunResult no_temp = Send();
  EXPECT_EQ(no_temp.exit_code, 1) << no_temp.out << no_temp.err;
  EXPECT_EQ(no_temp.err,
            "veltamir: write error on $tmp$.ord: No space left on device; game.ord was not "
            "touched\n");
  EXPECT_EQ(ReadDiskFile(order), old);
  // The part of the temporary file that fitted is no copy of anything: it is gone.
  EXPECT_FALSE(DiskFileExists(temp));
  unlink((disk_ + "/filler").c_str());

  // Room for the temporary file but not for the longer order: the order is cut short, and
  // the temporary file holds the whole new order, as the message says.
  WriteDiskFile(order, old);
  LeaveFree(3);
  RunResult no_copy = Send();
  EXPECT_EQ(no_copy.exit_code, 1) << no_copy.out << no_copy.err;
  EXPECT_EQ(no_copy.err,
            "veltamir: write error on game.ord: No space left on device; game.ord is now "
            "incomplete: the complete new order is kept in $tmp$.ord; copy it over game.ord, "
            "then remove $tmp$.ord\n");
  ASSERT_TRUE(DiskFileExists(temp));
  EXPECT_EQ(ReadDiskFile(temp), want);
  const std::string cut = ReadDiskFile(order);
  EXPECT_NE(cut, want);
  EXPECT_EQ(want.compare(0, cut.size(), cut), 0);

  // The player makes room and runs again: the cut order still has its header, but the run
  // stops before it touches anything, so the only complete copy is never lost.
  unlink((disk_ + "/filler").c_str());
  RunResult again = Send();
  EXPECT_EQ(again.exit_code, 1) << again.out << again.err;
  EXPECT_NE(again.err.find("$tmp$.ord is already there"), std::string::npos) << again.err;
  EXPECT_EQ(ReadDiskFile(temp), want);
  EXPECT_EQ(ReadDiskFile(order), cut);
}

TEST_F(FullDisk, OrderNamedLikeTheTemporaryFileIsRefused) {
  const std::string old = PaddedOrder(300);
  WriteDiskFile(disk_ + "/$tmp$.ord", old);
  ASSERT_EQ(link((disk_ + "/$tmp$.ord").c_str(), (disk_ + "/game.ord").c_str()), 0);
  // "$tmp$.ord" is there before the run: the run stops at its start and says so.
  RunResult r = Send();
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_NE(r.err.find("$tmp$.ord is already there"), std::string::npos) << r.err;
  EXPECT_EQ(ReadDiskFile(disk_ + "/game.ord"), old);
}

}  // namespace
