// The file service on what Windows does its own way: names in UTF-8 that the system takes as
// UTF-16, a file's identity (the C library's stat gives every file the inode 0), renaming
// onto a file that exists, read-only files and devices.
// (No windows.h here: its macros would rename the file service's CreateFile and ReplaceFile.)
#include <filesystem>
#include <fstream>
#include <string>

#include "disk_files_fixture.h"

namespace {

TEST_F(DiskFilesTest, NamesAreUtf8) {
  const std::string report = Path("ход.rep"), order = Path("приказ.ord");
  Put("ход.rep", "report\r\n");
  ASSERT_TRUE(std::filesystem::exists(PathOf(report)));  // the name as the system shows it
  std::string got;
  ASSERT_TRUE(files.ReadFile(report, got));
  EXPECT_EQ(got, "report\r\n");
  EXPECT_TRUE(files.Probe(report));

  NewFile temp = files.CreateTempFile(order);
  ASSERT_NE(temp.writer, nullptr);
  temp.writer->WriteLine("#end");
  temp.writer->Close();
  EXPECT_TRUE(files.ReplaceFile(temp.name, order));
  EXPECT_EQ(Get("приказ.ord"), "#end\r\n");
  EXPECT_TRUE(files.SameFile(order, dir_ + "\\приказ.ord"));
  files.EraseFile(order);
  EXPECT_FALSE(std::filesystem::exists(PathOf(order)));
}

// The same file by the volume and the file's number: another name, another spelling of the
// same name, a hard link; two files with the same contents are two files.
TEST_F(DiskFilesTest, SameFileByVolumeAndFileNumber) {
  Put("a.ord", "a");
  Put("b.ord", "a");
  std::filesystem::create_hard_link(PathOf(Path("a.ord")), PathOf(Path("hard.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), Path("hard.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), dir_ + "\\A.ORD"));
  EXPECT_FALSE(files.SameFile(Path("a.ord"), Path("b.ord")));
  EXPECT_TRUE(files.SamePlace(Path("new.ord"), dir_ + "\\new.ord"));
  // Windows' names ignore the case of letters, also of a file not there yet.
  EXPECT_TRUE(files.SamePlace(Path("new.ord"), dir_ + "\\NEW.Ord"));
  EXPECT_TRUE(files.SamePlace(Path("новый.ord"), dir_ + "\\НОВЫЙ.ORD"));
  EXPECT_FALSE(files.SamePlace(Path("new.ord"), dir_ + "\\new2.ord"));
}

// Replacing keeps no second copy and never leaves the name half written, also over a file
// of that name.
TEST_F(DiskFilesTest, ReplacingAnExistingFile) {
  Put("veltam.ord", "old\r\n");
  Put("new", "new\r\n");
  EXPECT_TRUE(files.ReplaceFile(Path("new"), Path("veltam.ord")));
  EXPECT_EQ(Get("veltam.ord"), "new\r\n");
  EXPECT_FALSE(Exists("new"));
}

TEST_F(DiskFilesTest, AReadOnlyFileIsNotWritten) {
  Put("locked.ord", "kept");
  // Without write permission the C library marks the file read-only.
  std::filesystem::permissions(PathOf(Path("locked.ord")), std::filesystem::perms::owner_read);
  if (std::ofstream(PathOf(Path("locked.ord")), std::ios::app))
    GTEST_SKIP() << "this user may write read-only files (wine run as root: they are files "
                    "without write permission, which root writes all the same)";
  NewFile f = files.CreateFile(Path("locked.ord"));
  EXPECT_EQ(f.writer, nullptr);
  EXPECT_EQ(f.status.kind, FileStatus::kFailed);
  EXPECT_EQ(f.status.why, "Permission denied");
  EXPECT_EQ(Get("locked.ord"), "kept");
  std::filesystem::permissions(PathOf(Path("locked.ord")), std::filesystem::perms::owner_all);
}

// A script may be a device; NUL reads as empty. A report may not.
TEST_F(DiskFilesTest, TheNulDevice) {
  std::string got = "old";
  EXPECT_TRUE(files.ReadStream("NUL", got));
  EXPECT_EQ(got, "");
  EXPECT_EQ(files.ReadFile("NUL", got).kind, FileStatus::kNotRegular);
}

}  // namespace
