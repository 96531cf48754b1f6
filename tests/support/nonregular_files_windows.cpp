#include "support/nonregular_files.h"

// Windows has no FIFOs in its folders.
std::vector<NonRegularFile> MakeNonRegularFiles(const std::string&) {
  return {{"NUL", "a device"}};
}

std::string UnreadableOpenFile() {
  return "";
}
