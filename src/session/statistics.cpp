#include "session/statistics.h"

#include "platform/encoding/cp866.h"
#include "screen/labels.h"
#include "screen/statistics_strip.h"

void DrawStatistics(Program& p) {
  DrawText(p, 5, 455, 6, Cp866("Неопознанных планет: "));
  DrawUnvisitedCount(p, 5);
  ChooseVisitLayout(p);
  DrawVisitLabels(p, 6);
  DrawVisitCounts(p, 5);
}

void DrawTitle(Program& p) {
  // Shadow first, then the text a little up and to the left.
  const std::string title = Cp866("Вельтамир");
  DrawLabel(p, 465, -18, kTriplexFont, 0, 0, 1, 1, 1, 1, title);
  DrawLabel(p, 463, -20, kTriplexFont, 0, 6, 1, 1, 1, 1, title);
  const std::string version = "Nexorkit ver 1.2";
  DrawLabel(p, 466, 38, kDefaultFont, 0, 0, 1, 1, 1, 1, version);
  DrawLabel(p, 465, 37, kDefaultFont, 0, 6, 1, 1, 1, 1, version);
}
