// The fixtures' charsets written by iconv.
#include <iconv.h>

#include <stdexcept>
#include <vector>

#include "support/encodings.h"

std::string Encoded(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no ") + to);
  // Four bytes out for each one in, plus 16, so that a single iconv call can do; if the room ran
  // out, the call would fail and lead to the throw.
  std::vector<char> buf(text.size() * 4 + 16);
  char* src = const_cast<char*>(text.data());
  std::size_t src_left = text.size();
  char* dst = buf.data();
  std::size_t dst_left = buf.size();
  const std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  // Closed before the result is checked, so the throw below leaks no descriptor.
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1))
    throw std::runtime_error(std::string("cannot write the text in ") + to);
  return std::string(buf.data(), dst - buf.data());
}
