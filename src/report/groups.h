#pragma once
#include <cstdint>
#include <string_view>

#include "run/program.h"

void MarkDue(Program& p, long planet, long turns);
void FlightScan(Program& p);      // phase 8
void FindMaxGroupNo(Program& p);  // phase 9
// Phase 11, after the order's traffic: ErrorExit 7 when nothing is left unvisited.
void CheckUnvisitedLeft(Program& p);
// Locates the groups table after the own planets: FindLineAfter "YourPlanets",
// "YourGroups" (ErrorExit 4), then FindLinePrefix "G#TDW" (ErrorExit 0).
void LocateGroupTable(Program& p);
// The row of that group (the table's last row when no row has that number). Served from an
// index built once; the report stands where re-reading the table would leave it. The row is
// a view into the report.
std::string_view GroupLine(Program& p, long group_no);
