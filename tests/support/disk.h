#pragma once
// Real files for the tests that run the built program: whole files in and out.
#include <filesystem>
#include <string>

// Names are UTF-8 on every system (on Windows a plain char name would be read in the ANSI
// code page): a name as a path, and a path as a name.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Name(const std::filesystem::path& path);

std::string ReadDiskFile(const std::string& path);  // empty when it cannot be read
void WriteDiskFile(const std::string& path, const std::string& bytes);
bool DiskFileExists(const std::string& path);
// Removes PATH with everything in it. A file may stay in use for a moment after the program
// that had it open has ended (wine, or a virus scanner on Windows): the removal is tried
// again for a while before it gives up, with an exception.
void RemoveTree(const std::string& path);

// A fresh folder under the test's temporary directory, removed with everything in it when
// the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    WriteDiskFile(Path(name), bytes);
  }
  std::string Get(const std::string& name) const { return ReadDiskFile(Path(name)); }
  bool Exists(const std::string& name) const { return DiskFileExists(Path(name)); }

 private:
  std::string dir_;
};
