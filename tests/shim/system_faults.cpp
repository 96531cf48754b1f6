// Faults of the system for the runs of some POSIX tests, put in front of the C library with
// LD_PRELOAD and chosen by the environment:
//   VELTAMIR_FAIL_FSYNC=1          fsync of a regular file fails with EIO, as a disk does that
//                                  reports a write error only when the data is synced
//   VELTAMIR_NO_LIBRARY=FILE       dlopen of FILE fails, as on a system without that library
//   VELTAMIR_NO_IDENTITY=TEXT      fstat of an open file whose path holds TEXT fails with EIO,
//                                  as on a file system that cannot say which file it is
//   VELTAMIR_SLOW_FILES=MS         a rename, a new name for a file and the cutting of a file
//                                  wait MS milliseconds first, as on a busy disk: other runs
//                                  get between the program's looks and its changes
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void Wait() {
  const char* ms = std::getenv("VELTAMIR_SLOW_FILES");
  if (!ms) return;
  const long n = std::atol(ms);
  timespec t{n / 1000, (n % 1000) * 1000000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  struct stat st {};
  if (std::getenv("VELTAMIR_FAIL_FSYNC") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  Wait();
  return real(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  Wait();
  return real(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("link");
  Wait();
  return real(from, to);
}

int ftruncate(int fd, off_t size) noexcept {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  Wait();
  return real(fd, size);
}

namespace {

// Whether the open file FD is one VELTAMIR_NO_IDENTITY names.
bool NoIdentity(int fd) {
  const char* text = std::getenv("VELTAMIR_NO_IDENTITY");
  if (!text) return false;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(path, text) != nullptr;
}

}  // namespace

int fstat(int fd, struct stat* st) noexcept {
  static auto real = Next<int (*)(int, struct stat*)>("fstat");
  if (NoIdentity(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, st);
}

int fstat64(int fd, struct stat64* st) noexcept {
  static auto real = Next<int (*)(int, struct stat64*)>("fstat64");
  if (NoIdentity(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, st);
}

void* dlopen(const char* file, int flags) {
  static auto real = Next<void* (*)(const char*, int)>("dlopen");
  const char* missing = std::getenv("VELTAMIR_NO_LIBRARY");
  if (file && missing && std::strcmp(file, missing) == 0) return nullptr;
  return real(file, flags);
}
}
