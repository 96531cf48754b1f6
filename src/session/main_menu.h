#pragma once
#include "app/program.h"

[[noreturn]] void RunMainMenu(Program& p);
void DrawMainMenu(Program& p);
