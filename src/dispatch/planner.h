#pragma once
#include "dispatch/best_plan.h"
#include "run/program.h"

// The send phase: greedy pass by pass, or by the best plan when the session asks for it.
[[noreturn]] void RunDispatch(Program& p);
// One group's turn in one pass of the greedy.
void SendDrones(Program& p, int group_index, int turns);
// One group's turn in one pass of PLAN: its planned planets of the pass, then, with drones
// beyond those the plan still needs, the question about planets something flies to.
void SendPlannedDrones(Program& p, BestPlan& plan, int group_index, int turns);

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
