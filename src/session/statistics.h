#pragma once
#include "app/program.h"

void DrawStatistics(Program& p);
void DrawTitle(Program& p);
