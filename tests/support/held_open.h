#pragma once
// A file another program holds open, as an editor does, sharing only what SHARE says
// (Windows only: its files can be opened so that others cannot read, write or delete them).
#include <string>

class HeldOpen {
 public:
  enum Share { kNothing = 0, kRead = 1, kWrite = 2, kDelete = 4 };
  HeldOpen(const std::string& path, int share);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool Held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};
