#pragma once
#include "app/program.h"

void SelectSourceGroups(Program& p);
void BrowseCandidates(Program& p);
