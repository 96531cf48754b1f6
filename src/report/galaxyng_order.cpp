#include "report/galaxyng_order.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/galaxy.h"
#include "report/groups.h"
#include "text/fields.h"
#include "text/line_finders.h"

namespace {

// One command of the order that concerns groups, cut as the server reads it.
struct NgCommand {
  char kind = 0;            // the first letter, upper-cased
  std::int32_t group = -1;  // the group number; -1 when the command names a fleet
  bool max = false;         // MAX: the highest group number
  std::string fleet;        // the fleet a fleet command names
  std::string second;       // the fleet of j, FLEET of b, the cargo of l
  std::int32_t count = 0;   // ships named; 0 or none: the whole group
  double amount = -1.0;     // AMOUNT of l and u per ship; below 0: none
};

// What the order's loads and unloads leave a group of the report with.
struct CargoChange {
  bool known = true;  // false: the report lacks what the server's reckoning needs
  double speed = 0.0;
};

}  // namespace

struct GalaxyNGOrderIndex {
  ReaderStamp order_from;
  ReaderStamp report_from;
  int header_line = -1;
  std::size_t order_end = 0;
  std::vector<NgCommand> commands;
  std::unordered_map<std::int32_t, CargoChange> cargo;      // groups whose cargo changes
  std::map<std::string, std::vector<std::int32_t>> fleets;  // the report's fleets
};

