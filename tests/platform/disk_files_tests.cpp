#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disk_files_fixture.h"
#include "platform/files/disk_files.h"
#include "platform/files/io_error.h"
#include "support/disk.h"
#include "support/rig.h"

namespace {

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

// A report of megabytes is loaded into other memory than a small file: both ways, and
// through a reader, every byte is there, at the sizes around the change.
TEST_F(DiskFilesTest, LargeAndSmallFilesLoadTheSame) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{70000}, (std::size_t{2} << 20) - 2, (std::size_t{2} << 20) - 1,
        std::size_t{2} << 20, (std::size_t{6} << 20) + 77}) {
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251 + 1);
    if (size > 0) bytes.back() = 'E';
    Put("r.rep", bytes);
    std::string read;
    ASSERT_TRUE(files.ReadFile(Path("r.rep"), read));
    FileBytes loaded;
    ASSERT_TRUE(files.LoadFile(Path("r.rep"), loaded));
    EXPECT_EQ(read, bytes) << size;
    EXPECT_EQ(loaded.View(), bytes) << size;
    TextReader reader(std::move(loaded));
    EXPECT_EQ(reader.Bytes(), bytes) << size;
  }
}

// Only a missing name is "no file"; what is there but is no regular file, or cannot be
// opened, says so, and nothing of it is opened for reading (a FIFO with no writer would
// block the program for ever).
TEST_F(DiskFilesTest, WhatCannotBeReadSaysWhy) {
  ExpectEachSaysWhy({
      {Path("missing.rep"), FileStatus::kMissing, "No such file or directory"},
      {"", FileStatus::kMissing, "No such file or directory"},
      {dir_, FileStatus::kNotRegular, "a directory"},
      {Path("missing/x.ord"), FileStatus::kMissing, "No such file or directory"},
  });
  EXPECT_EQ(OpenTextFile(files, Path("missing.rep")), nullptr);
  EXPECT_EQ(IoErrorOf([&] { OpenTextFile(files, dir_); }), dir_ + " is a directory, not a file");
}

TEST_F(DiskFilesTest, AFileAboveTheSizeLimitIsAnIoErrorNotAnEndlessRead) {
  // A sparse file costs no disk; one byte more than the limit is refused, the limit itself read.
  for (const std::size_t size : {DiskFiles::kMaxFileSize, DiskFiles::kMaxFileSize + 1}) {
    Put("big.rep", "");
    std::filesystem::resize_file(Path("big.rep"), size);
    std::string got;
    const std::optional<std::string> error =
        IoErrorOf([&] { files.ReadFile(Path("big.rep"), got); });
    const bool refused = error.has_value();
    if (refused) {
      EXPECT_NE(error->find("big.rep"), std::string::npos) << *error;
    }
    EXPECT_EQ(refused, size > DiskFiles::kMaxFileSize) << size;
    if (!refused) {
      EXPECT_EQ(got.size(), size);
    }
  }
}

TEST_F(DiskFilesTest, WritesLinesWithCrLfAndReplacesTheOldFile) {
  Put("o.ord", "old contents that must go\r\n");
  auto w = files.CreateFile(Path("o.ord")).writer;
  ASSERT_NE(w, nullptr);
  w->WriteLine("#order x");
  w->WriteLine("");
  w->WriteLine(std::string(300, 'z'));
  w->Close();
  EXPECT_EQ(Get("o.ord"), "#order x\r\n\r\n" + std::string(300, 'z') + "\r\n");
  w->Close();  // a second close does nothing
}

TEST_F(DiskFilesTest, ManyLinesReachTheDisk) {
  auto w = files.CreateFile(Path("big.ord")).writer;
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
    auto w = files.CreateFile(Path("d.ord")).writer;
    ASSERT_NE(w, nullptr);
    w->WriteLine("kept");
  }
  EXPECT_EQ(Get("d.ord"), "kept\r\n");
}

TEST_F(DiskFilesTest, CreateFailsWhereNoFileCanBeMade) {
  EXPECT_EQ(files.CreateFile(Path("no/such/dir.ord")).writer, nullptr);
  EXPECT_EQ(files.CreateFile(dir_).writer, nullptr);
  NewFile f = files.CreateNewFile(Path("no/such/dir.ord"));
  EXPECT_EQ(f.writer, nullptr);
  EXPECT_EQ(f.status.kind, FileStatus::kFailed);
  EXPECT_EQ(f.status.why, "No such file or directory");
  EXPECT_EQ(files.CreateTempFile(Path("no/such/dir.ord")).writer, nullptr);
}

