#include "platform/encoding/cp866.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/encoding/charset_tables.h"
#include "platform/encoding/cp866_table.h"

// Fixed tables, not iconv: the same conversion in every build, Windows' included.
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

// What one byte of a single-byte encoding is in CP866 (its upper half given as Unicode);
// 0 for a byte that CP866 has no character for, or that is none.
std::array<unsigned char, 256> ByteTable(const char16_t (&upper)[128]) {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 128; ++b) t[b] = static_cast<unsigned char>(b);
  for (int b = 0; b < 128; ++b) t[128 + b] = upper[b] ? ByteOf(upper[b]) : 0;
  return t;
}

// Converts the text from AT on that is no ASCII, up to the next ASCII byte, into OUT; a
// sequence that is no character of the encoding, or a character CP866 lacks, becomes '?'
// (in UTF-8 with the continuation bytes after it). Returns where it stopped.
template <typename Out>
std::size_t ConvertRun(std::string_view in, std::size_t at,
                       const std::array<unsigned char, 256>* bytes, Out&& out) {
  while (at < in.size() && static_cast<unsigned char>(in[at]) >= 0x80) {
    if (bytes) {
      const unsigned char b = (*bytes)[static_cast<unsigned char>(in[at++])];
      out(b ? static_cast<char>(b) : '?');
      continue;
    }
    char32_t c = 0;
    const std::size_t len = DecodeUtf8(in, at, c);
    const unsigned char b = len ? ByteOf(c) : 0;
    if (len && b) {
      out(static_cast<char>(b));
      at += len;
      continue;
    }
    out('?');
    ++at;
    while (at < in.size() && Continuation(static_cast<unsigned char>(in[at]))) ++at;
  }
  return at;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view in, std::size_t at, char32_t& c) {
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

std::size_t AsciiSpan(std::string_view text) {
  std::size_t i = 0;
  // Sixty-four bytes at a time where the processor tests sixteen at once (every x86-64),
  // else thirty-two, then eight: a report is megabytes of ASCII.
#if defined(__SSE2__)
  for (; i + 64 <= text.size(); i += 64) {
    const auto* p = reinterpret_cast<const __m128i*>(text.data() + i);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                     _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
#endif
  for (; i + 32 <= text.size(); i += 32) {
    std::uint64_t words[4];
    std::memcpy(words, text.data() + i, 32);
    if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) break;
  }
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Cp866(std::string_view utf8) {
  std::string out(utf8);
  out.resize(ConvertToCp866(Encoding::kUtf8, out.data(), out.size()));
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

std::size_t ConvertToCp866(Encoding from, char* text, std::size_t size) {
  static const std::array<unsigned char, 256> koi8r = ByteTable(kKoi8rUpper);
  static const std::array<unsigned char, 256> cp1251 = ByteTable(kCp1251Upper);
  const std::array<unsigned char, 256>* bytes = nullptr;  // none for UTF-8
  switch (from) {
    case Encoding::kCp866:
      return size;
    case Encoding::kKoi8r:
      bytes = &koi8r;
      break;
    case Encoding::kCp1251:
      bytes = &cp1251;
      break;
    case Encoding::kUtf8:
      break;
  }
  // CP866 never takes more bytes than the text had: the result is written over it.
  const std::string_view in(text, size);
  std::size_t read = 0, write = 0;
  while (read < size) {
    const std::size_t ascii = AsciiSpan(in.substr(read));
    if (write < read) std::memmove(text + write, text + read, ascii);
    read += ascii;
    write += ascii;
    read = ConvertRun(in, read, bytes, [&](char c) { text[write++] = c; });
  }
  return write;
}
