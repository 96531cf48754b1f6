#pragma once
// The bytes of a file loaded whole, read into memory the program owns (a mapping of the file
// itself would fault or change under the program when a mail program rewrites the file). A
// file of megabytes (a report) is held in memory taken straight from the system in huge
// pages: filling a string of that size costs the system a page fault and a cleared page
// every 4 KB, about as much as the whole reading of the report. A small file is a plain
// string.
#include <cstddef>
#include <string>
#include <string_view>

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string bytes) : string_(std::move(bytes)), size_(string_.size()) {}
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // Room for SIZE bytes in all, the first size() kept; the bytes after them are undefined.
  void Reserve(std::size_t size);
  std::size_t Room() const { return block_ ? block_size_ : string_.size(); }
  // The first SIZE bytes (at most Room()) are the contents.
  void SetSize(std::size_t size) { size_ = size; }
  char* Data() { return block_ ? block_ : string_.data(); }
  const char* Data() const { return block_ ? block_ : string_.data(); }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {Data(), size_}; }
  // The contents as a string: moved out when they are one, else copied.
  std::string TakeString();
  // The system's memory, when the bytes hold some, is left to the process's exit when they
  // are dropped: a report is read until the end of the run, and giving its pages back one by
  // one then only costs time. Replacing or taking the bytes still gives the memory back.
  void KeepUntilExit() { keep_ = true; }
  // The bytes are to end as a string (TakeString): they are read into one from the start, so
  // that a large file is not held twice while it is copied out of the system's memory.
  void KeepAsString() { plain_ = true; }

 private:
  void Release();
  std::string string_;
  char* block_ = nullptr;  // the system's memory, when not the string
  std::size_t block_size_ = 0;
  std::size_t size_ = 0;
  bool keep_ = false;
  bool plain_ = false;
};
