#include "text/line_finders.h"

bool FindLine(TextReader&, const std::string&) {
  return false;
}
bool FindLineNext(TextReader&, const std::string&) {
  return false;
}
bool FindLineAfter(TextReader&, const std::string&, const std::string&) {
  return false;
}
bool FindLinePrefix(TextReader&, const std::string&, std::string&) {
  return false;
}
bool FindLineEnding(TextReader&, const std::string&, bool, std::string&) {
  return false;
}
void SkipOrderHeader(TextReader&, int) {}
