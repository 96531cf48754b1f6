#pragma once
#include "run/program.h"

// The graphics phase after the reading phases: screen start-up and map, statistics and
// title, the choice of source groups, then the main menu. Ends through ErrorExit or
// QuitRequest, never by returning.
[[noreturn]] void RunInteractivePhase(Program& p);
