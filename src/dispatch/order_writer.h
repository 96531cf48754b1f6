#pragma once
#include <cstdint>

#include "run/program.h"

void OpenOutput(Program& p);
void WriteHeading(Program& p, int turns, bool several);
void WriteSendCommand(Program& p, std::uint16_t group_no, int planet);
[[noreturn]] void FinishOutput(Program& p);
// Closes the order writer's files, as the exits need it; erases TempOrderFile when
// ERASE_TEMP is set. Never throws.
void CloseOrderFiles(Program& p, bool erase_temp);
