#include "platform/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/errors.h"

namespace {

std::string SystemError(const char* what, const std::string& name, int err) {
  return std::string(what) + " " + name + ": " + std::strerror(err);
}

FileStatus FromErrno(int err) {
  return {err == ENOENT ? FileStatus::kMissing : FileStatus::kFailed, std::strerror(err)};
}

FileStatus NotRegular(const char* what) {
  return {FileStatus::kNotRegular, what};
}

// What a name that is no regular file is, for the messages.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// Buffers the lines and writes them in large pieces; every failure of the system becomes
// IoError naming the file.
class DiskWriter : public TextWriter {
 public:
  DiskWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~DiskWriter() override {
    if (fd_ < 0) return;
    // Dropped without Close (the program is ending on an error): keep what was written,
    // as far as the disk takes it, but report nothing.
    try {
      Drain();
    } catch (const IoError&) {
    }
    ::close(fd_);
  }

  void WriteLine(std::string_view line) override {
    if (fd_ < 0) throw IoError{"write error on " + name_ + ": file is closed"};
    buffer_ += line;
    buffer_ += "\r\n";
    if (buffer_.size() >= kChunk) Drain();
  }

  void Close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    try {
      DrainTo(fd);
    } catch (const IoError&) {
      ::close(fd);
      throw;
    }
    // A pipe or a terminal cannot be synced; that is no failure of the data.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
      int err = errno;
      ::close(fd);
      throw IoError{SystemError("write error on", name_, err)};
    }
    if (::close(fd) != 0 && errno != EINTR)
      throw IoError{SystemError("write error on", name_, errno)};
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  void Drain() { DrainTo(fd_); }
  void DrainTo(int fd) {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t n = ::write(fd, buffer_.data() + done, buffer_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        buffer_.clear();
        throw IoError{SystemError("write error on", name_, err)};
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

  int fd_;
  std::string name_;
  std::string buffer_;
};

// Loads NAME. A name is looked at before it is opened, so that a FIFO with no writer is
// refused instead of blocking the program; the opened file is looked at again, in case
// the name changed in between. STREAM allows anything but a directory.
FileStatus Load(const std::string& name, std::string& bytes, bool stream) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return FromErrno(errno);
  if (S_ISDIR(st.st_mode) || (!stream && !S_ISREG(st.st_mode)))
    return NotRegular(KindOf(st.st_mode));
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (stream ? 0 : O_NONBLOCK));
  if (fd < 0) return FromErrno(errno);
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!stream && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return NotRegular(KindOf(st.st_mode));
  }
  // The bytes are read straight into the string that the reader keeps, in one piece when
  // the file is as large as it says, so a report of megabytes is never copied again. A
  // file that grows while it is read, or a stream, gets more room as it comes.
  std::string data;
  std::size_t expected = 0;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    expected = static_cast<std::size_t>(st.st_size) < DiskFiles::kMaxFileSize
                   ? static_cast<std::size_t>(st.st_size)
                   : DiskFiles::kMaxFileSize;
  }
  data.resize(expected + 1);  // one byte more, to see the end of the file in the same read
  std::size_t size = 0;
  for (;;) {
    if (size == data.size()) {
      if (size > DiskFiles::kMaxFileSize) {
        ::close(fd);
        throw IoError{"read error on " + name + ": file too large"};
      }
      data.resize(std::min(std::max<std::size_t>(2 * size, 1 << 16), DiskFiles::kMaxFileSize + 1));
    }
    ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw IoError{SystemError("read error on", name, err)};
    }
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (size > DiskFiles::kMaxFileSize) throw IoError{"read error on " + name + ": file too large"};
  data.resize(size);
  bytes = std::move(data);
  return {};
}

NewFile Create(const std::string& name, int flags) {
  NewFile f;
  f.name = name;
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (fd < 0) {
    int err = errno;
    f.status = {err == EEXIST ? FileStatus::kExists : FileStatus::kFailed, std::strerror(err)};
    return f;
  }
  f.writer = std::make_unique<DiskWriter>(fd, name);
  return f;
}

// The folder part of NAME ("." for a bare name) and the name within it.
std::string FolderOf(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string LastPart(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool SameInode(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

FileStatus DiskFiles::ReadFile(const std::string& name, std::string& bytes) {
  return Load(name, bytes, false);
}

FileStatus DiskFiles::ReadStream(const std::string& name, std::string& bytes) {
  return Load(name, bytes, true);
}

FileStatus DiskFiles::Probe(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    int err = errno;
    // A link to nothing is there all the same: creating its name would follow it.
    if (err == ENOENT && ::lstat(name.c_str(), &st) == 0) return NotRegular("a link to nothing");
    return FromErrno(err);
  }
  return S_ISREG(st.st_mode) ? FileStatus{} : NotRegular(KindOf(st.st_mode));
}

NewFile DiskFiles::CreateFile(const std::string& name) {
  return Create(name, O_TRUNC);
}

NewFile DiskFiles::CreateNewFile(const std::string& name) {
  return Create(name, O_EXCL);
}

NewFile DiskFiles::CreateTempFile(const std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 pick(seed() ^ static_cast<unsigned>(::getpid()));
  NewFile f;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = name + ".tmp-";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick() % (sizeof kLetters - 1)];
    f = Create(temp, O_EXCL);
    if (f.status.kind != FileStatus::kExists) return f;
  }
  return f;
}

FileStatus DiskFiles::ReplaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return {FileStatus::kFailed, std::strerror(errno)};
  // The new name is in place; syncing its folder makes it survive a crash of the system.
  // Where a folder cannot be synced the rename still stands, so that is not reported.
  int dir = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

void DiskFiles::EraseFile(const std::string& name) {
  ::unlink(name.c_str());
}

bool DiskFiles::SameFile(const std::string& a, const std::string& b) {
  return SameInode(a, b);
}

bool DiskFiles::SamePlace(const std::string& a, const std::string& b) {
  if (a == b || SameInode(a, b)) return true;
  struct stat sa {
  }, sb{};
  // One of them is there and the other not: two files.
  if (::lstat(a.c_str(), &sa) == 0 || ::lstat(b.c_str(), &sb) == 0) return false;
  return LastPart(a) == LastPart(b) && SameInode(FolderOf(a), FolderOf(b));
}
