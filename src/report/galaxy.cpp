#include "report/galaxy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/encoding/cp866.h"
#include "report/own_reach.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

namespace {

constexpr std::size_t kPlanetNameLength = 10;
constexpr std::size_t kRaceNameLength = 20;
constexpr long kMinTableTop = 2100;  // the highest planet number every table has room for
constexpr std::int32_t kMax16 = std::numeric_limits<std::int16_t>::max();

TextReader& Report(Program& p) {
  if (!p.files.ReportFile) ErrorExit(kMessageTrouble);
  return *p.files.ReportFile;
}

// A table ends at a line with nothing above a blank in it; reading past the end of the
// file yields such a line too.
bool EndOfTable(std::string_view line) {
  return std::none_of(line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) > 32; });
}

std::uint8_t SizeTier(double size) {
  return size > 1200.0 ? 2 : (size > 600.0 ? 1 : 0);
}

// What the own planets table adds up for the centre of the map.
struct OwnRows {
  double sum_x = 0.0;
  double sum_y = 0.0;
};

// A row of a table with names and sizes: position, name, BASE_KIND plus the size tier.
void StorePlanetRow(PlanetRecord& planet, const FieldList& f, int base_kind) {
  planet.X = StrToReal(f[2]);
  planet.Y = StrToReal(f[3]);
  planet.Name = f[4].substr(0, kPlanetNameLength);
  planet.PlanetKind = static_cast<std::uint8_t>(base_kind + SizeTier(StrToReal(f[5])));
}

// Reads the rows of a planet table from the line after its header to the end of the table,
// storing each under its planet number with BASE_KIND plus its size tier. A row whose
// number has no entry in the table is left out. With OWN, the rows also go into OwnList
// and the sums.
void ReadPlanetRows(Program& p, TextReader& report, int base_kind, OwnRows* own) {
  Galaxy& g = p.galaxy;
  for (std::string_view line = report.ReadLine(); !EndOfTable(line); line = report.ReadLine()) {
    FieldList f = SplitFields(line);
    std::int32_t n = StrToLong(f[1]);
    PlanetRecord* planet = g.Planet(n);
    if (!planet) continue;
    StorePlanetRow(*planet, f, base_kind);
    if (own) {
      g.OwnList.push_back(n);
      own->sum_x += planet->X;
      own->sum_y += planet->Y;
    }
  }
}

// A planet the player has not seen yet, planet number N, is a drone target: in reach when
// some own planet lies closer than ReachRadius (0: everything is in reach).
void StoreTarget(Galaxy& g, OwnReach& own, long n, PlanetRecord& planet, const FieldList& f,
                 std::string_view name) {
  planet.X = StrToReal(f[2]);
  planet.Y = StrToReal(f[3]);
  planet.Name = name;
  planet.PlanetKind = kKindUnvisited;
  if (own.IsOwn(n)) own.Moved(n);
  if (g.ReachRadius == 0.0) return;
  planet.PlanetKind = own.InReach(planet.X, planet.Y, g.ReachRadius) ? kKindUnvisited : kKindFar;
}

// The unidentified planets table: every row counts as unvisited.
void ReadUnidentifiedRows(Program& p, TextReader& report) {
  Galaxy& g = p.galaxy;
  std::int16_t& unvisited = p.traffic.UnvisitedCount;
  OwnReach own(g);
  for (std::string_view line = report.ReadLine(); !EndOfTable(line); line = report.ReadLine()) {
    FieldList f = SplitFields(line);
    std::int32_t n = StrToLong(f[1]);
    PlanetRecord* planet = g.Planet(n);
    if (!planet) continue;
    if (unvisited < kMax16) ++unvisited;
    StoreTarget(g, own, n, *planet, f, "Unident.");
  }
}

// GalaxyNG's emulator lists only other races' planets as unidentified: every planet without
// an owner is uninhabited, and one the player has never seen shows 0 as its size,
// resources, $ and M (a seen one shows them with decimals).
bool NeverSeen(const FieldList& f) {
  return f[5] == "0" && f[6] == "0" && f[7] == "0" && f[8] == "0";
}

