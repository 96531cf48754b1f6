/*
 * Searches a report line by line, sharing one thing between calls: the reader's position. A
 * line-by-line hit leaves the reader just after the found line, so the next search goes on from
 * there.
 */
#include "text/line_finders.h"

#include <cstddef>
#include <string_view>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Compares the blank-free form of LINE with KEY without building it: the whole form must
// equal KEY, or, for a prefix test, begin with it.
bool BlankFreeMatches(std::string_view line, std::string_view key, bool prefix_only) {
  std::size_t k = 0;
  for (char c : line) {
    if (IsBlank(c)) continue;
    // The key is used up but LINE goes on: with key "ab", the line "a b c" passes only as a prefix
    // match.
    if (k == key.size()) return prefix_only;
    if (c != key[k]) return false;
    ++k;
  }
  // A line that ends before the key does fails in both modes.
  return k == key.size();
}

}  // namespace

bool FindLineNext(TextReader& file, std::string_view key) {
  while (!file.AtEnd()) {
    if (BlankFreeMatches(file.ReadLine(), key, false)) return true;
  }
  file.Rewind();
  return false;
}

bool FindLine(TextReader& file, std::string_view key) {
  file.Rewind();
  return FindLineNext(file, key);
}

bool FindLineAfter(TextReader& file, std::string_view first, std::string_view second) {
  // When FIRST is missing, SECOND is not looked for, and the file is already rewound.
  return FindLine(file, first) && FindLineNext(file, second);
}

bool FindLinePrefix(TextReader& file, std::string_view prefix, std::string_view& line) {
  while (!file.AtEnd()) {
    const std::string_view read = file.ReadLine();
    if (BlankFreeMatches(read, prefix, true)) {
      line = read;
      return true;
    }
  }
  line = {};
  file.Rewind();
  return false;
}

bool FindLineEnding(TextReader& file, std::string_view key, bool rewind_first,
                    std::string_view& line) {
  if (rewind_first) file.Rewind();
  if (file.FindLineEnding(key, line)) return true;
  line = {};
  file.Rewind();
  return false;
}

void SkipOrderHeader(TextReader& order, int header_line) {
  order.Rewind();
  // HEADER_LINE counts from 1; with 0 the order is just rewound.
  for (int i = 0; i < header_line; ++i) order.ReadLine();
}
