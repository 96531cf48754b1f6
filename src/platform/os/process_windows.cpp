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

ConsoleSetup::ConsoleSetup() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  saved_output_page_ = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
}

ConsoleSetup::~ConsoleSetup() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (saved_output_page_ != 0) SetConsoleOutputCP(saved_output_page_);
}
