/*
 * Turns the program's arguments into a CommandLine and the action main should take. getopt_long
 * matches the options against kOptions, small readers check the values that have a fixed range or
 * word list, and the first two words left over become the report and the order. The first bad
 * option ends the parse with kError and a sentence in ERROR, which main prints above the usage
 * text. File names are passed on unchecked.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Long options only take effect on their own; each short one has its long twin.
enum {
  // The values start above any character code, so a result of getopt_long cannot be mistaken for
  // 'h', ':' or '?'. The default case in ParseCommandLine also relies on this to tell short
  // options from long ones.
  kOptVersion = 1000,
  kOptScript,
  kOptScreenshot,
  kOptScale,
  kOptFullscreen,
  kOptServer,
  kOptPlan,
  kOptEncoding,
};

// With a null flag pointer getopt_long returns the last field, so --help gives 'h' and shares the
// case of -h. The entry of nulls ends the table and must stay last.
const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    {"script", required_argument, nullptr, kOptScript},
    {"screenshot", required_argument, nullptr, kOptScreenshot},
    {"scale", required_argument, nullptr, kOptScale},
    {"fullscreen", no_argument, nullptr, kOptFullscreen},
    {"server", required_argument, nullptr, kOptServer},
    {"plan", required_argument, nullptr, kOptPlan},
    {"encoding", required_argument, nullptr, kOptEncoding},
    {nullptr, 0, nullptr, 0},
};

bool ReadScale(const char* text, int& scale) {
  // strtol reports overflow through errno and does not clear it on success, so an old value would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Refuses overflow, text without digits, trailing characters and values outside 1 to 16: "4"
  // passes, "2x" stops at the x, "17" is too large. SCALE keeps its value on refusal.
  if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 16) return false;
  scale = static_cast<int>(v);
  return true;
}

// An option's word and the value it stands for.
template <typename Value>
struct Word {
  const char* text;
  Value value;
};

// The message for a bad --server in ParseCommandLine and the usage text spell these words out by
// hand, so a new entry has to be added there too.
constexpr Word<ServerChoice> kServerWords[] = {
    {"auto", ServerChoice::kAuto},
    {"gplus", ServerChoice::kGalaxyPlus},
    {"galaxyng", ServerChoice::kGalaxyNG},
};

constexpr Word<SendPlan> kPlanWords[] = {
    {"greedy", SendPlan::kGreedy},
    {"best", SendPlan::kBest},
};

// Sets VALUE to what TEXT stands for among WORDS; false when it is none of them.
template <typename Value, std::size_t N>
bool ReadWord(const char* text, const Word<Value> (&words)[N], Value& value) {
  for (const Word<Value>& w : words) {
    // The match is exact, including case: "best" is found, "Best" is not.
    if (std::strcmp(text, w.text) == 0) {
      value = w.value;
      return true;
    }
  }
  return false;
}

// The names --encoding takes: an encoding's name or alias ("cp866", "KOI8-R",
// "windows-1251", "utf8", ...), or "auto", which leaves the choice to the program.
bool ReadEncoding(const std::string& text, std::optional<Encoding>& encoding) {
  if (text == "auto") {
    encoding.reset();
    return true;
  }
  // An unknown name leaves ENCODING empty, the same state as "auto"; only the return value tells
  // them apart.
  encoding = EncodingNamed(text);
  return encoding.has_value();
}

}  // namespace

CommandLineAction ParseCommandLine(int argc, char** argv, CommandLine& cl, std::string& error) {
  cl = CommandLine{};
  error.clear();
  // "+": stop at the first parameter, so a report named after an option letter after it
  // is still a parameter. ":": report a missing argument separately. getopt prints
  // nothing; the caller prints the usage.
  optind = 0;
  opterr = 0;
  // Only noted in the loop and acted on after it, so a bad option that follows --help is still an
  // error.
  bool help = false, version = false;
  for (;;) {
    int c = getopt_long(argc, argv, "+:h", kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        help = true;
        break;
      case kOptVersion:
        version = true;
        break;
      case kOptScript:
        cl.script = optarg;
        break;
      case kOptScreenshot:
        cl.screenshot = optarg;
        break;
      case kOptScale:
        if (!ReadScale(optarg, cl.scale)) {
          error = std::string("--scale needs a whole number from 1 to 16, not '") + optarg + "'";
          return CommandLineAction::kError;
        }
        break;
      case kOptFullscreen:
        cl.fullscreen = true;
        break;
      case kOptServer:
        if (!ReadWord(optarg, kServerWords, cl.server)) {
          error = std::string("--server needs auto, gplus or galaxyng, not '") + optarg + "'";
          return CommandLineAction::kError;
        }
        break;
      case kOptPlan:
        if (!ReadWord(optarg, kPlanWords, cl.plan)) {
          error = std::string("--plan takes greedy or best, not '") + optarg + "'";
          return CommandLineAction::kError;
        }
        break;
      case kOptEncoding:
        if (!ReadEncoding(optarg, cl.encoding)) {
          error = std::string("--encoding needs cp866, koi8-r, cp1251, utf-8 or auto, not '") +
                  optarg + "'";
          return CommandLineAction::kError;
        }
        break;
      case ':':
        // optind has already moved past the option, so the word before it is the one to name.
        error = std::string("option '") + argv[optind - 1] + "' needs an argument";
        return CommandLineAction::kError;
      default:
        // An unknown short option leaves its letter in optopt and is named by it, because in a
        // cluster such as -xh optind has not moved on yet. An unknown long option leaves 0, and
        // --fullscreen=1 leaves kOptFullscreen; both are named by the whole word.
        if (optopt != 0 && optopt < kOptVersion)
          error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        else
          error = std::string("unknown option '") + argv[optind - 1] + "'";
        return CommandLineAction::kError;
    }
  }
  if (help) return CommandLineAction::kHelp;
  if (version) return CommandLineAction::kVersion;
  // Parameters beyond the order are ignored, as the program always did.
  if (optind < argc) cl.report = argv[optind];
  // With "veltamir --scale 2 a.rep b.ord" argc is 5 and optind ends at 3, so argv[3] is the report
  // and argv[4] the order.
  if (optind + 1 < argc) cl.order = argv[optind + 1];
  // A missing report is still kRun: RunProgram prints its own message for an empty name and
  // returns 0.
  return CommandLineAction::kRun;
}

std::string UsageText() {
  return "Usage: veltamir [options] REPORT [ORDER]\n"
         "Sends single ships (drones) of your groups to the unidentified planets of a\n"
         "Galaxy Plus turn report and writes the send commands into the order ORDER:\n"
         "appended to an existing order of the same game and turn, or written as a new\n"
         "file. The default veltam.ord is the program's own file, replaced every run.\n"
         "\n"
         "Options (before REPORT; -- ends them):\n"
         "  -h, --help           show this text and exit\n"
         "      --version        show the version and exit\n"
         "      --script FILE    take keys and clicks from FILE instead of a window\n"
         "      --screenshot PNG write the screen as PNG when the program leaves it\n"
         "      --scale N        enlarge the 640x480 screen N times (default: fit)\n"
         "      --fullscreen     start in full screen (Alt+Enter toggles)\n"
         "      --server S       read the report as the server S wrote it: auto (default: by\n"
         "                       its version line), gplus, or galaxyng (GalaxyNG's emulator)\n"
         "      --plan WAY       how drones are paired with planets: greedy (default) pass\n"
         "                       by pass, shortest trips first; best: as many planets as\n"
         "                       the chosen groups reach, in the fewest turns in all\n"
         "      --encoding NAME  read the report and the order as cp866, koi8-r, cp1251\n"
         "                       or utf-8 (default auto: found for each file)\n"
         "\n"
         "Exit codes: 0 done (also every message of the program), 1 a file that cannot\n"
         "be used safely, or a read or write error (nothing lost; stderr says what is\n"
         "where), 2 bad option or script, 3 script ended while waiting for input,\n"
         "4 no screen.\n";
}

// The banner in RunProgram carries the same number in a string of its own, so the two have to
// change together.
std::string VersionText() {
  return "veltamir 1.21\n";
}
