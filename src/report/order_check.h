#pragma once
#include <cstdint>
#include <string>

#include "run/program.h"

void CheckOrder(Program& p);    // phase 2
void OrderTraffic(Program& p);  // phase 10
// SHIPS less what the order's commands (before its end line) commit of group GROUP_NO, from
// 0 to 32767; answered from an index of the order taken once.
std::int16_t ShipsLeft(Program& p, long group_no, long ships);
