#pragma once
// Who owns files, where the system has owners (POSIX). On Windows the tests run as the one
// user there is: no root, no owners to compare.
#include <string>

bool RunningAsRoot();
// Makes UID the owner of PATH (needs root); false when that fails.
bool GiveTo(const std::string& path, int uid);
// The owner of PATH as text, "" where there are no owners to tell.
std::string OwnerOf(const std::string& path);
