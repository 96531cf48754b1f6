#include "platform/files/disk_files.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <random>

#include "platform/files/io_error.h"
#include "platform/os/os_files.h"

namespace {

std::string SystemError(const char* what, const std::string& name, int err) {
  return std::string(what) + " " + name + ": " + os_files::Reason(err);
}

FileStatus FromErrno(int err) {
  return {err == ENOENT ? FileStatus::kMissing : FileStatus::kFailed, os_files::Reason(err)};
}

FileStatus NotRegular(const char* what) {
  return {FileStatus::kNotRegular, what};
}

// What a name that is no regular file is, for the messages.
const char* KindOf(os_files::Kind kind) {
  switch (kind) {
    case os_files::Kind::kDirectory:
      return "a directory";
    case os_files::Kind::kFifo:
      return "a FIFO";
    case os_files::Kind::kDevice:
      return "a device";
    case os_files::Kind::kSocket:
      return "a socket";
    default:
      return "a special file";
  }
}

// Buffers the lines and writes them in large pieces; every failure of the system becomes
// IoError naming the file.
class DiskWriter : public TextWriter {
 public:
  DiskWriter(int file, std::string name) : file_(file), name_(std::move(name)) {}
  ~DiskWriter() override {
    if (file_ < 0) return;
    // Dropped without Close (the program is ending on an error): keep what was written,
    // as far as the disk takes it, but report nothing.
    try {
      Drain();
    } catch (const IoError&) {
    }
    os_files::Close(file_);
  }

  void Write(std::string_view line, std::string_view end) override {
    if (file_ < 0) throw IoError{"write error on " + name_ + ": file is closed"};
    buffer_ += line;
    buffer_ += end;
    if (buffer_.size() >= kChunk) Drain();
  }

