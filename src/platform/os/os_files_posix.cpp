// The file service's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/os_files.h"

namespace os_files {

namespace {

Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kRegular;
  if (S_ISDIR(mode)) return Kind::kDirectory;
  if (S_ISFIFO(mode)) return Kind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::kDevice;
  if (S_ISSOCK(mode)) return Kind::kSocket;
  return Kind::kOther;
}

void SyncFolderOf(const std::string& name) {
  int dir = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

int Look(const std::string& name, Kind& kind) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return errno;
  kind = KindOf(st.st_mode);
  return 0;
}

bool NameTaken(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

int OpenToRead(const std::string& name, bool no_wait, int& file) {
  file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (no_wait ? O_NONBLOCK : 0));
  return file < 0 ? errno : 0;
}

int LookOpen(int file, Kind& kind, std::uint64_t& size) {
  struct stat st {};
  if (::fstat(file, &st) != 0) return errno;
  kind = KindOf(st.st_mode);
  size = kind == Kind::kRegular && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return 0;
}

int Create(const std::string& name, bool exclusive, int& file) {
  file = ::open(name.c_str(),
                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC), 0666);
  return file < 0 ? errno : 0;
}

int OpenToRewrite(const std::string& name, int& file) {
  file = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  return file < 0 ? errno : 0;
}

int Empty(int file) {
  return ::ftruncate(file, 0) != 0 ? errno : 0;
}

// Asked of the system without opening the file: an open for writing would tell a program
// that watches the file that it was written. A replace renames another file onto the name;
// that needs only the folder, which the temporary file made in it has shown to be writable.
int CheckWritable(const std::string& name, bool replace) {
  if (replace) return 0;
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 ? errno : 0;
}

int OpenToLock(const std::string& name, bool make, int& file) {
  file = make ? ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666)
              : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  return file < 0 ? errno : 0;
}

int Lock(int file) {
  for (;;) {
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EWOULDBLOCK) return EAGAIN;
    if (errno != EINTR) return errno;
  }
}

bool SameOpen(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool NameIsOpen(const std::string& name, int file) {
  struct stat sn {
  }, sf{};
  if (::lstat(name.c_str(), &sn) != 0 || ::fstat(file, &sf) != 0) return false;
  return sn.st_dev == sf.st_dev && sn.st_ino == sf.st_ino;
}

int IdOfOpen(int file, FileId& id) {
  struct stat st {};
  if (::fstat(file, &st) != 0) return errno;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

int Keep(int file) {
  return ::fcntl(file, F_DUPFD_CLOEXEC, 0);
}

bool LinkTarget(const std::string& name, std::string& target) {
  char text[4096];
  const ssize_t n = ::readlink(name.c_str(), text, sizeof text);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return false;
  target.assign(text, static_cast<std::size_t>(n));
  return true;
}

long long Read(int file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(file, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

long long Write(int file, const char* bytes, std::size_t size) {
  for (;;) {
    ssize_t n = ::write(file, bytes, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

int Sync(int file) {
  if (::fsync(file) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP) return 0;
  return errno;
}

int Close(int file) {
  return ::close(file) != 0 && errno != EINTR ? errno : 0;
}

int Replace(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
  // The new name is in place; syncing its folder makes it survive a crash of the system.
  // Where a folder cannot be synced the rename still stands, so that is not reported.
  SyncFolderOf(to);
  return 0;
}

int Move(const std::string& from, const std::string& to) {
#if defined(__EMSCRIPTEN__)
  // The browser's files are the page's alone and the program its only thread: nothing can
  // take the name between the look and the rename.
  if (NameTaken(to)) return EEXIST;
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without the flag: a second name made only where there is none, then
    // the first one dropped.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
  }
#endif
  SyncFolderOf(to);
  return 0;
}

int EraseIfSame(const std::string& name, const FileId& id) {
  // POSIX erases only by name: between the look and the unlink another program could still
  // swap the file, a window of two system calls.
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return errno;
  if (static_cast<std::uint64_t>(st.st_dev) != id.device ||
      static_cast<std::uint64_t>(st.st_ino) != id.number)
    return EEXIST;
  return ::unlink(name.c_str()) != 0 ? errno : 0;
}

int EraseName(const std::string& name) {
  return ::unlink(name.c_str()) != 0 ? errno : 0;
}

bool Same(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameName(const std::string& a, const std::string& b) {
  return a == b;
}

std::size_t LastSeparator(const std::string& name) {
  return name.rfind('/');
}

std::string Reason(int err) {
  return std::strerror(err);
}

unsigned ProcessNumber() {
  return static_cast<unsigned>(::getpid());
}

#ifdef __EMSCRIPTEN__
// The browser's memory is one array with no pages to put in place; its mmap copies and zeroes
// the whole block, and its munmap takes only whole mappings.
char* AllocateLarge(std::size_t size) {
  return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

void FreeLarge(char* block, std::size_t) {
  std::free(block);
}
#else
namespace {
// Large blocks come in whole huge pages of 2 MiB, aligned to them, so that the system can back
// them with huge pages: a report of megabytes then costs a few page faults, not one per 4 KB.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n) {
  return (n + kHugePage - 1) / kHugePage * kHugePage;
}
}  // namespace

char* AllocateLarge(std::size_t size) {
  const std::size_t block = RoundUp(size);
  // One huge page more than the block, so that an aligned block lies inside; the rest is
  // given back at once.
  void* p = ::mmap(nullptr, block + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(p);
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  char* aligned = raw + (kHugePage - at % kHugePage) % kHugePage;
  if (aligned != raw) ::munmap(raw, static_cast<std::size_t>(aligned - raw));
  const std::size_t tail = static_cast<std::size_t>(raw + block + kHugePage - (aligned + block));
  if (tail != 0) ::munmap(aligned + block, tail);
  // Only advice: where the system has no huge pages to give, the block has small ones.
  ::madvise(aligned, block, MADV_HUGEPAGE);
  return aligned;
}

void FreeLarge(char* block, std::size_t size) {
  ::munmap(block, RoundUp(size));
}
#endif

}  // namespace os_files