// The file a run owns is created only where there is none: an existing one, even a link to
// nothing, is left exactly as it was.
TEST_F(DiskFilesTest, ANewFileIsNeverOneThatWasThere) {
  Put("$tmp$.ord", "someone else's");
  NewFile taken = files.CreateNewFile(Path("$tmp$.ord"));
  EXPECT_EQ(taken.writer, nullptr);
  EXPECT_EQ(taken.status.kind, FileStatus::kExists);
  EXPECT_EQ(Get("$tmp$.ord"), "someone else's");

  NewFile made = files.CreateNewFile(Path("new.ord"));
  ASSERT_NE(made.writer, nullptr);
  made.writer->WriteLine("#end");
  made.writer->Close();
  EXPECT_EQ(Get("new.ord"), "#end\r\n");
}

// A new order is written beside its final name and renamed over it in one step.
TEST_F(DiskFilesTest, ATemporaryFileIsRenamedIntoPlace) {
  Put("veltam.ord", "an earlier result\r\n");
  NewFile a = files.CreateTempFile(Path("veltam.ord"));
  NewFile b = files.CreateTempFile(Path("veltam.ord"));
  ASSERT_NE(a.writer, nullptr);
  ASSERT_NE(b.writer, nullptr);
  EXPECT_NE(a.name, b.name);
  EXPECT_EQ(a.name.rfind(Path("veltam.ord.tmp-"), 0), 0u) << a.name;
  a.writer->WriteLine("#end");
  a.writer->Close();
  EXPECT_EQ(Get("veltam.ord"), "an earlier result\r\n");
  EXPECT_TRUE(files.ReplaceFile(a.name, Path("veltam.ord")));
  EXPECT_EQ(Get("veltam.ord"), "#end\r\n");
  EXPECT_FALSE(DiskFileExists(a.name));
  b.writer.reset();
  files.EraseFile(b.name);
  const FileStatus gone = files.ReplaceFile(a.name, Path("veltam.ord"));
  EXPECT_EQ(gone.kind, FileStatus::kFailed);
  EXPECT_EQ(Get("veltam.ord"), "#end\r\n");
}

// A new order is moved into place only where no file has its name, in the same step: a
// file that appeared there (another run's result) stays, and so does the new order.
TEST_F(DiskFilesTest, ANewFileIsMovedOnlyWhereNoFileIs) {
  NewFile a = files.CreateTempFile(Path("new.ord"));
  ASSERT_NE(a.writer, nullptr);
  a.writer->WriteLine("#end");
  a.writer->Close();
  Put("new.ord", "another run's order\r\n");
  EXPECT_EQ(files.MoveNewFile(a.name, Path("new.ord")).kind, FileStatus::kExists);
  EXPECT_EQ(Get("new.ord"), "another run's order\r\n");
  EXPECT_EQ(ReadDiskFile(a.name), "#end\r\n");
  std::filesystem::remove(Path("new.ord"));
  EXPECT_TRUE(files.MoveNewFile(a.name, Path("new.ord")));
  EXPECT_EQ(Get("new.ord"), "#end\r\n");
  EXPECT_FALSE(DiskFileExists(a.name));
}

// One lock per file at a time: a second holder is told (kExists); a lock file is made for
// the run and erased when the locks go, a locked order itself stays as it is.
TEST_F(DiskFilesTest, ALockIsHeldByOneServiceAtATime) {
  Put("game.ord", "#order\r\n");
  DiskFiles other;
  EXPECT_TRUE(files.HoldLock(Path("game.ord"), false));
  EXPECT_TRUE(files.HoldLock(Path("new.ord.lock"), true));
  EXPECT_EQ(other.HoldLock(Path("game.ord"), false).kind, FileStatus::kExists);
  EXPECT_EQ(other.HoldLock(Path("new.ord.lock"), true).kind, FileStatus::kExists);
  EXPECT_EQ(other.HoldLock(Path("missing.ord"), false).kind, FileStatus::kMissing);
  // The order locked is the one rewritten; it stays the same file.
  NewFile w = files.RewriteFile(Path("game.ord"));
  ASSERT_NE(w.writer, nullptr);
  w.writer->WriteLine("#order again");
  w.writer->Close();
  EXPECT_EQ(Get("game.ord"), "#order again\r\n");
  files.ReleaseLocks();
  EXPECT_FALSE(Exists("new.ord.lock"));
  EXPECT_EQ(Get("game.ord"), "#order again\r\n");
  EXPECT_TRUE(other.HoldLock(Path("game.ord"), false));
  EXPECT_TRUE(other.HoldLock(Path("new.ord.lock"), true));
  other.ReleaseLocks();
  EXPECT_FALSE(Exists("new.ord.lock"));
}

