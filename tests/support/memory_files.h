#pragma once
// An in-memory file service for tests, with failures on demand: a file that cannot be
// read or created, names that are no regular files, the N-th line written failing (a full
// disk), a failing close, a rename that fails, and names that are links to other names.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/files/text_file.h"

class MemoryFiles : public FileService {
 public:
  // The files on the "disk": name -> bytes. Written lines appear here at once.
  std::map<std::string, std::string> files;
  std::set<std::string> unreadable;          // ReadFile fails for these names
  std::set<std::string> uncreatable;         // no file can be made under (or beside) these names
  std::map<std::string, std::string> kinds;  // names that are no regular file: what they are
  std::map<std::string, std::string> links;  // name -> the name it reaches
  long fail_write_at =
      0;            // when > 0: the line written with this count (from 1, over all files) throws
  long writes = 0;  // lines written so far
  std::set<std::string> fail_close;   // Close throws for these names
  std::set<std::string> unrenamable;  // ReplaceFile onto these names fails
  std::set<std::string> unwritable;   // ProbeWrite says these cannot be written or replaced
  std::set<std::string> erased;       // names EraseFile was called with
  std::set<std::string> unerasable;   // EraseFile leaves these (a folder made read-only)
  long temp_files = 0;                // temporary files made so far
  std::set<std::string> locked;       // names locked by HoldLock and not yet released
  // Files another program makes under a name just before a rename onto it: name -> bytes.
  std::map<std::string, std::string> appear_at_rename;

  bool Exists(const std::string& name) const { return files.count(Resolve(name)) > 0; }
  std::string Resolve(const std::string& name) const;

  FileStatus ReadFile(const std::string& name, std::string& bytes) override;
  FileStatus ReadStream(const std::string& name, std::string& bytes) override;
  FileStatus Probe(const std::string& name) override;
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
};