  void Close() override {
    if (file_ < 0) return;
    int file = file_;
    file_ = -1;
    try {
      DrainTo(file);
    } catch (const IoError&) {
      os_files::Close(file);
      throw;
    }
    if (int err = os_files::Sync(file)) {
      os_files::Close(file);
      throw IoError{SystemError("write error on", name_, err)};
    }
    if (int err = os_files::Close(file)) throw IoError{SystemError("write error on", name_, err)};
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  void Drain() { DrainTo(file_); }
  void DrainTo(int file) {
    const int err = os_files::WriteAll(file, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (err != 0) throw IoError{SystemError("write error on", name_, err)};
  }

  int file_;
  std::string name_;
  std::string buffer_;
};

// Loads NAME. A name is looked at before it is opened, so that a FIFO with no writer is
// refused instead of blocking the program; the opened file is looked at again, in case
// the name changed in between. STREAM allows anything but a directory. AS_STRING reads into
// a string from the start, for the callers that want one.
FileStatus Load(const std::string& name, FileBytes& bytes, bool stream, bool as_string) {
  using os_files::Kind;
  Kind kind{};
  if (int err = os_files::Look(name, kind)) return FromErrno(err);
  if (kind == Kind::kDirectory || (!stream && kind != Kind::kRegular))
    return NotRegular(KindOf(kind));
  int file = -1;
  if (int err = os_files::OpenToRead(name, !stream, file)) return FromErrno(err);
  std::uint64_t size = 0;
  if (os_files::LookOpen(file, kind, size) != 0 || kind == Kind::kDirectory ||
      (!stream && kind != Kind::kRegular)) {
    os_files::Close(file);
    return NotRegular(KindOf(kind));
  }
  // The bytes are read straight into the memory that the reader keeps, in one piece when
  // the file is as large as it says, so a report of megabytes is never copied again. A
  // file that grows while it is read, or a stream, gets more room as it comes.
  FileBytes data;
  if (as_string) data.KeepAsString();
  const std::size_t expected = size < DiskFiles::kMaxFileSize ? size : DiskFiles::kMaxFileSize;
  data.Reserve(expected + 1);  // one byte more, to see the end of the file in the same read
  std::size_t got = 0;
  for (;;) {
    if (got == data.Room()) {
      if (got > DiskFiles::kMaxFileSize) {
        os_files::Close(file);
        throw IoError{"read error on " + name + ": file too large"};
      }
      data.SetSize(got);
      data.Reserve(std::min(std::max<std::size_t>(2 * got, 1 << 16), DiskFiles::kMaxFileSize + 1));
    }
    long long n = os_files::Read(file, data.Data() + got, data.Room() - got);
    if (n == 0) break;
    if (n < 0) {
      os_files::Close(file);
      throw IoError{SystemError("read error on", name, static_cast<int>(-n))};
    }
    got += static_cast<std::size_t>(n);
  }
  os_files::Close(file);
  data.SetSize(got);
  bytes = std::move(data);
  return {};
}

// ID, when given, gets the identity of the file made, and KEPT the handle that keeps it.
NewFile Create(const std::string& name, bool exclusive, os_files::FileId* id = nullptr,
               int* kept = nullptr) {
  NewFile f;
  f.name = name;
  int file = -1;
  if (int err = os_files::Create(name, exclusive, file)) {
    f.status = {err == EEXIST ? FileStatus::kExists : FileStatus::kFailed, os_files::Reason(err)};
    return f;
  }
  if (id) {
    if (int err = os_files::IdOfOpen(file, *id)) {
      // A file that cannot be told from others could not be erased safely later: it goes now,
      // by its name, a moment after it was made under that name.
      os_files::Close(file);
      os_files::EraseName(name);
      f.status = {FileStatus::kFailed, os_files::Reason(err)};
      return f;
    }
    *kept = os_files::Keep(file);
  }
  f.writer = std::make_unique<DiskWriter>(file, name);
  return f;
}

// Where writing NAME would write: NAME itself, or where its links point, followed to a
// name that is no link. A link to nothing ends at the name it points at, which writing
// through it would make.
std::string Reached(const std::string& name) {
  std::string at = name, target;
  for (int hops = 0; hops < 40 && os_files::LinkTarget(at, target) && !target.empty(); ++hops)
    at = target[0] == '/' ? target : os_files::FolderOf(at) + "/" + target;
  return at;
}

}  // namespace

DiskFiles::~DiskFiles() {
  ReleaseLocks();
  for (const MadeFile& m : made_)
    if (m.kept >= 0) os_files::Close(m.kept);
}

FileStatus DiskFiles::ReadFile(const std::string& name, std::string& bytes) {
  FileBytes data;
  const FileStatus status = Load(name, data, false, true);
  if (status) bytes = data.TakeString();
  return status;
}

FileStatus DiskFiles::LoadFile(const std::string& name, FileBytes& bytes) {
  return Load(name, bytes, false, false);
}

FileStatus DiskFiles::ReadStream(const std::string& name, std::string& bytes) {
  FileBytes data;
  const FileStatus status = Load(name, data, true, true);
  if (status) bytes = data.TakeString();
  return status;
}

FileStatus DiskFiles::Probe(const std::string& name) {
  os_files::Kind kind{};
  if (int err = os_files::Look(name, kind)) {
    // A link to nothing is there all the same: creating its name would follow it.
    if (err == ENOENT && os_files::NameTaken(name)) return NotRegular("a link to nothing");
    return FromErrno(err);
  }
  return kind == os_files::Kind::kRegular ? FileStatus{} : NotRegular(KindOf(kind));
}

NewFile DiskFiles::CreateFile(const std::string& name) {
  return Create(name, false);
}

NewFile DiskFiles::RewriteFile(const std::string& name) {
  NewFile f;
  f.name = name;
  int file = -1;
  if (int err = os_files::OpenToRewrite(name, file)) {
    f.status = FromErrno(err);
    return f;
  }
  os_files::Kind kind{};
  std::uint64_t size = 0;
  if (os_files::LookOpen(file, kind, size) != 0 || kind != os_files::Kind::kRegular)
    f.status = NotRegular(KindOf(kind));
  for (const HeldLock& held : locks_) {
    if (f.status && !held.made && held.name == name && !os_files::SameOpen(held.file, file))
      f.status = {FileStatus::kFailed, "it is no longer the file that was read"};
  }
  if (f.status) {
    if (int err = os_files::Empty(file)) f.status = {FileStatus::kFailed, os_files::Reason(err)};
  }
  if (!f.status) {
    os_files::Close(file);
    return f;
  }
  f.writer = std::make_unique<DiskWriter>(file, name);
  return f;
}

FileStatus DiskFiles::ProbeWrite(const std::string& name, bool replace) {
  if (int err = os_files::CheckWritable(name, replace)) return FromErrno(err);
  return {};
}

NewFile DiskFiles::Make(const std::string& name) {
  os_files::FileId id;
  int kept = -1;
  NewFile f = Create(name, true, &id, &kept);
  if (f.writer) made_.push_back({name, id.device, id.number, kept});
  return f;
}

void DiskFiles::Renamed(const std::string& from, const std::string& to) {
  for (MadeFile& m : made_)
    if (m.name == from) m.name = to;
}

NewFile DiskFiles::CreateNewFile(const std::string& name) {
  return Make(name);
}

NewFile DiskFiles::CreateTempFile(const std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 pick(seed() ^ os_files::ProcessNumber());
  NewFile f;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = name + ".tmp-";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick() % (sizeof kLetters - 1)];
    f = Make(temp);
    if (f.status.kind != FileStatus::kExists) return f;
  }
  return f;
}

