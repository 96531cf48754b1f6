#include "report/galaxy.h"

void ReadGalaxySize(Program&) {}
void ReadPlayersStatus(Program&) {}
void RegisterPlanets(Program&) {}
void MovePlanetZero(Program&) {}
std::int32_t PlanetNumber(Program&, const std::string&) {
  return 0;
}
