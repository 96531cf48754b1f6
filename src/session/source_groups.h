#pragma once
// The chosen source groups (SourceGroups, SourceCount of the session): the choice by typed
// group number with its checks, filling a slot from a report row, and the two list lines
// of each chosen group at the bottom of the panel.
#include <string>

#include "run/program.h"
#include "text/fields.h"

// The choice by number, slot after slot, until the player says no more, gives up, or five
// groups are chosen. Ends the program with ErrorExit 5 when nothing was chosen at all.
void EnterGroupsByNumber(Program& p);

// Where the checks show their messages: the number dialog writes them at y 70, the group
// browser at y 200 (and it goes on with some checks after an earlier refusal).
enum class CheckPlace { kNumberDialog, kBrowser };

// The checks on the row found for a typed group number; SourceGroups[slot].GroupNo holds
// the number. Field 2 becomes the number of free ships when an order exists, its text kept
// in FREE_TEXT, which must live as long as the row. True when the group may be chosen.
bool CheckGroupRow(Program& p, FieldList& row, std::string& free_text, int slot, CheckPlace place);

// Fills SourceGroups[slot] from an accepted row: everything but GroupNo (already set) and
// Ships (set by the caller). A location that names no planet ends with ErrorExit 0.
void AcceptGroupRow(Program& p, const FieldList& row, int slot);

// Locates the groups table and reads its rows until one has the group number NUMBER in
// field 1; with READ_NEXT the row after it is read as well. False at the end of the table.
// The row's words are views into the report.
bool FindGroupRow(Program& p, long number, FieldList& row, bool read_next);

void DrawSourceLines(Program& p, int slot);
// Clears the list box of slot K, frame included.
void ClearListBox(Graphics& g, int slot);
// Draws the frame of the list box of slot K in COLOR.
void FrameListBox(Graphics& g, int slot, int color);
