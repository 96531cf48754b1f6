#include "report/groups.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/encoding/cp866.h"
#include "report/galaxy.h"
#include "report/travel_geometry.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

// The rows of the groups table. The logic asks for one group's row again and again (once
// per send command of the order, once per candidate row); re-reading the table each time
// costs a scan of the whole report per question. The index is taken once, in the same walk
// as the highest group number (and, in a whole run, as the flight scan), and answers with
// exactly the row and the file position that re-reading would give.
struct GroupTableIndex {
  ReaderStamp taken_from;  // a different reader (or other bytes) rebuilds it
  // Start of each row the walk reads, the row after the one it stops at included.
  std::vector<std::size_t> row_start;
  std::size_t end_pos = 0;  // position after the walk's last read, where the walk leaves it
  // The group numbers of 16 bits, the only ones a player can name, by number; any other
  // number the table holds in a map.
  static constexpr std::uint32_t kNoRow = UINT32_MAX;
  std::vector<std::uint32_t> first_row16;                   // group number -> its first row
  std::unordered_map<std::int32_t, std::size_t> first_row;  // the other numbers
  std::uint16_t max = 0;                                    // what the highest-number scan found
};

namespace {

TextReader& Report(Program& p) {
  if (!p.files.ReportFile) ErrorExit(kMessageTrouble);
  return *p.files.ReportFile;
}

// The kinds a flight can still change: unvisited, or due later than in one turn.
bool MayBeMarked(std::uint8_t kind) {
  return kind == kKindUnvisited || (kind >= kKindDue + 2 && kind <= kKindDue + 9);
}

// A flight's destination: "#" and a number, or the first planet of that name among
// 1 .. PlanetCount + 1. A name that no planet has is the program's message 101, not 0: the
// flights table is the report's own, and a name missing there means a report the program
// cannot follow. The names are gathered at the first name met, since thousands of flights ask.
long FlightDestination(Program& p, std::string_view field, std::optional<PlanetNames>& names) {
  const std::string_view d = field.substr(0, 10);
  if (!d.empty() && d[0] == '#') return StrToLong(d.substr(1));
  if (!names) names.emplace(p);
  const std::int32_t n = names->Find(d);
  if (n < 0) ErrorExit(kMessageNoFlightTarget);
  return n;
}

// The line is empty once StripControl has dropped every byte of code 32 or less.
bool EmptyAfterStrip(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// One row of the flight scan: a group in flight to a planet nothing reaches sooner marks it.
void ScanFlight(Program& p, std::string_view row, std::optional<PlanetNames>& names) {
  // Most groups are not in flight: only their distance column is looked at.
  if (NthWord(row, 12) == "-") return;
  const FieldList f = SplitFields(row);
  const long planet = FlightDestination(p, f[10], names);
  const PlanetRecord* rec = p.galaxy.Planet(planet);
  if (rec != nullptr && MayBeMarked(rec->PlanetKind)) {
    // A speed of 0 or a negative distance or speed gives no turn count of 1 to 9, and
    // MarkDue takes nothing else.
    const std::int32_t turns = ArrivalTurns(p.galaxy, StrToReal(f[12]), StrToReal(f[13]));
    if (turns <= 9) MarkDue(p, planet, turns);
  }
}

// Finds the table LocateGroupTable finds, without its exits: false when there is none.
bool FindGroupTable(TextReader& file) {
  std::string_view header;
  return FindLineAfter(file, "YourPlanets", "YourGroups") && FindLinePrefix(file, "G#TDW", header);
}

// Walks the groups table once from the row at the report's position, as the highest-number
// scan reads it, and takes the row index on the way. With FLIGHTS, the same rows are the
// flight scan's too, which stops at its own end (the first line that is empty but for
// control bytes and blanks, never later than the scan's); FLIGHT_END is then where the
// flight scan leaves the report.
std::unique_ptr<GroupTableIndex> WalkGroupTable(Program& p, TextReader& file, bool flights,
                                                std::size_t* flight_end) {
  auto index = std::make_unique<GroupTableIndex>();
  GroupTableIndex& x = *index;
  x.first_row16.assign(65536, GroupTableIndex::kNoRow);
  std::optional<PlanetNames> names;
  // The walk, as the highest-number scan and GroupLine read the table, stops after the row
  // whose next line is empty. Reading at the report's end yields an empty line, so a row on
  // the report's last line is indexed like any other.
  std::uint16_t max = 0;
  // Room for the rows at once (a row is longer than 32 bytes in any real report): a
  // growing table would be copied and its memory put in place several times over.
  x.row_start.reserve((file.Bytes().size() - file.Position()) / 32 + 2);
  x.row_start.push_back(file.Position());
  std::string_view row = file.ReadLine();
  for (std::size_t i = 0;; ++i) {
    std::string_view first;
    FirstWords(row, &first, 1);
    const std::int32_t g = StrToLong(first);
    if (g >= 0 && g <= 65535) {
      std::uint32_t& first = x.first_row16[static_cast<std::size_t>(g)];
      if (first == GroupTableIndex::kNoRow) first = static_cast<std::uint32_t>(i);
    } else {
      x.first_row.try_emplace(g, i);
    }
    x.row_start.push_back(file.Position());
    if (flights) ScanFlight(p, row, names);
    const std::string_view next = file.ReadLine();
    if (flights && EmptyAfterStrip(next)) {
      flights = false;
      *flight_end = file.Position();
    }
    // A number that does not fit the 16-bit group numbers names no group of ours.
    if (g > max && g <= 65535) max = static_cast<std::uint16_t>(g);
    if (next.empty()) break;
    row = next;
  }
  x.max = max;
  x.end_pos = file.Position();
  x.taken_from = ReaderStamp::Of(file);
  return index;
}

bool IndexFits(const GroupTableIndex* index, const TextReader& file) {
  return index && index->taken_from.Fits(file);
}

// Takes the index from the table's header, as the highest-number scan reads it.
void IndexGroupTable(Program& p) {
  LocateGroupTable(p);
  p.group_index = WalkGroupTable(p, *p.files.ReportFile, false, nullptr);
}

}  // namespace

void MarkDue(Program& p, long planet, long turns) {
  if (turns < 1 || turns > 9) return;
  PlanetRecord* rec = p.galaxy.Planet(planet);
  if (rec == nullptr) return;
  Traffic& t = p.traffic;
  const int due = kKindDue + static_cast<int>(turns);
  const int slot = std::min<int>(static_cast<int>(turns), 4);
  if (rec->PlanetKind == kKindUnvisited) {
    --t.UnvisitedCount;
    rec->PlanetKind = static_cast<std::uint8_t>(due);
    ++t.VisitCount[slot];
  } else if (rec->PlanetKind > kKindDue && rec->PlanetKind < kKindUnvisited &&
             rec->PlanetKind > due) {
    --t.VisitCount[std::min(rec->PlanetKind - kKindDue, 4)];
    rec->PlanetKind = static_cast<std::uint8_t>(due);
    ++t.VisitCount[slot];
  }
}

void FlightScan(Program& p) {
  p.io.console.WriteLine(Cp866("Типа выясняем, не летят ли куда группы разныя..."));
  TextReader& file = Report(p);
  if (!FindLineNext(file, "YourGroups")) ErrorExit(kMessageNoGroups);
  std::string_view header;
  if (!FindLinePrefix(file, "G#TDWS", header)) ErrorExit(kMessageTrouble);
  const std::size_t start = file.Position();
  // The highest-number scan that follows reads the groups table after the own planets. In
  // a well-formed report that is this table, and one walk serves both.
  const bool same_table = FindGroupTable(file) && file.Position() == start;
  file.Seek(start);
  std::size_t flight_end = 0;
  if (same_table) {
    p.group_index = WalkGroupTable(p, file, true, &flight_end);
    file.Seek(flight_end);
    return;
  }
  std::optional<PlanetNames> names;
  std::string_view row = file.ReadLine();
  while (true) {
    ScanFlight(p, row, names);
    row = file.ReadLine();
    if (EmptyAfterStrip(row)) break;
  }
}

// The group-row index is taken in the same walk, or was taken by the flight scan.
void FindMaxGroupNo(Program& p) {
  TextReader& file = Report(p);
  if (!IndexFits(p.group_index.get(), file)) IndexGroupTable(p);
  p.traffic.MaxGroupNo = p.group_index->max;
  file.Seek(p.group_index->end_pos);
}

void LocateGroupTable(Program& p) {
  TextReader& file = Report(p);
  if (!FindLineAfter(file, "YourPlanets", "YourGroups")) ErrorExit(kMessageNoGroups);
  std::string_view header;
  if (!FindLinePrefix(file, "G#TDW", header)) ErrorExit(kMessageTrouble);
}

void CheckUnvisitedLeft(Program& p) {
  if (p.traffic.UnvisitedCount == 0) ErrorExit(kMessageAllVisited);
}

std::string_view GroupLine(Program& p, long group_no) {
  TextReader& file = Report(p);
  if (!IndexFits(p.group_index.get(), file)) IndexGroupTable(p);
  const GroupTableIndex& x = *p.group_index;
  // The walk stops at the first row of that number, or at its last row.
  const std::size_t last = x.row_start.size() - 2;
  std::size_t i = last;
  if (group_no >= 0 && group_no <= 65535) {
    const std::uint32_t first = x.first_row16[static_cast<std::size_t>(group_no)];
    if (first != GroupTableIndex::kNoRow) i = first;
  } else if (group_no >= INT32_MIN && group_no <= INT32_MAX) {
    const auto found = x.first_row.find(static_cast<std::int32_t>(group_no));
    if (found != x.first_row.end()) i = found->second;
  }
  file.Seek(x.row_start[i]);
  const std::string_view row = file.ReadLine();
  // Re-reading leaves the report after the line that follows the returned row.
  file.Seek(i + 2 < x.row_start.size() ? x.row_start[i + 2] : x.end_pos);
  return row;
}
