/*
 * Holds a whole file in memory and hands it out line by line, stopping at the first Ctrl-Z byte.
 */
#include "platform/text_file.h"

namespace {
constexpr std::size_t kMaxLine = 255;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::TextReader(std::string bytes) : data_(std::move(bytes)) {
  end_ = data_.find(kCtrlZ);
  if (end_ == std::string::npos) end_ = data_.size();
}

std::string TextReader::ReadLine() {
  std::size_t start = pos_;
  std::size_t stop = start;
  while (stop < end_ && data_[stop] != '\n' && data_[stop] != '\r') ++stop;
  // The excess is dropped, not carried over: a 300-character line yields its first 255, and pos_
  // still moves past all 300.
  std::string line = data_.substr(start, (stop - start) < kMaxLine ? stop - start : kMaxLine);
  pos_ = stop;
  if (pos_ < end_) {
    // CR LF, a lone CR and a lone LF each end one line.
    if (data_[pos_] == '\r' && pos_ + 1 < end_ && data_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return line;
}

// ReadLine returns an empty string both for a blank line and past the end; this tells them apart.
bool TextReader::AtEnd() const { return pos_ >= end_; }

std::unique_ptr<TextReader> OpenTextFile(FileService& files, const std::string& name) {
  std::string bytes;
  if (!files.ReadFile(name, bytes)) return nullptr;
  return std::make_unique<TextReader>(std::move(bytes));
}
