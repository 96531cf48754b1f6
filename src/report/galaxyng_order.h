#pragma once
// What a GalaxyNG order does to the groups it names, as that server carries it out: which
// ships are left at their planet for drones, and the speed of a group whose cargo the
// order changes. Read once per order and report; every question leaves both files where
// they were.
#include <cstdint>
#include <string_view>

#include "run/program.h"

// SHIPS of group GROUP_NO less what the order takes of them, 0 to 32767.
std::int16_t NgShipsLeft(Program& p, long group_no, long ships);
// The group's speed once the order's loads and unloads are done; ROW_SPEED when the order
// leaves its cargo alone.
double NgGroupSpeed(Program& p, long group_no, double row_speed);
// A send of a fleet by the order: the planet its groups stand at and the speed of its
// slowest group. False when no group of the report is in that fleet.
bool NgFleetStart(Program& p, std::string_view fleet, long& planet, double& speed);
