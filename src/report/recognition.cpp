#include "report/recognition.h"

void RecogniseReport(Program&) {}
void CheckVariant(Program&) {}
void CheckReportKind(Program&) {}
