// The file service on what only POSIX systems have: FIFOs, devices, pipes, permissions,
// symbolic links, /proc and /dev/full.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "disk_files_fixture.h"
#include "platform/files/io_error.h"
#include "support/rig.h"

namespace {

// What only a POSIX system has: FIFOs, devices in the folders, permissions that keep a file
// from being read, links to nothing.
TEST_F(DiskFilesTest, WhatCannotBeReadOnPosixSaysWhy) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  Put("locked.ord", "x");
  chmod(Path("locked.ord").c_str(), 0);
  const bool root = geteuid() == 0;  // root reads a file without permissions all the same
  ExpectEachSaysWhy({
      {Path("fifo"), FileStatus::kNotRegular, "a FIFO"},
      {"/dev/null", FileStatus::kNotRegular, "a device"},
      {Path("locked.ord"), root ? FileStatus::kOk : FileStatus::kFailed,
       root ? "" : "Permission denied"},
  });
  // A link to nothing is there all the same: creating its name would follow it.
  ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);
  EXPECT_EQ(files.Probe(Path("dangling")).kind, FileStatus::kNotRegular);
}

// A script may come from a pipe or a device; only a directory is refused.
TEST_F(DiskFilesTest, AStreamIsReadToItsEnd) {
  std::string got = "old";
  EXPECT_TRUE(files.ReadStream("/dev/null", got));
  EXPECT_EQ(got, "");
  Put("s.txt", "key Esc\n");
  EXPECT_TRUE(files.ReadStream(Path("s.txt"), got));
  EXPECT_EQ(got, "key Esc\n");
  EXPECT_EQ(files.ReadStream(dir_, got).kind, FileStatus::kNotRegular);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(write(pipe_fds[1], "key D\n", 6), 6);
  close(pipe_fds[1]);
  EXPECT_TRUE(files.ReadStream("/proc/self/fd/" + std::to_string(pipe_fds[0]), got));
  close(pipe_fds[0]);
  EXPECT_EQ(got, "key D\n");
}

TEST_F(DiskFilesTest, AReadFailureOnAnOpenedFileIsAnIoError) {
  // Reading the process's own memory at address 0 fails with an I/O error.
  std::string got;
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  const std::string error =
      IoErrorOf([&] { files.ReadFile("/proc/self/mem", got); }).value_or("no IoError");
  EXPECT_NE(error.find("/proc/self/mem"), std::string::npos) << error;
}

TEST_F(DiskFilesTest, AFullDiskIsAnIoErrorNamingTheFile) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  auto w = files.CreateFile("/dev/full").writer;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(IoErrorOf([&] {
              w->WriteLine("S 1 #2 1");
              w->Close();
            }),
            "write error on /dev/full: No space left on device");
}

// A link to nothing is a name that is taken: the new file is not made through it.
TEST_F(DiskFilesTest, ANewFileIsNeverMadeThroughALink) {
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
  EXPECT_EQ(files.CreateNewFile(Path("link")).status.kind, FileStatus::kExists);
  EXPECT_FALSE(Exists("target"));
}

TEST_F(DiskFilesTest, SameFileAndSamePlaceSeeThroughSymbolicLinks) {
  Put("a.ord", "a");
  ASSERT_EQ(symlink(Path("a.ord").c_str(), Path("soft.ord").c_str()), 0);
  EXPECT_TRUE(files.SameFile(Path("soft.ord"), Path("a.ord")));
  ASSERT_EQ(symlink(dir_.c_str(), Path("here").c_str()), 0);
  EXPECT_TRUE(files.SamePlace(Path("a.ord"), Path("here/a.ord")));
  EXPECT_TRUE(files.SamePlace(Path("new.ord"), Path("here/new.ord")));
}

}  // namespace
