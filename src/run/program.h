#pragma once
// The state of one run. Everything starts zero or empty; a fresh Program is a fresh run,
// so tests need no reset. Every operation of the logic takes the Program by reference and
// reaches the outside world only through the services in it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/text_file.h"
#include "platform/text_loading.h"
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

// The report's header and the existing order (recognition and order check).
struct ReportHeader {
  ReportKind Kind = ReportKind::kNone;
  std::string GameName;  // at most 10 characters
  std::uint16_t TurnNumber = 0;
  std::string RaceName;  // at most 20 characters
};

struct OrderState {
  std::string ReportName;
  std::string OrderName;  // second parameter or "veltam.ord"
  bool OrderExists = false;
  int HeaderLine = 0;  // line numbers from 1
  int EndLine = 0;
  bool TempInUse = false;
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
// player's order written anew).
struct OpenFiles {
  std::unique_ptr<TextReader> ReportFile;
  std::unique_ptr<TextReader> OrderFile;
  std::unique_ptr<TextWriter> Output;
  std::unique_ptr<TextWriter> PlayerOrder;
};

// The candidate walk over the groups table.
struct CandidateSearch {
  GroupRecord CandidateGroup;
  std::string PendingLine;
  bool FirstPass = false;
};

// The interactive session: chosen source groups and the settings of the menu.
struct Session {
  GroupRecord SourceGroups[6];  // [1..5] used
  std::int16_t SourceCount = 0;
  std::int16_t MarkedGroup = 0;
  std::uint8_t MaxTurns = 0;
  std::uint8_t ScreenMode = 0;  // 0 text, 3 group choice, 1 menu, 2 sort choice, 10 result
};

// Look-ups built once per run: the rows of the groups table (report/groups.cpp) and the
// order's commands by group (report/order_check.cpp).
struct GroupTableIndex;
struct OrderCommandIndex;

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
  std::shared_ptr<GroupTableIndex> group_index;
  std::shared_ptr<OrderCommandIndex> order_index;
};
