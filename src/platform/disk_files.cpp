#include "platform/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace {

std::string SystemError(const char* what, const std::string& name, int err) {
  return std::string(what) + " " + name + ": " + std::strerror(err);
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

  void WriteLine(const std::string& line) override {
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

}  // namespace

bool DiskFiles::ReadFile(const std::string& name, std::string& bytes) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    data.reserve(static_cast<std::size_t>(st.st_size) < kMaxFileSize
                     ? static_cast<std::size_t>(st.st_size)
                     : kMaxFileSize);
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw IoError{SystemError("read error on", name, err)};
    }
    if (data.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
      ::close(fd);
      throw IoError{"read error on " + name + ": file too large"};
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  bytes = std::move(data);
  return true;
}

std::unique_ptr<TextWriter> DiskFiles::CreateFile(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskWriter>(fd, name);
}

void DiskFiles::EraseFile(const std::string& name) {
  ::unlink(name.c_str());
}

bool DiskFiles::SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
