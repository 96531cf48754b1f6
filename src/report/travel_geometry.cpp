#include "report/travel_geometry.h"

#include <cmath>
#include <limits>

double WrapDistance(double galaxy_size, double ax, double ay, double bx, double by) {
  double dx = WrapOffset(galaxy_size, ax, bx);
  double dy = WrapOffset(galaxy_size, ay, by);
  return std::sqrt(dx * dx + dy * dy);
}

double GalaxyDistance(const Galaxy& g, double ax, double ay, double bx, double by) {
  if (g.Wraps) return WrapDistance(g.GalaxySize, ax, ay, bx, by);
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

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
