// veltamir [options] REPORT [ORDER]: reads the options, builds the services and runs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "platform/disk_files.h"
#include "platform/graphics.h"
#include "platform/script/script_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/stdout_console.h"
#include "run/program.h"

namespace {

int BadUsage(const std::string& error) {
  std::fprintf(stderr, "veltamir: %s\n%s", error.c_str(), UsageText().c_str());
  return 2;
}

bool LoadScript(const std::string& file, std::vector<ScriptEvent>& events, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    error = "cannot read the script " + file;
    return false;
  }
  std::string parse_error;
  if (!ParseScript(text, events, parse_error)) {
    error = "script " + file + ": " + parse_error;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  switch (ParseCommandLine(argc, argv, cl, error)) {
    case CommandLineAction::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLineAction::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLineAction::kError:
      return BadUsage(error);
    case CommandLineAction::kRun:
      break;
  }

  std::vector<ScriptEvent> events;
  if (!cl.script.empty() && !LoadScript(cl.script, events, error)) return BadUsage(error);

  DiskFiles files;
  StdoutConsole console;
  Graphics gfx;
  // Script mode replaces the window; both are the keyboard, the pointer and the display.
  std::unique_ptr<ScriptBackend> script;
  std::unique_ptr<SdlBackend> window;
  Keyboard* keyboard;
  Pointer* pointer;
  Display* display;
  if (!cl.script.empty()) {
    script = std::make_unique<ScriptBackend>(gfx, std::move(events));
    script->SetScreenshot(cl.screenshot);
    keyboard = script.get();
    pointer = script.get();
    display = script.get();
  } else {
    window = std::make_unique<SdlBackend>(gfx, cl.scale, cl.fullscreen, cl.screenshot);
    keyboard = window.get();
    pointer = window.get();
    display = window.get();
  }
  Services io{files, console, gfx, *keyboard, *pointer, *display};
  Program p(io);
  p.encodings.Requested = cl.encoding;
  int code = RunProgram(p, cl.report, cl.order, &error);
  if (!error.empty()) std::fprintf(stderr, "veltamir: %s\n", error.c_str());
  return code;
}
