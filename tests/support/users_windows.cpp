/*
 * Fixed answers: nobody is root, ownership cannot be given, owners are empty.
 */
#include "support/users.h"

bool RunningAsRoot() {
  return false;
}

bool GiveTo(const std::string&, int) {
  return false;
}

std::string OwnerOf(const std::string&) {
  return "";
}
