#pragma once
#include "run/program.h"

[[noreturn]] void RunDispatch(Program& p);
void SendDrones(Program& p, int group_index, int turns);

// How the source groups are put in order before the passes.
enum class SortMode { kSpeed, kSize, kKeep };

// The sort dialog: the mode and the "Допуск:" tolerance as typed (Keep leaves it unused).
struct SortChoice {
  SortMode mode = SortMode::kSpeed;
  double tolerance = 0.0;
};
SortChoice AskSortMode(Program& p);
// Puts SourceGroups[1..SourceCount] in order of falling priority score (stable). The scores
// are stored in SCORES[1..SourceCount] by the entries' old positions.
void OrderSourceGroups(Program& p, SortMode mode, double tolerance, double scores[6]);
