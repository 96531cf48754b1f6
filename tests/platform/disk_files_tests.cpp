#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/disk_files.h"
#include "platform/errors.h"
#include "support/disk.h"

namespace {

class DiskFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Put(const std::string& name, const std::string& bytes) const { scratch_.Put(name, bytes); }
  std::string Get(const std::string& name) const { return scratch_.Get(name); }
  bool Exists(const std::string& name) const { return scratch_.Exists(name); }

  ScratchDir scratch_;
  const std::string dir_ = scratch_.Dir();
  DiskFiles files;
};

TEST_F(DiskFilesTest, ReadsTheWholeFileByteForByte) {
  std::string bytes("a\r\nb\rc\n\0d\x1a tail", 15);
  Put("r.rep", bytes);
  std::string got = "old";
  ASSERT_TRUE(files.ReadFile(Path("r.rep"), got));
  EXPECT_EQ(got, bytes);

  Put("empty.rep", "");
  ASSERT_TRUE(files.ReadFile(Path("empty.rep"), got));
  EXPECT_EQ(got, "");
}

TEST_F(DiskFilesTest, WhatCannotBeOpenedIsNoFile) {
  std::string got;
  EXPECT_FALSE(files.ReadFile(Path("missing.rep"), got));
  EXPECT_FALSE(files.ReadFile(dir_, got));  // a directory
  EXPECT_FALSE(files.ReadFile("", got));
  EXPECT_EQ(OpenTextFile(files, dir_), nullptr);
}

TEST_F(DiskFilesTest, AReadFailureOnAnOpenedFileIsAnIoError) {
  // Reading the process's own memory at address 0 fails with an I/O error.
  std::string got;
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  try {
    files.ReadFile("/proc/self/mem", got);
    FAIL() << "no IoError";
  } catch (const IoError& e) {
    EXPECT_NE(e.message.find("/proc/self/mem"), std::string::npos) << e.message;
  }
}

TEST_F(DiskFilesTest, AFileAboveTheSizeLimitIsAnIoErrorNotAnEndlessRead) {
  // A sparse file costs no disk; one byte more than the limit is refused, the limit itself read.
  for (const std::size_t size : {DiskFiles::kMaxFileSize, DiskFiles::kMaxFileSize + 1}) {
    Put("big.rep", "");
    ASSERT_EQ(truncate(Path("big.rep").c_str(), static_cast<off_t>(size)), 0);
    std::string got;
    bool refused = false;
    try {
      files.ReadFile(Path("big.rep"), got);
    } catch (const IoError& e) {
      refused = true;
      EXPECT_NE(e.message.find("big.rep"), std::string::npos) << e.message;
    }
    EXPECT_EQ(refused, size > DiskFiles::kMaxFileSize) << size;
    if (!refused) {
      EXPECT_EQ(got.size(), size);
    }
  }
}

TEST_F(DiskFilesTest, WritesLinesWithCrLfAndReplacesTheOldFile) {
  Put("o.ord", "old contents that must go\r\n");
  auto w = files.CreateFile(Path("o.ord"));
  ASSERT_NE(w, nullptr);
  w->WriteLine("#order x");
  w->WriteLine("");
  w->WriteLine(std::string(300, 'z'));
  w->Close();
  EXPECT_EQ(Get("o.ord"), "#order x\r\n\r\n" + std::string(300, 'z') + "\r\n");
  w->Close();  // a second close does nothing
}

TEST_F(DiskFilesTest, ManyLinesReachTheDisk) {
  auto w = files.CreateFile(Path("big.ord"));
  ASSERT_NE(w, nullptr);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "S " + std::to_string(i) + " #1 1";
    w->WriteLine(line);
    expected += line + "\r\n";
  }
  w->Close();
  EXPECT_EQ(Get("big.ord"), expected);
}

TEST_F(DiskFilesTest, AWriterDroppedWithoutCloseKeepsItsLines) {
  {
    auto w = files.CreateFile(Path("d.ord"));
    ASSERT_NE(w, nullptr);
    w->WriteLine("kept");
  }
  EXPECT_EQ(Get("d.ord"), "kept\r\n");
}

TEST_F(DiskFilesTest, CreateFailsWhereNoFileCanBeMade) {
  EXPECT_EQ(files.CreateFile(Path("no/such/dir.ord")), nullptr);
  EXPECT_EQ(files.CreateFile(dir_), nullptr);
}

TEST_F(DiskFilesTest, AFullDiskIsAnIoErrorNamingTheFile) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  auto w = files.CreateFile("/dev/full");
  ASSERT_NE(w, nullptr);
  try {
    w->WriteLine("S 1 #2 1");
    w->Close();
    FAIL() << "no IoError";
  } catch (const IoError& e) {
    EXPECT_EQ(e.message, "write error on /dev/full: No space left on device");
  }
}

TEST_F(DiskFilesTest, EraseRemovesTheFileAndIgnoresAMissingOne) {
  Put("$tmp$.ord", "x");
  files.EraseFile(Path("$tmp$.ord"));
  EXPECT_FALSE(Exists("$tmp$.ord"));
  files.EraseFile(Path("$tmp$.ord"));  // nothing to erase: no failure
}

TEST_F(DiskFilesTest, SameFileSeesThroughLinks) {
  Put("a.ord", "a");
  Put("b.ord", "a");
  ASSERT_EQ(link(Path("a.ord").c_str(), Path("hard.ord").c_str()), 0);
  ASSERT_EQ(symlink(Path("a.ord").c_str(), Path("soft.ord").c_str()), 0);
  EXPECT_TRUE(files.SameFile(Path("a.ord"), Path("a.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), Path("hard.ord")));
  EXPECT_TRUE(files.SameFile(Path("soft.ord"), Path("a.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), dir_ + "/./a.ord"));
  EXPECT_FALSE(files.SameFile(Path("a.ord"), Path("b.ord")));
  EXPECT_FALSE(files.SameFile(Path("a.ord"), Path("missing.ord")));
  EXPECT_FALSE(files.SameFile(Path("missing.ord"), Path("missing.ord")));
}

}  // namespace
