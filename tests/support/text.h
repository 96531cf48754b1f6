#pragma once
// Texts the tests build: orders line by line as the program writes them, and a fixture with
// one piece changed.
#include <stdexcept>
#include <string>
#include <vector>

// LINES, each ended by END.
inline std::string LinesEndedBy(const std::vector<std::string>& lines, const std::string& end) {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

// LINES, each ended by CR LF.
inline std::string CrlfLines(const std::vector<std::string>& lines) {
  return LinesEndedBy(lines, "\r\n");
}

// TEXT with its first FROM replaced by TO; throws when FROM is not in it, so that a fixture
// that no longer has the piece cannot pass unchanged.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("not found: " + from);
  return text.replace(at, from.size(), to);
}
