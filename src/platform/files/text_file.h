#pragma once
// Text files the DOS way. A file opened for reading is loaded into memory at once, so the
// many rewinds and re-reads of the logic cost a scan of memory; the logic still reads it
// line by line. Lines written end in CR LF, or as the line copied from the player's order.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_bytes.h"

// Reads a text file held in memory: a line ends at LF, CR LF or a lone CR; byte 26
// (Ctrl-Z) ends the file; a line read is at most 255 bytes, the rest of a longer line is
// skipped; reading at the end yields an empty line.
class TextReader {
 public:
  explicit TextReader(std::string bytes);
  explicit TextReader(FileBytes bytes);
  // The same when the caller has found where the text ends already (its Ctrl-Z, or the size
  // when it has none): a report of megabytes is not searched again.
  TextReader(FileBytes bytes, std::size_t end);
  // The next line: a view into the reader's own bytes, valid as long as the reader lives,
  // so that a report of tens of thousands of lines is read without a copy of any.
  std::string_view ReadLine();
  // The next line whatever its length: the player's own lines are copied whole.
  std::string_view ReadWholeLine();
  // Reads on to the next line that ends with KEY as ReadLine gives it, and gives that line;
  // false, at the end, when no line does. The same as reading line by line, but the lines
  // in between are skipped by a search for KEY: the report's last table is followed by
  // tens of thousands of rows that are looked at for nothing else.
  bool FindLineEnding(std::string_view key, std::string_view& line);
  bool AtEnd() const;  // no more bytes before the end (or Ctrl-Z)
  void Rewind() { pos_ = 0; }
  // The reading position as a byte offset, so that an index can jump back to a line.
  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos < end_ ? pos : end_; }
  std::string_view Bytes() const { return data_.View(); }
  // The bytes are read until the run ends: their memory is left to the process's exit.
  void KeepUntilExit() { data_.KeepUntilExit(); }

 private:
  std::string_view NextLine(std::size_t limit);
  FileBytes data_;
  std::size_t end_;  // first byte not read: Ctrl-Z or the size
  std::size_t pos_ = 0;
};

// Which reader, over which bytes, an index of a file was taken from: an index of another
// reader, or of the file read again, is no longer the file's.
struct ReaderStamp {
  const TextReader* file = nullptr;
  const char* bytes = nullptr;
  std::size_t size = 0;
  static ReaderStamp Of(const TextReader& r) { return {&r, r.Bytes().data(), r.Bytes().size()}; }
  bool Fits(const TextReader& r) const {
    return file == &r && bytes == r.Bytes().data() && size == r.Bytes().size();
  }
};

// A file being written. Write adds the line and the bytes that end it: a line copied from
// the player's order keeps its own end (LF, CR LF, a lone CR, or none on its last line);
// WriteLine ends the line in CR LF. Close flushes the data to the disk. Both throw IoError
// when the system reports a failure.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  virtual void Write(std::string_view line, std::string_view end) = 0;
  void WriteLine(std::string_view line) { Write(line, "\r\n"); }
  virtual void Close() = 0;
};

// What became of a file operation. WHY is the reason in the system's words ("Permission
// denied"), or for kNotRegular what the name is instead ("a directory", "a FIFO").
struct FileStatus {
  enum Kind { kOk, kMissing, kExists, kNotRegular, kFailed };
  Kind kind = kOk;
  std::string why;
  explicit operator bool() const { return kind == kOk; }
};

// A file of the run's own that is left when the run ends, and why (FileService::EraseFile).
struct LeftFile {
  std::string name;
  FileStatus status;
};

