#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "run/program.h"

void ReadGalaxySize(Program& p);     // phase 5
void ReadPlayersStatus(Program& p);  // phase 6
void RegisterPlanets(Program& p);    // phase 7
void MovePlanetZero(Program& p);     // phase 12
// Planet look-ups. A field names a planet by "#" and its number, or by its name (the first 10
// characters; two planets alike in those resolve to the lower number). Each caller has its
// own range and its own failure, and they differ on purpose, as players' files rely on them:
// - PlanetNames::PlanetNumber (order commands, group locations in the order check): any "#"
//   number, the caller checks it against the table; names in 1 .. PlanetCount + 1;
//   ErrorExit 0. PlanetNames::Find is the same name search, -1 for callers with their own
//   message.
// - groups.cpp, FlightDestination (the report's flights): as PlanetNames::PlanetNumber, but
//   ErrorExit 101.
// - candidates.cpp, CandidatePlanet (a candidate's location): "#" 0 .. PlanetCount and names
//   in 1 .. PlanetCount, as the candidate walk reads planets; ErrorExit 0.
// - session/source_groups.cpp, LocationPlanet (a chosen group's location): "#" 0 ..
//   PlanetCount + 1 checked against the table, names in 1 .. PlanetCount + 1; ErrorExit 0.
// - galaxyng_order.cpp, RowPlanet (a group's location in GalaxyNG's cargo and fleet
//   reckoning): any "#" number, names as PlanetNames::Find; -1, and the caller leaves the
//   group out of that reckoning.

// The planet names of PlanetTable, gathered once so that each look-up of a scan of many rows
// costs a hash instead of a walk over the planets. Use it only while the names in PlanetTable
// do not change.
class PlanetNames {
 public:
  explicit PlanetNames(Program& p);
  // The first entry among 1 .. PlanetCount + 1 whose name equals the first 10 characters of
  // NAME, or -1 when none does (for callers with their own message).
  std::int32_t Find(std::string_view name) const;
  // "#" and a number, or a name as Find searches it (ErrorExit 0 when none matches).
  std::int32_t PlanetNumber(std::string_view text) const;

 private:
  // Open addressing: each slot holds the lowest planet number of its name, 0 when empty;
  // the names themselves stay in the table.
  const std::vector<PlanetRecord>& table_;
  std::vector<std::int32_t> slots_;
};
