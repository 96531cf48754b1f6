#pragma once
// Text files the DOS way. A file opened for reading is loaded into memory at once, so the
// many rewinds and re-reads of the logic cost a scan of memory; the logic still reads it
// line by line. Lines written end in CR LF.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Reads a text file held in memory: a line ends at LF, CR LF or a lone CR; byte 26
// (Ctrl-Z) ends the file; a line read is at most 255 bytes, the rest of a longer line is
// skipped; reading at the end yields an empty line.
class TextReader {
 public:
  explicit TextReader(std::string bytes);
  std::string ReadLine();
  // The same line as ReadLine, without a copy: a view into the reader's own bytes, valid as
  // long as the reader lives. The finders scan whole reports with it.
  std::string_view ReadLineView();
  bool AtEnd() const;  // no more bytes before the end (or Ctrl-Z)
  void Rewind() { pos_ = 0; }
  // The reading position as a byte offset, so that an index can jump back to a line.
  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos < end_ ? pos : end_; }
  const std::string& Bytes() const { return data_; }

 private:
  std::string data_;
  std::size_t end_;  // first byte not read: Ctrl-Z or the size
  std::size_t pos_ = 0;
};

// A file being written. WriteLine adds CR LF. Close flushes the data to the disk. Both
// throw IoError when the system reports a failure.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  virtual void WriteLine(const std::string& line) = 0;
  virtual void Close() = 0;
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Loads the file; false when it cannot be opened (missing, a directory, no access).
  // A failure while reading an opened file throws IoError.
  virtual bool ReadFile(const std::string& name, std::string& bytes) = 0;
  // Creates the file empty, replacing a file of that name; nullptr when that fails.
  virtual std::unique_ptr<TextWriter> CreateFile(const std::string& name) = 0;
  // Deletes the file; the outcome is not reported.
  virtual void EraseFile(const std::string& name) = 0;
  // True when both names reach the same existing file (the same name, or a link).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
};

// Opens NAME for reading; nullptr when it cannot be opened.
std::unique_ptr<TextReader> OpenTextFile(FileService& files, const std::string& name);