namespace {

char Kind(std::string_view word) {
  if (word.empty()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The count of ships, or the AMOUNT after it, from field I on.
void ReadCountAndAmount(const FieldList& f, int i, NgCommand& c) {
  if (AllDigits(f[i])) c.count = StrToLong(f[i++]);
  if (UpperEquals(f[i], "AMOUNT")) c.amount = StrToReal(f[i + 1]);
}

NgCommand ReadCommand(const FieldList& f) {
  NgCommand c;
  c.kind = Kind(f[1]);
  if (UpperEquals(f[2], "MAX")) {
    c.max = true;
  } else if (AllDigits(f[2]) && f[2].size() <= 9) {
    c.group = StrToLong(f[2]);
  } else {
    c.fleet = std::string(f[2]);
  }
  switch (c.kind) {
    case 'S':
    case 'I':
      c.count = StrToLong(f[4]);
      break;
    case 'J':
      c.second = std::string(f[3]);
      c.count = StrToLong(f[4]);
      break;
    case 'B':
      c.second = std::string(f[3]);
      c.count = StrToLong(f[3]);
      break;
    case 'L':
      c.second = std::string(f[3]);
      ReadCountAndAmount(f, 4, c);
      break;
    case 'U':
      ReadCountAndAmount(f, 3, c);
      break;
    default:  // x, g and h name the ships third
      c.count = StrToLong(f[3]);
      break;
  }
  return c;
}

bool NamesGroup(const Program& p, const NgCommand& c, long group_no) {
  return c.max ? group_no == p.traffic.MaxGroupNo : c.group == group_no;
}

// The report's row of that group, or false when the table has no such row.
bool GroupRow(Program& p, long group_no, FieldList& row) {
  row = SplitFields(GroupLine(p, group_no));
  return AllDigits(row[1]) && StrToLong(row[1]) == group_no;
}

// The planet a group stands at: "#" and a number, or a planet's name. The names are gathered
// at the first name met and kept by the caller for the rows after it.
long RowPlanet(Program& p, std::string_view field, std::optional<PlanetNames>& names) {
  const std::string_view d = field.substr(0, 10);
  if (!d.empty() && d[0] == '#') return StrToLong(d.substr(1));
  if (!names) names.emplace(p);
  return names->Find(d);
}

// Rows of the table under TITLE and HEADER (blank-free), up to its first empty line.
std::vector<std::string_view> TableRows(TextReader& report, std::string_view title,
                                        std::string_view header) {
  std::vector<std::string_view> rows;
  std::string_view line;
  if (!FindLine(report, title) || !FindLinePrefix(report, header, line)) return rows;
  while (!report.AtEnd()) {
    line = report.ReadLine();
    if (StripControl(line).empty()) break;
    rows.push_back(line);
  }
  return rows;
}

struct Stock {
  double cap = 0.0, mat = 0.0, col = 0.0;
  double* Of(std::string_view type) {
    if (UpperEquals(type, "CAP")) return &cap;
    if (UpperEquals(type, "MAT")) return &mat;
    if (UpperEquals(type, "COL")) return &col;
    return nullptr;
  }
};

// A group of the report while the order's loads and unloads are followed.
struct CargoGroup {
  bool known = true;
  bool changed = false;
  std::int64_t ships = 0;
  long planet = -1;
  std::string type;   // cargo carried, "-" for none
  double load = 0.0;  // per ship
  double first_load = 0.0;
  double capacity = 0.0;  // per ship
  double tech = 0.0;
  double speed = 0.0, mass = 0.0;
};

// Follows the order's l and u commands in their order: a group loads what the planet's
// stock gives, split evenly between its ships, up to what each ship holds; a group named with
// a count of ships breaks those off first and keeps its own cargo. A loaded group is slower:
// the speed falls in proportion to the mass of one ship with its cargo.
void FollowCargo(Program& p, GalaxyNGOrderIndex& x) {
  bool any = false;
  for (const NgCommand& c : x.commands) any = any || c.kind == 'L' || c.kind == 'U';
  if (!any) return;
  TextReader& report = *p.files.ReportFile;
  std::unordered_map<std::string, double> cargo_mass;  // by ship type
  for (std::string_view row : TableRows(report, "YourShipTypes", "NDAWSCM")) {
    const FieldList f = SplitFields(row);
    cargo_mass[std::string(f[1])] = StrToReal(f[6]);
  }
  std::unordered_map<long, Stock> stocks;  // own planets by number
  for (std::string_view row : TableRows(report, "YourPlanets", "#XYNSPIRP")) {
    const FieldList f = SplitFields(row);
    stocks[StrToLong(f[1])] = {StrToReal(f[10]), StrToReal(f[11]), StrToReal(f[12])};
  }
  std::unordered_map<std::int32_t, CargoGroup> groups;
  std::optional<PlanetNames> names;
  auto group = [&](long g) -> CargoGroup* {
    if (g < 0 || g > 65535) return nullptr;
    const auto [it, fresh] = groups.try_emplace(static_cast<std::int32_t>(g));
    CargoGroup& s = it->second;
    if (fresh) {
      FieldList row;
      if (!GroupRow(p, g, row)) {
        groups.erase(it);
        return nullptr;
      }
      s.ships = StrToLong(row[2]);
      s.planet = RowPlanet(p, row[10], names);
      s.type = std::string(row[8]);
      s.load = s.first_load = StrToReal(row[9]);
      s.tech = StrToReal(row[7]);
      s.speed = StrToReal(row[13]);
      s.mass = StrToReal(row[14]);
      const auto type = cargo_mass.find(std::string(row[3]));
      if (type == cargo_mass.end()) {
        s.known = false;
      } else {
        s.capacity = s.tech * (type->second + type->second * type->second / 10.0);
      }
    }
    return &s;
  };
  for (const NgCommand& c : x.commands) {
    if (c.group < 0 && !c.max) continue;
    const long g = c.max ? p.traffic.MaxGroupNo : c.group;
    CargoGroup* s = group(g);
    if (s == nullptr) continue;
    const bool whole = c.count <= 0;
    const std::int64_t ships = whole ? s->ships : std::min<std::int64_t>(c.count, s->ships);
    if (c.kind != 'L' && c.kind != 'U') {
      // Ships broken off by the other commands no longer share the group's loads.
      if (!whole && c.kind != 'H') s->ships = std::max<std::int64_t>(s->ships - c.count, 0);
      continue;
    }
    if (ships <= 0) continue;
    const auto stock = stocks.find(s->planet);
    if (stock == stocks.end() || !s->known) {
      s->known = false;
      continue;
    }
    if (c.kind == 'L') {
      const bool empty = s->type == "-" || s->load <= 0.0;
      double* from = stock->second.Of(c.second);
      if (from == nullptr ||
          (!empty && !UpperEquals(s->type, c.second) && !UpperEquals(c.second, s->type))) {
        s->known = false;  // a cargo the server would not load as the program reckons it
        continue;
      }
      double each = std::max(s->capacity - (empty ? 0.0 : s->load), 0.0);
      if (c.amount >= 0.0) each = std::min(each, c.amount);
      each = std::min(each, *from / static_cast<double>(ships));
      *from -= each * static_cast<double>(ships);
      if (whole && each > 0.0) {
        if (empty) s->load = 0.0;
        s->load += each;
        s->type = std::string(c.second);
        s->changed = true;
      }
    } else {
      double each = s->type == "-" ? 0.0 : s->load;
      if (c.amount >= 0.0) each = std::min(each, c.amount);
      if (double* to = stock->second.Of(s->type)) *to += each * static_cast<double>(ships);
      if (whole && each > 0.0) {
        s->load -= each;
        s->changed = true;
      }
    }
    if (!whole) s->ships -= ships;
  }
  for (const auto& [g, s] : groups) {
    if (!s.known) {
      x.cargo[g] = CargoChange{false, 0.0};
    } else if (s.changed && s.tech > 0.0) {
      const double mass = s.mass + (s.load - s.first_load) / s.tech;
      x.cargo[g] = CargoChange{true, mass > 0.0 ? s.speed * s.mass / mass : 0.0};
    }
  }
}

// The report's fleets: the groups whose L column names one.
void ReadFleets(Program& p, GalaxyNGOrderIndex& x) {
  bool any = false;
  for (const NgCommand& c : x.commands) any = any || (c.group < 0 && !c.max);
  if (!any) return;
  for (long g = 0; g <= p.traffic.MaxGroupNo; ++g) {
    FieldList row;
    if (GroupRow(p, g, row) && !row[15].empty() && row[15] != "-")
      x.fleets[std::string(row[15])].push_back(static_cast<std::int32_t>(g));
  }
}

GalaxyNGOrderIndex& Index(Program& p) {
  TextReader& order = *p.files.OrderFile;
  TextReader& report = *p.files.ReportFile;
  if (!p.ng_order_index) p.ng_order_index = std::make_shared<GalaxyNGOrderIndex>();
  GalaxyNGOrderIndex& x = *p.ng_order_index;
  if (x.order_from.Fits(order) && x.report_from.Fits(report) &&
      x.header_line == p.order.HeaderLine) {
    return x;
  }
  x = GalaxyNGOrderIndex{};
  SkipOrderHeader(order, p.order.HeaderLine);
  // The server skips what follows a semicolon and the text of messages, from a line that
  // starts with "@" to the next such line.
  bool message = false;
  for (int i = p.order.EndLine - p.order.HeaderLine - 1; i > 0 && !order.AtEnd(); --i) {
    std::string_view line = order.ReadLine();
    const FieldList first = SplitFields(line);
    if (!first[1].empty() && first[1][0] == '@') {
      message = !message;
      continue;
    }
    if (message) continue;
    line = line.substr(0, line.find(';'));
    const FieldList f = SplitFields(line);
    if (std::string_view("SIJBLUXGHE").find(Kind(f[1])) == std::string_view::npos) continue;
    x.commands.push_back(ReadCommand(f));
  }
  x.order_end = order.Position();
  x.order_from = ReaderStamp::Of(order);
  x.report_from = ReaderStamp::Of(report);
  x.header_line = p.order.HeaderLine;
  const std::size_t at = report.Position();
  FollowCargo(p, x);
  ReadFleets(p, x);
  report.Seek(at);
  return x;
}

// Leaves both files where the question found them.
struct KeepPositions {
  Program& p;
  std::size_t order_at, report_at;
  explicit KeepPositions(Program& program)
      : p(program),
        order_at(p.files.OrderFile->Position()),
        report_at(p.files.ReportFile->Position()) {}
  ~KeepPositions() {
    p.files.OrderFile->Seek(order_at);
    p.files.ReportFile->Seek(report_at);
  }
  KeepPositions(const KeepPositions&) = delete;
  KeepPositions& operator=(const KeepPositions&) = delete;
};

// A negative count takes nothing; 0 takes the whole group.
void Take(std::int64_t& left, std::int32_t count) {
  if (count < 0) return;
  left = count == 0 ? 0 : left - count;
}

}  // namespace

std::int16_t NgShipsLeft(Program& p, long group_no, long ships) {
  std::int64_t left = ships;
  if (!p.files.OrderFile || !p.files.ReportFile)
    return static_cast<std::int16_t>(
        std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::int16_t>::max()));
  KeepPositions keep(p);
  const GalaxyNGOrderIndex& x = Index(p);
  // The fleet the group is in, as the order moves it from one to another.
  std::string fleet;
  {
    FieldList row;
    if (GroupRow(p, group_no, row) && !row[15].empty() && row[15] != "-") fleet = row[15];
  }
  std::set<std::string> sent;  // fleets sent, intercepting or recalled so far
  for (const NgCommand& c : x.commands) {
    if (c.group < 0 && !c.max) {
      if (c.kind == 'S' || c.kind == 'I' || c.kind == 'H') {
        sent.insert(c.fleet);
        if (c.fleet == fleet) left = 0;
      } else if (c.kind == 'J' && c.fleet == fleet) {
        fleet = c.second;  // fleets merged
        if (sent.count(fleet) != 0) left = 0;
      } else if (c.kind == 'E' && c.fleet == fleet) {
        fleet.clear();
      }
      continue;
    }
    if (!NamesGroup(p, c, group_no)) continue;
    switch (c.kind) {
      case 'B':
        if (UpperEquals(c.second, "FLEET")) {
          fleet.clear();
        } else if (c.count > 0) {
          left -= c.count;
        }
        break;
      case 'J':
        if (c.count > 0) {
          left -= c.count;
        } else if (c.count == 0) {
          // The whole group joins: it flies when that fleet is sent, before or after.
          fleet = c.second;
          if (sent.count(fleet) != 0) left = 0;
        }
        break;
      case 'L':
      case 'U':
        if (c.count > 0) left -= c.count;
        break;
      default:  // s, i, x, g, h
        Take(left, c.count);
        break;
    }
  }
  // A fleet sent before the group joined it takes the group along too.
  if (!fleet.empty() && sent.count(fleet) != 0) left = 0;
  const auto cargo = x.cargo.find(static_cast<std::int32_t>(group_no));
  if (cargo != x.cargo.end() && !cargo->second.known) left = 0;
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::int16_t>::max()));
}

