/*
 * Drives the send planner over small hand-placed galaxies and compares what it leaves behind with
 * worked results. Each send case builds a fresh Bench, puts planets down, sets the unvisited
 * counter and the groups, then runs passes in ascending turn order. That order matters because a
 * send changes the planet's kind, the group's ships and the counters, and the later passes decide
 * by them. Results are read from the captured lines, the session and galaxy state, the number of
 * keys read and the screen pixels. The last test covers the step that scores and sorts the groups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dispatch/order_writer.h"
#include "dispatch/planner.h"
#include "screen/labels.h"
#include "screen/map.h"
#include "screen/statistics_strip.h"
#include "send_fixture.h"
#include "text/fields.h"

namespace {

// In these cases kind 80 is an unidentified planet that may be sent to, and 71 to 79 one that
// something reaches in kind - 70 turns.
struct Planet {
  int number;
  double x, y;
  int kind;
};

// Runs the passes 1..MAX_TURNS of a single group as the planner does and returns the
// lines written: a heading per pass, then its send commands.
std::vector<std::string> SinglePasses(Bench& b, int max_turns) {
  // MaxTurns is held in eight bits, so max_turns must stay within 0..255.
  b.p.session.MaxTurns = static_cast<std::uint8_t>(max_turns);
  RunPasses(b.p, nullptr);
  return b.out->lines;
}

// Group 7 stands at (10, 10) of a galaxy of side 100; planets lie to its right at the
// distances the cases need.
TEST(SendDrones, ReachAndOrderOfOneGroup) {
  // These are the headings RunPasses writes for a single group. The wording that starts with
  // "#Ships to come" belongs to several groups.
  const std::string h1 = "#To come in one turn...", h2 = "#To come in 2 turns...",
                    h3 = "#To come in 3 turns...";
  // A kind 80 planet is sent to in the first pass t where distance < speed * t. At speed 10 the
  // distances 5, 10 and 9.99 leave the second planet out of pass 1. Within a pass the planets are
  // taken from the highest number down, so #3 comes before #1.
  struct Case {
    const char* name;
    double speed;
    int ships;
    int max_turns;
    // Distances are measured across the edges too: with side 100, x = 98 is 12 away from x = 10
    // and y = 97 is 13 away from y = 10, both under speed 15, while x = 80 is 30 away.
    std::vector<Planet> planets;
    std::vector<std::string> lines;
    // Each S line costs one ship, so this equals ships minus the number of S lines expected.
    int ships_left;
  } cases[] = {
      {"one turn: only strictly closer than the speed",
       10,
       9,
       1,
       {{1, 15, 10, 80}, {2, 20, 10, 80}, {3, 19.99, 10, 80}},
       {h1, "S 7 #3 1", "S 7 #1 1"},
       7},
      {"exactly v * t is reached one pass later",
       10,
       9,
       3,
       {{1, 20, 10, 80}, {2, 30, 10, 80}, {3, 40, 10, 80}},
       {h1, h2, "S 7 #1 1", h3, "S 7 #2 1"},
       7},
      {"more drones than planets: one drone each",
       10,
       50,
       2,
       {{4, 12, 10, 80}, {9, 10, 18, 80}, {2, 14, 14, 80}},
       {h1, "S 7 #9 1", "S 7 #4 1", "S 7 #2 1", h2},
       47},
      {"more planets than drones: highest numbers first, by number not distance",
       10,
       2,
       2,
       {{1, 11, 10, 80}, {2, 12, 10, 80}, {3, 19, 10, 80}, {4, 18, 10, 80}},
       {h1, "S 7 #4 1", "S 7 #3 1", h2},
       0},
      {"the galaxy wraps around",
       15,
       5,
       1,
       {{1, 98, 10, 80}, {2, 10, 97, 80}, {3, 80, 10, 80}},
       {h1, "S 7 #2 1", "S 7 #1 1"},
       3},
      {"only unidentified planets are targets",
       10,
       9,
       1,
       {{1, 11, 10, 150},
        {2, 11, 10, 30},
        {3, 11, 10, 40},
        {4, 11, 10, 0},
        {5, 11, 10, 20},
        {6, 11, 10, 81},
        {7, 11, 10, 122},
        {8, 11, 10, 71}},
       {h1},
       9},
      {"a planet the drone already reaches gets no second drone",
       10,
       9,
       3,
       {{1, 11, 10, 80}},
       {h1, "S 7 #1 1", h2, h3},
       8},
      {"no drones at all", 10, 0, 2, {{1, 11, 10, 80}}, {h1, h2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sends change planets, ships and counters, so no case may inherit the bench of another.
    Bench b;
    SmallGalaxy(b.p, 100, 20);
    for (const Planet& pl : c.planets) PutPlanet(b.p, pl.number, pl.x, pl.y, pl.kind);
    // Kept well above the number of planets, because a counter that reaches zero ends the sending
    // and would hide the rule under test.
    b.p.traffic.UnvisitedCount = 100;
    SetGroups(b.p, {Group(7, 10, 10, c.speed, c.ships)});
    EXPECT_EQ(SinglePasses(b, c.max_turns), c.lines);
    EXPECT_EQ(b.p.session.SourceGroups[1].Ships, c.ships_left);
    // A planet already due in the same turn or sooner raises no question. The key script is empty,
    // so an attempted read would throw ScriptEnded.
    EXPECT_EQ(b.keys.read, 0u);
  }
}

TEST(SendDrones, SentPlanetTakesTheKindOfItsPass) {
  Bench b;
  SmallGalaxy(b.p, 100, 3);
  PutPlanet(b.p, 1, 15, 10, 80);
  PutPlanet(b.p, 2, 25, 10, 80);
  PutPlanet(b.p, 3, 45, 10, 80);
  b.p.traffic.UnvisitedCount = 3;
  // At speed 10 the distances 5, 15 and 35 fall into passes 1, 2 and 4; pass 3 finds nothing to
  // send to.
  SetGroups(b.p, {Group(7, 10, 10, 10, 9)});
  SinglePasses(b, 4);
  // The new kind is 70 plus the pass, which is how later passes see that a drone is already on its
  // way.
  EXPECT_EQ(b.p.galaxy.PlanetTable[1].PlanetKind, 71);
  EXPECT_EQ(b.p.galaxy.PlanetTable[2].PlanetKind, 72);
  EXPECT_EQ(b.p.galaxy.PlanetTable[3].PlanetKind, 74);
}

TEST(SendDrones, GroupPlacedFirstWinsACommonPlanet) {
  Bench b;
  SmallGalaxy(b.p, 100, 5);
  PutPlanet(b.p, 5, 20, 10, 80);  // both reach it in one turn
  PutPlanet(b.p, 4, 28, 10, 80);  // only the second group reaches it in one turn
  PutPlanet(b.p, 3, 2, 10, 80);   // only the first
  b.p.traffic.UnvisitedCount = 3;
  // Planet 5 is 10 from the first group and 5 from the second, so being nearer does not help the
  // second group: the place in the list decides. Planet 4 is 18 and 3 away, planet 3 is 8 and 23
  // away.
  SetGroups(b.p, {Group(1, 10, 10, 15, 5), Group(2, 25, 10, 15, 5)});
  // SendDrones writes no heading itself, so the test writes it; true selects the wording for
  // several groups.
  WriteHeading(b.p, 1, true);
  // The first call turns planet 5 into kind 71, and that is what keeps the second call off it.
  SendDrones(b.p, 1, 1, nullptr);
  SendDrones(b.p, 2, 1, nullptr);
  EXPECT_EQ(b.out->lines, (std::vector<std::string>{"#Ships to come in one turn...", "S 1 #5 1",
                                                    "S 1 #3 1", "S 2 #4 1"}));
}

TEST(SendDrones, NoUnvisitedPlanetsLeftStopsEverySend) {
  Bench b;
  SmallGalaxy(b.p, 100, 6);
  PutPlanet(b.p, 6, 12, 10, 80);
  PutPlanet(b.p, 5, 12, 10, 73);  // would be asked about, were the planner to go on
  PutPlanet(b.p, 4, 13, 10, 80);  // counted elsewhere: the counter is what stops
  // One less than the number of kind 80 planets. Planet 6 has the highest number, is served first
  // and brings the counter to 0, after which planets 5 and 4 must stay untouched.
  b.p.traffic.UnvisitedCount = 1;
  SetGroups(b.p, {Group(1, 10, 10, 10, 5), Group(2, 10, 10, 10, 5)});
  // Passes outside and groups inside, so that every group gets its chance at turn t before turn t
  // + 1 begins.
  for (int t = 1; t <= 3; ++t)
    for (int g = 1; g <= 2; ++g) SendDrones(b.p, g, t, nullptr);
  EXPECT_EQ(b.out->lines, (std::vector<std::string>{"S 1 #6 1"}));
  EXPECT_EQ(b.p.traffic.UnvisitedCount, 0);
  EXPECT_EQ(b.keys.read, 0u);  // no question was asked
}

// The counters and the strip under the map after every drone, and the map mark.
TEST(SendDrones, StatisticsAndMapAfterEachDrone) {
  Bench b;
  SmallGalaxy(b.p, 900, 6);  // half a pixel per unit: planet (25, 27) lies at (12.5, 13.5)
  PutPlanet(b.p, 6, 25, 27, 80);
  PutPlanet(b.p, 5, 50, 30, 75);    // due in 5 turns, reached in 2
  PutPlanet(b.p, 4, 50, 50, 80);    // reached in 2
  PutPlanet(b.p, 3, 70, 15, 80);    // reached in 3
  PutPlanet(b.p, 2, 200, 200, 80);  // out of reach
  Traffic& tr = b.p.traffic;
  tr.UnvisitedCount = 123;
  // Going from 9 to 10 makes the number one digit wider, so the redraw is tested on a change of
  // width as well.
  tr.VisitCount[1] = 9;
  tr.VisitCount[2] = 10;
  tr.VisitCount[3] = 0;
  tr.VisitCount[4] = 7;
  // The strip as the statistics screen leaves it (only the numbers matter here).
  auto draw_numbers = [](Program& p, int color) {
    const Traffic& t = p.traffic;
    Graphics& g = p.io.gfx;
    DrawText(g, 167, 455, color, LongToStr(t.UnvisitedCount));
    DrawText(g, 205, 465, color, LongToStr(t.VisitCount[1]));
    DrawText(g, 310, 465, color, LongToStr(t.VisitCount[2]));
    DrawText(g, 415, 465, color, LongToStr(t.VisitCount[3]));
    DrawText(g, 488, 465, color, LongToStr(t.VisitCount[4]));
  };
  // The old numbers have to be on the screen first, or the later comparison could not show that
  // they were erased.
  draw_numbers(b.p, 5);
  // The single answer is for planet 5, the only one here that something else is due to reach.
  b.keys.keys = "y";
  // From (20, 20) the planets 6, 5, 4 and 3 are about 8.6, 31.6, 42.4 and 50.2 away, which at
  // speed 25 gives passes 1, 2, 2 and 3.
  SetGroups(b.p, {Group(3, 20, 20, 25, 9)});
  for (int t = 1; t <= 4; ++t) SendDrones(b.p, 1, t, nullptr);
  // The sends hold the strip; it is drawn once, when the picture can next be seen.
  ShowHeldCounts(b.p);

  // This must stop the test on failure, since the loop below indexes one snapshot per written
  // line.
  ASSERT_EQ(b.out->lines,
            (std::vector<std::string>{"S 3 #6 1", "S 3 #5 1", "S 3 #4 1", "S 3 #3 1"}));
  // The counters as each line was written, i.e. after the drones before it.
  struct Counts {
    int unvisited, v1, v2, v3, v4;
  };
  // The first row still holds the starting values because a line is written before its drone is
  // counted. Planet 6 then moves one from unvisited to v1. Planet 5 was due in 5 turns, so it
  // moves from v4 to v2 and leaves unvisited alone. Planet 4 moves one from unvisited to v2.
  const Counts want[] = {
      {123, 9, 10, 0, 7}, {122, 10, 10, 0, 7}, {122, 10, 11, 0, 6}, {121, 10, 12, 0, 6}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CounterSnapshot& s = b.out->counters[i];
    EXPECT_EQ(s.unvisited, want[i].unvisited);
    EXPECT_EQ(s.visit[1], want[i].v1);
    EXPECT_EQ(s.visit[2], want[i].v2);
    EXPECT_EQ(s.visit[3], want[i].v3);
    EXPECT_EQ(s.visit[4], want[i].v4);
  }
  // The fourth drone is counted after the last snapshot, so its effect can be seen only here: 121
  // becomes 120 and the third turn gets its first visit.
  EXPECT_EQ(tr.UnvisitedCount, 120);
  EXPECT_EQ(tr.VisitCount[3], 1);

  // The strip shows exactly the final numbers: every old value was erased.
  Bench ref;
  // A fresh bench has the same panels with nothing drawn on them, so the final numbers on it make
  // a clean reference.
  ref.p.traffic = tr;
  draw_numbers(ref.p, 5);
  EXPECT_EQ(DiffInRect(b.gfx.Pixels(), ref.gfx.Pixels(), 0, 451, 639, 479), 0);
  // Planets of kind 80 get a dot in colour 7 at their rounded map point, halves to even;
  // the planet something was already flying to gets none.
  EXPECT_EQ(b.gfx.GetPixel(12, 14), 7);
  const MapPos p4 = MapPoint(b.p, 50, 50);
  EXPECT_EQ(b.gfx.GetPixel(Pix(p4.x), Pix(p4.y)), 7);
  const MapPos p5 = MapPoint(b.p, 50, 30);
  EXPECT_EQ(b.gfx.GetPixel(Pix(p5.x), Pix(p5.y)), 0);
  EXPECT_EQ(b.gfx.GetPixel(100, 100), 0);  // planet 2 was not sent to
}

// The question for a planet that something reaches later than the drone would.
Screen QuestionPicture(const std::vector<std::string>& lines) {
  Graphics gfx;
  gfx.InitGraph();
  // The same two panels as the Bench constructor paints, so that only the question text can differ
  // in the compared area.
  gfx.SetFillStyle(kSolidFill, 1);
  gfx.Bar(451, 0, 639, 479);
  gfx.Bar(0, 451, 639, 479);
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawText(gfx, 460, 240 + 10 * static_cast<int>(i), 6, Cp866(lines[i]));
  return gfx.Pixels();
}

TEST(SendDrones, QuestionForAPlanetDueLater) {
  struct Case {
    const char* name;
    int kind;
    // The question comes only in the pass whose range holds the distance: 15 lies between 10 and
    // 20, hence pass 2. A distance of exactly 10 is not below 10 in pass 1 and not above 10 in
    // pass 2, so it is never asked about.
    double distance;  // group speed 10
    int max_turns;
    // The keys must be used up exactly. In the Esc case the literal is split because the letter a
    // would otherwise be read as part of the hex escape.
    std::string keys;
    int asked_in_pass;  // 0: never
    std::vector<std::string> question;
    int sent_in_pass;  // 0: not sent
    // The slots of VisitCount the planet leaves and enters; arrivals in four turns or more share
    // slot 4.
    int visit_from, visit_to;
  } cases[] = {
      {"due in 5, drone in exactly 2, yes",
       75,
       15,
       3,
       "y",
       2,
       {"На #5 что-то уже", "летит и будет там", "через кучу ходов. Дрон", "там будет через 2.",
        "Слать? y/n"},
       2,
       4,
       2},
      {"due in 5, no: not asked again",
       75,
       15,
       4,
       "n",
       2,
       {"На #5 что-то уже", "летит и будет там", "через кучу ходов. Дрон", "там будет через 2.",
        "Слать? y/n"},
       0,
       0,
       0},
      {"due in 3, reached in 1: asked in pass 1",
       73,
       5,
       2,
       "Y",
       1,
       {"На #5 что-то уже", "летит и будет там", "через 3 хода. Дрон", "там будет через 1.",
        "Слать? y/n"},
       1,
       3,
       1},
      {"other keys, Esc included, are ignored",
       79,
       25,
       3,
       std::string("\x1b"
                   "a\r0N"),
       3,
       {"На #5 что-то уже", "летит и будет там", "через кучу ходов. Дрон", "там будет через 3.",
        "Слать? y/n"},
       0,
       0,
       0},
      {"due in 4: the heap of turns",
       74,
       25,
       3,
       "y",
       3,
       {"На #5 что-то уже", "летит и будет там", "через кучу ходов. Дрон", "там будет через 3.",
        "Слать? y/n"},
       3,
       4,
       3},
      {"exactly v * (t - 1): neither asked nor sent", 75, 10, 4, "", 0, {}, 0, 0, 0},
      {"due sooner than the drone: never asked", 72, 25, 4, "", 0, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    SmallGalaxy(b.p, 100, 5);
    PutPlanet(b.p, 5, 10 + c.distance, 10, c.kind);
    b.p.traffic.UnvisitedCount = 10;
    // Counts the planet where its present arrival belongs: kind 73 goes to slot 3, while 75 and 79
    // are both capped to slot 4.
    b.p.traffic.VisitCount[c.kind - 70 > 4 ? 4 : c.kind - 70] = 1;
    SetGroups(b.p, {Group(7, 10, 10, 10, 9)});
    b.keys.keys = c.keys;
    const Screen before = b.gfx.Pixels();
    int asked = 0;
    for (int t = 1; t <= c.max_turns; ++t) {
      // A question shows itself only by the keys it reads, so a rise in the count marks the pass
      // that asked; the first such pass is kept.
      const std::size_t reads = b.keys.read;
      WriteHeading(b.p, t, false);
      SendDrones(b.p, 1, t, nullptr);
      if (b.keys.read > reads && asked == 0) asked = t;
    }
    EXPECT_EQ(asked, c.asked_in_pass);
    // Together with the throw on a read past the end, this proves that a refused planet is not
    // asked about again in later passes.
    EXPECT_EQ(b.keys.read, c.keys.size());
    if (!c.question.empty()) {
      ASSERT_FALSE(b.keys.shots.empty());
      // The spy copies the screen just before each read, so the first shot shows the question
      // while it waits for an answer.
      const Screen& shot = b.keys.shots.front();
      const Screen want = QuestionPicture(c.question);
      EXPECT_EQ(DiffInRect(shot, want, 456, 200, 639, 310), 0);
      // The pointer line runs from the planet to the panel while the question is up.
      EXPECT_GT(DiffInRect(shot, before, 0, 0, 455, 450), 0);
      // Afterwards the question and the line are gone.
      EXPECT_EQ(DiffInRect(b.gfx.Pixels(), before, 0, 0, 639, 450), 0);
    }
    // The headings written in the loop start with '#', so the first letter is enough to pick out
    // the send commands.
    std::vector<std::string> sent;
    for (const std::string& l : b.out->lines)
      if (l[0] == 'S') sent.push_back(l);
    if (c.sent_in_pass) {
      EXPECT_EQ(sent, (std::vector<std::string>{"S 7 #5 1"}));
      EXPECT_EQ(b.p.galaxy.PlanetTable[5].PlanetKind, 70 + c.sent_in_pass);
      EXPECT_EQ(b.p.traffic.VisitCount[c.visit_from], c.visit_from == c.visit_to ? 1 : 0);
      EXPECT_EQ(b.p.traffic.VisitCount[c.visit_to], 1);
      // The planet had left the unvisited count when something was first sent to it, so a second,
      // quicker drone must not lower the count again.
      EXPECT_EQ(b.p.traffic.UnvisitedCount, 10);
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(b.p.galaxy.PlanetTable[5].PlanetKind, c.kind);
    }
  }
}

TEST(OrderSourceGroups, PriorityScoresAndOrder) {
  struct G {
    int no;
    double speed;
    int ships;
  };
  struct Case {
    const char* name;
    // By speed, a group scores 1 for each group faster than it beyond the tolerance, so 10, 20 and
    // 35 give 2, 1 and 0. By size, it scores 1 for each group smaller beyond the tolerance, so 30,
    // 12 and 10 give 2, 0 and 0. The highest score goes first and ties keep the order of choice.
    SortMode mode;
    double tolerance;
    std::vector<G> groups;
    // The tenths break ties by the other property. By speed, 30 drones against 12 and 20 earn 0.1,
    // as 18 is more than 10 but 10 is not. By size, speed 10 against 14 and 13 earns 0.1, as only
    // the first is faster by more than 3.
    std::vector<double> scores;  // by the order of choice
    std::vector<int> order;      // group numbers after sorting
  } cases[] = {
      {"speed: slow groups first",
       SortMode::kSpeed,
       3.0,
       {{1, 10, 5}, {2, 20, 5}, {3, 35, 5}},
       {2, 1, 0},
       {1, 2, 3}},
      {"speed: chosen fastest first",
       SortMode::kSpeed,
       3.0,
       {{3, 35, 5}, {2, 20, 5}, {1, 10, 5}},
       {0, 1, 2},
       {1, 2, 3}},
      {"speed: within the tolerance ties keep the choice",
       SortMode::kSpeed,
       3.0,
       {{1, 10, 5}, {2, 12, 5}},
       {0, 0},
       {1, 2}},
      {"speed: ties the other way round",
       SortMode::kSpeed,
       3.0,
       {{2, 12, 5}, {1, 10, 5}},
       {0, 0},
       {2, 1}},
      {"speed: a tenth for more than 10 drones more",
       SortMode::kSpeed,
       3.0,
       {{1, 10, 12}, {2, 10, 30}, {3, 10, 20}},
       {0, 0.1, 0},
       {2, 1, 3}},
      {"speed: exactly 10 more is no tenth",
       SortMode::kSpeed,
       3.0,
       {{1, 10, 10}, {2, 10, 20}},
       {0, 0},
       {1, 2}},
      {"size: drones 30, 12, 10, tolerance 5",
       SortMode::kSize,
       5,
       {{1, 10, 30}, {2, 10, 12}, {3, 10, 10}},
       {2, 0, 0},
       {1, 2, 3}},
      {"size: tolerance 5.9 counts as 5",
       SortMode::kSize,
       5.9,
       {{1, 10, 30}, {2, 10, 12}, {3, 10, 10}},
       {2, 0, 0},
       {1, 2, 3}},
      {"size: chosen smallest first",
       SortMode::kSize,
       5,
       {{3, 10, 10}, {2, 10, 12}, {1, 10, 30}},
       {0, 0, 2},
       {1, 3, 2}},
      {"size: a tenth for each group faster by more than 3",
       SortMode::kSize,
       5,
       {{1, 14, 10}, {2, 10, 10}, {3, 13, 10}},
       {0, 0.1, 0},
       {2, 1, 3}},
      {"five tied groups all stay",
       SortMode::kSpeed,
       3.0,
       {{5, 10, 1}, {4, 10, 1}, {3, 10, 1}, {2, 10, 1}, {1, 10, 1}},
       {0, 0, 0, 0, 0},
       {5, 4, 3, 2, 1}},
      {"keep: the order of choice",
       SortMode::kKeep,
       3.0,
       {{3, 35, 5}, {2, 20, 50}, {1, 10, 5}},
       {0, 0, 0},
       {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    std::vector<GroupRecord> groups;
    for (const G& g : c.groups) groups.push_back(Group(g.no, 0, 0, g.speed, g.ships));
    SetGroups(b.p, groups);
    // Groups count from 1, so slot 0 is unused and the rest have room for the largest case, five
    // groups.
    double scores[6];
    // Sorts the session's groups in place, but the scores stay at the positions the groups had
    // before sorting.
    OrderSourceGroups(b.p, c.mode, c.tolerance, scores);
    for (std::size_t i = 0; i < c.scores.size(); ++i)
      EXPECT_NEAR(scores[i + 1], c.scores[i], 1e-9) << "group " << i + 1;
    std::vector<int> order;
    for (int i = 1; i <= b.p.session.SourceCount; ++i)
      order.push_back(b.p.session.SourceGroups[i].GroupNo);
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
