#pragma once
#include "run/program.h"

// The next group fit to serve as a drone source; the caller locates the groups table and
// resets PendingLine and FirstPass before the first call of a search.
bool NextCandidateGroup(Program& p);
