#pragma once
// The one distance on the wrap-around map and the one travel-time rule.
#include <cstdint>

double WrapDistance(double galaxy_size, double ax, double ay, double bx, double by);
// Whole part of distance / speed, plus 1. Speed 0 (or a non-finite quotient) gives a
// number above 9, so such a trip marks nothing.
std::int32_t ArrivalTurns(double distance, double speed);
// The planner's two strict tests.
bool ReachableWithin(double distance, double speed, int turns);    // d < v * t
bool NotReachableWithin(double distance, double speed, int turns);  // v * t < d
