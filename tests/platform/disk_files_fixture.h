#pragma once
// Real files in a scratch folder for the tests of the file service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/disk_files.h"
#include "support/disk.h"

class DiskFilesTest : public ::testing::Test {
 protected:
  // A name, and what reading it must say: its kind and the reason.
  struct Unreadable {
    std::string name;
    FileStatus::Kind kind;
    std::string why;
  };
  // Each name is read (and a name that cannot be read leaves the bytes as they were), and
  // probed: Probe tells the same without opening anything (a file it cannot read is still
  // a file).
  void ExpectEachSaysWhy(const std::vector<Unreadable>& cases) {
    for (const Unreadable& c : cases) {
      std::string got = "old";
      const FileStatus status = files.ReadFile(c.name, got);
      EXPECT_EQ(status.kind, c.kind) << c.name;
      EXPECT_EQ(status.why, c.why) << c.name;
      if (c.kind != FileStatus::kOk) {
        EXPECT_EQ(got, "old") << c.name;
      }
      EXPECT_EQ(files.Probe(c.name).kind, c.kind == FileStatus::kFailed ? FileStatus::kOk : c.kind)
          << c.name;
    }
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Put(const std::string& name, const std::string& bytes) const { scratch_.Put(name, bytes); }
  std::string Get(const std::string& name) const { return scratch_.Get(name); }
  bool Exists(const std::string& name) const { return scratch_.Exists(name); }

  ScratchDir scratch_;
  const std::string dir_ = scratch_.Dir();
  DiskFiles files;
};
