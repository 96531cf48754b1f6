#pragma once
// The command line: veltamir [options] REPORT [ORDER]. Options come before REPORT; "--"
// ends them.
#include <optional>
#include <string>

#include "platform/encoding/text_encoding.h"
#include "run/program.h"

struct CommandLine {
  std::string report;      // empty when not given
  std::string order;       // empty when not given
  std::string script;      // --script FILE: input from FILE, no window
  std::string screenshot;  // --screenshot FILE: PNG of the screen when it is left
  int scale = 0;           // --scale N; 0 picks the largest factor that fits
  bool fullscreen = false;
  ServerChoice server = ServerChoice::kAuto;  // --server auto|gplus|galaxyng
  SendPlan plan = SendPlan::kGreedy;          // --plan greedy|best
  std::optional<Encoding> encoding;           // --encoding NAME; empty (auto): found for each file
};

enum class CommandLineAction { kRun, kHelp, kVersion, kError };

// Reads the options and the parameters; on kError ERROR holds the reason.
CommandLineAction ParseCommandLine(int argc, char** argv, CommandLine& cl, std::string& error);
// The usage text, for --help and after a bad option.
std::string UsageText();
// The text of --version.
std::string VersionText();
