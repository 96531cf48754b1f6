// The best send plan: where the greedy loses planets or turns and where it is already the
// best, the passes that carry the plan out, and a brute force over every assignment of
// small random cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dispatch/best_plan.h"
#include "dispatch/order_writer.h"
#include "dispatch/planner.h"
#include "report/travel_geometry.h"
#include "send_fixture.h"

namespace {

struct Planet {
  int number;
  double x, y;
  int kind;
};

struct Setting {
  std::vector<GroupRecord> groups;  // in the order of the sort dialog
  std::vector<Planet> planets;
  int max_turns;
};

void Lay(Bench& b, const Setting& s) {
  SmallGalaxy(b.p, 100, 20);
  for (const Planet& pl : s.planets) PutPlanet(b.p, pl.number, pl.x, pl.y, pl.kind);
  b.p.traffic.UnvisitedCount = 100;
  SetGroups(b.p, s.groups);
  b.p.session.MaxTurns = static_cast<std::uint8_t>(s.max_turns);
}

// The passes as the send phase runs them, greedy or by the plan; the lines written.
std::vector<std::string> Passes(Bench& b, bool best) {
  BestPlan plan;
  if (best) plan = PlanBestSends(b.p);
  RunPasses(b.p, best ? &plan : nullptr);
  return b.out->lines;
}

int Sends(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) n += l[0] == 'S';
  return n;
}

const std::string h1 = "#Ships to come in one turn...", h2 = "#Ships to come in 2 turns...",
                  h3 = "#Ships to come in 3 turns...";

