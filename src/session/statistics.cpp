#include "session/statistics.h"

void DrawStatistics(Program&) {}
void DrawTitle(Program&) {}
