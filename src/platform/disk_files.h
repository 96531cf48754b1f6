#pragma once
// The real file service: files on the disk, opened by the names given.
#include "platform/text_file.h"

class DiskFiles : public FileService {
 public:
  bool ReadFile(const std::string& name, std::string& bytes) override;
  std::unique_ptr<TextWriter> CreateFile(const std::string& name) override;
  void EraseFile(const std::string& name) override;
  bool SameFile(const std::string& a, const std::string& b) override;
};
