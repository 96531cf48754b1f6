// Faults of the system for the runs of some POSIX tests, put in front of the C library with
// LD_PRELOAD and chosen by the environment:
//   VELTAMIR_FAIL_FSYNC=1          fsync of a regular file fails with EIO, as a disk does that
//                                  reports a write error only when the data is synced
//   VELTAMIR_NO_LIBRARY=FILE       dlopen of FILE fails, as on a system without that library
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" {

int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (std::getenv("VELTAMIR_FAIL_FSYNC") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

void* dlopen(const char* file, int flags) {
  static auto real = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_NEXT, "dlopen"));
  const char* missing = std::getenv("VELTAMIR_NO_LIBRARY");
  if (file && missing && std::strcmp(file, missing) == 0) return nullptr;
  return real(file, flags);
}
}
