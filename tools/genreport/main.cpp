// veltamir_genreport: writes a made-up Galaxy Plus turn report (and, on request, an
// existing order for it) of any size, in CP866, from a fixed seed: the same options give
// the same bytes. Used for the example, the end-to-end tests and the benchmarks.
//
//   veltamir_genreport [options] > game.rep
//   veltamir_genreport --out game.rep --order game.ord --order-lines 1500 --sends 1000
//
// Run with --help for the options.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/os/process.h"

namespace {

// A small generator of our own, so that the output does not depend on the standard
// library's distributions.
struct Random {
  // The generator's whole state, which main sets from the seed. The galaxy, the report and the
  // order all draw from this one sequence, so a draw added, removed or moved changes everything
  // drawn after it for the same seed.
  std::uint64_t state;
  std::uint64_t Next() {
    // SplitMix64: the state is a counter that steps by an odd constant and wraps at 64 bits, and
    // the shifts and multiplications below scatter its bits. A seed of 0 therefore works like any
    // other.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // From 0 to n - 1. When n is zero or negative the result is 0 and nothing is drawn, so the
  // sequence does not move on.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: Between(2, 5) is 2 + Below(4), so 2, 3, 4 or 5. A range with hi below
  // lo gives lo.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  double Real(double lo, double hi) {
    // The upper 53 bits divided by 2 to the 53rd power give a fraction from 0 up to but not
    // including 1, which a double holds without rounding.
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) / 9007199254740992.0);
  }
  // Uses up one draw whatever the percentage; 0 is never true and 100 is always true.
  bool Chance(int percent) { return Below(100) < percent; }
};

// What the command line asks for. Parse converts the game, the race and both header lines to CP866
// as it stores them, so they can be joined to the output as they are. A count of -1 means that it
// is worked out from another one later; the options themselves accept no negative number.
struct Options {
  std::uint64_t seed = 1;
  std::string game = "Bench";
  std::string race = "Veltari";
  int turn = 12;
  int size = 200;
  int planets = 300;
  int own = 10;
  int races = 5;
  int wars = 2;
  int foreign = -1;      // planets of other races; -1: a tenth of the planets
  int uninhabited = -1;  // -1: a third of the planets
  double drive = 2.0;    // own drive technology; reach is 40 times it
  int groups = 60;
  int flights = 15;
  int ships = 0;  // 0: each group's ships at random
  int foreign_groups = 0;
  bool zero = false;  // planets numbered from 0
  bool cyrillic = false;
  bool crlf = false;
  bool battle = true;
  bool cover = false;  // a drone flies to every unidentified planet
  bool bad_destination = false;
  std::string variant = "plus";  // or "35"
  std::string header;            // replaces the report's header line
  std::set<std::string> omit;
  std::string out;  // empty: standard output
  std::string order;
  int order_lines = 20;
  int sends = -1;  // -1: half of the order lines
  std::string order_header;
  bool order_end = true;
};

// One row of the fixed fleet. Only the ratio of drive to mass matters for the speed; the weight is
// used by PickType alone.
struct ShipType {
  const char* name;
  double drive;  // drive block, 0 for a base that cannot move
  double mass;   // mass of one ship
  int weight;    // how often it is built
};

// Groups refer to a type by its index here. Index 0 has to stay the Drone, because the extra
// flights of --cover use it by number. The weights add up to 100, so each can be read as a
// percentage.
const ShipType kTypes[] = {
    {"Drone", 1, 1.0, 40},     {"Probe", 1, 1.0, 8},    {"Scout", 1, 1.5, 6},
    {"Colony", 1, 2.0, 12},    {"Fighter", 2, 4.0, 12}, {"Cruiser", 8, 20.0, 6},
    {"Freighter", 5, 10.0, 8}, {"Base", 0, 5.0, 3},     {"Spy", 1, 3.0, 5},
};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

// Decides which table lists the planet and how PlanetRef names it. The four classes do not
// overlap.
enum class Class { kOwn, kForeign, kUninhabited, kUnidentified };

// Groups and the index lists in World refer to a planet by its position in World::planets, not by
// its number: the two differ by one unless --zero is given.
struct Planet {
  int number = 0;
  double x = 0, y = 0;
  Class cls = Class::kUnidentified;
  // Index into World::races; stays -1 for the other classes.
  int race = -1;  // for foreign planets
  std::string name;
  double size = 0;
};

struct Race {
  std::string name;
  bool war = false;
  double drive = 1.0;
};

// One of the player's groups. MakeGroups first creates each group in orbit, then Launch turns some
// of them into flights.
struct Group {
  int no = 0;
  int ships = 1;
  int type = 0;
  int at = 0;     // planet index where it is, or where it comes from
  // Stays -1 in orbit. WriteGroups and OrderText test this field, not the state text, to tell a
  // flight from a group in orbit.
  int dest = -1;  // planet index while in flight
  double dist = 0;
  double speed = 0;
  std::string state = "In_Orbit";
  std::string dest_text;  // replaces the destination field when set
};

