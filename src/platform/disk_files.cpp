#include "platform/disk_files.h"

bool DiskFiles::ReadFile(const std::string&, std::string&) {
  return false;
}
std::unique_ptr<TextWriter> DiskFiles::CreateFile(const std::string&) {
  return nullptr;
}
void DiskFiles::EraseFile(const std::string&) {}
bool DiskFiles::SameFile(const std::string&, const std::string&) {
  return false;
}
