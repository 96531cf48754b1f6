#pragma once
#include <cstdint>

#include "run/program.h"

std::uint8_t WaitCommand(Program& p);
std::uint8_t ClickToCommand(Program& p, int x, int y);
// Waits for a key (both codes of an extended key) or a press of a button; the press is not
// waited out.
void WaitKeyOrClick(Services& io);
