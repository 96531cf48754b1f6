/*
 * Checks the distances between planets and the turns a group needs to cover them. A distance,
 * wrapped across the edges or flat, is handed with a speed to ArrivalTurns or to the two planner
 * tests. The overloads that take a Galaxy choose between two arrival rules by its Arrival field;
 * those without one follow the whole-turns-plus-one rule. One test runs both rules side by side so
 * that turn counts and planner tests cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "report/travel_geometry.h"

namespace {

// Each axis takes the shorter of the direct way and the way across the edge: 5 to 95 in a galaxy
// of 100 is 90 directly and 10 across. At 250 one wrap gives |100 - 250| = 150.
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
      g.Wraps = wraps;
      const double want = wraps ? c.wrapping : c.flat;
      EXPECT_DOUBLE_EQ(GalaxyDistance(g, c.ax, c.ay, c.bx, c.by), want) << c.ax << " " << wraps;
      EXPECT_DOUBLE_EQ(GalaxyDistance(g, c.bx, c.by, c.ax, c.ay), want) << "swapped";
    }
  }
}

// The quotient is rounded down before the 1 is added: 9.99 / 5 gives 1 + 1 = 2, while exactly 10 /
// 5 gives 2 + 1 = 3.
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
  // 0 / 0 is not a number, and the quotients below exceed 32 bits, so they have to be caught
  // before the conversion to an integer, which is undefined for them.
  EXPECT_GT(ArrivalTurns(0, 0), 9);
  EXPECT_GT(ArrivalTurns(1e30, 1e-30), 9);
  EXPECT_GT(ArrivalTurns(1e38, 1), 9);
  // Negative numbers give no positive turn count.
  EXPECT_LE(ArrivalTurns(-10, 5), 0);
  EXPECT_LE(ArrivalTurns(10, -5), 0);
  // The quotient is -0.1. Cutting it towards zero and adding 1 would give 1 turn, so the sign has
  // to be looked at first.
  EXPECT_LE(ArrivalTurns(-0.5, 5), 0);
  // The quotient is a positive 2, so testing its sign alone would not be enough.
  EXPECT_LE(ArrivalTurns(-10, -5), 0);
}

TEST(PlannerTests, StrictOnBothSides) {
  EXPECT_FALSE(ReachableWithin(10, 5, 2));  // exactly v * t is not within t turns
  EXPECT_TRUE(ReachableWithin(9.99, 5, 2));
  EXPECT_TRUE(ReachableWithin(0, 5, 1));
  // With speed 0 even distance 0 fails, since 0 < 0 * 1 is false.
  EXPECT_FALSE(ReachableWithin(0, 0, 1));
  EXPECT_FALSE(NotReachableWithin(10, 5, 2));
  EXPECT_TRUE(NotReachableWithin(10.01, 5, 2));
  EXPECT_FALSE(NotReachableWithin(0, 5, 0));
  EXPECT_TRUE(NotReachableWithin(0.1, 5, 0));
}

}  // namespace

namespace {

Galaxy WithRule(ArrivalRule rule) {
  Galaxy g;
  g.GalaxySize = 100;
  g.Arrival = rule;
  return g;
}

TEST(ServerDistance, SixSignificantDigits) {
  struct Case {
    double distance, kept;
  } cases[] = {
      {48.0035, 48.0035},
      {48.003504, 48.0035},
      {123.4567, 123.457},
      {100.0104, 100.01},
      {0.000123456789, 1.23457e-4},
      {1000000.4, 1e6},
      {0, 0},
      {12, 12},
  };
  // Compared exactly: the result has to be the very double that the short decimal stands for, not
  // one a last bit away.
  for (const auto& c : cases) EXPECT_EQ(ServerDistance(c.distance), c.kept) << c.distance;
  EXPECT_TRUE(std::isnan(ServerDistance(NAN)));
  EXPECT_TRUE(std::isinf(ServerDistance(INFINITY)));
}

// The group arrives in the first turn that brings it within 0.01, and in turn 1 at the earliest.
// The distance is cut to six digits before that: 100.0104 becomes 100.01 and takes 4 turns at 25,
// but 100.0106 becomes 100.011 and takes 5.
TEST(ArrivalTurns, GalaxyNGsGroupIsInOrbitWithinAHundredth) {
  const Galaxy ng = WithRule(ArrivalRule::kWithinAHundredth);
  struct Case {
    double distance, speed;
    std::int32_t turns;
  } cases[] = {
      {10, 5, 2},        {20, 5, 4},        {10.0099, 5, 2}, {10.011, 5, 3},
      {48.0035, 12, 4},  {48.011, 12, 5},   {0, 5, 1},       {0.005, 5, 1},
      {5.01, 5, 1},      {100.0104, 25, 4},  // kept as 100.010
      {100.0106, 25, 5}, {80, 40, 2},       {79.9, 40, 2},   {80.02, 40, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArrivalTurns(ng, c.distance, c.speed), c.turns) << c.distance << "/" << c.speed;
  // No real flight, as by the other rule.
  EXPECT_GT(ArrivalTurns(ng, 10, 0), 9);
  EXPECT_GT(ArrivalTurns(ng, 1e30, 1e-30), 9);
  EXPECT_GT(ArrivalTurns(ng, 1e38, 1), 9);
  EXPECT_GT(ArrivalTurns(ng, NAN, 5), 9);
  EXPECT_LE(ArrivalTurns(ng, -10, 5), 0);
  EXPECT_LE(ArrivalTurns(ng, 10, -5), 0);
}

TEST(ArrivalTurns, TheTestsAgreeWithTheTurnsByEitherRule) {
  // Within t turns is what arrives in t turns or fewer. By GalaxyNG's rule "not within t"
  // is the opposite; Galaxy Plus's keeps its two strict tests, which a planet at exactly
  // v * t fails both.
  for (ArrivalRule rule : {ArrivalRule::kWholeTurnsPlusOne, ArrivalRule::kWithinAHundredth}) {
    const Galaxy g = WithRule(rule);
    const bool ng = rule == ArrivalRule::kWithinAHundredth;
    for (double d : {0.0, 4.99, 5.0, 5.005, 5.01, 5.02, 10.0, 24.0035, 48.0035, 99.99}) {
      for (double v : {5.0, 12.0, 2.5}) {
        const std::int32_t turns = ArrivalTurns(g, d, v);
        if (!ng) {
          EXPECT_EQ(turns, ArrivalTurns(d, v));
        }
        for (int t = 1; t <= 12; ++t) {
          // For distance 5 at speed 5 the first rule gives 2 turns, so t = 1 fails here, and the
          // strict test below fails as well. The second rule gives 1 turn, and t = 1 passes.
          EXPECT_EQ(ReachableWithin(g, d, v, t), t >= turns) << d << "/" << v << " in " << t;
          EXPECT_EQ(NotReachableWithin(g, d, v, t), ng ? t < turns : NotReachableWithin(d, v, t))
              << d << "/" << v << " in " << t;
        }
      }
    }
  }
}

TEST(ReachDistance, TheMapsDiscsByEitherRule) {
  EXPECT_EQ(ReachDistance(WithRule(ArrivalRule::kWholeTurnsPlusOne), 12, 2), 24.0);
  EXPECT_DOUBLE_EQ(ReachDistance(WithRule(ArrivalRule::kWithinAHundredth), 12, 2), 24.01);
}

}  // namespace
