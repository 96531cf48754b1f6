#pragma once
// Where the numbers of the statistics strip under the map stand: the statistics screen draws
// them after their labels, and the send phase rewrites them in place while it counts.
#include <string>

#include "run/program.h"
#include "screen/labels.h"

struct StripPoint {
  int x, y;
};

// Each number sits over the closing blank of its label.
inline constexpr StripPoint kUnvisitedNumber{167, 455};
// [1..4]: due in one, two, three turns, and later.
inline constexpr StripPoint kVisitNumber[5] = {
    {0, 0}, {205, 465}, {310, 465}, {415, 465}, {488, 465}};

// VALUE in decimal at AT, in COLOR (the send phase wipes a number by drawing it in the
// background colour before the new one).
inline void DrawStripNumber(Program& p, StripPoint at, int color, int value) {
  DrawText(p, at.x, at.y, color, std::to_string(value));
}
