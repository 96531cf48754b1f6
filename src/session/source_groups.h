#pragma once
#include "app/program.h"
#include "text/fields.h"

void EnterGroupsByNumber(Program& p);
void AcceptGroupRow(Program& p, const FieldList& row, int slot);
void DrawSourceLines(Program& p, int slot);
