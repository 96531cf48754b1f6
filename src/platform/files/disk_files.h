#pragma once
// The real file service: files on the disk, opened by the names given. A file read is
// loaded whole; a file written is buffered and reaches the disk at Close, which also
// syncs it, so a full disk is reported before the program counts a file as written. The
// operating system's calls are in os_files_posix.cpp and os_files_windows.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files/text_file.h"

class DiskFiles : public FileService {
 public:
  // Larger files are refused with IoError rather than filling the memory. Real reports are
  // a few megabytes.
  static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

  FileStatus ReadFile(const std::string& name, std::string& bytes) override;
  FileStatus LoadFile(const std::string& name, FileBytes& bytes) override;
  FileStatus ReadStream(const std::string& name, std::string& bytes) override;
  FileStatus Probe(const std::string& name) override;
  ~DiskFiles() override;
  NewFile CreateFile(const std::string& name) override;
  NewFile RewriteFile(const std::string& name) override;
  FileStatus ProbeWrite(const std::string& name, bool replace) override;
  NewFile CreateNewFile(const std::string& name) override;
  NewFile CreateTempFile(const std::string& name) override;
  FileStatus ReplaceFile(const std::string& from, const std::string& to) override;
  FileStatus MoveNewFile(const std::string& from, const std::string& to) override;
  FileStatus HoldLock(const std::string& name, bool make) override;
  std::vector<LeftFile> ReleaseLocks() override;
  FileStatus EraseFile(const std::string& name) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  bool SamePlace(const std::string& a, const std::string& b) override;

 private:
  struct HeldLock {
    std::string name;
    int file;
    bool made;
  };
  std::vector<HeldLock> locks_;
  // The files this service made to be erased or renamed later, by the name they have now and
  // their identity, taken when they were made: what has the name at the end may be another
  // program's file.
  struct MadeFile {
    std::string name;
    std::uint64_t device, number;
    int kept;  // os_files::Keep's handle, or -1
  };
  std::vector<MadeFile> made_;
  NewFile Make(const std::string& name);
  void Renamed(const std::string& from, const std::string& to);
};
