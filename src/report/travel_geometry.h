#pragma once
// The one distance on the wrap-around map and the one travel-time rule.
#include <cmath>
#include <cstdint>

#include "run/model.h"

// The offset on one axis across the edges of a galaxy that wraps: the least of |a - b| and the
// offsets with one wrap. The distance is never below the offset on either axis.
inline double WrapOffset(double galaxy_size, double a, double b) {
  double d = std::fabs(a - b);
  double c = std::fabs((a + galaxy_size) - b);
  if (d > c) d = c;
  c = std::fabs(a - (b + galaxy_size));
  if (d > c) d = c;
  return d;
}
// The offset and the distance between two points of the galaxy G: across its edges when they
// wrap (WrapOffset), straight across a flat galaxy.
inline double AxisOffset(const Galaxy& g, double a, double b) {
  return g.Wraps ? WrapOffset(g.GalaxySize, a, b) : std::fabs(a - b);
}
// The distance across the edges of a galaxy of side GALAXY_SIZE that wraps.
inline double WrapDistance(double galaxy_size, double ax, double ay, double bx, double by) {
  const double dx = WrapOffset(galaxy_size, ax, bx), dy = WrapOffset(galaxy_size, ay, by);
  return std::sqrt(dx * dx + dy * dy);
}
// The square of the distance, and the distance. In the header, since the plan and the reach
// test measure hundreds of thousands of ways; the plan puts a loop of squares apart, which
// the compiler can do several at a step.
inline double GalaxyDistanceSquared(const Galaxy& g, double ax, double ay, double bx, double by) {
  const double dx = AxisOffset(g, ax, bx), dy = AxisOffset(g, ay, by);
  return dx * dx + dy * dy;
}
inline double GalaxyDistance(const Galaxy& g, double ax, double ay, double bx, double by) {
  return std::sqrt(GalaxyDistanceSquared(g, ax, ay, bx, by));
}
// Whole part of distance / speed, plus 1. Speed 0 (or a non-finite quotient) gives a
// number above 9, so such a trip marks nothing.
std::int32_t ArrivalTurns(double distance, double speed);
// The planner's two strict tests.
bool ReachableWithin(double distance, double speed, int turns);     // d < v * t
bool NotReachableWithin(double distance, double speed, int turns);  // v * t < d

// The same three by the galaxy's arrival rule. With GalaxyNG's, a group of speed v is in
// orbit after t turns when the distance, kept to 6 significant digits, is at most
// v * t + 0.01: the least such t of 1 or more is the arrival turn, and a planet at exactly
// v * t is within t turns. Speed 0 and negative numbers give the counts above.
std::int32_t ArrivalTurns(const Galaxy& g, double distance, double speed);
bool ReachableWithin(const Galaxy& g, double distance, double speed, int turns);
bool NotReachableWithin(const Galaxy& g, double distance, double speed, int turns);
// DISTANCE to 6 significant digits, as GalaxyNG keeps it; 0 and non-finite values as they
// are.
double ServerDistance(double distance);
// ReachableWithin (G, DISTANCE, SPEED, TURNS) in parts, so that a caller testing many
// distances or turns rounds each distance and makes each bound once: the distance in the
// rule's own form (kept to 6 digits under GalaxyNG's rule), the bound of SPEED and TURNS, and
// the test of the one against the other by the galaxy's arrival RULE.
inline double RuleDistance(const Galaxy& g, double distance) {
  return g.Arrival == ArrivalRule::kWholeTurnsPlusOne ? distance : ServerDistance(distance);
}
inline double RuleBound(const Galaxy& g, double speed, int turns) {
  if (g.Arrival == ArrivalRule::kWholeTurnsPlusOne) return speed * turns;
  return speed * turns + kArrivalSlack;
}
inline bool WithinRuleBound(ArrivalRule rule, double rule_distance, double bound) {
  return rule == ArrivalRule::kWholeTurnsPlusOne ? rule_distance < bound : rule_distance <= bound;
}