FileStatus DiskFiles::ReplaceFile(const std::string& from, const std::string& to) {
  if (int err = os_files::Replace(from, to)) return {FileStatus::kFailed, os_files::Reason(err)};
  Renamed(from, to);
  return {};
}

FileStatus DiskFiles::MoveNewFile(const std::string& from, const std::string& to) {
  if (int err = os_files::Move(from, to))
    return {err == EEXIST ? FileStatus::kExists : FileStatus::kFailed, os_files::Reason(err)};
  Renamed(from, to);
  return {};
}

FileStatus DiskFiles::HoldLock(const std::string& name, bool make) {
  // A lock file that a run ending meanwhile erased after it was opened here locks nothing:
  // the name is opened again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    int file = -1;
    if (int err = os_files::OpenToLock(name, make, file)) return FromErrno(err);
    os_files::Kind kind{};
    std::uint64_t size = 0;
    if (os_files::LookOpen(file, kind, size) != 0 || kind != os_files::Kind::kRegular) {
      os_files::Close(file);
      return NotRegular(KindOf(kind));
    }
    const int err = os_files::Lock(file);
    if (err == 0 && make && !os_files::NameIsOpen(name, file)) {
      os_files::Close(file);
      continue;
    }
    if (err != 0) {
      os_files::Close(file);
      return {err == EAGAIN ? FileStatus::kExists : FileStatus::kFailed, os_files::Reason(err)};
    }
    locks_.push_back({name, file, make});
    return {};
  }
  return {FileStatus::kFailed, "the lock file keeps being replaced"};
}

std::vector<LeftFile> DiskFiles::ReleaseLocks() {
  std::vector<LeftFile> left;
  for (const HeldLock& held : locks_) {
    // The lock file goes while it is locked still, and only while it is the one this run
    // made and left empty.
    os_files::Kind kind{};
    std::uint64_t size = 0;
    os_files::FileId id;
    if (held.made && os_files::LookOpen(held.file, kind, size) == 0 && size == 0 &&
        os_files::IdOfOpen(held.file, id) == 0) {
      const int err = os_files::EraseIfSame(held.name, id);
      if (err != 0 && err != ENOENT && err != EEXIST)
        left.push_back({held.name, {FileStatus::kFailed, os_files::Reason(err)}});
    }
    os_files::Close(held.file);
  }
  locks_.clear();
  return left;
}

FileStatus DiskFiles::EraseFile(const std::string& name) {
  // The latest file made under the name is the one it may still reach.
  for (auto m = made_.rbegin(); m != made_.rend(); ++m) {
    if (m->name != name) continue;
    const int err = os_files::EraseIfSame(name, {m->device, m->number});
    if (err == 0 || err == ENOENT) {
      if (m->kept >= 0) os_files::Close(m->kept);
      made_.erase(std::next(m).base());
    }
    if (err == 0) return {};
    if (err == ENOENT) return FromErrno(err);
    if (err == EEXIST)
      return {FileStatus::kExists, "another file took its name while the program ran"};
    return {FileStatus::kFailed, os_files::Reason(err)};
  }
  return {FileStatus::kExists, "this run made no file of that name"};
}

bool DiskFiles::SameFile(const std::string& a, const std::string& b) {
  return os_files::Same(a, b);
}

bool DiskFiles::SamePlace(const std::string& a, const std::string& b) {
  if (os_files::SameName(a, b)) return true;
  const std::string ra = Reached(a), rb = Reached(b);
  if (os_files::SameName(ra, rb) || os_files::Same(ra, rb)) return true;
  // One of them is there and the other not: two files.
  if (os_files::NameTaken(ra) || os_files::NameTaken(rb)) return false;
  return os_files::SameName(os_files::LastPart(ra), os_files::LastPart(rb)) &&
         os_files::Same(os_files::FolderOf(ra), os_files::FolderOf(rb));
}
