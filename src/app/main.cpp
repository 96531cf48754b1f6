// veltamir [options] REPORT [ORDER]: reads the options, builds the services and runs.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/exit_codes.h"
#include "app/output_check.h"
#include "platform/files/disk_files.h"
#include "platform/files/io_error.h"
#include "platform/io/stdout_console.h"
#include "platform/os/process.h"
#include "platform/os/stop_signal.h"
#include "platform/raster/graphics.h"
#include "platform/script/script_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_backend.h"
#include "run/program.h"

namespace {

// In the browser the page's canvas is the window.
#if defined(__EMSCRIPTEN__)
using WindowBackend = WebBackend;
#else
using WindowBackend = SdlBackend;
#endif

int BadUsage(const std::string& error) {
  std::fprintf(stderr, "veltamir: %s\n%s", error.c_str(), UsageText().c_str());
  return kExitBadUsage;
}

// A script may be a file, a pipe or a device such as /dev/null; not a directory.
bool LoadScript(FileService& files, const std::string& file, std::vector<ScriptEvent>& events,
                std::string& error) {
  std::string text;
  try {
    // A failed read can show as a false status or as an IoError; either becomes one line in ERROR.
    const FileStatus status = files.ReadStream(file, text);
    if (!status) {
      error = FileProblem("read the script", file, status);
      return false;
    }
  } catch (const IoError& e) {
    error = "cannot read the script: " + e.message;
    return false;
  }
  std::string parse_error;
  if (!ParseScript(text, events, parse_error)) {
    error = "script " + file + ": " + parse_error;
    return false;
  }
  return true;
}

// The run that a lost display ends: there is one per process.
Program* g_run = nullptr;

void EndRunAfterLostDisplay() {
  if (g_run) EndAfterLostDisplay(*g_run);
}

#if defined(__ELF__)
// The stop signals are caught before any code of the program or of its libraries runs, not
// only from main on: what comes before is the system's loader alone.
void CatchStopSignalsAtStart(int, char**, char**) {
  CatchStopSignals();
}
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const kCatchAtStart)(int, char**,
                                                               char**) = CatchStopSignalsAtStart;
#else
// Windows and the browser have no such list: as the first of the program's initializers.
const bool kStopsCaught = (CatchStopSignals(), true);
#endif

}  // namespace

int main(int argc, char** argv) {
  ConsoleSetup console_setup;
  Utf8CommandLine utf8(argc, argv);
  CommandLine cl;
  std::string error;
  switch (ParseCommandLine(utf8.Argc(), utf8.Argv(), cl, error)) {
    case CommandLineAction::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return kExitHandled;
    case CommandLineAction::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kExitHandled;
    case CommandLineAction::kError:
      return BadUsage(error);
    case CommandLineAction::kRun:
      break;
  }

  // A stop that came before any file was touched ends the run with nothing to undo, as
  // closing the window would.
  if (StopSignalled()) return kExitHandled;

  console_setup.WorkBesideDroppedReport(cl.report, cl.order);

  DiskFiles files;
  std::vector<ScriptEvent> events;
  if (!cl.script.empty() && !LoadScript(files, cl.script, events, error)) return BadUsage(error);
  if (!CheckPictureFiles(files, cl, events, error)) return BadUsage(error);

  StdoutConsole console;
  Graphics gfx;
  // Script mode replaces the window; both are the keyboard, the pointer and the display.
  std::unique_ptr<ScriptBackend> script;
  std::unique_ptr<WindowBackend> window;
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
    window = std::make_unique<WindowBackend>(gfx, cl.scale, cl.fullscreen, cl.screenshot);
    window->SetDisplayLost(EndRunAfterLostDisplay);
    keyboard = window.get();
    pointer = window.get();
    display = window.get();
  }
  Services io{files, console, gfx, *keyboard, *pointer, *display};
  Program p(io);
  g_run = &p;
  p.header.Server = cl.server;
  p.session.Plan = cl.plan;
  p.encodings.Requested = cl.encoding;
  const int code = RunProgram(p, cl.report, cl.order, &error);
  if (!error.empty()) std::fprintf(stderr, "veltamir: %s\n", error.c_str());
  return code;
}
