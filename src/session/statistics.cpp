/*
 * Draws two independent pieces of screen text: planet counts, with captions and figures in
 * different colours, and the shadowed title with its version line.
 */
#include "session/statistics.h"

#include "platform/encoding/cp866.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/statistics_strip.h"

void DrawStatistics(Program& p) {
  DrawText(p.io.gfx, 5, 455, kTextColor, Cp866("Неопознанных планет: "));
  DrawUnvisitedCount(p, kHighlightColor);
  ChooseVisitLayout(p);
  DrawVisitLabels(p, kTextColor);
  DrawVisitCounts(p, kHighlightColor);
}

void DrawTitle(Graphics& g) {
  // Shadow first, then the text a little up and to the left.
  const std::string title = Cp866("Вельтамир");
  DrawLabel(g, 465, -18, kTriplexFont, 0, 0, 1, 1, 1, 1, title);
  DrawLabel(g, 463, -20, kTriplexFont, 0, kTextColor, 1, 1, 1, 1, title);
  const std::string version = "Nexorkit ver 1.2";
  // The shadow lies one pixel off here (466 against 465), two for the title above (465 against
  // 463).
  DrawLabel(g, 466, 38, kDefaultFont, 0, 0, 1, 1, 1, 1, version);
  DrawLabel(g, 465, 37, kDefaultFont, 0, kTextColor, 1, 1, 1, 1, version);
}
