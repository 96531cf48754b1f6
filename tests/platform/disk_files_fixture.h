#pragma once
// Real files in a scratch folder for the tests of the file service.
#include <gtest/gtest.h>

#include <string>

#include "platform/disk_files.h"
#include "support/disk.h"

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
