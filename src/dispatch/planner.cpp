#include "dispatch/planner.h"

#include "dispatch/order_writer.h"

void RunDispatch(Program& p) {
  FinishOutput(p);
}
void SendDrones(Program&, int, int) {}
