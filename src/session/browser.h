#pragma once
#include "run/program.h"

// The choice of source groups: the browser of candidate groups when the report has any,
// else the choice by number. Returns with SourceCount at least 1.
void SelectSourceGroups(Program& p);
// Shows one candidate at a time (CandidateGroup, found before the call) and fills slots
// until five are chosen or the player stops. ErrorExit 5 when stopped with none chosen.
void BrowseCandidates(Program& p);
