/*
 * Declares the drawing of the planet counts and the title.
 */
#pragma once
#include "run/program.h"

void DrawStatistics(Program& p);
void DrawTitle(Graphics& g);