// The uninhabited planets table of GalaxyNG's emulator: the planets never seen are drone
// targets like unidentified ones, under their own names. Returns how many there are.
int ReadUninhabitedRows(Program& p, TextReader& report) {
  Galaxy& g = p.galaxy;
  OwnReach own(g);
  int unseen = 0;
  for (std::string_view line = report.ReadLine(); !EndOfTable(line); line = report.ReadLine()) {
    FieldList f = SplitFields(line);
    std::int32_t n = StrToLong(f[1]);
    PlanetRecord* planet = g.Planet(n);
    if (!planet) continue;
    if (NeverSeen(f)) {
      ++unseen;
      StoreTarget(g, own, n, *planet, f, f[4].substr(0, kPlanetNameLength));
    } else {
      StorePlanetRow(*planet, f, kKindUninhabited);
      if (own.IsOwn(n)) own.Moved(n);
    }
  }
  return unseen;
}

// GalaxyNG's "Game Options" table says whether the galaxy is spherical, that is whether its
// edges wrap; a report without the table wraps, as Galaxy Plus does.
bool SphericalGalaxy(TextReader& report) {
  if (!FindLine(report, "GameOptions")) return true;
  std::string_view line = report.ReadLine();
  while (EndOfTable(line) && !report.AtEnd()) line = report.ReadLine();
  for (; !EndOfTable(line); line = report.ReadLine()) {
    FieldList f = SplitFields(line);
    if (f[1] == "Spherical" && f[2] == "Galaxy") return f[3] == "ON";
  }
  return false;
}

}  // namespace

void ReadGalaxySize(Program& p) {
  p.io.console.WriteLine(Cp866("Определяем параметры галактики и карты..."));
  TextReader& report = Report(p);
  Galaxy& g = p.galaxy;
  if (p.header.GalaxyNG) {
    g.Wraps = SphericalGalaxy(report);
    g.Arrival = ArrivalRule::kWithinAHundredth;
  }
  report.Rewind();
  std::string_view line;
  if (!FindLinePrefix(report, "Size:", line)) ErrorExit(kMessageNoSizeLine);
  FieldList f = SplitFields(line);
  std::int32_t size = StrToLong(f[2]);
  // GalaxyNG's emulator prints twice the side (an odd number, written by hand, loses its
  // half).
  if (p.header.GalaxyNG) size /= 2;
  std::int32_t count = StrToLong(f[4]);
  // A side that is not positive gives no map and no distances, and numbers beyond 16 bits
  // do not fit the game's counters: such a line describes no galaxy.
  if (size <= 0 || size > kMax16 || count < 0 || count > kMax16) ErrorExit(kMessageNoSizeLine);
  g.GalaxySize = static_cast<std::int16_t>(size);
  g.PlanetCount = static_cast<std::int16_t>(count);
  g.MapScale = 450.0 / g.GalaxySize;
  g.PlanetTable.assign(std::max<long>(kMinTableTop, count + 1L) + 1, PlanetRecord{});
}

void ReadPlayersStatus(Program& p) {
  p.io.console.WriteLine(Cp866("Таперича выявляем врагов в списке рас..."));
  TextReader& report = Report(p);
  Galaxy& g = p.galaxy;
  g.ReachRadius = 2.0 * g.GalaxySize + 1.0;
  std::string_view line;
  if (!FindLinePrefix(report, "Statusof", line)) ErrorExit(kMessageNoPlanets);
  if (!FindLinePrefix(report, "NDWSCP", line)) ErrorExit(kMessageTrouble);
  g.EnemyRaces.clear();
  line = report.ReadLine();
  for (;;) {
    FieldList f = SplitFields(line);
    if (f[9] == "War") g.EnemyRaces.emplace_back(f[1].substr(0, kRaceNameLength));
    // The player's own row has "-" or nothing in the relation column; its drive level
    // sets the range. The last such row counts.
    if (f[9] == "-" || (f[9].empty() && !f[1].empty())) g.ReachRadius = StrToReal(f[2]) * 40.0;
    line = report.ReadLine();
    if (EndOfTable(line)) break;
  }
  // Beyond half the diagonal of the wrapping galaxy every planet is in reach. GalaxyNG's
  // server (whose galaxy may be flat) sends a group anywhere: only the trip's length counts.
  double half = static_cast<double>(std::abs(static_cast<int>(g.GalaxySize)) / 2);
  if (std::sqrt(half * half + half * half) < g.ReachRadius || p.header.GalaxyNG)
    g.ReachRadius = 0.0;
}