// Everything one run works on, passed to each step in turn: MakeGalaxy fills the planets and
// races, MakeGroups the groups, and the writers then append the report to the text in memory.
struct World {
  Options o;
  Random rnd;
  std::vector<Planet> planets;
  std::vector<Race> races;
  // Indexes into planets, in ascending order once MakeGalaxy is done. Foreign planets have no
  // list; WritePlanets finds them by scanning.
  std::vector<int> own, unidentified, uninhabited;
  std::vector<Group> groups;
  // Has to be set before the first call of Line.
  std::string eol;
  std::string text;
};

// Syllables draws from these two lists with the literal counts 20 and 10, so a change in a list's
// length needs the same change there.
const char* kSyllables[] = {"ka", "ro", "mi", "ta", "ve", "lo", "sa", "ni", "dor", "zan",
                            "te", "qu", "ar", "el", "um", "ix", "on", "ra", "sh",  "bel"};
const char* kCyrillic[] = {"Ка", "Ро", "Ми", "Та", "Ве", "Ло", "Са", "Ни", "Дор", "Зан"};

std::string Syllables(Random& r, int n, bool cyrillic) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (cyrillic)
      s += Cp866(kCyrillic[r.Below(10)]);
    else
      s += kSyllables[r.Below(20)];
  }
  // The Latin syllables start with a small ASCII letter, which the subtraction makes a capital.
  // The Cyrillic ones carry their own capitals.
  if (!cyrillic && !s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// A name no other planet or race has, at most MAX characters, without blanks.
std::string UniqueName(World& w, std::set<std::string>& used, std::size_t max, bool cyrillic) {
  for (int tries = 0;; ++tries) {
    std::string s = Syllables(w.rnd, w.rnd.Between(2, 3), cyrillic);
    // After 21 failed tries the try's number is appended, so a crowded set of names still yields
    // new ones.
    if (tries > 20) s += std::to_string(tries);
    // The cut comes before the test, because it can turn two different names into the same one.
    // CP866 has one byte per character, so no letter is split.
    if (s.size() > max) s.resize(max);
    if (!used.count(s)) {
      used.insert(s);
      return s;
    }
  }
}

double Wrap(double v, double size) {
  // fmod keeps the sign of v: in a galaxy of side 200, -3 stays -3 and the next line makes it 197.
  double r = std::fmod(v, size);
  return r < 0 ? r + size : r;
}

double WrapDistance(double x1, double y1, double x2, double y2, double size) {
  double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
  // The galaxy's edges join, so the shorter way round counts: with side 200, x = 10 and x = 190
  // are 180 apart directly but 20 across the edge. Both coordinates must already lie within the
  // galaxy.
  if (dx > size / 2) dx = size - dx;
  if (dy > size / 2) dy = size - dy;
  return std::sqrt(dx * dx + dy * dy);
}

// The attribute lets the compiler check the arguments against the format. It needs this separate
// declaration, since GCC does not accept an attribute in this place on a definition.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  // Writes at most 511 characters and a terminating zero; anything longer is cut.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

void Line(World& w, const std::string& s) {
  // The one place where line ends are added, so --crlf affects all lines alike. Text passed in
  // should hold no line end of its own.
  w.text += s + w.eol;
}
void Title(World& w, const std::string& s) {
  Line(w, "");
  Line(w, "\t\t" + s);
  Line(w, "");
}
bool Omitted(const World& w, const char* what) {
  // Each word tested here must also be in Parse's list of known words, or --omit refuses it.
  return w.o.omit.count(what) > 0;
}

double Speed(const World& w, int type) {
  // With drive technology 2.0 a Drone makes 20 * 2 * 1 / 1 = 40 a turn, a Cruiser 20 * 2 * 8 / 20
  // = 16 and a Base 0, which is how MakeGroups knows that it cannot fly.
  return 20.0 * w.o.drive * kTypes[type].drive / kTypes[type].mass;
}

int PickType(Random& r) {
  int total = 0;
  for (const ShipType& t : kTypes) total += t.weight;
  // Walks the weights until k falls inside one. For example k = 43 passes the Drone's 40, leaving
  // 3, which is below the Probe's 8, so the result is 1.
  int k = r.Below(total);
  for (int i = 0; i < kTypeCount; ++i) {
    if (k < kTypes[i].weight) return i;
    k -= kTypes[i].weight;
  }
  // Not reached while the weights are positive, since k starts below their sum.
  return 0;
}

// ---- the galaxy ----

void MakeGalaxy(World& w) {
  // Classes are dealt out along a shuffled list of planets: the first ones become own, the next
  // foreign, then uninhabited, and the rest unidentified.
  Options& o = w.o;
  std::set<std::string> used;
  for (int i = 0; i < o.races; ++i) {
    Race r;
    r.name = UniqueName(w, used, 20, o.cyrillic && i % 2 == 1);
    // The first races are the ones at war; a --wars above the number of races puts all of them at
    // war.
    r.war = i < o.wars;
    r.drive = std::round(w.rnd.Real(1.0, 3.5) * 100) / 100;
    w.races.push_back(r);
  }
  // Keeps the planet names drawn below from repeating the player's race.
  used.insert(o.race);

  int n = o.planets;
  int foreign = o.foreign >= 0 ? o.foreign : n / 10;
  int uninhabited = o.uninhabited >= 0 ? o.uninhabited : n / 3;
  // Each class is limited to what the ones before it left, own planets first. The defaults give 10
  // own, 30 foreign, 100 uninhabited and 160 unidentified of 300. With 12 planets and 10 own, one
  // is foreign, one uninhabited and none unidentified.
  int own = std::min(o.own, n);
  foreign = std::min(foreign, n - own);
  // Without other races there is no valid race index for a foreign planet.
  if (o.races == 0) foreign = 0;
  uninhabited = std::min(uninhabited, n - own - foreign);

  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  // A Fisher-Yates shuffle, so that planet numbers say nothing about the class.
  for (int i = n - 1; i > 0; --i) std::swap(order[i], order[w.rnd.Below(i + 1)]);

  double size = o.size;
  double cx = w.rnd.Real(0, size), cy = w.rnd.Real(0, size);
  // Own planets lie within a tenth of the side around one centre, but at least 5 units: 20 each
  // way for side 200. Wrap brings those past an edge back in on the other side.
  double spread = std::max(size / 10.0, 5.0);
  w.planets.resize(n);
  for (int i = 0; i < n; ++i) {
    Planet& p = w.planets[i];
    p.number = i + (o.zero ? 0 : 1);
    // Drawn for own planets too, although the next loop gives those a new place near the centre.
    p.x = w.rnd.Real(0, size);
    p.y = w.rnd.Real(0, size);
    // Rounded to the two decimals that the report prints, so the stored and the printed figure
    // agree.
    p.size = std::round(w.rnd.Real(1, 2000) * 100) / 100;
    p.name = std::to_string(p.number);  // an unnamed planet is called by its number
  }
  // k counts along the shuffled list, while order[k] is the planet's index; the class limits apply
  // to k and the index lists store order[k].
  for (int k = 0; k < n; ++k) {
    Planet& p = w.planets[order[k]];
    if (k < own) {
      p.cls = Class::kOwn;
      p.x = Wrap(cx + w.rnd.Real(-spread, spread), size);
      p.y = Wrap(cy + w.rnd.Real(-spread, spread), size);
      // Names are kept to 10 characters. Planets that get none here, and all uninhabited and
      // unidentified ones, go on being called by their number.
      if (w.rnd.Chance(70)) p.name = UniqueName(w, used, 10, o.cyrillic && k % 3 == 0);
      w.own.push_back(order[k]);
    } else if (k < own + foreign) {
      p.cls = Class::kForeign;
      p.race = w.rnd.Below(o.races);
      if (w.rnd.Chance(50)) p.name = UniqueName(w, used, 10, false);
    } else if (k < own + foreign + uninhabited) {
      p.cls = Class::kUninhabited;
      w.uninhabited.push_back(order[k]);
    } else {
      p.cls = Class::kUnidentified;
      w.unidentified.push_back(order[k]);
    }
  }
  // The tables list planets by number.
  std::sort(w.own.begin(), w.own.end());
  // Sorting indexes is enough, because a planet's number is its index plus a constant. The
  // shuffled order would otherwise show in the tables.
  std::sort(w.uninhabited.begin(), w.uninhabited.end());
  std::sort(w.unidentified.begin(), w.unidentified.end());
}

// The planet where a new group is: mostly own planets, now and then an uninhabited one.
int HomeOf(World& w) {
  // One in ten groups goes to an uninhabited planet if there are both kinds. With no uninhabited
  // planets the chance is not drawn at all.
  if (!w.own.empty() && (w.uninhabited.empty() || w.rnd.Chance(90)))
    return w.own[w.rnd.Below(static_cast<int>(w.own.size()))];
  if (!w.uninhabited.empty())
    return w.uninhabited[w.rnd.Below(static_cast<int>(w.uninhabited.size()))];
  // Planet 0 exists, as --planets accepts no less than 1. It is then a foreign or an unidentified
  // one.
  return 0;
}

// Turns a group in orbit into a flight. Its position and speed must be set before the call,
// because the distance depends on both.
void Launch(World& w, Group& g, int dest, bool soon) {
  const Planet& from = w.planets[g.at];
  const Planet& to = w.planets[dest];
  g.dest = dest;
  g.state = "In_Space";
  double full = WrapDistance(from.x, from.y, to.x, to.y, w.o.size);
  // The distance still to go: between a twentieth of the way and all of it.
  g.dist = std::round(full * w.rnd.Real(0.05, 1.0) * 100) / 100;
  // Replaces that distance with 0.1 to 8.5 turns of flight, so the arrival is near whatever the
  // planets' positions: at speed 40 it is 4 to 340. A group that cannot move keeps the first
  // figure.
  if (soon && g.speed > 0) g.dist = std::round(g.speed * w.rnd.Real(0.1, 8.5) * 100) / 100;
}

void MakeGroups(World& w) {
  Options& o = w.o;
  int no = 0;
  for (int i = 0; i < o.groups; ++i) {
    Group g;
    // Numbers rise by 1, now and then by up to 3, which leaves gaps as if groups had been lost.
    // They must keep rising: OrderText takes the last group's number as the highest.
    no += 1 + (w.rnd.Chance(10) ? w.rnd.Below(3) : 0);
    g.no = no;
    g.type = PickType(w.rnd);
    int roll = w.rnd.Below(100);
    // About 65 in 100 groups are single ships, 15 have 2 to 5 and 20 have 6 to 60.
    g.ships = roll < 65 ? 1 : roll < 80 ? w.rnd.Between(2, 5) : w.rnd.Between(6, 60);
    // Overrides the count only after it has been drawn, so --ships changes no other part of the
    // report.
    if (o.ships > 0) g.ships = o.ships;
    g.at = HomeOf(w);
    g.speed = std::round(Speed(w, g.type) * 100) / 100;
    // Launch replaces this state if the group is later sent off.
    if (w.rnd.Chance(2)) g.state = "Upgrade";
    w.groups.push_back(g);
  }
  // Flights: groups that can move leave their planet, most of them for unidentified planets.
  int flights = std::min(o.flights, o.groups);
  // Indexes of the groups with a speed above zero. Shuffling them spreads the flights over the
  // whole table instead of its top rows.
  std::vector<int> movers;
  for (int i = 0; i < static_cast<int>(w.groups.size()); ++i)
    if (w.groups[i].speed > 0) movers.push_back(i);
  for (int i = static_cast<int>(movers.size()) - 1; i > 0; --i)
    std::swap(movers[i], movers[w.rnd.Below(i + 1)]);
  // Fewer groups may be able to move than --flights asks for; the report then has fewer flights.
  for (int k = 0; k < flights && k < static_cast<int>(movers.size()); ++k) {
    Group& g = w.groups[movers[k]];
    int dest;
    // The other 40 percent pick from the whole galaxy, which can hit an unidentified planet as
    // well.
    if (!w.unidentified.empty() && w.rnd.Chance(60))
      dest = w.unidentified[w.rnd.Below(static_cast<int>(w.unidentified.size()))];
    else
      dest = w.rnd.Below(static_cast<int>(w.planets.size()));
    // A flight back to its own starting planet is moved on to the next index, and from the last
    // planet to the first.
    if (dest == g.at) dest = (dest + 1) % static_cast<int>(w.planets.size());
    Launch(w, g, dest, w.rnd.Chance(70));
  }
  if (o.cover) {
    // One more drone for each unidentified planet, arriving within nine turns.
    for (int u : w.unidentified) {
      Group g;
      // Goes on from the highest number so far, so these groups also keep the rising order.
      g.no = ++no;
      g.type = 0;
      g.at = HomeOf(w);
      g.speed = std::round(Speed(w, 0) * 100) / 100;
      // Possible only when HomeOf falls back to planet 0 and that planet is the target. The number
      // is used up all the same and leaves a gap.
      if (g.at == u) continue;
      Launch(w, g, u, true);
      w.groups.push_back(g);
    }
  }
  if (o.bad_destination) {
    for (Group& g : w.groups) {
      // Only the first flight is changed. Its dest keeps the real index, so the group still counts
      // as flying and just the printed name is wrong; without flights the option has no effect.
      if (g.dest >= 0) {
        g.dest_text = "Nowhere";
        break;
      }
    }
  }
}

// ---- the report ----

std::string Coord(double v) {
  return Fmt("%.2f", v);
}

void WriteHeader(World& w) {
  Options& o = w.o;
  Line(w, "");
  Title(w, "Production Status");
  Line(w, Fmt("  %d planets produce in this galaxy.", o.planets));
  Title(w, "Real Name");
  Line(w, "  Your real name is none.");
  Line(w, "");
  Line(w, "End of the Bulletins");
  Line(w, "");
  if (!Omitted(w, "header")) {
    std::string h = o.header;
    // A header given with --header wins over both dialects. With the defaults, "plus" gives
    // "Veltari Report for Galaxy PLUS Bench Turn 12" and "35" gives "Galaxy Game Bench Turn 12
    // Report for Veltari".
    if (h.empty()) {
      if (o.variant == "35")
        h = "Galaxy Game " + o.game + " Turn " + std::to_string(o.turn) + " Report for " + o.race;
      else
        h = o.race + " Report for Galaxy PLUS " + o.game + " Turn " + std::to_string(o.turn);
    }
    Line(w, "         " + h);
  }
  Line(w, "                Galaxy PLUS version 1.0");
  Line(w, "");
  // The player is counted too, hence one more than the other races.
  if (!Omitted(w, "size"))
    Line(w,
         Fmt("                Size: %d  Planets: %d  Players: %d", o.size, o.planets, o.races + 1));
  Line(w, "");
  Line(w, "");
  Line(w, "GLOBAL Messages");
  Line(w, "");
  Line(w, "-message starts-");
  Line(w, Cp866("Привет всем расам галактики! Торгуем, не воюем."));
  Line(w, Cp866("Ждём послов на планетах нашего сектора."));
  Line(w, "-message ends-");
}

void WriteStatus(World& w) {
  Options& o = w.o;
  if (!Omitted(w, "vote")) {
    Line(w, "");
    Line(w, "\t\tYour vote:");
    Line(w, o.race);
  }
  // Leaves before the draws below, so omitting this table also changes the random figures in the
  // planet tables after it. Planets and groups are already made and stay the same.
  if (Omitted(w, "status")) return;
  Title(w, "Status of Players");
  Line(w, "N           D    W    S    C     P       I     #   R   ");
  // Each figure is drawn in a statement of its own, so that every compiler draws them in the
  // same order; right to left along the row, the order the reports were first made in.
  const double industry = w.rnd.Real(100, 9000);
  const double population = w.rnd.Real(100, 9000);
  Line(w, Fmt("%-9s %.2f 1.00 1.00 1.00 %.2f %.2f %d -     ", o.race.c_str(), o.drive, population,
              industry, static_cast<int>(w.own.size())));
  for (const Race& r : w.races) {
    // Made up, and not the number of planets the race has in this galaxy; the player's own row
    // above shows the real count.
    const int planets = w.rnd.Between(1, 40);
    const double race_industry = w.rnd.Real(100, 9000);
    const double race_population = w.rnd.Real(100, 9000);
    const double weapons = w.rnd.Real(1, 3);
    Line(w, Fmt("%-9s %.2f %.2f 1.00 1.00 %.2f %.2f %d %-5s ", r.name.c_str(), r.drive, weapons,
                race_population, race_industry, planets, r.war ? "War" : "Peace"));
  }
}

void WriteShipTypes(World& w) {
  // Lists the whole fleet, including types that no group uses.
  Title(w, "Your Ship Types");
  Line(w, "N           D  A   W    S    C    M   ");
  for (const ShipType& t : kTypes)
    Line(w, Fmt("%-9s %5.2f 0 0.00 0.00 0.00 %5.2f ", t.name, t.drive, t.mass));
}

void WriteBattle(World& w) {
  // The battle is placed at the unidentified planet with the lowest number, so it needs at least
  // one such planet.
  if (!w.o.battle || w.unidentified.empty()) return;
  Title(w, "Battle at (#" + std::to_string(w.planets[w.unidentified[0]].number) + ") " +
               w.planets[w.unidentified[0]].name);
  // The same title as the player's real table, which WriteGroups writes further down, but with
  // other columns. A reader of the report has to tell the two apart.
  Title(w, "Your Groups");
  Line(w, "#   T     D    W    S    C  T   Q  L ");
  Line(w, "1 Drone 1.00 0.00 0.00 0.00 - 0.00 0 In_Battle ");
  Title(w, "Battle Protocol");
  Line(w, "Somebody fires on " + w.o.race + " Drone : Destroyed");
}

std::string InhabitedRow(World& w, const Planet& p) {
  // Drawn one by one, right to left along the row (see WriteStatus).
  const double l = w.rnd.Real(1, 1000);
  const double materials = w.rnd.Real(0, 20);
  const double resources = w.rnd.Real(0.1, 10);
  // Industry and population are drawn up to the planet's size, so neither exceeds it.
  const double industry = w.rnd.Real(0, p.size);
  const double population = w.rnd.Real(0, p.size);
  return Fmt("%3d %s %s %-9s %7.2f %7.2f %7.2f %5.2f %-9s %5.2f %5.2f %5.2f %7.2f ", p.number,
             Coord(p.x).c_str(), Coord(p.y).c_str(), p.name.c_str(), p.size, population, industry,
             resources, "Drone", 0.0, materials, 0.0, l);
}

void WritePlanets(World& w) {
  const char* kInhabitedHeader =
      "#     X     Y       N        S       P       I      R       P       $    M     C      L    ";
  if (!Omitted(w, "own")) {
    Title(w, "Your Planets");
    Line(w, kInhabitedHeader);
    for (int i : w.own) Line(w, InhabitedRow(w, w.planets[i]));
  }
  // Written even when the own planets are omitted, with rows for the first three of them at most.
  Title(w, "Ships In Production");
  Line(w, "#      N         S        C     P      L    ");
  for (std::size_t k = 0; k < w.own.size() && k < 3; ++k)
    Line(w, Fmt("%2d %-9s Drone     12.17  7.14    2.77 ", w.planets[w.own[k]].number,
                w.planets[w.own[k]].name.c_str()));
  for (int r = 0; r < static_cast<int>(w.races.size()); ++r) {
    bool any = false;
    // Looks for a planet of the race first, so that a race without any gets no empty table.
    for (const Planet& p : w.planets) any = any || (p.cls == Class::kForeign && p.race == r);
    if (!any) continue;
    Title(w, w.races[r].name + " Planets");
    Line(w, kInhabitedHeader);
    for (const Planet& p : w.planets)
      if (p.cls == Class::kForeign && p.race == r) Line(w, InhabitedRow(w, p));
  }
  if (!Omitted(w, "unidentified")) {
    Title(w, "Unidentified Planets");
    Line(w, "#      X      Y   ");
    for (int i : w.unidentified)
      Line(w, Fmt("%3d %6s %6s ", w.planets[i].number, Coord(w.planets[i].x).c_str(),
                  Coord(w.planets[i].y).c_str()));
  }
  Title(w, "Uninhabited Planets");
  Line(w, "#      X      Y    N     S     R    $    M  ");
  for (int i : w.uninhabited) {
    const Planet& p = w.planets[i];
    // Three in ten show a size and resources, the others zeros. One draw at most stands among the
    // arguments of the call, so the order in which a compiler evaluates them does not matter.
    if (w.rnd.Chance(30))
      Line(w, Fmt("%3d %6s %6s %-4s %7.2f %4.2f 0.00 0.00 ", p.number, Coord(p.x).c_str(),
                  Coord(p.y).c_str(), p.name.c_str(), p.size, w.rnd.Real(0.1, 10)));
    else
      Line(w, Fmt("%3d %6s %6s %-4s 0      0    0    0    ", p.number, Coord(p.x).c_str(),
                  Coord(p.y).c_str(), p.name.c_str()));
  }
}

// How a planet is named in a group row: by name, or "#" and its number where the player
// cannot see it.
std::string PlanetRef(const World& w, int i) {
  const Planet& p = w.planets[i];
  // An unidentified planet 17 becomes "#17", while an unnamed planet of another class is plain
  // "17", since its number is its name.
  return p.cls == Class::kUnidentified ? "#" + std::to_string(p.number) : p.name;
}

void WriteGroups(World& w) {
  if (Omitted(w, "groups")) return;
  Title(w, "Your Groups");
  if (!Omitted(w, "groups-header"))
    Line(w,
         "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L    "
         " S    ");
  for (const Group& g : w.groups) {
    const ShipType& t = kTypes[g.type];
    std::string where, from = "-", range = "-";
    // In flight the columns D, F and R hold the destination, the origin and the distance left. In
    // orbit D holds the planet where the group is, and the other two a dash.
    if (g.dest >= 0) {
      where = g.dest_text.empty() ? PlanetRef(w, g.dest) : g.dest_text;
      from = PlanetRef(w, g.at);
      range = Fmt("%.2f", g.dist);
    } else {
      where = PlanetRef(w, g.at);
    }
    Line(w, Fmt("%3d %2d %-9s %4.2f 0.00 0.00 0.00 -   0.00 %-9s %-9s %5s %6.2f %5.2f - %s ", g.no,
                g.ships, t.name, t.drive, where.c_str(), from.c_str(), range.c_str(), g.speed,
                t.mass, g.state.c_str()));
  }
  // Other races' groups that the player sees: another table with the same words.
  if (w.o.foreign_groups > 0 && !w.races.empty()) {
    // Rows are shared out evenly, at least one to a race: 3 rows among 5 races give one each to
    // the first three, and the loop then stops.
    int per = std::max(1, w.o.foreign_groups / static_cast<int>(w.races.size()));
    int left = w.o.foreign_groups;
    for (const Race& r : w.races) {
      if (left <= 0) break;
      Title(w, r.name + " Groups");
      Line(w, "#   T    D    W    S    C  T   Q      D       P     M  ");
      for (int k = 0; k < per && left > 0; ++k, --left) {
        const Planet& p = w.planets[w.rnd.Below(static_cast<int>(w.planets.size()))];
        Line(w, Fmt("%3d %-5s 1.00 0.00 0.00 0.00 - 0.00 %-9s %6.2f %5.2f ", k + 1, "Eye",
                    p.name.c_str(), 20.0, 1.0));
      }
    }
  }
}

// ---- the existing order ----

std::string OrderText(World& w) {
  Options& o = w.o;
  std::string out;
  auto add = [&](const std::string& s) { out += s + w.eol; };
  // With the defaults this becomes "#order Bench Veltaripw turn 12", with no blank before "pw", or
  // "#galaxy Bench Veltari pw 12" in the other dialect.
  std::string header = o.order_header;
  if (header.empty() && o.variant == "35")
    header = "#galaxy " + o.game + " " + o.race + " pw " + std::to_string(o.turn);
  else if (header.empty())
    header = "#order " + o.game + " " + o.race + "pw turn " + std::to_string(o.turn);
  add(header);
  // Never more than the order has lines; half of them when --sends is not given, so 10 of 20.
  int sends = o.sends >= 0 ? std::min(o.sends, o.order_lines) : o.order_lines / 2;
  int max_no = w.groups.empty() ? 0 : w.groups.back().no;
  // The order addresses groups that are in orbit and able to move. Flights and bases are left out.
  std::vector<int> in_orbit;
  for (int i = 0; i < static_cast<int>(w.groups.size()); ++i)
    if (w.groups[i].dest < 0 && w.groups[i].speed > 0) in_orbit.push_back(i);
  auto group_no = [&](std::string& alias) {
    alias.clear();
    // With no such group the number 1 is used, and nothing is drawn.
    if (in_orbit.empty()) return 1;
    if (w.rnd.Chance(4)) {
      // In 4 of 100 cases the command names the group by this word in either case of letters. The
      // caller then writes the word and ignores the number returned.
      alias = w.rnd.Chance(50) ? "MAX" : "max";
      return max_no;
    }
    return w.groups[in_orbit[w.rnd.Below(static_cast<int>(in_orbit.size()))]].no;
  };
  // Mixes the S commands among the others in a fixed order.
  std::vector<bool> is_send(o.order_lines, false);
  // Marks the first lines and then shuffles the marks, so the number of S commands is exact and
  // only their places are random.
  for (int i = 0; i < sends; ++i) is_send[i] = true;
  for (int i = o.order_lines - 1; i > 0; --i) {
    int j = w.rnd.Below(i + 1);
    // The elements of a vector<bool> are proxies for single bits. The type must be bool here: with
    // auto, t would follow is_send[i] and the swap would lose a value.
    bool t = is_send[i];
    is_send[i] = is_send[j];
    is_send[j] = t;
  }
  for (int i = 0; i < o.order_lines; ++i) {
    std::string alias;
    // Drawn for each line, even where the command turns out to need no group.
    int g = group_no(alias);
    std::string gs = alias.empty() ? std::to_string(g) : alias;
    if (is_send[i]) {
      std::string dest;
      // Four in five go to unidentified planets when there are any. The others take an own
      // planet's name, or "#1" if the player has none.
      int roll = w.rnd.Below(100);
      if (!w.unidentified.empty() && roll < 80)
        dest = "#" +
               std::to_string(
                   w.planets[w.unidentified[w.rnd.Below(static_cast<int>(w.unidentified.size()))]]
                       .number);
      else if (!w.own.empty())
        dest = w.planets[w.own[w.rnd.Below(static_cast<int>(w.own.size()))]].name;
      else
        dest = "#1";
      // Left out in about 15 of 100 commands. It is not compared with the number of ships in the
      // group.
      std::string count = w.rnd.Chance(85) ? " " + std::to_string(w.rnd.Between(1, 3)) : "";
      add(std::string(w.rnd.Chance(50) ? "s" : "S") + " " + gs + " " + dest + count);
      continue;
    }
    // Six kinds of line with equal chances, the last being a comment in CP866 that carries the
    // line's index.
    switch (w.rnd.Below(6)) {
      case 0:
        add("G " + gs + " Scouts " + std::to_string(w.rnd.Between(0, 3)));
        break;
      case 1:
        add("x " + gs + " Cargo " + std::to_string(w.rnd.Between(1, 4)));
        break;
      case 2:
        add("K " + gs + " " + std::to_string(w.rnd.Between(0, 2)));
        break;
      case 3:
        add(w.own.empty()
                ? "p #1 Drive"
                : "p " + w.planets[w.own[w.rnd.Below(static_cast<int>(w.own.size()))]].name +
                      " Drone");
        break;
      case 4:
        add("l " + gs + " COL 2");
        break;
      default:
        add("; " + Cp866("заметка для себя") + " " + std::to_string(i));
        break;
    }
  }
  if (o.order_end) add("#end");
  return out;
}

// ---- command line ----

void Usage(FILE* to) {
  // Goes to standard output for --help but to standard error after a mistake, which keeps it out
  // of a redirected report.
  std::fputs(
      "Usage: veltamir_genreport [options]\n"
      "Writes a made-up Galaxy Plus report in CP866; the same options give the same bytes.\n"
      "  --out FILE            the report (default: standard output)\n"
      "  --order FILE          also write an existing order for it\n"
      "  --seed N              (1)\n"
      "  --game NAME --race NAME --turn N   the header (Bench, Veltari, 12); UTF-8 names\n"
      "                        are written in CP866\n"
      "  --size N              side of the galaxy (200)\n"
      "  --planets N           planets in the galaxy (300)\n"
      "  --own N               own planets (10)\n"
      "  --races N --wars N    other races, the first N of them at war (5, 2)\n"
      "  --foreign N           planets of other races (a tenth of the planets)\n"
      "  --uninhabited N       uninhabited planets (a third); the rest are unidentified\n"
      "  --drive D             own drive technology; reach is 40 D (2.0)\n"
      "  --groups N            own groups (60)\n"
      "  --flights N           of them in flight (15), most to unidentified planets\n"
      "  --ships N             ships in every own group (1 to 60 at random)\n"
      "  --foreign-groups N    rows of other races' groups tables (0)\n"
      "  --zero                number the planets from 0\n"
      "  --cyrillic            some race and planet names in Cyrillic\n"
      "  --crlf                end lines in CR LF (default LF)\n"
      "  --no-battle           no battle section before the own planets\n"
      "  --cover               one more drone flying to every unidentified planet\n"
      "  --bad-destination     one flight to a planet name that does not exist\n"
      "  --variant plus|35     the header's dialect (plus)\n"
      "  --header TEXT         the header line itself\n"
      "  --omit WHAT           leave out: header, vote, size, status, own, unidentified,\n"
      "                        groups, groups-header (may be repeated)\n"
      "  --order-lines N       command lines of the order (20)\n"
      "  --sends N             of them S commands (half)\n"
      "  --order-header TEXT   the order's header line (#order GAME RACEpw turn TURN, or\n"
      "                        #galaxy GAME RACE pw TURN with --variant 35)\n"
      "  --no-order-end        no #end line\n",
      to);
}

bool Number(const char* s, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(s, &end, 10);
  // The whole text must be a number: "" fails the first test and "12x" the second. A number too
  // large for a long comes back as the largest long, which the limits then refuse.
  return end != s && *end == '\0' && v >= lo && v <= hi;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like, so in "--out --order" the second word
    // becomes the file name. Fails when no argument is left.
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    auto integer = [&](int& target, long lo, long hi) {
      const char* v;
      long n;
      // The target is written only after all checks, so a refused value leaves the default in
      // place.
      if (!value(v) || !Number(v, lo, hi, n)) return false;
      target = static_cast<int>(n);
      return true;
    };
    const char* v = nullptr;
    bool ok = true;
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (a == "--out") {
      // The comma expression stores the value and yields true. It runs only when value()
      // succeeded, so a missing argument gives false and changes nothing.
      ok = value(v) && (o.out = v, true);
    } else if (a == "--order") {
      ok = value(v) && (o.order = v, true);
    } else if (a == "--seed") {
      ok = value(v) && (o.seed = std::strtoull(v, nullptr, 10), true);
    } else if (a == "--game") {
      ok = value(v) && (o.game = Cp866(v), true);
    } else if (a == "--race") {
      ok = value(v) && (o.race = Cp866(v), true);
    } else if (a == "--turn") {
      ok = integer(o.turn, 0, 65535);
    } else if (a == "--size") {
      ok = integer(o.size, 1, 32767);
    } else if (a == "--planets") {
      // The lower limit of 1 matters: MakeGroups divides by the number of planets, and HomeOf may
      // fall back to planet 0.
      ok = integer(o.planets, 1, 32000);
    } else if (a == "--own") {
      ok = integer(o.own, 0, 32000);
    } else if (a == "--races") {
      ok = integer(o.races, 0, 1000);
    } else if (a == "--wars") {
      ok = integer(o.wars, 0, 1000);
    } else if (a == "--foreign") {
      ok = integer(o.foreign, 0, 32000);
    } else if (a == "--uninhabited") {
      ok = integer(o.uninhabited, 0, 32000);
    } else if (a == "--drive") {
      ok = value(v) && (o.drive = std::strtod(v, nullptr), true);
    } else if (a == "--groups") {
      ok = integer(o.groups, 0, 60000);
    } else if (a == "--flights") {
      ok = integer(o.flights, 0, 60000);
    } else if (a == "--ships") {
      // Starts at 1 because 0 in Options means that the counts are random.
      ok = integer(o.ships, 1, 30000);
    } else if (a == "--foreign-groups") {
      ok = integer(o.foreign_groups, 0, 1000000);
    } else if (a == "--zero") {
      o.zero = true;
    } else if (a == "--cyrillic") {
      o.cyrillic = true;
    } else if (a == "--crlf") {
      o.crlf = true;
    } else if (a == "--no-battle") {
      o.battle = false;
    } else if (a == "--cover") {
      o.cover = true;
    } else if (a == "--bad-destination") {
      o.bad_destination = true;
    } else if (a == "--variant") {
      ok = value(v) && (o.variant = v, o.variant == "plus" || o.variant == "35");
    } else if (a == "--header") {
      ok = value(v) && (o.header = Cp866(v), true);
    } else if (a == "--omit") {
      static const std::set<std::string> kKnown = {
          "header", "vote", "size", "status", "own", "unidentified", "groups", "groups-header"};
      ok = value(v) && kKnown.count(v) && (o.omit.insert(v), true);
    } else if (a == "--order-lines") {
      ok = integer(o.order_lines, 0, 1000000);
    } else if (a == "--sends") {
      ok = integer(o.sends, 0, 1000000);
    } else if (a == "--order-header") {
      ok = value(v) && (o.order_header = Cp866(v), true);
    } else if (a == "--no-order-end") {
      o.order_end = false;
    } else {
      ok = false;
    }
    // Parsing stops at the first mistake, before any file is created.
    if (!ok) {
      std::fprintf(stderr, "veltamir_genreport: bad option or value: %s\n", a.c_str());
      Usage(stderr);
      return false;
    }
  }
  return true;
}

