#include "session/source_groups.h"

void EnterGroupsByNumber(Program&) {}
void AcceptGroupRow(Program&, const FieldList&, int) {}
void DrawSourceLines(Program&, int) {}