void RegisterPlanets(Program& p) {
  p.io.console.WriteLine(Cp866("Заносим в реестр планетки всякия..."));
  TextReader& report = Report(p);
  Galaxy& g = p.galaxy;
  g.OwnList.clear();
  std::string_view line;
  if (!FindLine(report, "YourPlanets")) ErrorExit(kMessageNoPlanets);
  if (!FindLinePrefix(report, "#XYNSP", line)) ErrorExit(kMessageTrouble);
  OwnRows own;
  ReadPlanetRows(p, report, kKindOwn, &own);
  // Without a single own planet there is nothing to centre the map on, nor to fly from.
  if (g.OwnList.empty()) ErrorExit(kMessageNoPlanets);
  const double rows = static_cast<double>(g.OwnList.size());
  g.MapShiftX = g.GalaxySize / 2.0 - own.sum_x / rows;
  g.MapShiftY = g.GalaxySize / 2.0 - own.sum_y / rows;

  bool unidentified_met = false;
  int unseen = 0;  // GalaxyNG's uninhabited planets never seen
  while (FindLineEnding(report, "Planets", false, line)) {
    FieldList f = SplitFields(line);
    if (f[1] == "Unidentified") {
      unidentified_met = true;
      p.traffic.UnvisitedCount = 0;
      if (!FindLinePrefix(report, "#XY", line)) ErrorExit(kMessageTrouble);
      ReadUnidentifiedRows(p, report);
    } else if (f[1] == "Uninhabited") {
      if (!FindLinePrefix(report, "#XYNSR", line)) ErrorExit(kMessageTrouble);
      if (p.header.GalaxyNG)
        unseen += ReadUninhabitedRows(p, report);
      else
        ReadPlanetRows(p, report, kKindUninhabited, nullptr);
    } else {
      const std::string_view race = f[1].substr(0, kRaceNameLength);
      const bool enemy =
          std::find(g.EnemyRaces.begin(), g.EnemyRaces.end(), race) != g.EnemyRaces.end();
      if (!FindLinePrefix(report, "#XYNSP", line)) ErrorExit(kMessageTrouble);
      ReadPlanetRows(p, report, enemy ? kKindEnemy : kKindForeign, nullptr);
    }
  }
  // GalaxyNG's planets never seen are counted with the unidentified ones, whichever table
  // comes first; its report may have no unidentified planets at all.
  std::int16_t& unvisited = p.traffic.UnvisitedCount;
  unvisited = static_cast<std::int16_t>(std::min<std::int32_t>(unvisited + unseen, kMax16));
  // An unidentified section without a single usable row leaves nothing to explore either.
  if ((!unidentified_met && !p.header.GalaxyNG) || unvisited == 0)
    ErrorExit(kMessageNoUnidentified);
}

void MovePlanetZero(Program& p) {
  Galaxy& g = p.galaxy;
  PlanetRecord* zero = g.Planet(0);
  if (!zero || zero->PlanetKind == 0) return;
  g.PlanetZeroMoved = true;
  p.io.console.WriteLine("Dragon Galaxy must die! :)");
  if (PlanetRecord* last = g.Planet(g.PlanetCount)) *last = *zero;
}

namespace {

// The last entry the name searches look at: PlanetCount + 1, within the table.
long LastNamed(const Galaxy& g) {
  return std::min<long>(g.PlanetCount + 1L, static_cast<long>(g.PlanetTable.size()) - 1);
}

std::uint32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

PlanetNames::PlanetNames(Program& p) : table_(p.galaxy.PlanetTable) {
  const long last = LastNamed(p.galaxy);
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(std::max(last, 0L))) size *= 2;
  slots_.assign(size, 0);
  // Entries go in from the lowest number, and a name already there keeps its planet.
  for (long i = 1; i <= last; ++i) {
    const std::string& name = table_[i].Name;
    std::size_t s = NameHash(name) & (size - 1);
    while (slots_[s] != 0 && table_[slots_[s]].Name != name) s = (s + 1) & (size - 1);
    if (slots_[s] == 0) slots_[s] = static_cast<std::int32_t>(i);
  }
}

std::int32_t PlanetNames::Find(std::string_view name) const {
  const std::string_view t = name.substr(0, kPlanetNameLength);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = NameHash(t) & mask; slots_[s] != 0; s = (s + 1) & mask) {
    if (table_[slots_[s]].Name == t) return slots_[s];
  }
  return -1;
}

std::int32_t PlanetNames::PlanetNumber(std::string_view text) const {
  const std::string_view t = text.substr(0, kPlanetNameLength);
  if (!t.empty() && t[0] == '#') return StrToLong(t.substr(1));
  std::int32_t n = Find(t);
  if (n < 0) ErrorExit(kMessageTrouble);
  return n;
}
