#pragma once
// Names that are there but are no regular file, as each system has them, with what the
// program's messages call them: on POSIX systems a FIFO (made in the folder given) and a
// device, on Windows the NUL device.
#include <string>
#include <vector>

struct NonRegularFile {
  std::string name;  // relative to the folder, or absolute
  std::string kind;  // "a FIFO", "a device"
};

std::vector<NonRegularFile> MakeNonRegularFiles(const std::string& dir);

// A name that opens as a file and fails at the first read (the process's own memory on
// Linux); "" where the system has none.
std::string UnreadableOpenFile();
