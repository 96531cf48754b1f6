// The fixed tables of every build against the system's iconv, which the Windows build does
// not have: every byte of CP866, KOI8-R and CP1251, every character of the Basic
// Multilingual Plane and beyond, and malformed UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/encoding/text_encoding.h"

namespace {

// iconv's conversion with the program's rule for what cannot be converted: one '?', and the
// bytes up to the next one that can start a character are passed over.
std::string IconvToCp866(const std::string& in, const char* from = "UTF-8") {
  const bool utf8 = std::string(from) == "UTF-8";
  iconv_t cd = iconv_open("CP866", from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out;
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char buf[64];
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';
      std::size_t n = 1;
      while (utf8 && n < left && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
      src += n;
      left -= n;
    }
  }
  iconv_close(cd);
  return out;
}

std::string IconvFromCp866(const std::string& in) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  std::string out(in.size() * 3, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  std::size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(Cp866Table, EveryByteAsIconvHasIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8FromCp866(byte), IconvFromCp866(byte)) << "byte " << b;
  }
}

TEST(Cp866Table, EveryByteOfKoi8rAndCp1251AsIconvHasIt) {
  for (const Encoding e : {Encoding::kKoi8r, Encoding::kCp1251}) {
    const char* charset = EncodingName(e);
    for (int b = 0; b < 256; ++b) {
      const std::string text(1, static_cast<char>(b));
      EXPECT_EQ(ToCp866(text, e), IconvToCp866(text, charset)) << charset << " byte " << b;
    }
    // A text of all of them at once, as a file is converted.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp866(all, e), IconvToCp866(all, charset)) << charset;
  }
}

TEST(Cp866Table, EveryCharacterAsIconvHasIt) {
  for (char32_t c = 0; c < 0x110000; c += c < 0x10000 ? 1 : 0x101) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // no characters
    const std::string utf8 = Utf8Of(c);
    ASSERT_EQ(Cp866(utf8), IconvToCp866(utf8)) << "U+" << std::hex << static_cast<long>(c);
  }
}

TEST(Cp866Table, MalformedUtf8AsIconvTakesIt) {
  const std::vector<std::string> cases = {
      "\x80",                      // a stray continuation byte
      "\x80\x80\x80z",             // several
      "\xd0",                      // cut at the end
      "\xd0\x41",                  // cut before ASCII
      "\xe2\x94\x41",              // three-byte form cut after two
      "\xe2\x94\xe2\x94\x80",      // cut, then a whole box line
      "\xc0\x80",                  // overlong NUL
      "\xc1\xbf",                  // overlong
      "\xe0\x80\x80",              // overlong three-byte form
      "\xed\xa0\x80",              // a surrogate
      "\xf4\x90\x80\x80",          // beyond U+10FFFF
      "\xf5\x80\x80\x80",          // no lead byte at all
      "\xfe\xff",                  // never in UTF-8
      "\xf0\x9f\x98",              // a four-byte form cut short
      "\xd0\x9f\xd1\x80\xd0\xb8",  // well-formed: При
  };
  for (const std::string& c : cases) EXPECT_EQ(Cp866(c), IconvToCp866(c)) << c;
  // Random bytes mixed with Cyrillic and box drawing, with a fixed seed.
  std::mt19937 pick(866);
  const std::string pieces[] = {"\xd0", "\xd1", "\x80", "\xbf", "\xe2", "\x94", "\x96",
                                "a",    "\xc3", "\xff", "\xf0", "\x9f", "\xed", "\xa0"};
  for (int run = 0; run < 20000; ++run) {
    std::string s;
    for (int i = pick() % 12; i > 0; --i) s += pieces[pick() % std::size(pieces)];
    ASSERT_EQ(Cp866(s), IconvToCp866(s)) << ::testing::PrintToString(s);
  }
}

}  // namespace