// A file being created: its writer, or why there is none; NAME is the name it got.
struct NewFile {
  std::unique_ptr<TextWriter> writer;
  FileStatus status;
  std::string name;
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Loads the regular file NAME whole. kMissing only when there is no file of that name;
  // kNotRegular for a directory, FIFO, device or socket, which is never opened for reading
  // (nothing blocks); kFailed when it is there but cannot be opened. A failure while
  // reading an opened file throws IoError.
  virtual FileStatus ReadFile(const std::string& name, std::string& bytes) = 0;
  // The same into memory fit for a file of megabytes (file_bytes.h), for the report. By
  // default the bytes of ReadFile.
  virtual FileStatus LoadFile(const std::string& name, FileBytes& bytes);
  // The same for a script, which may also be a pipe or a device read to its end; only a
  // directory is kNotRegular.
  virtual FileStatus ReadStream(const std::string& name, std::string& bytes) = 0;
  // What NAME is, without opening it: kOk for a regular file (or a link to one), kMissing,
  // kNotRegular, kFailed.
  virtual FileStatus Probe(const std::string& name) = 0;
  // Creates NAME empty, replacing the contents of a file of that name; the file itself
  // (its links, owner and permissions) stays. A name that is a link is never followed
  // (kFailed): a link to nothing would make the file it names.
  virtual NewFile CreateFile(const std::string& name) = 0;
  // Writes the existing file NAME anew (through its links: it is the player's file, read
  // through them), emptied; it stays the same file. While a lock is held on NAME the file
  // must still be the one locked (kFailed otherwise); kMissing when there is none.
  virtual NewFile RewriteFile(const std::string& name) = 0;
  // Whether the existing file NAME could be written anew now (RewriteFile), or with REPLACE
  // replaced by another file (ReplaceFile onto it), without touching it: kOk, kMissing, or
  // kFailed with the reason (no permission, a read-only disk, on Windows a file another
  // program holds open).
  virtual FileStatus ProbeWrite(const std::string& name, bool replace) = 0;
  // Creates NAME only when there is no file of that name (kExists otherwise), so that two
  // runs can never both own it.
  virtual NewFile CreateNewFile(const std::string& name) = 0;
  // Creates a file of a fresh name in the folder of NAME, to be renamed to NAME later.
  virtual NewFile CreateTempFile(const std::string& name) = 0;
  // Renames FROM to TO in one step, replacing TO; TO never exists half-written.
  virtual FileStatus ReplaceFile(const std::string& from, const std::string& to) = 0;
  // The same, but only while no file has TO's name: kExists otherwise, and FROM stays.
  virtual FileStatus MoveNewFile(const std::string& from, const std::string& to) = 0;
  // Takes the system's lock on NAME for the rest of the run, without waiting: kExists when
  // another process holds it. With MAKE, NAME is a lock file, made when missing and erased
  // by ReleaseLocks; otherwise NAME is an existing file, only read. Locks are let go when
  // the process ends, however it ends.
  virtual FileStatus HoldLock(const std::string& name, bool make) = 0;
  // Lets the locks go; the lock files that were made but cannot be erased are returned.
  virtual std::vector<LeftFile> ReleaseLocks() = 0;
  // Erases NAME, a file this service made (CreateNewFile, CreateTempFile, and the name it was
  // renamed to), only while the name still reaches that very file: kOk when erased, kMissing
  // when nothing has the name, kExists when another file has it (or it is none of the
  // service's files), kFailed with the system's reason when it cannot be erased.
  virtual FileStatus EraseFile(const std::string& name) = 0;
  // True when both names reach the same existing file (the same name, or a link).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // True when writing A would write B: the same existing file, or the same name in the
  // same folder when there is no file yet.
  virtual bool SamePlace(const std::string& a, const std::string& b) = 0;
};

// Opens NAME for reading; nullptr when there is no such file. Any other failure to open it
// throws IoError naming the file and the reason.
std::unique_ptr<TextReader> OpenTextFile(FileService& files, const std::string& name);
// The message of a failed file operation: "cannot VERB NAME: WHY", or "NAME is a FIFO, not a
// file" for a name that is no regular file.
std::string FileProblem(const char* verb, const std::string& name, const FileStatus& status);
