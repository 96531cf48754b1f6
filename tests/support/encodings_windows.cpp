// The fixtures' charsets written through Windows' own code pages, as the program's tables
// are not.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "support/encodings.h"

namespace {

UINT CodePage(const char* charset) {
  if (std::strcmp(charset, "UTF-8") == 0) return CP_UTF8;
  if (std::strcmp(charset, "CP866") == 0) return 866;
  if (std::strcmp(charset, "CP1251") == 0) return 1251;
  if (std::strcmp(charset, "KOI8-R") == 0) return 20866;
  throw std::runtime_error(std::string("no ") + charset);
}

}  // namespace

// TO may end in "//TRANSLIT", as with iconv: a character the charset lacks is written as
// near as the code page's best fit goes, or as '?'.
std::string Encoded(const std::string& text, const char* to_name, const char* from) {
  std::string to = to_name;
  const std::size_t suffix = to.find("//TRANSLIT");
  const bool translit = suffix != std::string::npos;
  if (translit) to.resize(suffix);
  if (text.empty()) return text;
  const UINT in = CodePage(from), out = CodePage(to.c_str());
  const int n = static_cast<int>(text.size());
  const int wide_n =
      MultiByteToWideChar(in, in == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), n, nullptr, 0);
  if (wide_n <= 0) throw std::runtime_error(std::string("not in ") + from);
  std::wstring wide(static_cast<std::size_t>(wide_n), L'\0');
  MultiByteToWideChar(in, 0, text.data(), n, wide.data(), wide_n);
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(out, 0, wide.data(), wide_n, nullptr, 0, nullptr,
                                       out == CP_UTF8 ? nullptr : &lost);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(out, 0, wide.data(), wide_n, bytes.data(), size, nullptr,
                      out == CP_UTF8 ? nullptr : &lost);
  if (lost && !translit) throw std::runtime_error("cannot write the text in " + to);
  return bytes;
}
