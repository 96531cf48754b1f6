/*
 * Encodes bytes as two mail body forms, base64 and quoted-printable, in one pass each. Base64
 * gathers groups of four letters into a line and flushes it when full. QuotedPrintable tracks the
 * column and breaks the line before a piece that would not fit.
 */
#include "support/encodings.h"

#include <stdexcept>
#include <vector>

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out, line;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes give n + 1 letters and the rest is padding: for "A" alone v is 0x410000, which gives
    // "QQ==".
    for (std::size_t k = 0; k < 4; ++k) line += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    if (line.size() >= 76) {
      out += line + "\r\n";
      line.clear();
    }
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

std::string QuotedPrintable(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    const auto c = static_cast<unsigned char>(ch);
    // A blank at a line's end would be dropped by the decoder.
    const bool at_end = i + 1 == bytes.size() || bytes[i + 1] == '\n';
    if (c == '\n') {
      out += "\r\n";
      column = 0;
      continue;
    }
    std::string piece(1, ch);
    if (c >= 0x80 || c == '=' || c == '\r' || ((c == ' ' || c == '\t') && at_end))
      piece = std::string("=") + kHex[c >> 4] + kHex[c & 15];
    // The limit is 75 to leave column 76 for the "=" of a soft break. A piece such as =3D is never
    // split.
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  }
  return out;
}
