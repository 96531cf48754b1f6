#include "text/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kMaxWord = 25;
// The largest magnitude the report's reals may have; beyond it a number reads as invalid.
constexpr double kMaxReal = 1.7e38;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

}  // namespace

namespace {

// Cuts the next word from LINE at I, at most kMaxWord characters of it; false when only
// blanks are left.
bool NextWord(std::string_view line, std::size_t& i, std::string_view& word) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size()) return false;
  const std::size_t start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  word = line.substr(start, std::min(i - start, kMaxWord));
  return true;
}

}  // namespace

FieldList SplitFields(const std::string& line) {
  FieldList f;
  std::size_t i = 0;
  std::string_view word;
  for (int n = 1; n <= kMaxFields && NextWord(line, i, word); ++n) f.F[n] = std::string(word);
  return f;
}

std::string_view NthWord(std::string_view line, int n) {
  std::size_t i = 0;
  std::string_view word;
  for (int k = 1; k <= kMaxFields && NextWord(line, i, word); ++k) {
    if (k == n) return word;
  }
  return {};
}

std::string UpperCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::int32_t StrToLong(const std::string& s) {
  std::size_t i = SkipSpaces(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= s.size()) return 0;
  // The magnitude may reach 2^31 for the most negative value; anything above is invalid.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = base == 16 ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
    if (d < 0) return 0;
    v = v * base + d;
    if (v > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -v : v);
}

std::string LongToStr(std::int32_t v) {
  return std::to_string(v);
}

double StrToReal(const std::string& s) {
  std::size_t i = SkipSpaces(s);
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == digits) return 0.0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == digits) return 0.0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    digits = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == digits) return 0.0;
  }
  if (i != s.size()) return 0.0;
  // The text is checked; from_chars only converts (and, unlike strtod, ignores the locale).
  std::size_t from = start;
  if (s[from] == '+') ++from;
  double v = 0.0;
  auto r = std::from_chars(s.data() + from, s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) > kMaxReal) return 0.0;
  return v;
}

std::string RealToStr(double v, int width, int decimals) {
  if (width < 0) width = 0;
  if (decimals < 0) decimals = 0;
  int n = std::snprintf(nullptr, 0, "%*.*f", width, decimals, v);
  if (n <= 0) return {};
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), "%*.*f", width, decimals, v);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string StripControl(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 32) out.push_back(c);
  }
  return out;
}

void RemoveBlanks(std::string& s) {
  std::size_t j = 0;
  for (char c : s) {
    if (!IsBlank(c)) s[j++] = c;
  }
  s.resize(j);
}
