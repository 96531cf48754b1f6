#include "report/travel_geometry.h"

#include <cmath>
#include <limits>

#include "text/real_chars.h"

std::int32_t ArrivalTurns(double distance, double speed) {
  constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
  // A negative distance or speed is no real flight: it arrives in no turn at all.
  if (distance < 0.0 || speed < 0.0) return 0;
  // A group that cannot fly never arrives; dividing by its speed 0 would give the same
  // answer through infinity or NaN.
  if (speed == 0.0) return kNever;
  double q = distance / speed;
  if (!std::isfinite(q) || q >= static_cast<double>(kNever - 1)) return kNever;
  return static_cast<std::int32_t>(q) + 1;
}

bool ReachableWithin(double distance, double speed, int turns) {
  return distance < speed * turns;
}

bool NotReachableWithin(double distance, double speed, int turns) {
  return speed * turns < distance;
}

namespace {

bool ServerReachable(double server_distance, double speed, double turns) {
  return server_distance <= speed * turns + kArrivalSlack;
}

}  // namespace

double ServerDistance(double distance) {
  if (distance == 0.0 || !std::isfinite(distance)) return distance;
  // The decimal rounding itself, not a power of ten that is only near it.
  char text[40];
  const auto put = RealToScientific(text, text + sizeof text, distance, 5);
  if (put.ec != std::errc()) return distance;
  double rounded = distance;
  RealFromChars(text, put.ptr, rounded);
  return rounded;
}

std::int32_t ArrivalTurns(const Galaxy& g, double distance, double speed) {
  if (g.Arrival == ArrivalRule::kWholeTurnsPlusOne) return ArrivalTurns(distance, speed);
  constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
  if (distance < 0.0 || speed < 0.0) return 0;
  if (speed == 0.0) return kNever;
  const double d = ServerDistance(distance);
  const double q = (d - kArrivalSlack) / speed;
  if (!std::isfinite(q) || q >= static_cast<double>(kNever - 2)) return kNever;
  // The quotient's guess, set right by the test itself.
  std::int32_t t = q > 1.0 ? static_cast<std::int32_t>(std::ceil(q)) : 1;
  while (t > 1 && ServerReachable(d, speed, t - 1)) --t;
  while (t < kNever && !ServerReachable(d, speed, t)) ++t;
  return t;
}

bool ReachableWithin(const Galaxy& g, double distance, double speed, int turns) {
  // By the parts the plan uses, so that the plan and the passes cannot disagree.
  return WithinRuleBound(g.Arrival, RuleDistance(g, distance), RuleBound(g, speed, turns));
}

bool NotReachableWithin(const Galaxy& g, double distance, double speed, int turns) {
  if (g.Arrival == ArrivalRule::kWholeTurnsPlusOne)
    return NotReachableWithin(distance, speed, turns);
  return !ServerReachable(ServerDistance(distance), speed, turns);
}
