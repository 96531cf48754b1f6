#pragma once
// Small galaxies filled straight into the Program, for tests that need planets but no report.
#include <cstdint>
#include <string>

#include "run/program.h"

// A square galaxy of side SIZE drawn at 450 / SIZE pixels per unit with no view shift, the
// planet table as large as the program makes it for a small game, and PLANET_COUNT planets
// counted (their entries empty until put).
inline void SmallGalaxy(Program& p, int size, int planet_count = 0) {
  Galaxy& g = p.galaxy;
  g.GalaxySize = static_cast<std::int16_t>(size);
  g.PlanetCount = static_cast<std::int16_t>(planet_count);
  g.MapScale = 450.0 / size;
  g.MapShiftX = g.MapShiftY = 0;
  g.PlanetTable.assign(2101, PlanetRecord{});
}

// Sets the entry of planet NUMBER.
inline void PutPlanet(Program& p, int number, double x, double y, int kind,
                      const std::string& name = "") {
  p.galaxy.PlanetTable[number] = PlanetRecord{x, y, static_cast<std::uint8_t>(kind), name};
}

// Counts one more planet and puts it under the new count; returns its number.
inline int AddPlanet(Program& p, double x, double y, int kind) {
  const int n = ++p.galaxy.PlanetCount;
  PutPlanet(p, n, x, y, kind);
  return n;
}
