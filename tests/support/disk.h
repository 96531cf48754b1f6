#pragma once
// Real files for the tests that run the built program: whole files in and out.
#include <string>

std::string ReadDiskFile(const std::string& path);  // empty when it cannot be read
void WriteDiskFile(const std::string& path, const std::string& bytes);
bool DiskFileExists(const std::string& path);
