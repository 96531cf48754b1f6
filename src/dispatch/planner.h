#pragma once
#include "dispatch/best_plan.h"
#include "run/program.h"

// The send phase: greedy pass by pass, or by the best plan when the session asks for it.
[[noreturn]] void RunDispatch(Program& p);
// The passes 1 .. MaxTurns, each its heading and then every source group's turn in it, by
// PLAN or, when it is null, greedily.
void RunPasses(Program& p, BestPlan* plan);
// One group's turn in one pass. Without a plan the group sends to every planet nothing flies
// to that it reaches; with one, only to the planets the plan gives it for this pass, and it
// asks about planets something flies to only with the drones the plan leaves over. The
// statistics strip is held while it counts (ShowHeldCounts draws it; RunPasses does at its
// end, and a question before it is asked).
void SendDrones(Program& p, int group_index, int turns, BestPlan* plan = nullptr);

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
