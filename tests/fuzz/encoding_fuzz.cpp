// The encoding detector and the conversion into CP866 on arbitrary bytes: the text read in
// any of the encodings keeps the file's lines one for one and never grows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/encoding/text_encoding.h"
#include "platform/files/text_file.h"

namespace {

std::size_t Lines(const std::string& bytes) {
  TextReader r(bytes);
  std::size_t n = 0;
  for (; !r.AtEnd(); ++n) r.ReadLine();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DetectEncoding(bytes);
  const std::size_t lines = Lines(bytes);
  // A byte-order mark is no text of its own: UTF-8 has the lines of what follows it (the
  // same lines, unless the file ends right after the mark).
  const std::size_t utf8_lines = bytes.starts_with("\xEF\xBB\xBF") ? Lines(bytes.substr(3)) : lines;
  for (Encoding e : {Encoding::kCp866, Encoding::kKoi8r, Encoding::kCp1251, Encoding::kUtf8}) {
    const std::string cp866 = ToCp866(bytes, e);
    if (cp866.size() > bytes.size()) std::abort();
    if (Lines(cp866) != (e == Encoding::kUtf8 ? utf8_lines : lines)) std::abort();
  }
  return 0;
}
