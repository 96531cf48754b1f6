/*
 * Opens an existing file with CreateFileW and keeps the handle until the object goes; meanwhile
 * Windows refuses others what the share mode leaves out.
 */
#include "support/held_open.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "support/disk.h"

HeldOpen::HeldOpen(const std::string& path, int share) {
  const DWORD mode = (share & kRead ? FILE_SHARE_READ : 0) |
                     (share & kWrite ? FILE_SHARE_WRITE : 0) |
                     (share & kDelete ? FILE_SHARE_DELETE : 0);
  HANDLE h = CreateFileW(PathOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, mode, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Failure is INVALID_HANDLE_VALUE, not null; handle_ then stays null and Held() is false.
  if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

HeldOpen::~HeldOpen() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}
