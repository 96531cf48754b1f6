#pragma once
#include <cstdint>
#include <string>

#include "app/program.h"

void CheckOrder(Program& p);    // phase 2
void OrderTraffic(Program& p);  // phase 10
std::int16_t ShipsLeft(Program& p, long group_no, long ships);
