/*
 * Tells who runs the tests and who owns a path, and hands a path to another user.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "support/users.h"

bool RunningAsRoot() {
  return geteuid() == 0;
}

bool GiveTo(const std::string& path, int uid) {
  const auto id = static_cast<uid_t>(uid);
  return chown(path.c_str(), id, static_cast<gid_t>(uid)) == 0;
}

std::string OwnerOf(const std::string& path) {
  struct stat st {};
  // lstat reports a symbolic link's own owner, not its target's.
  if (lstat(path.c_str(), &st) != 0) return "?";
  return std::to_string(st.st_uid);
}
