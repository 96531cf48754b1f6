#include "session/statistics.h"

#include "platform/encoding/cp866.h"
#include "screen/labels.h"
#include "screen/statistics_strip.h"

void DrawStatistics(Program& p) {
  const Traffic& t = p.traffic;
  DrawText(p, 5, 455, 6, Cp866("Неопознанных планет: "));
  DrawStripNumber(p, kUnvisitedNumber, 5, t.UnvisitedCount);
  DrawText(p, 5, 465, 6, Cp866("Будут посещены через ход: "));
  DrawStripNumber(p, kVisitNumber[1], 5, t.VisitCount[1]);
  DrawText(p, 230, 465, 6, Cp866("через два: "));
  DrawStripNumber(p, kVisitNumber[2], 5, t.VisitCount[2]);
  DrawText(p, 335, 465, 6, Cp866("через три: "));
  DrawStripNumber(p, kVisitNumber[3], 5, t.VisitCount[3]);
  DrawText(p, 440, 465, 6, Cp866("позже: "));
  DrawStripNumber(p, kVisitNumber[4], 5, t.VisitCount[4]);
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
