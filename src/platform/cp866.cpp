#include "platform/cp866.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 1 << 16;

// Converts RUN, bytes from 0x80 up, with iconv into OUT; an input byte sequence it cannot
// convert becomes '?' and is skipped.
void ConvertRun(iconv_t cd, std::string_view run, std::size_t skip, std::vector<char>& buf,
                std::string& out) {
  char* src = const_cast<char*>(run.data());
  std::size_t src_left = run.size();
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
}

// One descriptor for each direction of the program's own texts and its console, opened at
// its first use and kept for the run: opening one costs more than converting most texts.
// The program converts on one thread only.
iconv_t Descriptor(const char* to, const char* from) {
  return iconv_open(to, from);
}

// Every charset here writes ASCII as ASCII, so only the runs of other bytes go through
// iconv: a report is mostly ASCII tables, and iconv takes its time per byte.
std::string Convert(iconv_t cd, std::string_view in, std::size_t skip) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  // Back to the initial state, whatever an earlier text left.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(in.size());
  // iconv goes on after a full buffer, so a small one will do for a file of megabytes.
  std::vector<char> buf(in.size() < kBuffer ? in.size() * 4 + 16 : kBuffer * 4);
  std::size_t pos = 0;
  while (pos < in.size()) {
    const std::size_t ascii = AsciiSpan(in.substr(pos));
    out.append(in.data() + pos, ascii);
    pos += ascii;
    std::size_t end = pos;
    while (end < in.size() && static_cast<unsigned char>(in[end]) >= 0x80) ++end;
    ConvertRun(cd, in.substr(pos, end - pos), skip, buf, out);
    pos = end;
  }
  return out;
}

}  // namespace

std::size_t AsciiSpan(std::string_view text) {
  std::size_t i = 0;
  // Thirty-two bytes at a time, then eight: a report is megabytes of ASCII.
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

std::string Cp866(std::string_view utf8) {
  static const iconv_t cd = Descriptor("CP866", "UTF-8");
  return Convert(cd, utf8, 4);
}

std::string Utf8FromCp866(std::string_view cp866) {
  static const iconv_t cd = Descriptor("UTF-8", "CP866");
  return Convert(cd, cp866, 1);
}

void ConvertToCp866(const char* from, std::string& text) {
  iconv_t cd = iconv_open("CP866", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  const std::size_t skip = std::string_view(from) == "UTF-8" ? 4 : 1;
  std::vector<char> buf(kBuffer);
  std::string piece;
  std::size_t read = 0, write = 0;
  while (read < text.size()) {
    const std::size_t ascii = AsciiSpan(std::string_view(text).substr(read));
    if (write < read) std::memmove(text.data() + write, text.data() + read, ascii);
    read += ascii;
    write += ascii;
    std::size_t end = read;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    // One CP866 byte for a character of one or more bytes, or for a byte that is none; the
    // cut only keeps a charset that did otherwise from writing past what was read.
    piece.clear();
    ConvertRun(cd, std::string_view(text).substr(read, end - read), skip, buf, piece);
    if (piece.size() > end - read) piece.resize(end - read);
    std::memcpy(text.data() + write, piece.data(), piece.size());
    write += piece.size();
    read = end;
  }
  iconv_close(cd);
  text.resize(write);
}
