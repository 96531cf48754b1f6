#include "session/statistics.h"

#include "platform/cp866.h"
#include "screen/labels.h"
#include "screen/statistics_strip.h"
#include "text/fields.h"

void DrawStatistics(Program& p) {
  const Traffic& t = p.traffic;
  auto number = [&](StripPoint at, int value) { DrawText(p, at.x, at.y, 5, LongToStr(value)); };
  DrawText(p, 5, 455, 6, Cp866("Неопознанных планет: "));
  number(kUnvisitedNumber, t.UnvisitedCount);
  DrawText(p, 5, 465, 6, Cp866("Будут посещены через ход: "));
  number(kVisitNumber[1], t.VisitCount[1]);
  DrawText(p, 230, 465, 6, Cp866("через два: "));
  number(kVisitNumber[2], t.VisitCount[2]);
  DrawText(p, 335, 465, 6, Cp866("через три: "));
  number(kVisitNumber[3], t.VisitCount[3]);
  DrawText(p, 440, 465, 6, Cp866("позже: "));
  number(kVisitNumber[4], t.VisitCount[4]);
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
