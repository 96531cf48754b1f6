#include "support/disk.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

std::string ReadDiskFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteDiskFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool DiskFileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}
