#include "text/fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "text/real_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

std::size_t SkipSpaces(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// The tables of a report are tens of thousands of rows of many short words, so the words
// are found eight bytes at a time: a byte loop stumbles at every word boundary.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t kEvery = 0x0101010101010101ULL;

// The high bit of each byte of W that equals C; no carry crosses from one byte to another.
std::uint64_t BytesEqual(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kEvery * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bit of each blank or tab among the 8 bytes of LINE from I on; a byte past the
// end counts as a blank, so that no word starts or goes on there.
std::uint64_t BlankBytes(std::string_view line, std::size_t i) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data()) + i;
  const std::size_t n = line.size() - i;
  std::uint64_t w = 0;
  if (n >= 8) {
    // Byte K of the line is byte K of the number, lowest first.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&w, p, 8);
    } else {
      for (int k = 0; k < 8; ++k) w |= std::uint64_t{p[k]} << (8 * k);
    }
    return BytesEqual(w, ' ') | BytesEqual(w, '\t');
  }
  for (std::size_t k = 0; k < n; ++k) w |= std::uint64_t{p[k]} << (8 * k);
  return BytesEqual(w, ' ') | BytesEqual(w, '\t') | (kHigh << (8 * n));
}

// How many bytes have their high bit set in a mask of high bits only; cheaper than a
// population count where the processor has no instruction for it.
int CountBytes(std::uint64_t high_bits) {
  return static_cast<int>(((high_bits >> 7) * kEvery) >> 56);
}

#if defined(__SSE2__)
// Sixteen bytes at a time where the processor compares them at once (every x86-64 does):
// bit K of the mask is set when byte K of the 16 at P is a blank or a tab.
unsigned BlankMask16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return static_cast<unsigned>(_mm_movemask_epi8(blanks));
}

// The number of bits set in a 16-bit mask (a population count needs no instruction of its
// own that every processor has).
constexpr auto kBitCount = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(std::popcount(unsigned(i)));
  return t;
}();
int CountBits16(unsigned mask) {
  return kBitCount[mask & 0xFF] + kBitCount[mask >> 8];
}
#endif

// The first byte from I on that is (BLANK) or is not (!BLANK) a blank or a tab; the size
// when there is none.
std::size_t FindBlank(std::string_view line, std::size_t i, bool blank) {
#if defined(__SSE2__)
  for (; i + 16 <= line.size(); i += 16) {
    const unsigned mask = BlankMask16(line.data() + i);
    const unsigned hits = blank ? mask : ~mask & 0xFFFF;
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  for (; i < line.size(); i += 8) {
    const std::uint64_t hits = blank ? BlankBytes(line, i) : ~BlankBytes(line, i) & kHigh;
    if (hits != 0) return std::min(line.size(), i + std::countr_zero(hits) / 8);
  }
  return line.size();
}

// Cuts the next word from LINE at I, at most kMaxWord characters of it; false when only
// blanks are left.
bool NextWord(std::string_view line, std::size_t& i, std::string_view& word) {
  const std::size_t start = FindBlank(line, i, false);
  if (start >= line.size()) return false;
  i = FindBlank(line, start, true);
  word = line.substr(start, std::min(i - start, kMaxWord));
  return true;
}

}  // namespace

FieldList SplitFields(std::string_view line) {
  FieldList f;
  std::size_t i = 0;
  for (int n = 1; n <= kMaxFields && NextWord(line, i, f.F[n]); ++n) {
  }
  return f;
}

std::string_view NthWord(std::string_view line, int n) {
  if (n < 1 || n > kMaxFields) return {};
  // Counts the word starts (a byte that is no blank after one that is) eight bytes at a
  // time up to the chunk that holds the start of word N.
  std::uint64_t blank_before = 0x80;  // the line starts as after a blank
  int words = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // The same sixteen bytes at a time while sixteen are left.
  unsigned blank_16 = 1;
  for (; i + 16 <= line.size(); i += 16) {
    const unsigned blank = BlankMask16(line.data() + i);
    unsigned starts = ~blank & 0xFFFF & ((blank << 1) | blank_16);
    const int here = CountBits16(starts);
    if (words + here >= n) {
      for (int k = words + 1; k < n; ++k) starts &= starts - 1;
      const std::size_t start = i + static_cast<std::size_t>(std::countr_zero(starts));
      const std::size_t end = FindBlank(line, start, true);
      return line.substr(start, std::min(end - start, kMaxWord));
    }
    words += here;
    blank_16 = blank >> 15;
  }
  blank_before = blank_16 ? 0x80 : 0;
#endif
  for (; i < line.size(); i += 8) {
    const std::uint64_t blank = BlankBytes(line, i);
    std::uint64_t starts = ~blank & kHigh & ((blank << 8) | blank_before);
    const int here = CountBytes(starts);
    if (words + here >= n) {
      for (int k = words + 1; k < n; ++k) starts &= starts - 1;
      const std::size_t start = i + std::countr_zero(starts) / 8;
      const std::size_t end = FindBlank(line, start, true);
      return line.substr(start, std::min(end - start, kMaxWord));
    }
    words += here;
    blank_before = (blank >> 56) & 0x80;
  }
  return {};
}

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void FirstWords(std::string_view line, std::string_view* words, int n) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int k = 0; k < n; ++k) {
    while (p != end && IsBlank(*p)) ++p;
    const char* start = p;
    while (p != end && !IsBlank(*p)) ++p;
    const std::size_t length = static_cast<std::size_t>(p - start);
    words[k] =
        k < kMaxFields ? std::string_view(start, std::min(length, kMaxWord)) : std::string_view();
  }
}

bool UpperEquals(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (Upper(s[i]) != upper[i]) return false;
  }
  return true;
}

std::int32_t StrToLong(std::string_view s) {
  std::size_t i = SkipSpaces(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  if (i >= s.size()) return 0;
  // The magnitude may reach 2^31 for the most negative value; anything above is invalid.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t v = 0;
  if (!hex) {
    // Decimal numbers are most of a report's: their own loop, with no hex test per digit.
    for (; i < s.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(s[i]) - unsigned{'0'};
      if (d > 9) return 0;
      v = v * 10 + d;
      if (v > limit) return 0;
    }
    return static_cast<std::int32_t>(negative ? -v : v);
  }
  for (; i < s.size(); ++i) {
    const int d = HexValue(s[i]);
    if (d < 0) return 0;
    v = v * 16 + d;
    if (v > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -v : v);
}

std::string LongToStr(std::int32_t v) {
  return std::to_string(v);
}

double StrToReal(std::string_view s) {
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
  auto r = RealFromChars(s.data() + from, s.data() + s.size(), v);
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

std::string StripControl(std::string_view s) {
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