// Groups stand at (10, 10) of a galaxy of side 100 unless a case says otherwise.
TEST(BestPlan, AgainstTheGreedy) {
  struct Case {
    const char* name;
    Setting setting;
    int greedy_sends, greedy_turns;
    std::vector<std::string> best;
    int best_turns;
  } cases[] = {
      {"a fast group spends its drones near; the slow group finds nothing left",
       {{Group(1, 10, 10, 20, 2), Group(2, 10, 10, 6, 2)},
        {{4, 15, 10, 80}, {3, 10, 15.5, 80}, {2, 40, 10, 80}, {1, 10, 40, 80}},
        2},
       2,
       2,
       {h1, "S 2 #4 1", "S 2 #3 1", h2, "S 1 #2 1", "S 1 #1 1"},
       6},
      {"the same count, but the greedy's takes more turns",
       {{Group(1, 10, 10, 20, 1), Group(2, 30, 10, 15, 1)}, {{2, 20, 10, 80}, {1, 10, 20, 80}}, 2},
       2,
       3,
       {h1, "S 1 #1 1", "S 2 #2 1", h2},
       2},
      {"a chain: each group must leave its first choice to the next",
       {{Group(1, 10, 10, 12, 1), Group(2, 30, 10, 12, 1), Group(3, 50, 10, 12, 1)},
        {{5, 20, 10, 80}, {4, 40, 10, 80}, {3, 0, 10, 80}},
        1},
       2,
       2,
       {h1, "S 1 #3 1", "S 2 #5 1", "S 3 #4 1"},
       3},
      {"already the best: apart from each other, highest numbers first",
       {{Group(1, 10, 10, 10, 2), Group(2, 60, 60, 10, 5)},
        {{6, 12, 10, 80}, {5, 10, 13, 80}, {4, 14, 14, 80}, {3, 62, 60, 80}, {2, 75, 60, 80}},
        2},
       4,
       5,
       {h1, "S 1 #6 1", "S 1 #5 1", "S 2 #3 1", h2, "S 2 #2 1"},
       5},
      {"already the best: both reach a planet, the first group sends",
       {{Group(1, 10, 10, 10, 1), Group(2, 20, 10, 10, 1)}, {{2, 15, 10, 80}, {1, 16, 10, 80}}, 1},
       2,
       2,
       {h1, "S 1 #2 1", "S 2 #1 1"},
       2},
      {"nothing but unidentified planets nothing flies to, within MaxTurns",
       {{Group(1, 10, 10, 10, 9)},
        {{6, 11, 10, 150},
         {5, 11, 10, 40},
         {4, 11, 10, 20},
         {3, 11, 10, 81},
         {2, 40, 10, 80},
         {1, 29.99, 10, 80}},
        2},
       1,
       2,
       {"#To come in one turn...", "#To come in 2 turns...", "S 1 #1 1"},
       2},
      {"a planet at exactly v * t arrives one pass later",
       {{Group(1, 10, 10, 10, 9)}, {{2, 20, 10, 80}, {1, 10, 30, 80}}, 3},
       2,
       5,
       {"#To come in one turn...", "#To come in 2 turns...", "S 1 #2 1", "#To come in 3 turns...",
        "S 1 #1 1"},
       5},
      {"a group without drones sends nothing",
       {{Group(1, 10, 10, 10, 0), Group(2, 50, 50, 10, 1)}, {{2, 12, 10, 80}, {1, 52, 50, 80}}, 1},
       1,
       1,
       {h1, "S 2 #1 1"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench greedy;
    Lay(greedy, c.setting);
    const std::vector<std::string> greedy_lines = Passes(greedy, false);
    EXPECT_EQ(Sends(greedy_lines), c.greedy_sends);
    EXPECT_EQ(100 - greedy.p.traffic.UnvisitedCount, c.greedy_sends);
    int greedy_turns = 0;
    for (int k = 1; k <= 4; ++k) greedy_turns += k * greedy.p.traffic.VisitCount[k];
    EXPECT_EQ(greedy_turns, c.greedy_turns);

    Bench best;
    Lay(best, c.setting);
    const BestPlan plan = PlanBestSends(best.p);
    EXPECT_EQ(plan.planets, Sends(c.best));
    EXPECT_EQ(plan.total_turns, c.best_turns);
    EXPECT_EQ(Passes(best, true), c.best);
    EXPECT_EQ(best.p.traffic.UnvisitedCount, 100 - Sends(c.best));
    EXPECT_EQ(best.keys.read, 0u);
  }
}

// A planet just across the edge is near only where the edges wrap; the plan measures as the
// passes do, so it plans no drone that the passes would never send.
TEST(BestPlan, ReachesAcrossTheEdgeOnlyWhereTheGalaxyWraps) {
  const Setting s{{Group(1, 5, 50, 10, 2)}, {{2, 97, 50, 80}, {1, 12, 50, 80}}, 1};
  for (const bool wraps : {true, false}) {
    SCOPED_TRACE(wraps ? "wrapping" : "flat");
    Bench greedy;
    Lay(greedy, s);
    greedy.p.galaxy.Wraps = wraps;
    Bench best;
    Lay(best, s);
    best.p.galaxy.Wraps = wraps;
    EXPECT_EQ(PlanBestSends(best.p).planets, wraps ? 2 : 1);
    const std::vector<std::string> lines = Passes(best, true);
    EXPECT_EQ(lines, Passes(greedy, false));
    EXPECT_EQ(Sends(lines), wraps ? 2 : 1);
  }
}

// With the plan, planets something already flies to are asked about only with the drones
// the plan leaves over, in the greedy's order, and a yes is written under its own pass.
TEST(BestPlan, QuestionsTakeOnlyDronesLeftOver) {
  struct Case {
    const char* name;
    int ships;
    std::string keys;
    std::vector<std::string> lines;
    int ships_left;
  } cases[] = {
      {"no drone left over: not asked", 1, "", {h1, h2, "S 1 #3 1"}, 0},
      {"one left over, yes: sent in its pass, before the plan's later send",
       2,
       "y",
       {h1, "S 1 #2 1", h2, "S 1 #3 1"},
       0},
      {"one left over, no to both: kept", 2, "nn", {h1, h2, "S 1 #3 1"}, 1},
      {"two left over: both asked, highest number first",
       3,
       "yy",
       {h1, "S 1 #2 1", "S 1 #1 1", h2, "S 1 #3 1"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    // Planet 3 is nothing's yet and two turns away; 2 and 1 are due in 5 turns, one turn
    // away. A second group that reaches nothing keeps the several-groups headings.
    Lay(b, {{Group(1, 10, 10, 10, c.ships), Group(2, 90, 90, 1, 5)},
            {{3, 25, 10, 80}, {2, 15, 10, 75}, {1, 10, 15, 75}},
            2});
    b.p.traffic.VisitCount[4] = 2;
    b.keys.keys = c.keys;
    EXPECT_EQ(Passes(b, true), c.lines);
    EXPECT_EQ(b.keys.read, c.keys.size());
    EXPECT_EQ(b.p.session.SourceGroups[1].Ships, c.ships_left);
  }
}

// Every assignment of planets to groups (or to none), best first by the plan's own terms.
struct Exhaustive {
  const std::vector<std::vector<int>>& turns;  // [planet][group], 0: out of reach
  const std::vector<int>& ships;               // [group], index 0 unused
  int planets, groups;
  std::vector<int> now, best;
  int best_count = -1, best_turns = 0;

  // True when assignment A beats B at the first pair (group, planet) in which they differ,
  // earlier groups first, higher planets first.
  bool Before(const std::vector<int>& a, const std::vector<int>& b) const {
    for (int g = 1; g <= groups; ++g)
      for (int p = planets; p >= 1; --p)
        if ((a[p] == g) != (b[p] == g)) return a[p] == g;
    return false;
  }
  void Try(int p, std::vector<int>& left, int count, int sum) {
    if (p > planets) {
      if (count > best_count || (count == best_count && sum < best_turns) ||
          (count == best_count && sum == best_turns && Before(now, best))) {
        best = now;
        best_count = count;
        best_turns = sum;
      }
      return;
    }
    now[p] = 0;
    Try(p + 1, left, count, sum);
    for (int g = 1; g <= groups; ++g) {
      if (turns[p][g] == 0 || left[g] == 0) continue;
      now[p] = g;
      --left[g];
      Try(p + 1, left, count + 1, sum + turns[p][g]);
      ++left[g];
    }
    now[p] = 0;
  }
};

TEST(BestPlan, AgreesWithEveryAssignmentTried) {
  std::mt19937 rnd(20240611);
  auto below = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  int differing = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    const int planets = 1 + below(8), groups = 1 + below(3), max_turns = 1 + below(4);
    Bench b;
    SmallGalaxy(b.p, 40, planets);
    b.p.traffic.UnvisitedCount = 100;
    b.p.session.MaxTurns = static_cast<std::uint8_t>(max_turns);
    // Coarse positions and speeds, so that planets and arrival turns often tie.
    std::vector<GroupRecord> gs;
    std::vector<int> ships(4, 0);
    for (int g = 1; g <= groups; ++g) {
      ships[g] = below(4);
      // One draw to a statement, so that every compiler makes the same cases (right to left,
      // the order they were first made in).
      const double speed = 4.0 + 3.0 * below(4);
      const double y = 2.0 * below(20);
      const double x = 2.0 * below(20);
      gs.push_back(Group(g, x, y, speed, ships[g]));
    }
    SetGroups(b.p, gs);
    std::vector<std::vector<int>> turns(planets + 1, std::vector<int>(4, 0));
    for (int p = 1; p <= planets; ++p) {
      const int kind = below(6) == 0 ? 75 : 80;
      const double y = 2.0 * below(20);
      const double x = 2.0 * below(20);
      PutPlanet(b.p, p, x, y, kind);
      const PlanetRecord& rec = b.p.galaxy.PlanetTable[p];
      for (int g = 1; g <= groups && kind == 80; ++g) {
        const double d = WrapDistance(40, rec.X, rec.Y, gs[g - 1].X, gs[g - 1].Y);
        for (int t = max_turns; t >= 1; --t)
          if (d < gs[g - 1].Speed * t) turns[p][g] = t;
      }
    }
    Exhaustive all{turns,
                   ships,
                   planets,
                   groups,
                   std::vector<int>(planets + 1, 0),
                   std::vector<int>(planets + 1, 0)};
    std::vector<int> left = ships;
    all.Try(1, left, 0, 0);

    const BestPlan plan = PlanBestSends(b.p);
    EXPECT_EQ(plan.planets, all.best_count);
    EXPECT_EQ(plan.total_turns, all.best_turns);
    for (int p = 1; p <= planets; ++p) {
      EXPECT_EQ(plan.group[p], all.best[p]) << "planet " << p;
      EXPECT_EQ(plan.turns[p], all.best[p] ? turns[p][all.best[p]] : 0) << "planet " << p;
    }
    for (int g = 1; g <= groups; ++g) {
      int planned = 0;
      for (int p = 1; p <= planets; ++p) planned += all.best[p] == g;
      EXPECT_EQ(plan.drones[g], planned) << "group " << g;
    }

    // The greedy never does better; where it does worse, the cases are worth having.
    b.keys.keys = std::string(planets * groups, 'n');  // a question per group and planet at most
    Passes(b, false);
    const int greedy = 100 - b.p.traffic.UnvisitedCount;
    EXPECT_LE(greedy, all.best_count);
    differing += greedy < all.best_count;
  }
  EXPECT_GT(differing, 0);  // the random cases include some where the greedy loses
}

}  // namespace
