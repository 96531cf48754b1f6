// Runs a Windows program in a real console and prints what that console shows, as a player
// would read it: not through a pipe, but from the console's own screen.
//
//   console_run shared FOLDER PROGRAM ARGS...   the program in this tool's console, as cmd
//                                               starts it; printed after it ended
//   console_run own FOLDER PROGRAM ARGS...      the program in a console made for it alone,
//                                               as Windows starts a report dropped on it;
//                                               printed once it waits for a key, which is
//                                               then pressed
//
// FOLDER is where the program starts. The screen's lines go to standard output in UTF-8,
// trailing blanks cut, then "exit N". Ends with 1 when the program did not end (or did not
// wait, with own) within a minute.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os/utf16.h"
#include "support/quoted_argument_windows.h"

namespace {

// The lines of the console this tool is attached to.
std::string ScreenText() {
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::string text;
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) {
    std::fprintf(stderr, "console_run: cannot read the console (%lu)\n", GetLastError());
    return text;
  }
  const SHORT width = info.dwSize.X;
  std::wstring row(static_cast<std::size_t>(width), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD got = 0;
    ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(width), COORD{0, y}, &got);
    std::wstring line = row.substr(0, got);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    text += Utf8(line.c_str()) + "\n";
  }
  CloseHandle(out);
  return text;
}

void PressKey() {
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD keys[2] = {};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = 'Q';
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'q';
  }
  DWORD written = 0;
  WriteConsoleInputW(in, keys, 2, &written);
  CloseHandle(in);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: console_run shared|own FOLDER PROGRAM ARGS...\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);
  const bool own = std::wstring(argv[1]) == L"own";
  std::wstring command = QuotedArgument(argv[3]);
  for (int i = 4; i < argc; ++i) command += L" " + QuotedArgument(argv[i]);
  // This tool's own output stays a pipe; the program gets the console's.
  FreeConsole();
  if (!own) AllocConsole();
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                      own ? CREATE_NEW_CONSOLE : 0, nullptr, argv[2], &start, &child)) {
    std::fprintf(stderr, "console_run: cannot start the program (%lu)\n", GetLastError());
    return 1;
  }
  std::string screen;
  if (own) {
    // Only once the program has looked at its console (at its start) does this tool join
    // it: a console with two processes is no longer its own.
    if (WaitForSingleObject(child.hProcess, 5000) == WAIT_OBJECT_0) {
      std::fputs("console_run: the program ended without waiting for a key\n", stderr);
      return 1;
    }
    if (!AttachConsole(child.dwProcessId)) {
      std::fprintf(stderr, "console_run: cannot join the program's console (%lu)\n",
                   GetLastError());
      return 1;
    }
    // The last line of the end is the one that asks for the key.
    for (int i = 0; i < 600; ++i) {
      screen = ScreenText();
      if (screen.find("закроется.\n") != std::string::npos) break;
      if (WaitForSingleObject(child.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    PressKey();
  }
  if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
    std::fputs("console_run: the program did not end\n", stderr);
    std::fputs(own ? screen.c_str() : ScreenText().c_str(), stdout);
    TerminateProcess(child.hProcess, 99);
    return 1;
  }
  if (!own) screen = ScreenText();
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  std::printf("%sexit %lu\n", screen.c_str(), code);
  return 0;
}
