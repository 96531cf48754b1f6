#include "platform/cp866.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// One descriptor for each direction, opened at its first use and kept for the run: opening
// one costs more than converting most texts. The program converts on one thread only.
iconv_t Descriptor(const char* to, const char* from) {
  return iconv_open(to, from);
}

// Converts with iconv; an input byte sequence it cannot convert becomes '?' and is skipped.
std::string Convert(iconv_t cd, std::string_view in, std::size_t skip) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  // Back to the initial state, whatever an earlier text left.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  std::vector<char> buf(in.size() * 4 + 16);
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
  return out;
}

}  // namespace

std::string Cp866(std::string_view utf8) {
  static const iconv_t cd = Descriptor("CP866", "UTF-8");
  return Convert(cd, utf8, 4);
}

std::string Utf8FromCp866(std::string_view cp866) {
  static const iconv_t cd = Descriptor("UTF-8", "CP866");
  return Convert(cd, cp866, 1);
}
