#include "report/groups.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cp866.h"
#include "report/galaxy.h"
#include "report/travel_geometry.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

// The rows of the groups table. The logic asks for one group's row again and again (once
// per send command of the order, once per candidate row); re-reading the table each time
// costs a scan of the whole report per question. The index is taken once, in the same walk
// as the highest group number, and answers with exactly the row and the file position that
// re-reading would give.
struct GroupTableIndex {
  // The reader the index was taken from; a different reader (or other bytes) rebuilds it.
  const TextReader* file = nullptr;
  const char* bytes = nullptr;
  std::size_t size = 0;
  // Start of each row the walk reads, the row after the one it stops at included.
  std::vector<std::size_t> row_start;
  std::size_t end_pos = 0;                                  // position after the walk's last read
  std::unordered_map<std::int32_t, std::size_t> first_row;  // group number -> its first row
};

namespace {

TextReader& Report(Program& p) {
  if (!p.files.ReportFile) ErrorExit(0);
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
long FlightDestination(Program& p, const std::string& field, std::optional<PlanetNames>& names) {
  const std::string d = field.substr(0, 10);
  if (!d.empty() && d[0] == '#') return StrToLong(d.substr(1));
  if (!names) names.emplace(p);
  const std::int32_t n = names->Find(d);
  if (n < 0) ErrorExit(101);
  return n;
}

// The line is empty once StripControl has dropped every byte of code 32 or less.
bool EmptyAfterStrip(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Walks the groups table once from its header, as the highest-number scan reads it, and
// takes the row index on the way. Returns the highest group number that fits 16 bits.
std::uint16_t IndexGroupTable(Program& p) {
  LocateGroupTable(p);
  TextReader& file = *p.files.ReportFile;
  p.group_index = std::make_shared<GroupTableIndex>();
  GroupTableIndex& x = *p.group_index;
  // The row walk of GroupLine stops after the row whose next line is empty or the report's
  // last; the highest-number scan goes on to the first empty line, which is then the next.
  bool indexing = true;
  std::uint16_t max = 0;
  x.row_start.push_back(file.Position());
  std::string row = file.ReadLine();
  for (std::size_t i = 0;; ++i) {
    const std::int32_t g = StrToLong(std::string(NthWord(row, 1)));
    if (indexing) {
      x.first_row.try_emplace(g, i);
      x.row_start.push_back(file.Position());
    }
    std::string next = file.ReadLine();
    // A number that does not fit the 16-bit group numbers names no group of ours.
    if (g > max && g <= 65535) max = static_cast<std::uint16_t>(g);
    if (indexing && (next.empty() || file.AtEnd())) {
      indexing = false;
      x.end_pos = file.Position();
    }
    if (next.empty()) break;
    row = std::move(next);
  }
  x.file = &file;
  x.bytes = file.Bytes().data();
  x.size = file.Bytes().size();
  return max;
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
  if (!FindLineNext(file, "YourGroups")) ErrorExit(4);
  std::string header;
  if (!FindLinePrefix(file, "G#TDWS", header)) ErrorExit(0);
  std::optional<PlanetNames> names;
  std::string row = file.ReadLine();
  while (true) {
    // Most groups are not in flight: only their distance column is looked at.
    if (NthWord(row, 12) != "-") {
      const FieldList f = SplitFields(row);
      const long planet = FlightDestination(p, f[10], names);
      const PlanetRecord* rec = p.galaxy.Planet(planet);
      if (rec != nullptr && MayBeMarked(rec->PlanetKind)) {
        // A speed of 0 or a negative distance or speed gives no turn count of 1 to 9,
        // and MarkDue takes nothing else.
        const std::int32_t turns = ArrivalTurns(StrToReal(f[12]), StrToReal(f[13]));
        if (turns <= 9) MarkDue(p, planet, turns);
      }
    }
    row = file.ReadLine();
    if (EmptyAfterStrip(row)) break;
  }
}

// The group-row index is taken in the same walk.
void FindMaxGroupNo(Program& p) {
  p.traffic.MaxGroupNo = IndexGroupTable(p);
}

void LocateGroupTable(Program& p) {
  TextReader& file = Report(p);
  if (!FindLineAfter(file, "YourPlanets", "YourGroups")) ErrorExit(4);
  std::string header;
  if (!FindLinePrefix(file, "G#TDW", header)) ErrorExit(0);
}

void CheckUnvisitedLeft(Program& p) {
  if (p.traffic.UnvisitedCount == 0) ErrorExit(7);
}

std::string GroupLine(Program& p, long group_no) {
  TextReader& file = Report(p);
  const GroupTableIndex* index = p.group_index.get();
  if (!index || index->file != &file || index->bytes != file.Bytes().data() ||
      index->size != file.Bytes().size()) {
    IndexGroupTable(p);
  }
  const GroupTableIndex& x = *p.group_index;
  // The walk stops at the first row of that number, or at its last row.
  const std::size_t last = x.row_start.size() - 2;
  std::size_t i = last;
  if (group_no >= INT32_MIN && group_no <= INT32_MAX) {
    const auto found = x.first_row.find(static_cast<std::int32_t>(group_no));
    if (found != x.first_row.end()) i = found->second;
  }
  file.Seek(x.row_start[i]);
  std::string row = file.ReadLine();
  // Re-reading leaves the report after the line that follows the returned row.
  file.Seek(i + 2 < x.row_start.size() ? x.row_start[i + 2] : x.end_pos);
  return row;
}

std::string GroupLineByReading(Program& p, long group_no) {
  LocateGroupTable(p);
  TextReader& file = Report(p);
  std::string row = file.ReadLine();
  while (true) {
    const std::string current = row;
    const FieldList f = SplitFields(current);
    row = file.ReadLine();
    if (StrToLong(f[1]) == group_no || row.empty() || file.AtEnd()) return current;
  }
}