bool Save(const std::string& file, const std::string& bytes) {
  // An empty name means standard output. Binary mode keeps the line ends and the CP866 bytes
  // unchanged.
  FILE* f = file.empty() ? stdout : std::fopen(file.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "veltamir_genreport: cannot create %s: %s\n", file.c_str(),
                 std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to be written only at this point, so its result counts too. It stands
  // before "&& ok" so that the file is closed even after a failed write; standard output is only
  // flushed.
  ok = (f == stdout ? std::fflush(f) == 0 : std::fclose(f) == 0) && ok;
  if (!ok) std::fprintf(stderr, "veltamir_genreport: cannot write %s\n", file.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  ConsoleSetup console_setup;
  // Parse reads the arguments from here and not from argv, since the names it converts to CP866
  // are expected in UTF-8.
  Utf8CommandLine utf8(argc, argv);
  World w;
  if (!Parse(utf8.Argc(), utf8.Argv(), w.o)) return 2;
  // The seed and the line end come from the options, so both are set after Parse and before the
  // first draw and the first line.
  w.rnd.state = w.o.seed;
  w.eol = w.o.crlf ? "\r\n" : "\n";
  // The groups need the planets, and the writers need both. The writers' order is the order of the
  // sections in the report and also that of their draws.
  MakeGalaxy(w);
  MakeGroups(w);
  WriteHeader(w);
  WriteStatus(w);
  WriteShipTypes(w);
  WriteBattle(w);
  WritePlanets(w);
  WriteGroups(w);
  Line(w, "");
  // Built after the report, so asking for an order does not change the report's bytes. The exit
  // status is 1 when a file cannot be written and 2 for a bad command line.
  std::string order = w.o.order.empty() ? std::string() : OrderText(w);
  if (!Save(w.o.out, w.text)) return 1;
  if (!w.o.order.empty() && !Save(w.o.order, order)) return 1;
  return 0;
}
