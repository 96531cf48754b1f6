#include "text/line_finders.h"

#include <cstddef>
#include <string_view>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Compares the blank-free form of LINE with KEY without building it: the whole form must
// equal KEY, or, for a prefix test, begin with it.
bool BlankFreeMatches(std::string_view line, const std::string& key, bool prefix_only) {
  std::size_t k = 0;
  for (char c : line) {
    if (IsBlank(c)) continue;
    if (k == key.size()) return prefix_only;
    if (c != key[k]) return false;
    ++k;
  }
  return k == key.size();
}

bool EndsWith(std::string_view line, const std::string& key) {
  return line.size() >= key.size() && line.substr(line.size() - key.size()) == key;
}

}  // namespace

bool FindLineNext(TextReader& file, const std::string& key) {
  while (!file.AtEnd()) {
    if (BlankFreeMatches(file.ReadLineView(), key, false)) return true;
  }
  file.Rewind();
  return false;
}

bool FindLine(TextReader& file, const std::string& key) {
  file.Rewind();
  return FindLineNext(file, key);
}

bool FindLineAfter(TextReader& file, const std::string& first, const std::string& second) {
  return FindLine(file, first) && FindLineNext(file, second);
}

bool FindLinePrefix(TextReader& file, const std::string& prefix, std::string& line) {
  while (!file.AtEnd()) {
    std::string_view read = file.ReadLineView();
    if (BlankFreeMatches(read, prefix, true)) {
      line.assign(read);
      return true;
    }
  }
  line.clear();
  file.Rewind();
  return false;
}

bool FindLineEnding(TextReader& file, const std::string& key, bool rewind_first,
                    std::string& line) {
  if (rewind_first) file.Rewind();
  while (!file.AtEnd()) {
    std::string_view read = file.ReadLineView();
    if (EndsWith(read, key)) {
      line.assign(read);
      return true;
    }
  }
  line.clear();
  file.Rewind();
  return false;
}

void SkipOrderHeader(TextReader& order, int header_line) {
  order.Rewind();
  for (int i = 0; i < header_line; ++i) order.ReadLineView();
}
