#include "report/groups.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "app/exit.h"
#include "dispatch/travel_geometry.h"
#include "platform/cp866.h"
#include "report/report_index.h"
#include "text/fields.h"
#include "text/line_finders.h"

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
// 1 .. PlanetCount + 1 (ErrorExit 101 when none has it). NAMES maps each name to its first
// number; it is filled at the first name met, since thousands of flights ask.
long FlightDestination(Program& p, const std::string& field,
                       std::unordered_map<std::string, long>& names) {
  const std::string d = field.substr(0, 10);
  if (!d.empty() && d[0] == '#') return StrToLong(d.substr(1));
  if (names.empty()) {
    const long last = std::min<long>(p.galaxy.PlanetCount + 1L,
                                     static_cast<long>(p.galaxy.PlanetTable.size()) - 1);
    for (long i = last; i >= 1; --i) names[p.galaxy.PlanetTable[i].Name] = i;
  }
  const auto found = names.find(d);
  if (found == names.end()) ErrorExit(101);
  return found->second;
}

// The line is empty once StripControl has dropped every byte of code 32 or less.
bool EmptyAfterStrip(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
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
  std::unordered_map<std::string, long> names;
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
  return GroupLineIndexed(p, group_no);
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
