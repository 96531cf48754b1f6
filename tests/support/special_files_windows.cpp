#include "support/special_files.h"

// Windows has no FIFOs in its folders.
std::vector<SpecialFile> MakeSpecialFiles(const std::string&) {
  return {{"NUL", "a device"}};
}

std::string UnreadableOpenFile() {
  return "";
}
