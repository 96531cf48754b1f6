#pragma once
#include <cstdint>
#include <string>

#include "app/program.h"

void MarkDue(Program& p, long planet, long turns);
void FlightScan(Program& p);      // phase 8
void FindMaxGroupNo(Program& p);  // phase 9
// Locates the groups table after the own planets: FindLineAfter "YourPlanets",
// "YourGroups" (ErrorExit 4), then FindLinePrefix "G#TDW" (ErrorExit 0).
void LocateGroupTable(Program& p);
std::string GroupLine(Program& p, long group_no);
