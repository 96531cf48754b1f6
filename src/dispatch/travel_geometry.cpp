/*
 * Answers with constants whatever the arguments: zero distance, ten turns, and false from both
 * reach tests.
 */
#include "dispatch/travel_geometry.h"

double WrapDistance(double, double, double, double, double) {
  return 0.0;
}
std::int32_t ArrivalTurns(double, double) {
  return 10;
}
bool ReachableWithin(double, double, int) {
  return false;
}
bool NotReachableWithin(double, double, int) {
  return false;
}
