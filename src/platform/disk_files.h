#pragma once
// The real file service: files on the disk, opened by the names given. A file read is
// loaded whole; a file written is buffered and reaches the disk at Close, which also
// syncs it, so a full disk is reported before the program counts a file as written.
#include <cstddef>

#include "platform/text_file.h"

class DiskFiles : public FileService {
 public:
  // Larger files are refused with IoError rather than filling the memory (a device such
  // as /dev/zero given as the report). Real reports are a few megabytes.
  static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

  bool ReadFile(const std::string& name, std::string& bytes) override;
  std::unique_ptr<TextWriter> CreateFile(const std::string& name) override;
  void EraseFile(const std::string& name) override;
  bool SameFile(const std::string& a, const std::string& b) override;
};
