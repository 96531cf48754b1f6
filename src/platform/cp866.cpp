#include "platform/cp866.h"

#include "platform/cp866_table.h"

namespace {

// The CP866 byte of a character, or 0 when CP866 has none.
unsigned char ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (int i = 0; i < 128; ++i)
    if (kCp866Upper[i] == c) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

bool Continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at IN[AT]; its length, or 0 when it is malformed (a stray or
// missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Decode(std::string_view in, std::size_t at, char32_t& c) {
  const auto b = static_cast<unsigned char>(in[at]);
  std::size_t len;
  char32_t min;
  if (b < 0x80) {
    c = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + len > in.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto n = static_cast<unsigned char>(in[at + i]);
    if (!Continuation(n)) return 0;
    c = c << 6 | (n & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Cp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0;
    std::size_t len = Decode(utf8, at, c);
    const unsigned char b = len ? ByteOf(c) : 0;
    if (len && (b || c == 0)) {
      out += static_cast<char>(b);
      at += len;
      continue;
    }
    // A malformed sequence or a character CP866 lacks: one '?', and the bytes up to the
    // next that can start a character are passed over.
    out += '?';
    ++at;
    while (at < utf8.size() && Continuation(static_cast<unsigned char>(utf8[at]))) ++at;
  }
  return out;
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kCp866Upper[b - 0x80]});
  }
  return out;
}