double NgGroupSpeed(Program& p, long group_no, double row_speed) {
  if (!p.files.OrderFile || !p.files.ReportFile) return row_speed;
  KeepPositions keep(p);
  const GalaxyNGOrderIndex& x = Index(p);
  const auto cargo = x.cargo.find(static_cast<std::int32_t>(group_no));
  if (cargo == x.cargo.end() || !cargo->second.known) return row_speed;
  return cargo->second.speed;
}

bool NgFleetStart(Program& p, std::string_view fleet, long& planet, double& speed) {
  if (!p.files.OrderFile || !p.files.ReportFile) return false;
  KeepPositions keep(p);
  const GalaxyNGOrderIndex& x = Index(p);
  std::vector<std::int32_t> members;
  const auto found = x.fleets.find(std::string(fleet));
  if (found != x.fleets.end()) members = found->second;
  // Whole groups the order adds to the fleet go with it.
  for (const NgCommand& c : x.commands) {
    if (c.kind == 'J' && c.count == 0 && (c.group >= 0 || c.max) && c.second == fleet)
      members.push_back(c.max ? p.traffic.MaxGroupNo : c.group);
  }
  bool any = false;
  std::optional<PlanetNames> names;
  for (std::int32_t g : members) {
    FieldList row;
    if (!GroupRow(p, g, row)) continue;
    const double v = NgGroupSpeed(p, g, StrToReal(row[13]));
    if (!any) planet = RowPlanet(p, row[10], names);
    speed = any ? std::min(speed, v) : v;
    any = true;
  }
  return any;
}
