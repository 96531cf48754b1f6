/*
 * Strictly ordered start-up: the screen comes first, and group selection leaves the menu at least
 * one source.
 */
#include "session/interactive.h"

#include "screen/map.h"
#include "session/browser.h"
#include "session/main_menu.h"
#include "session/statistics.h"

void RunInteractivePhase(Program& p) {
  StartScreen(p);
  DrawStatistics(p);
  DrawTitle(p.io.gfx);
  p.session.ScreenMode = ScreenMode::kGroupChoice;
  SelectSourceGroups(p);
  RunMainMenu(p);
}
