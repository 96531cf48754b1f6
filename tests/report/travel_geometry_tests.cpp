/*
 * Checks distances and flight times against numbers worked out by hand. Distances are measured
 * both on a galaxy whose opposite edges join and on a flat one, and always with the two ends
 * swapped as well. The turn counts and the two reach tests then fix what happens exactly on a
 * turn's boundary.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "report/travel_geometry.h"

namespace {

// Each axis takes the shorter way round by itself: from 5 to 95 in a size of 100 is 90 directly
// but 100 - 90 = 10 across the edge. For 0 and 250 the single wrap leaves |100 - 250| = 150.
TEST(WrapDistance, ShortestWayAcrossTheEdges) {
  struct Case {
    double size, ax, ay, bx, by, distance;
  } cases[] = {
      {100, 5, 50, 95, 50, 10},
      {100, 0, 0, 99, 99, std::sqrt(2.0)},
      {100, 10, 10, 40, 50, 50},
      {100, 50, 50, 50, 50, 0},
      {100, 0, 0, 50, 50, std::sqrt(5000.0)},
      {100, 0, 0, 250, 0, 150},  // wrapped once only
      {100, 250, 0, 0, 0, 150},
      {0, 3, 0, 0, 4, 5},  // no galaxy to wrap around
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(WrapDistance(c.size, c.ax, c.ay, c.bx, c.by), c.distance)
        << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    EXPECT_DOUBLE_EQ(WrapDistance(c.size, c.bx, c.by, c.ax, c.ay), c.distance) << "swapped";
  }
}

TEST(GalaxyDistance, AcrossTheEdgesOnlyWhenTheyWrap) {
  struct Case {
    double ax, ay, bx, by, wrapping, flat;
  } cases[] = {
      {5, 50, 95, 50, 10, 90},
      {0, 0, 99, 99, std::sqrt(2.0), 99 * std::sqrt(2.0)},
      {10, 10, 40, 50, 50, 50},
      {0, 0, 250, 0, 150, 250},
  };
  Galaxy g;
  g.GalaxySize = 100;
  for (const auto& c : cases) {
    for (bool wraps : {true, false}) {
      // Only this flag changes between the two passes, so a difference in the result comes from it
      // and not from the size.
      g.Wraps = wraps;
      const double want = wraps ? c.wrapping : c.flat;
      EXPECT_DOUBLE_EQ(GalaxyDistance(g, c.ax, c.ay, c.bx, c.by), want) << c.ax << " " << wraps;
      EXPECT_DOUBLE_EQ(GalaxyDistance(g, c.bx, c.by, c.ax, c.ay), want) << "swapped";
    }
  }
}

TEST(ArrivalTurns, WholeTurnsOfFlightPlusOne) {
  struct Case {
    double distance, speed;
    std::int32_t turns;
  } cases[] = {
      {10, 5, 3},  {9.99, 5, 2}, {0, 5, 1},   {10.01, 5, 3},
      {45, 5, 10}, {1, 40, 1},   {80, 40, 3}, {79.9, 40, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArrivalTurns(c.distance, c.speed), c.turns) << c.distance << "/" << c.speed;
}

TEST(ArrivalTurns, NoRealFlightMarksNothing) {
  // Speed 0 and absurd quotients never come within the nine turns that are marked.
  EXPECT_GT(ArrivalTurns(10, 0), 9);
  // 0 / 0 is not a number and compares false with everything, so it needs a path of its own.
  EXPECT_GT(ArrivalTurns(0, 0), 9);
  // The quotient of 1e60 does not fit the 32-bit result and has to be caught before the
  // conversion.
  EXPECT_GT(ArrivalTurns(1e30, 1e-30), 9);
  EXPECT_GT(ArrivalTurns(1e38, 1), 9);
  // Negative numbers give no positive turn count.
  EXPECT_LE(ArrivalTurns(-10, 5), 0);
  EXPECT_LE(ArrivalTurns(10, -5), 0);
  // Cutting -0.1 towards zero and adding one would give 1, a turn that would be marked.
  EXPECT_LE(ArrivalTurns(-0.5, 5), 0);
  // Two negatives divide to 2, so the quotient's sign alone does not reveal them.
  EXPECT_LE(ArrivalTurns(-10, -5), 0);
}

// One test is distance < speed * turns, the other distance > speed * turns. At 10 = 5 * 2 both are
// false, so neither may be replaced by the negation of the other.
TEST(PlannerTests, StrictOnBothSides) {
  EXPECT_FALSE(ReachableWithin(10, 5, 2));  // exactly v * t is not within t turns
  EXPECT_TRUE(ReachableWithin(9.99, 5, 2));
  EXPECT_TRUE(ReachableWithin(0, 5, 1));
  EXPECT_FALSE(ReachableWithin(0, 0, 1));
  EXPECT_FALSE(NotReachableWithin(10, 5, 2));
  EXPECT_TRUE(NotReachableWithin(10.01, 5, 2));
  EXPECT_FALSE(NotReachableWithin(0, 5, 0));
  EXPECT_TRUE(NotReachableWithin(0.1, 5, 0));
}

}  // namespace
