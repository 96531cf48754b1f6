#include "report/order_check.h"

void CheckOrder(Program&) {}
void OrderTraffic(Program&) {}
std::int16_t ShipsLeft(Program&, long, long) {
  return 0;
}
