#include "report/groups.h"

void MarkDue(Program&, long, long) {}
void FlightScan(Program&) {}
void FindMaxGroupNo(Program&) {}
void LocateGroupTable(Program&) {}
std::string GroupLine(Program&, long) {
  return {};
}
