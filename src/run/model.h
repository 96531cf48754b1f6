#pragma once
// The picture of the galaxy built from the report, and the records of ship groups.
#include <cstdint>
#include <string>
#include <vector>

enum class ReportKind { kNone, kGalaxyPlus, kGalaxy35 };

// PlanetKind: map colour times ten plus a detail digit.
constexpr int kKindUninhabited = 20;  // 20..22 by size tier
constexpr int kKindForeign = 30;      // 30..32
constexpr int kKindFar = 40;          // unidentified, out of reach
constexpr int kKindDue = 70;          // 71..79: something arrives in kind - 70 turns
constexpr int kKindUnvisited = 80;    // unidentified, in reach, nothing flying to it
constexpr int kKindEnemy = 120;       // 120..122
constexpr int kKindOwn = 150;         // 150..152

struct PlanetRecord {
  double X = 0.0;
  double Y = 0.0;
  std::uint8_t PlanetKind = 0;  // 0: no planet
  std::string Name;             // at most 10 characters
};

struct GroupRecord {
  double X = 0.0;  // position of the group's planet
  double Y = 0.0;
  double Speed = 0.0;
  double Mass = 0.0;
  std::uint16_t GroupNo = 0;
  std::uint16_t PlanetNo = 0;
  std::uint16_t Ships = 0;
  std::string TypeName;  // at most 10 characters
};

// How a distance and a speed become turns of flight: Galaxy Plus counts the whole turns of
// flight plus one; GalaxyNG's server has a group in orbit once less than 0.01 of its way is
// left, on distances kept to 6 significant digits.
enum class ArrivalRule { kWholeTurnsPlusOne, kWithinAHundredth };
constexpr double kArrivalSlack = 0.01;  // what GalaxyNG's group may have left in orbit

struct Galaxy {
  std::int16_t GalaxySize = 0;
  std::int16_t PlanetCount = 0;
  double MapScale = 0.0;
  double MapShiftX = 0.0;
  double MapShiftY = 0.0;
  double ReachRadius = 0.0;  // 0: no limit (always so in a GalaxyNG game)
  ArrivalRule Arrival = ArrivalRule::kWholeTurnsPlusOne;
  // The edges wrap around, so distances are measured across them; a GalaxyNG game that is
  // not "spherical" has a flat square.
  bool Wraps = true;
  // Indexed by planet number, 0 .. max(2100, PlanetCount + 1); sized by ReadGalaxySize.
  std::vector<PlanetRecord> PlanetTable;
  std::vector<std::string> EnemyRaces;  // names cut to 20 characters, table order
  std::vector<int> OwnList;             // own planet numbers in report order
  bool PlanetZeroMoved = false;

  // The entry of planet number P, or nullptr for a number outside the table.
  PlanetRecord* Planet(long p) {
    return p >= 0 && p < static_cast<long>(PlanetTable.size()) ? &PlanetTable[p] : nullptr;
  }
};

// The farthest a group of SPEED gets in TURNS by the galaxy's rule, the radius of its reach
// on the map (by Galaxy Plus's rule the bound itself is just out of reach).
inline double ReachDistance(const Galaxy& g, double speed, int turns) {
  if (g.Arrival == ArrivalRule::kWholeTurnsPlusOne) return speed * turns;
  return speed * turns + kArrivalSlack;
}

struct Traffic {
  std::int16_t VisitCount[5] = {0, 0, 0, 0, 0};  // [1..4] used
  std::int16_t UnvisitedCount = 0;
  std::uint16_t MaxGroupNo = 0;
};
