#pragma once
// The numbers of the statistics strip under the map and the labels of its second line: the
// statistics screen draws them, and the send phase, which holds them while it counts, wipes
// the old numbers (drawing them again in the background colour) and draws the new ones when
// it shows what it counted.
#include "run/program.h"

// The first line's number, the unidentified planets nothing flies to yet. It has the rest of
// the line to itself, room for any count.
void DrawUnvisitedCount(Program& p, int color);

// The second line: the planets something reaches in one, two and three turns, and later. Each
// number stands over the closing blank of its label.
void DrawVisitLabels(Program& p, int color);
void DrawVisitCounts(Program& p, int color);

// Chooses the second line's layout for the counts as they are, before it is drawn: the first
// one (room for three digits) while every count fits it; otherwise the labels stand further
// apart, with room for any count the run can reach.
void ChooseVisitLayout(Program& p);

// The send phase changes the counts once per drone. HoldCounts, before a change, notes what
// the strip shows (once until it is shown again); ShowHeldCounts draws the strip as the
// counts are now over what it showed: the old numbers wiped, the labels moved when a count
// no longer fits, the new numbers drawn. The picture is the one that wiping and drawing the
// numbers at every change would leave, since every number drawn on the way was wiped again.
void HoldCounts(Program& p);
void ShowHeldCounts(Program& p);
