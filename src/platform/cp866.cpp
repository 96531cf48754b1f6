#include "platform/cp866.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 1 << 16;

// Converts with iconv; an input byte sequence it cannot convert becomes '?' and is skipped.
std::string Convert(const char* to, const char* from, std::string_view in, std::size_t skip) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  // iconv goes on after a full buffer, so a small one will do for a file of megabytes.
  std::vector<char> buf(in.size() < kBuffer ? in.size() * 4 + 16 : kBuffer * 4);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buf.data();
    std::size_t dst_left = buf.size();
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf.data(), dst - buf.data());
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.push_back('?');
      std::size_t n = skip < src_left ? skip : src_left;
      // Skip a whole UTF-8 sequence when the input is UTF-8.
      if (skip > 1) {
        n = 1;
        while (n < src_left && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
      }
      src += n;
      src_left -= n;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp866(std::string_view utf8) {
  return Convert("CP866", "UTF-8", utf8, 4);
}

std::string Utf8FromCp866(std::string_view cp866) {
  return Convert("UTF-8", "CP866", cp866, 1);
}

std::string Cp866From(const char* from, std::string_view text) {
  const bool utf8 = std::string_view(from) == "UTF-8";
  return Convert("CP866", from, text, utf8 ? 4 : 1);
}
