/*
 * Declares the waits for player input that the interactive screens use.
 */
#pragma once
#include <cstdint>

#include "run/program.h"

std::uint8_t WaitCommand(Program& p);
std::uint8_t ClickToCommand(Program& p, int x, int y);
void WaitKeyOrClick(Program& p);
