// A Windows console is written through its own wide call, whatever its code page and
// whatever console it is: the C library writes an unbuffered stream a byte at a time, and
// many consoles show each byte of a UTF-8 letter as a letter of its own. Anything else (a
// pipe, a file) gets the bytes unchanged through the C library's buffer (process_windows.cpp
// makes it a full one).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/os/console_output.h"
#include "platform/os/utf16.h"

namespace {

// Standard output when it is a console, else nullptr.
HANDLE Console() {
  static const HANDLE console = [] {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return out != INVALID_HANDLE_VALUE && out && GetConsoleMode(out, &mode) ? out : nullptr;
  }();
  return console;
}

// What waits for the console's next flush.
std::string g_pending;

// The length of TEXT's whole letters: a letter whose last bytes are still to come waits.
std::size_t WholeLetters(const std::string& text) {
  // The last letter's first byte is at most four bytes from the end.
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) != 0x80) {
      const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return back >= need ? text.size() : text.size() - back;
    }
  }
  return text.size();
}

}  // namespace

void WriteOutput(std::string_view utf8) {
  if (!Console()) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return;
  }
  g_pending.append(utf8);
}

void FlushOutput() {
  // What went through the C library (the usage text) comes first.
  std::fflush(stdout);
  if (!Console() || g_pending.empty()) return;
  const std::size_t whole = WholeLetters(g_pending);
  const std::wstring wide = Utf16(std::string_view(g_pending).substr(0, whole));
  g_pending.erase(0, whole);
  // A console that cannot be written (closed meanwhile) loses the text, as a closed pipe does.
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(Console(), wide.data() + done, chunk, &written, nullptr) || written == 0)
      return;
    done += written;
  }
}
