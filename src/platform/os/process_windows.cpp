// Windows hands main the arguments in the ANSI code page, where a name such as ход.rep
// arrives as ???.rep: they are taken again from the wide command line. Its C library turns
// every LF written to a text-mode stream into CR LF, and its console shows bytes in the OEM
// code page; the program writes UTF-8 with LF line ends, as on other systems.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// clang-format off: shellapi.h builds on windows.h
#include <shellapi.h>
// clang-format on

#include <cstdio>

#include "platform/os/console_output.h"
#include "platform/os/os_files.h"
#include "platform/os/process.h"
#include "platform/os/utf16.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return args;
}

namespace {

bool IsConsole(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle && GetConsoleMode(handle, &mode);
}

// The console holds this process alone, and it is where the keys and the text are: a
// console started from cmd or PowerShell holds the shell too, and a pipe is no console.
bool OwnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 && IsConsole(STD_INPUT_HANDLE) &&
         IsConsole(STD_OUTPUT_HANDLE);
}

// Shift, Ctrl, Alt and the like alone do not count as the key: Alt+Tab away from the
// window must not close it.
bool IsKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

void WaitForKey() {
  WriteOutput("Жмите любую клавишу, и окно закроется.\n");
  FlushOutput();
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  GetConsoleMode(in, &mode);
  // Keys typed while the window was open are no answer; Ctrl+C is a key here too.
  FlushConsoleInputBuffer(in);
  SetConsoleMode(in, mode & ~(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  INPUT_RECORD record;
  DWORD got = 0;
  while (ReadConsoleInputW(in, &record, 1, &got) && got == 1 && !IsKeyPress(record)) {
  }
  SetConsoleMode(in, mode);
}

// A whole path: a drive's root or a network share, as a drop names its files.
bool IsWholePath(const std::string& name) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (name.size() >= 3 && name[1] == ':' && separator(name[2])) return true;
  return name.size() >= 2 && separator(name[0]) && separator(name[1]);
}

}  // namespace

ConsoleSetup::ConsoleSetup() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A pipe or a file gets the text in large pieces, written at the program's flushes.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  // The C library writes an unbuffered stream a character at a time, and a console shows
  // each byte of a letter as one: standard error, when it is a console, is buffered too,
  // and flushed after the program's lines there (most stand at its end, which flushes).
  if (IsConsole(STD_ERROR_HANDLE)) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  saved_output_page_ = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  own_console_ = OwnConsole();
}

ConsoleSetup::~ConsoleSetup() {
  FlushOutput();
  std::fflush(stderr);
  if (own_console_) WaitForKey();
  if (saved_output_page_ != 0) SetConsoleOutputCP(saved_output_page_);
}

void ConsoleSetup::WorkBesideDroppedReport(const std::string& report,
                                           const std::string& order) const {
  if (!own_console_ || !IsWholePath(report) || (!order.empty() && !IsWholePath(order))) return;
  // The folder with its separator: "C:\" is the drive's root, "C:" would be its current folder.
  const std::size_t sep = os_files::LastSeparator(report);
  if (sep == std::string::npos) return;
  // A folder that cannot be entered leaves the run where it was; the output check speaks.
  SetCurrentDirectoryW(Utf16(report.substr(0, sep + 1)).c_str());
}