// Only the very file the service made is erased, under the name it has then (a file renamed
// into place is known by its new name): a file that another program put under its name
// stays, and so does a file the service never made.
TEST_F(DiskFilesTest, EraseTakesOnlyTheFileTheServiceMade) {
  struct Case {
    const char* what;
    std::function<std::string(DiskFiles&)> make;  // returns the name to erase
    FileStatus::Kind kind;
    std::string left;  // what the name holds afterwards ("" for nothing)
    // The row needs the erased file's number kept from the next file made. Linux keeps it
    // (the service holds the file open); under wine and node a file's number is the host's
    // inode, which the host gives to the next file at once, so the row is left out there.
    bool needs_the_number_kept = false;
  };
  auto made = [this](DiskFiles& files) {
    NewFile f = files.CreateNewFile(Path("$tmp$.ord"));
    f.writer->WriteLine("mine");
    f.writer->Close();
    return f.name;
  };
  const std::vector<Case> cases = {
      {"the file made", made, FileStatus::kOk, ""},
      {"the file made, renamed into place",
       [this](DiskFiles& files) {
         NewFile f = files.CreateTempFile(Path("new.ord"));
         f.writer->Close();
         EXPECT_TRUE(files.MoveNewFile(f.name, Path("new.ord")));
         return Path("new.ord");
       },
       FileStatus::kOk, ""},
      {"replaced by another program's file",
       [&](DiskFiles& files) {
         const std::string name = made(files);
         std::filesystem::remove(name);
         Put("$tmp$.ord", "another run's");
         return name;
       },
       FileStatus::kExists, "another run's", true},
      {"renamed over by another program's file",
       [&](DiskFiles& files) {
         const std::string name = made(files);
         Put("other.tmp", "another run's");
         std::filesystem::rename(Path("other.tmp"), name);
         return name;
       },
       FileStatus::kExists, "another run's"},
      {"gone already",
       [&](DiskFiles& files) {
         const std::string name = made(files);
         std::filesystem::remove(name);
         return name;
       },
       FileStatus::kMissing, ""},
      {"a file the service never made",
       [this](DiskFiles&) {
         Put("$tmp$.ord", "the player's");
         return Path("$tmp$.ord");
       },
       FileStatus::kExists, "the player's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    if (c.needs_the_number_kept) continue;
#endif
    DiskFiles fresh;
    const std::string name = c.make(fresh);
    EXPECT_EQ(fresh.EraseFile(name).kind, c.kind);
    EXPECT_EQ(DiskFileExists(name) ? ReadDiskFile(name) : "", c.left);
    std::filesystem::remove(name);
  }
}

TEST_F(DiskFilesTest, SameFileSeesThroughHardLinks) {
  Put("a.ord", "a");
  Put("b.ord", "a");
  std::filesystem::create_hard_link(Path("a.ord"), Path("hard.ord"));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), Path("a.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), Path("hard.ord")));
  EXPECT_TRUE(files.SameFile(Path("a.ord"), dir_ + "/./a.ord"));
  EXPECT_FALSE(files.SameFile(Path("a.ord"), Path("b.ord")));
  EXPECT_FALSE(files.SameFile(Path("a.ord"), Path("missing.ord")));
  EXPECT_FALSE(files.SameFile(Path("missing.ord"), Path("missing.ord")));
}

// An output name that has no file yet is the same place as another spelling of it.
TEST_F(DiskFilesTest, SamePlaceSeesNamesThatHaveNoFileYet) {
  Put("a.ord", "a");
  std::filesystem::create_directory(Path("sub"));
  EXPECT_TRUE(files.SamePlace(Path("new.ord"), Path("new.ord")));
  EXPECT_TRUE(files.SamePlace(Path("new.ord"), Path("sub/../new.ord")));
  EXPECT_FALSE(files.SamePlace(Path("new.ord"), Path("sub/new.ord")));
  EXPECT_FALSE(files.SamePlace(Path("new.ord"), Path("a.ord")));
  EXPECT_FALSE(files.SamePlace(Path("new.ord"), Path("other.ord")));
}

}  // namespace
