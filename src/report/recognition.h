/*
 * RecogniseReport fills the header fields that the two later checks test.
 */
#pragma once
#include "run/program.h"

void RecogniseReport(Program& p);  // phase 1
void CheckVariant(Program& p);     // phase 3
void CheckReportKind(Program& p);  // phase 4
