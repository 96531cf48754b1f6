#pragma once
// The operating system's calls of the file service, one implementation per system:
// os_files_posix.cpp and os_files_windows.cpp, chosen by the build. Names are UTF-8. A file
// is a small number; every call that can fail returns 0 or an errno code (ENOENT only when
// there is no such file), so that the file service above is the same on every system and
// words its messages the same way.
#include <cstddef>
#include <cstdint>
#include <string>

namespace os_files {

enum class Kind { kRegular, kDirectory, kFifo, kDevice, kSocket, kOther };

// What makes a file itself, whatever its names: its device (volume) and its number there.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
};

// What NAME is, following links.
int Look(const std::string& name, Kind& kind);
// True when the folder holds the name at all, also as a link to nothing (which creating the
// name would follow).
bool NameTaken(const std::string& name);
// Opens NAME for reading in binary; NO_WAIT keeps a FIFO without a writer from blocking.
int OpenToRead(const std::string& name, bool no_wait, int& file);
// What the opened file is, and its size when it is a regular file (0 otherwise).
int LookOpen(int file, Kind& kind, std::uint64_t& size);
// Creates NAME for writing in binary, never through a link (a link to nothing would make
// the file it names): EXCLUSIVE fails with EEXIST when the name is taken, otherwise an
// existing file is emptied (it stays the same file) and a link fails with ELOOP.
int Create(const std::string& name, bool exclusive, int& file);
// Opens the existing file NAME (through its links: it is the player's file, read through
// them) to be written anew; nothing is created and nothing is emptied yet.
int OpenToRewrite(const std::string& name, int& file);
// Cuts the opened file to nothing; it stays the same file.
int Empty(int file);
// Whether the existing file NAME may be written anew in place now (REPLACE false), or
// replaced by another file renamed onto its name (REPLACE true), without touching it: 0 or
// the errno code. On Windows EBUSY says that another program holds the file open in a way
// that keeps it from being written or replaced.
int CheckWritable(const std::string& name, bool replace);
// Opens NAME to hold a lock on it: with MAKE a lock file that is created when missing
// (never through a link), else the existing file, only read. Lock then takes the system's
// lock on it without waiting: EAGAIN when another process holds it.
int OpenToLock(const std::string& name, bool make, int& file);
int Lock(int file);
// True when the two open files are one file; and when NAME reaches the open file itself,
// not through a link.
bool SameOpen(int a, int b);
bool NameIsOpen(const std::string& name, int file);
// The identity of the open file.
int IdOfOpen(int file, FileId& id);
// A second handle on the open file, to be let go with Close, that keeps its identity its own
// meanwhile: a file erased on POSIX gives its number to the next file made, unless it is held
// open. -1 where identities are never given again (Windows: the file's number carries a count
// of its uses).
int Keep(int file);
// The text of the link NAME, when NAME is a symbolic link whose text can be read.
bool LinkTarget(const std::string& name, std::string& target);
// Bytes read (0 at the end) or -errno; an interrupted call is repeated.
long long Read(int file, char* buffer, std::size_t size);
// Bytes written or -errno; an interrupted call is repeated.
long long Write(int file, const char* bytes, std::size_t size);
// Writes all SIZE bytes, in as many calls as it takes: 0 or the errno code.
inline int WriteAll(int file, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const long long n = Write(file, bytes + done, size - done);
    if (n < 0) return static_cast<int>(-n);
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
// Puts the data on the disk. A file that cannot be synced (a pipe, a terminal) is no error.
int Sync(int file);
int Close(int file);
// Renames FROM to TO in one step, replacing TO, and makes the new name last.
int Replace(const std::string& from, const std::string& to);
// The same, but only while no file has TO's name (EEXIST otherwise), in one step.
int Move(const std::string& from, const std::string& to);
// Erases NAME itself (never what a link of that name reaches) only while it is the file ID:
// 0 when erased, ENOENT when nothing has the name, EEXIST when another file has it, or the
// system's reason why it could not be erased.
int EraseIfSame(const std::string& name, const FileId& id);
// Erases NAME itself (never what a link of that name reaches), whatever file it is: only for
// a file this run has just made under that name and whose identity it could not read.
int EraseName(const std::string& name);
// True when both names reach the same existing file or folder.
bool Same(const std::string& a, const std::string& b);
// True when the two names are one name to the file system, whether or not it is there:
// equal, or on Windows equal but for the case of letters.
bool SameName(const std::string& a, const std::string& b);
// Where the name of the file ends and its folder begins: the last separator, or npos.
std::size_t LastSeparator(const std::string& name);
// The folder part of NAME ("." for a bare name), and the name within its folder.
inline std::string FolderOf(const std::string& name) {
  const std::size_t sep = LastSeparator(name);
  if (sep == std::string::npos) return ".";
  return sep == 0 ? name.substr(0, 1) : name.substr(0, sep);
}
inline std::string LastPart(const std::string& name) {
  const std::size_t sep = LastSeparator(name);
  return sep == std::string::npos ? name : name.substr(sep + 1);
}
// The reason of an errno code of these calls in the system's words, for the messages.
std::string Reason(int err);
// A number for seeding fresh names, different in runs at the same moment.
unsigned ProcessNumber();
// Memory for a file of megabytes, taken straight from the system in pages it can put in
// place cheaply; nullptr when there is none. Given back with the same size.
char* AllocateLarge(std::size_t size);
void FreeLarge(char* block, std::size_t size);

}  // namespace os_files
