#pragma once
// The numbers of the statistics strip under the map and the labels of its second line: the
// statistics screen draws them, and the send phase rewrites the numbers in place while it
// counts (it wipes a number by drawing it again in the background colour).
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

// The same once the counts have changed, their old values wiped: when a count no longer fits,
// the labels are wiped and drawn again at their new places. The numbers are left to the caller.
void MakeRoomForVisitCounts(Program& p);
