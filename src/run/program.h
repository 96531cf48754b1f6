#pragma once
// The state of one run. Everything starts zero or empty; a fresh Program is a fresh run,
// so tests need no reset. Every operation of the logic takes the Program by reference and
// reaches the outside world only through the services in it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding/text_loading.h"
#include "platform/files/text_file.h"
#include "platform/io/console.h"
#include "platform/io/input.h"
#include "platform/raster/graphics.h"
#include "run/model.h"

struct Services {
  FileService& files;
  Console& console;
  Graphics& gfx;
  Keyboard& keyboard;
  Pointer& pointer;
  Display& display;
};

inline constexpr const char* kDefaultOrderName = "veltam.ord";
inline constexpr const char* kTempOrderFile = "$tmp$.ord";
// The order a run writes: NAME, or the default name when the command line gave none.
inline std::string OrderNameOrDefault(const std::string& name) {
  return name.empty() ? kDefaultOrderName : name;
}
// The lock file beside a new order while a run writes it.
inline std::string OrderLockName(const std::string& order) {
  return order + ".lock";
}

// Which server's reading a Galaxy Plus report gets: by the version line that GalaxyNG's
// emulator of Galaxy Plus writes (auto), or forced by --server for reports edited by hand.
enum class ServerChoice { kAuto, kGalaxyPlus, kGalaxyNG };

// The report's header and the existing order (recognition and order check).
struct ReportHeader {
  ReportKind Kind = ReportKind::kNone;
  std::string GameName;  // at most 10 characters
  std::uint16_t TurnNumber = 0;
  std::string RaceName;  // at most 20 characters
  ServerChoice Server = ServerChoice::kAuto;
  bool GalaxyNG = false;  // a Galaxy Plus report read as GalaxyNG's emulator writes it
};

struct OrderState {
  std::string ReportName;
  std::string OrderName;  // second parameter or "veltam.ord"
  bool OrderExists = false;
  int HeaderLine = 0;  // line numbers from 1
  int EndLine = 0;
  // Set while this run owns "$tmp$.ord" and the player's order does not depend on it: the
  // exits erase it then. Clear while it holds the only complete copy of the new order.
  bool TempInUse = false;
  // The order's own bytes as the check read them (the text checked may be decoded from
  // another encoding): the rewrite compares the file with them to see that nothing changed
  // it meanwhile.
  std::string RawBytes;
  // What the program's own lines end with: the line end of the player's order (that of the
  // last line copied from it that has one), CR LF in a new order.
  std::string LineEnd = "\r\n";
  // The order is the default name and a file of that name was there at the start: the
  // result replaces it. Any other new order is put only where no file has its name.
  bool ReplacesResult = false;
  // Where the new section goes in the player's order: the offset of its end line, or of the
  // end of its text (its Ctrl-Z, or its size). The bytes from there on stay after the section;
  // when they start with the end line, that line ends the section.
  std::size_t KeptFrom = 0;
  bool KeptFromEndLine = false;
  // Found by the order check's walk for the later ones, in the reader SendLinesFrom: the S
  // commands before the end line (the line's number after the header, counted from 0, and
  // where it starts), and where the end line starts.
  std::vector<std::pair<int, std::size_t>> SendLines{};
  std::size_t EndLineStart = 0;
  ReaderStamp SendLinesFrom{};
};

// How the report and the order are read: the encoding the player named (empty: found for
// each file), and what each of them was read as.
struct Encodings {
  std::optional<Encoding> Requested;
  TextOrigin Report;
  TextOrigin Order;
};

// Open files. The order reader is the OrderFile handle of the order check; the writers
// belong to the order writer (the output and, while an existing order is rewritten, the
// player's order written anew). A new order is written into a temporary file beside it,
// NewOrderTemp, until it is renamed into place.
struct OpenFiles {
  std::unique_ptr<TextReader> ReportFile;
  std::unique_ptr<TextReader> OrderFile;
  std::unique_ptr<TextWriter> Output;
  std::unique_ptr<TextWriter> PlayerOrder;
  std::string NewOrderTemp;
  // This run's temporary files left when it ended: those that could not be erased (a folder
  // made read-only meanwhile), and those whose names another file has taken, which are not
  // erased. The run says so on stderr.
  std::vector<LeftFile> NotErased;
};

// The candidate walk over the groups table.
struct CandidateSearch {
  GroupRecord CandidateGroup;
  std::string PendingLine;
  bool FirstPass = false;
};

// What the screen shows; a click on the panel gives the key of that screen's buttons.
enum class ScreenMode : std::uint8_t {
  kText = 0,
  kMenu = 1,
  kSortChoice = 2,
  kGroupChoice = 3,
  kResult = 10,
};

// How the send phase pairs drones with planets: pass by pass, each group taking what it
// reaches (the default), or by the plan that reaches the most planets in the fewest turns.
enum class SendPlan { kGreedy, kBest };

// The interactive session: chosen source groups and the settings of the menu.
struct Session {
  GroupRecord SourceGroups[6];  // [1..5] used
  std::int16_t SourceCount = 0;
  SendPlan Plan = SendPlan::kGreedy;  // --plan
  std::int16_t MarkedGroup = 0;
  std::uint8_t MaxTurns = 0;
  ::ScreenMode ScreenMode = ::ScreenMode::kText;
};

// The statistics strip under the map (screen/statistics_strip.h): the room its second line
// leaves for each of its first three counts, in characters. 0 is the first layout, with room
// for three; the strip widens it when a count would not fit, and never narrows it again.
// While the send phase changes the counts faster than a screen shows them, the strip is held:
// it keeps the counts and the room that its pixels still show, and is drawn once when the
// picture can next be seen.
struct StatisticsStrip {
  int CountRoom = 0;
  bool Held = false;
  int ShownRoom = 0;
  std::int16_t ShownUnvisited = 0;
  std::int16_t ShownVisit[5] = {};
};

// Look-ups built once per run: the rows of the groups table (report/groups.cpp) and the
// order's commands by group (report/order_check.cpp), and what a GalaxyNG order does to the
// groups (report/galaxyng_order.cpp).
struct GroupTableIndex;
struct OrderCommandIndex;
struct GalaxyNGOrderIndex;

struct Program {
  explicit Program(Services& services) : io(services) {}
  Services& io;
  ReportHeader header;
  OrderState order;
  Encodings encodings;
  OpenFiles files;
  Galaxy galaxy;
  Traffic traffic;
  CandidateSearch search;
  Session session;
  StatisticsStrip strip;
  std::shared_ptr<GroupTableIndex> group_index;
  std::shared_ptr<OrderCommandIndex> order_index;
  std::shared_ptr<GalaxyNGOrderIndex> ng_order_index;
};
