#pragma once
#include <cstdint>
#include <string>

#include "run/program.h"

void CheckOrder(Program& p);    // phase 2
void OrderTraffic(Program& p);  // phase 10
// SHIPS less what the order's commands (before its end line) commit of group GROUP_NO, from
// 0 to 32767; answered from an index of the order taken once.
std::int16_t ShipsLeft(Program& p, long group_no, long ships);
// The group's speed once the order's commands are done: a GalaxyNG order's cargo changes
// it; otherwise ROW_SPEED.
double GroupSpeedAfterOrder(Program& p, long group_no, double row_speed);
