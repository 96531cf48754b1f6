// The file service's system calls on Windows. Names arrive as UTF-8 and go to the wide
// (UTF-16) calls; files are opened in binary, or the C library would turn LF into CR LF
// and stop reading at byte 26.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/os/os_files.h"
#include "platform/os/utf16.h"

namespace os_files {

namespace {

// The errno code of a failed Windows call, for the same messages as on other systems.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    // Another program has the file open without sharing it, or has locked part of it.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

// What an open handle is: the C library's stat tells devices such as NUL apart from files
// only by its name, and not at all without one.
Kind KindOf(HANDLE h) {
  switch (GetFileType(h)) {
    case FILE_TYPE_CHAR:
      return Kind::kDevice;
    case FILE_TYPE_PIPE:
      return Kind::kFifo;
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(h, &info)) return Kind::kOther;
      return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::kDirectory : Kind::kRegular;
    }
    default:
      return Kind::kOther;
  }
}

// Opens NAME only to look at it (backup semantics let a folder be opened too).
HANDLE OpenToLook(const std::string& name) {
  return CreateFileW(Utf16(name).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The volume and the file's number on it: the same pair is the same file. (The C library's
// stat gives every file the inode 0.)
bool Identity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = OpenToLook(name);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

bool IdentityOfHandle(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(h, &info) != 0;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

HANDLE HandleOf(int file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(file));
}

// A handle opened with the link flag that is a link (a reparse point) is never written.
bool IsLink(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  return IdentityOfHandle(h, info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The handle as a C library file; the handle is closed when that fails.
int AsFile(HANDLE h, int flags, int& file) {
  file = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
  if (file >= 0) return 0;
  CloseHandle(h);
  return EMFILE;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

int Look(const std::string& name, Kind& kind) {
  HANDLE h = OpenToLook(name);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  kind = KindOf(h);
  CloseHandle(h);
  return 0;
}

bool NameTaken(const std::string& name) {
  return GetFileAttributesW(Utf16(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int OpenToRead(const std::string& name, bool, int& file) {
  // Windows has no FIFOs in its folders: nothing to keep from blocking.
  file = _wopen(Utf16(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (file >= 0) return 0;
  // The C library calls a file held open without sharing one without permission.
  return _doserrno == ERROR_SHARING_VIOLATION || _doserrno == ERROR_LOCK_VIOLATION ? EBUSY : errno;
}

int LookOpen(int file, Kind& kind, std::uint64_t& size) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file));
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  kind = KindOf(h);
  LARGE_INTEGER bytes{};
  size = kind == Kind::kRegular && GetFileSizeEx(h, &bytes) && bytes.QuadPart > 0
             ? static_cast<std::uint64_t>(bytes.QuadPart)
             : 0;
  return 0;
}

int Create(const std::string& name, bool exclusive, int& file) {
  file = -1;
  HANDLE h = CreateFileW(Utf16(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, exclusive ? CREATE_NEW : OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  if (IsLink(h)) {
    CloseHandle(h);
    return ELOOP;
  }
  if (!exclusive && !SetEndOfFile(h)) {
    const int err = ErrnoOf(GetLastError());
    CloseHandle(h);
    return err;
  }
  return AsFile(h, _O_WRONLY, file);
}

int OpenToRewrite(const std::string& name, int& file) {
  file = -1;
  HANDLE h = CreateFileW(Utf16(name).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  return AsFile(h, _O_WRONLY, file);
}

int Empty(int file) {
  HANDLE h = HandleOf(file);
  LARGE_INTEGER start{};
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h))
    return ErrnoOf(GetLastError());
  return 0;
}

int CheckWritable(const std::string& name, bool replace) {
  // A replace needs the file's name to be given up: no read-only mark, and every program
  // that has it open must share its deletion. Writing in place needs every program to share
  // writing. Opening it so tells both, and changes nothing.
  if (replace) {
    const DWORD attributes = GetFileAttributesW(Utf16(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(GetLastError());
    if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  }
  // A rename replaces the name itself, a link too; the order is written through its links.
  HANDLE h = CreateFileW(
      Utf16(name).c_str(), replace ? DELETE : GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | (replace ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  CloseHandle(h);
  return 0;
}

int OpenToLock(const std::string& name, bool make, int& file) {
  file = -1;
  HANDLE h =
      CreateFileW(Utf16(name).c_str(), make ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                  kShareAll, nullptr, make ? OPEN_ALWAYS : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | (make ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  if (make && IsLink(h)) {
    CloseHandle(h);
    return ELOOP;
  }
  return AsFile(h, make ? _O_RDWR : _O_RDONLY, file);
}

int Lock(int file) {
  HANDLE h = HandleOf(file);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  // A lock of Windows keeps everyone else from the bytes it covers: one byte far beyond the
  // end of any order covers none of its text.
  OVERLAPPED where{};
  where.OffsetHigh = 0x7fffffff;
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : ErrnoOf(error);
}

bool SameOpen(int a, int b) {
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return IdentityOfHandle(HandleOf(a), ia) && IdentityOfHandle(HandleOf(b), ib) &&
         SameIdentity(ia, ib);
}

bool NameIsOpen(const std::string& name, int file) {
  HANDLE h =
      CreateFileW(Utf16(name).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION in{}, io{};
  const bool same =
      IdentityOfHandle(h, in) && IdentityOfHandle(HandleOf(file), io) && SameIdentity(in, io);
  CloseHandle(h);
  return same;
}

int IdOfOpen(int file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!IdentityOfHandle(HandleOf(file), info)) return ErrnoOf(GetLastError());
  id = {info.dwVolumeSerialNumber,
        (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
  return 0;
}

int Keep(int) {
  return -1;
}

// Where a link of Windows points is not looked up: no file is ever written through one
// (Create refuses it), so a picture named by a link fails when it is written instead.
bool LinkTarget(const std::string&, std::string&) {
  return false;
}

long long Read(int file, char* buffer, std::size_t size) {
  int n = _read(file, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
  return n >= 0 ? n : -errno;
}

long long Write(int file, const char* bytes, std::size_t size) {
  int n = _write(file, bytes, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
  return n >= 0 ? n : -errno;
}

int Sync(int file) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file));
  // Only files on a disk are synced; flushing a pipe would wait for its reader.
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) return 0;
  return FlushFileBuffers(h) ? 0 : ErrnoOf(GetLastError());
}

int Close(int file) {
  return _close(file) != 0 ? errno : 0;
}

int Replace(const std::string& from, const std::string& to) {
  // A plain rename onto an existing file fails on Windows; this one replaces it, and
  // returns only once the new name is on the disk.
  if (!MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ErrnoOf(GetLastError());
  return 0;
}

int Move(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(), MOVEFILE_WRITE_THROUGH))
    return ErrnoOf(GetLastError());
  return 0;
}

int EraseIfSame(const std::string& name, const FileId& id) {
  // The file is opened by its name (a link itself, not what it reaches), its identity looked
  // at through the handle, and it is erased through the same handle: nothing can come
  // between the look and the erasing.
  HANDLE h = CreateFileW(Utf16(name).c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  int err = 0;
  if (!IdentityOfHandle(h, info)) {
    err = ErrnoOf(GetLastError());
  } else if (info.dwVolumeSerialNumber != id.device ||
             ((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) != id.number) {
    err = EEXIST;
  } else {
    FILE_DISPOSITION_INFO erase{};
    erase.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(h, FileDispositionInfo, &erase, sizeof erase))
      err = ErrnoOf(GetLastError());
  }
  CloseHandle(h);
  return err;
}

int EraseName(const std::string& name) {
  return DeleteFileW(Utf16(name).c_str()) ? 0 : ErrnoOf(GetLastError());
}

bool Same(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return Identity(a, ia) && Identity(b, ib) && SameIdentity(ia, ib);
}

bool SameName(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(Utf16(a).c_str(), -1, Utf16(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::size_t LastSeparator(const std::string& name) {
  return name.find_last_of("/\\");
}

std::string Reason(int err) {
  if (err == EBUSY) return "in use by another program";
  return std::strerror(err);
}

unsigned ProcessNumber() {
  return static_cast<unsigned>(GetCurrentProcessId());
}

char* AllocateLarge(std::size_t size) {
  return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreeLarge(char* block, std::size_t) {
  VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace os_files
