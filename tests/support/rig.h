#pragma once
// One run of the logic with test services: files in memory, a captured console, the real
// raster and the script backend for keys and clicks.
#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding/cp866.h"
#include "platform/files/io_error.h"
#include "platform/script/script_backend.h"
#include "run/exit.h"
#include "run/program.h"
#include "support/capture_console.h"
#include "support/memory_files.h"

struct Rig {
  MemoryFiles files;
  CaptureConsole console;
  Graphics gfx;
  ScriptBackend input{gfx, {}};
  Services io{files, console, gfx, input, input, input};
  Program p{io};

  // Queues script lines (the script format of the program; UTF-8).
  void Script(std::string_view text);
  // Console output so far, as UTF-8.
  std::string Out() const { return Utf8FromCp866(console.text); }
};

// Runs F and returns the ErrorExit code it ends with, or -1 when it returns normally.
template <typename F>
int ExitCodeOf(F&& f) {
  try {
    f();
  } catch (const ExitRequest& e) {
    return e.code;
  }
  return -1;
}

// Runs F and returns the message of the IoError it ends with, or nothing when it throws none.
template <typename F>
std::optional<std::string> IoErrorOf(F&& f) {
  try {
    f();
  } catch (const IoError& e) {
    return e.message;
  }
  return std::nullopt;
}

// A file of tests/data as bytes.
std::string ReadTestData(const std::string& name);
