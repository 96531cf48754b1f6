#include "report/order_check.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/files/io_error.h"
#include "report/galaxy.h"
#include "report/galaxyng_order.h"
#include "report/groups.h"
#include "report/travel_geometry.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

// The order's commands that commit ships, by group. ShipsLeft is asked once per candidate
// row and per typed group; reading the order anew for each costs a walk of the order per
// question. The index is taken in one such walk and gives exactly its result and position.
struct OrderCommandIndex {
  ReaderStamp taken_from;
  int header_line = -1;
  std::size_t end_pos = 0;  // position after the walk's last read
  // One entry per G, X, S or K line of the walk: its place and its ship count.
  struct Command {
    std::size_t line;
    std::int32_t count;  // 0: the whole group
  };
  std::unordered_map<std::string, std::vector<Command>> by_group;  // field 2 as written
  std::vector<Command> max_alias;                                  // field 2 is "MAX" in any case
};

namespace {

// The kind of an order command: the first letter of its first word, upper-cased.
char CommandKind(const FieldList& f) {
  if (f[1].empty()) return 0;
  const char c = f[1][0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A group number as a GalaxyNG order writes it; any other word names a fleet.
bool IsGroupNumber(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line, counted from 1, that holds byte AT: CR LF, a lone CR and a lone LF each end one.
int LineOf(std::string_view bytes, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= at || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

// The order is read up to its first Ctrl-Z, as DOS text files are. Commands behind it, before
// an end line, would be neither counted nor seen by the check, yet they stay in the file the
// server reads: the run stops rather than send drones after ships it cannot see. Comments and
// empty lines there are only kept.
void RefuseHiddenCommands(const std::string& name, std::string_view bytes) {
  const std::size_t z = bytes.find('\x1a');
  if (z == std::string_view::npos) return;
  for (std::size_t at = z + 1; at < bytes.size();) {
    std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) stop = bytes.size();
    const FieldList f = SplitFields(bytes.substr(at, stop - at));
    if (UpperEquals(f[1], "#END")) return;
    const char c = f[1].empty() ? 0 : f[1][0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      throw IoError{name + ": a Ctrl-Z at line " + std::to_string(LineOf(bytes, z)) +
                    " hides the commands after it; nothing written"};
    at = stop + 1;
  }
}

bool MayBeMarked(std::uint8_t kind) {
  return kind == kKindUnvisited || (kind >= kKindDue + 2 && kind <= kKindDue + 9);
}

}  // namespace

void CheckOrder(Program& p) {
  OrderState& o = p.order;
  o.OrderExists = false;
  o.OrderName = OrderNameOrDefault(o.OrderName);
  FileService& files = p.io.files;
  // The default name is the program's own result of an earlier run: it is replaced, not
  // extended, and not read; it only has to be a file that can be replaced.
  // Any spelling of that name in this folder is the same file ("./veltam.ord" too).
  if (files.SamePlace(o.OrderName, kDefaultOrderName)) {
    const FileStatus status = files.Probe(o.OrderName);
    if (status.kind == FileStatus::kNotRegular)
      throw IoError{FileProblem("replace", o.OrderName, status) + "; nothing was written"};
    o.ReplacesResult = status.kind == FileStatus::kOk;
    return;
  }
  // Only a missing file means that there is no order yet. An order that is there but cannot
  // be read is never taken for none: that would replace it by the new section alone.
  std::string bytes;
  const FileStatus status = files.ReadFile(o.OrderName, bytes);
  if (status.kind == FileStatus::kMissing) return;
  if (!status)
    throw IoError{FileProblem("read the order", o.OrderName, status) + "; nothing was written"};
  // The order writer copies the order's lines from the file itself, so they keep their own
  // bytes; the text read here has the same lines in CP866.
  o.RawBytes = bytes;
  p.files.OrderFile = DecodePlayerText(FileBytes(std::move(bytes)), false, p.encodings.Requested,
                                       p.encodings.Order);
  TextReader& order = *p.files.OrderFile;
  p.io.console.WriteLine(Cp866("Типа эта... Щас проверим ваш ордер...") +
                         OriginNote(p.encodings.Order));

  int n = 0;
  FieldList f;
  bool plus = false;
  bool header = false;
  do {
    ++n;
    f = SplitFields(order.ReadLine());
    plus = UpperEquals(f[1], "#ORDER");
    header = plus || UpperEquals(f[1], "#GALAXY");
  } while (!header && !order.AtEnd());
  if (!header) ErrorExit(kMessageNotAnOrder);

  // GalaxyNG takes only "#GALAXY game race password [turn]" orders, also from the players of
  // its Galaxy Plus emulator; the turn is the one the orders are for, the report's next.
  const bool galaxyng = !plus && p.header.GalaxyNG;
  if (!galaxyng && plus != (p.header.Kind == ReportKind::kGalaxyPlus))
    ErrorExit(kMessageOtherVersion);
  // The report's names are kept cut (game 10, race 20 characters); the order's are compared
  // after the same cut.
  if (f[2].substr(0, 10) != p.header.GameName) ErrorExit(kMessageOtherGame);
  if (plus && UpperEquals(f[4], "TURN") && StrToLong(f[5]) != p.header.TurnNumber) {
    ErrorExit(kMessageOtherTurn);
  }
  if (galaxyng && !f[5].empty() && StrToLong(f[5]) != p.header.TurnNumber + 1L)
    ErrorExit(kMessageOtherTurn);
  if (!plus && !galaxyng && f[3].substr(0, 20) != p.header.RaceName) ErrorExit(kMessageOtherRace);
  o.HeaderLine = n;

  do {
    f = SplitFields(order.ReadLine());
    ++n;
  } while (!UpperEquals(f[1], "#END") && !order.AtEnd());
  if (!UpperEquals(f[1], "#END")) RefuseHiddenCommands(o.OrderName, o.RawBytes);
  o.EndLine = n;
  o.OrderExists = true;
}

void OrderTraffic(Program& p) {
  if (!p.order.OrderExists || !p.files.OrderFile) return;
  Console& console = p.io.console;
  console.Write(Cp866("Типа то же проверяем в приказе"));
  console.Flush();
  TextReader& order = *p.files.OrderFile;
  SkipOrderHeader(order, p.order.HeaderLine);
  const int commands = p.order.EndLine - p.order.HeaderLine - 1;
  // The names do not change while the order is read: they are gathered once, at the first
  // send command.
  std::optional<PlanetNames> names;
  auto number = [&](std::string_view text) {
    if (!names) names.emplace(p);
    return names->PlanetNumber(text);
  };
  const bool galaxyng = p.header.GalaxyNG;
  bool message = false;  // GalaxyNG: inside the text of a message
  for (int i = 0; i < commands; ++i) {
    console.Write(".");
    console.FlushProgress();
    std::string_view line = order.ReadLine();
    if (galaxyng) {
      // The server skips messages and whatever follows a semicolon.
      const FieldList first = SplitFields(line);
      if (!first[1].empty() && first[1][0] == '@') message = !message;
      if (message || (!first[1].empty() && first[1][0] == '@')) continue;
      line = line.substr(0, line.find(';'));
    }
    const FieldList f = SplitFields(line);
    if (CommandKind(f) != 'S') continue;
    const std::int32_t dest = number(f[3]);
    const PlanetRecord* target = p.galaxy.Planet(dest);
    if (target == nullptr || !MayBeMarked(target->PlanetKind)) continue;
    const bool max = UpperEquals(f[2], "MAX");
    long start = -1;
    double speed = 0.0;
    if (galaxyng && !max && !IsGroupNumber(f[2])) {
      // A fleet flies from its groups' planet at the speed of its slowest group.
      if (!NgFleetStart(p, f[2], start, speed)) continue;
    } else {
      const long g = max ? p.traffic.MaxGroupNo : StrToLong(f[2]);
      const FieldList group = SplitFields(GroupLine(p, g));
      start = number(group[10]);
      speed = StrToReal(group[13]);
      if (galaxyng) speed = NgGroupSpeed(p, g, speed);
    }
    // A group whose planet number is outside the table has no place to start from.
    const PlanetRecord* source = p.galaxy.Planet(start);
    if (source == nullptr) continue;
    const double distance = GalaxyDistance(p.galaxy, target->X, target->Y, source->X, source->Y);
    const std::int32_t turns = ArrivalTurns(p.galaxy, distance, speed);
    if (turns <= 9) MarkDue(p, dest, turns);
  }
}

double GroupSpeedAfterOrder(Program& p, long group_no, double row_speed) {
  if (!p.header.GalaxyNG || !p.order.OrderExists) return row_speed;
  return NgGroupSpeed(p, group_no, row_speed);
}

namespace {

// A negative count sends no ships: it cannot give the group more than it has.
void Commit(std::int64_t& left, std::int32_t count) {
  if (count < 0) return;
  if (count == 0) {
    left = 0;
  } else {
    left -= count;
  }
}

std::int16_t ClampShips(std::int64_t left) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(left, 0, 32767));
}

// The ship count of a command that commits ships, or false for a line that commits none.
bool CommittedCount(const FieldList& f, std::int32_t& count) {
  const char c = CommandKind(f);
  if (c == 'G' || c == 'X' || c == 'S') {
    count = StrToLong(f[4]);
    return true;
  }
  if (c == 'K') {
    count = StrToLong(f[3]);
    return true;
  }
  return false;
}

bool EndsCommands(std::string_view line) {
  return UpperEquals(StripControl(line), "#END");
}

}  // namespace

std::int16_t ShipsLeft(Program& p, long group_no, long ships) {
  // A GalaxyNG order is counted as that server carries it out.
  if (p.header.GalaxyNG) return NgShipsLeft(p, group_no, ships);
  std::int64_t left = ships;
  if (!p.files.OrderFile) return ClampShips(left);
  TextReader& order = *p.files.OrderFile;
  if (!p.order_index) p.order_index = std::make_shared<OrderCommandIndex>();
  OrderCommandIndex& x = *p.order_index;
  if (!x.taken_from.Fits(order) || x.header_line != p.order.HeaderLine) {
    x = OrderCommandIndex{};
    SkipOrderHeader(order, p.order.HeaderLine);
    std::string_view line = order.ReadLine();
    for (std::size_t n = 0;; ++n) {
      const FieldList f = SplitFields(line);
      std::int32_t count = 0;
      if (CommittedCount(f, count)) {
        if (UpperEquals(f[2], "MAX")) {
          x.max_alias.push_back({n, count});
        } else {
          x.by_group[std::string(f[2])].push_back({n, count});
        }
      }
      line = order.ReadLine();
      if (EndsCommands(line) || order.AtEnd()) break;
    }
    x.taken_from = ReaderStamp::Of(order);
    x.header_line = p.order.HeaderLine;
    x.end_pos = order.Position();
  }

  static const std::vector<OrderCommandIndex::Command> kNone;
  const auto found = x.by_group.find(LongToStr(static_cast<std::int32_t>(group_no)));
  const auto& own = found == x.by_group.end() ? kNone : found->second;
  const auto& alias = group_no == p.traffic.MaxGroupNo ? x.max_alias : kNone;
  // The commands of both lists in the order's line order.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < own.size() || j < alias.size()) {
    if (j == alias.size() || (i < own.size() && own[i].line < alias[j].line)) {
      Commit(left, own[i++].count);
    } else {
      Commit(left, alias[j++].count);
    }
  }
  order.Seek(x.end_pos);
  return ClampShips(left);
}
