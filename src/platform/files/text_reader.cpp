#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/io_error.h"
#include "platform/files/text_file.h"

namespace {
constexpr std::size_t kMaxLine = 255;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::TextReader(std::string bytes) : TextReader(FileBytes(std::move(bytes))) {}

TextReader::TextReader(FileBytes bytes) : data_(std::move(bytes)) {
  end_ = data_.View().find(kCtrlZ);
  if (end_ == std::string_view::npos) end_ = data_.Size();
}

TextReader::TextReader(FileBytes bytes, std::size_t end)
    : data_(std::move(bytes)), end_(end < data_.Size() ? end : data_.Size()) {}

namespace {

// The first CR or LF from AT up to END; END when there is none.
std::size_t LineEnd(const char* data, std::size_t at, std::size_t end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time (every x86-64 compares them at once): a report's lines are
  // short, and two library searches per line cost more than the line.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; at + 16 <= end; at += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr))));
    if (hits != 0) return at + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  while (at < end && data[at] != '\n' && data[at] != '\r') ++at;
  return at;
}

}  // namespace

std::string_view TextReader::NextLine(std::size_t limit) {
  const char* data = data_.Data();
  const std::size_t start = pos_;
  const std::size_t stop = LineEnd(data, start, end_);
  pos_ = stop;
  if (pos_ < end_) {
    // CR LF, a lone CR and a lone LF each end one line.
    if (data[pos_] == '\r' && pos_ + 1 < end_ && data[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return std::string_view(data + start, (stop - start) < limit ? stop - start : limit);
}

std::string_view TextReader::ReadLine() {
  return NextLine(kMaxLine);
}

std::string_view TextReader::ReadWholeLine() {
  return NextLine(std::string::npos);
}

namespace {

bool EndsWith(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && line.substr(line.size() - key.size()) == key;
}

}  // namespace

bool TextReader::FindLineEnding(std::string_view key, std::string_view& line) {
  const std::string_view text(data_.Data(), end_);
  while (pos_ < end_) {
    const std::size_t hit = text.find(key, pos_);
    if (hit == std::string_view::npos) break;
    // No line before the one that holds the hit contains the key, so none ends with it.
    std::size_t start = hit;
    while (start > pos_ && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
    pos_ = start;
    line = ReadLine();
    if (EndsWith(line, key)) return true;
  }
  pos_ = end_;
  return false;
}

bool TextReader::AtEnd() const {
  return pos_ >= end_;
}

std::string FileProblem(const char* verb, const std::string& name, const FileStatus& status) {
  if (status.kind == FileStatus::kNotRegular) return name + " is " + status.why + ", not a file";
  return std::string("cannot ") + verb + " " + name + ": " + status.why;
}

FileStatus FileService::LoadFile(const std::string& name, FileBytes& bytes) {
  std::string read;
  const FileStatus status = ReadFile(name, read);
  if (status) bytes = FileBytes(std::move(read));
  return status;
}

std::unique_ptr<TextReader> OpenTextFile(FileService& files, const std::string& name) {
  std::string bytes;
  const FileStatus status = files.ReadFile(name, bytes);
  if (status.kind == FileStatus::kMissing) return nullptr;
  if (!status) throw IoError{FileProblem("read", name, status)};
  return std::make_unique<TextReader>(std::move(bytes));
}
