/*
 * Keeps a disk's state in maps and sets that a test fills beforehand and inspects afterwards. Most
 * calls resolve the name through links, look it up in kinds and files, and report failure as a
 * FileStatus; the writer instead throws IoError. A save can go from CreateTempFile through the
 * writer to ReplaceFile or MoveNewFile, and tests can make each step fail.
 */
#include "support/memory_files.h"

#include "platform/files/io_error.h"

namespace {

// Refers to the MemoryFiles that made it, which must outlive it. The name is already resolved, so
// fail_close has to hold the name a link reaches, not the link.
class MemoryWriter : public TextWriter {
 public:
  MemoryWriter(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  void Write(std::string_view line, std::string_view end) override {
    ++owner_.writes;
    if (owner_.fail_write_at > 0 && owner_.writes == owner_.fail_write_at)
      throw IoError{"write error on " + name_ + ": No space left on device"};
    owner_.files[name_].append(line).append(end);
  }
  void Close() override {
    if (owner_.fail_close.count(name_)) throw IoError{"close error on " + name_};
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
};

const FileStatus kNoAccess{FileStatus::kFailed, "Permission denied"};

}  // namespace

// Follows one step only: a link to a link ends at the second name.
std::string MemoryFiles::Resolve(const std::string& name) const {
  auto it = links.find(name);
  return it == links.end() ? name : it->second;
}

FileStatus MemoryFiles::ReadFile(const std::string& name, std::string& bytes) {
  std::string real = Resolve(name);
  if (auto kind = kinds.find(real); kind != kinds.end())
    return {FileStatus::kNotRegular, kind->second};
  auto it = files.find(real);
  if (it == files.end()) return {FileStatus::kMissing, "No such file or directory"};
  // Either the link or the name it reaches may be listed. A missing file is reported as missing
  // even when it is listed here.
  if (unreadable.count(name) || unreadable.count(real)) return kNoAccess;
  bytes = it->second;
  return {};
}

// As the disk's: a stream may be a FIFO or a device too (read to its end, here the bytes
// given for it, if any); only a directory is refused.
FileStatus MemoryFiles::ReadStream(const std::string& name, std::string& bytes) {
  const std::string real = Resolve(name);
  // A directory goes on to ReadFile, which refuses it by its kind.
  if (auto kind = kinds.find(real); kind != kinds.end() && kind->second != "a directory") {
    auto it = files.find(real);
    bytes = it == files.end() ? std::string() : it->second;
    return {};
  }
  return ReadFile(name, bytes);
}

FileStatus MemoryFiles::Probe(const std::string& name) {
  std::string real = Resolve(name);
  if (auto kind = kinds.find(real); kind != kinds.end())
    return {FileStatus::kNotRegular, kind->second};
  if (!files.count(real)) return {FileStatus::kMissing, "No such file or directory"};
  return {};
}

NewFile MemoryFiles::CreateFile(const std::string& name) {
  std::string real = Resolve(name);
  NewFile f;
  f.name = name;
  if (uncreatable.count(name) || uncreatable.count(real) || kinds.count(real)) {
    f.status = kNoAccess;
    return f;
  }
  // Old contents go at once, before the first line is written; a missing file appears here, empty.
  files[real].clear();
  f.writer = std::make_unique<MemoryWriter>(*this, real);
  return f;
}

FileStatus MemoryFiles::ProbeWrite(const std::string& name, bool) {
  if (!files.count(Resolve(name))) return {FileStatus::kMissing, "No such file or directory"};
  if (unwritable.count(name) || unwritable.count(Resolve(name))) return kNoAccess;
  return {};
}

NewFile MemoryFiles::CreateNewFile(const std::string& name) {
  if (files.count(Resolve(name)) || kinds.count(Resolve(name))) {
    NewFile f;
    f.name = name;
    f.status = {FileStatus::kExists, "File exists"};
    return f;
  }
  return CreateFile(name);
}

NewFile MemoryFiles::CreateTempFile(const std::string& name) {
  // Checked for the final name, since CreateNewFile sees only the temporary one, such as "a.tmp1"
  // for "a", which the set would not list.
  if (uncreatable.count(name) || uncreatable.count(Resolve(name))) {
    NewFile f;
    f.name = name;
    f.status = kNoAccess;
    return f;
  }
  return CreateNewFile(name + ".tmp" + std::to_string(++temp_files));
}

FileStatus MemoryFiles::ReplaceFile(const std::string& from, const std::string& to) {
  // The other program's file appears even when the rename then fails.
  if (auto appear = appear_at_rename.find(to); appear != appear_at_rename.end())
    files[to] = appear->second;
  auto it = files.find(from);
  if (it == files.end()) return {FileStatus::kMissing, "No such file or directory"};
  // Nothing has been moved yet, so the source file is still there after this failure.
  if (unrenamable.count(to)) return kNoAccess;
  // A rename replaces the name, not a file a link of that name reached.
  links.erase(to);
  // Adding an entry to a std::map leaves its iterators valid, so the source can still be moved
  // from.
  files[to] = std::move(it->second);
  files.erase(from);
  return {};
}

NewFile MemoryFiles::RewriteFile(const std::string& name) {
  if (Exists(name)) return CreateFile(name);
  NewFile f;
  f.name = name;
  f.status = {FileStatus::kMissing, "No such file or directory"};
  return f;
}

FileStatus MemoryFiles::MoveNewFile(const std::string& from, const std::string& to) {
  if (auto appear = appear_at_rename.find(to); appear != appear_at_rename.end())
    files[to] = appear->second;
  // Names are taken unresolved, so a link counts as existing even when it reaches nothing. A file
  // that has just appeared is kept and stops the move.
  if (files.count(to) || links.count(to) || kinds.count(to))
    return {FileStatus::kExists, "File exists"};
  return ReplaceFile(from, to);
}

FileStatus MemoryFiles::HoldLock(const std::string& name, bool) {
  // A second lock on the same file, also through a link, fails until ReleaseLocks.
  if (!locked.insert(Resolve(name)).second)
    return {FileStatus::kExists, "Resource temporarily unavailable"};
  return {};
}

std::vector<LeftFile> MemoryFiles::ReleaseLocks() {
  locked.clear();
  return {};
}

FileStatus MemoryFiles::EraseFile(const std::string& name) {
  // Recorded first, so attempts that fail are listed too, under the name as given.
  erased.insert(name);
  if (unerasable.count(name)) return {FileStatus::kFailed, "Permission denied"};
  if (!files.erase(Resolve(name))) return {FileStatus::kMissing, "No such file or directory"};
  return {};
}

bool MemoryFiles::SameFile(const std::string& a, const std::string& b) {
  std::string ra = Resolve(a), rb = Resolve(b);
  // Two names that reach the same missing file are not the same file, though SamePlace holds for
  // them.
  return ra == rb && files.count(ra) > 0;
}

bool MemoryFiles::SamePlace(const std::string& a, const std::string& b) {
  return Resolve(a) == Resolve(b);
}
