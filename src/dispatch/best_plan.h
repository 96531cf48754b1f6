#pragma once
// The best send plan (--plan best): which source group sends a drone to which of the
// unidentified planets that nothing flies to, and in which pass.
//
// Of all the ways to pair drones with the planets that some group reaches within MaxTurns
// (by the greedy's own reach test), it takes, in this order of importance:
//   1. the most planets with a drone, each group sending at most its drones;
//   2. the least sum of arrival turns, a planet arriving in the first pass in which its
//      group reaches it;
//   3. the first group in the order of the sort dialog sending to the highest planet
//      numbers it can, then the second group, and so on: plans are compared by the pairs
//      (group, planet), earlier groups before later ones and higher planets before lower
//      ones; at the first pair in which they differ the plan that has it wins.
// So one set of inputs always gives one plan.
#include <cstdint>
#include <vector>

#include "run/program.h"

struct BestPlan {
  // By planet number: the group (index into SourceGroups) that sends to the planet, 0 for
  // none, and the pass in which it does.
  std::vector<std::uint8_t> group;
  std::vector<std::uint8_t> turns;
  // By group index: the drones the plan still has that group send; the passes count it
  // down, and what the group has beyond it is free for planets something flies to.
  int drones[6] = {0, 0, 0, 0, 0, 0};
  int planets = 0;      // planets with a drone
  int total_turns = 0;  // their arrival turns added up
  // The planets a group's turn in a pass can send to, highest number first: by group index
  // and pass, the plan's; and those something flew to when the plan was made (kinds 71..79),
  // which the group may be asked about.
  std::vector<int> sends[6][10];
  std::vector<int> due;
};

// The source groups the send phase uses: SourceGroups[1 .. GroupCount], SourceCount kept
// within 0 .. 5.
int GroupCount(const Program& p);

// The plan for SourceGroups[1..SourceCount] in their present order, their Ships, MaxTurns
// and the planets of kind 80 from 1 to PlanetCount.
BestPlan PlanBestSends(const Program& p);
