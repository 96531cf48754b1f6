#pragma once
// A small galaxy and report for the session dialogs, filled straight into the Program, and
// a way to look at the screen at the moment a script runs out.
#include <memory>
#include <string>
#include <vector>

#include "platform/io/input.h"
#include "screen/map.h"
#include "support/galaxy.h"
#include "support/report_text.h"
#include "support/rig.h"

// Planets 1 to 6 of a galaxy of size 100 shown unshifted: 1 "Home" and 2 "Colony" are
// ours, 3 and 4 unidentified in reach, 5 out of reach, 6 at war.
inline void SetUpGalaxy(Program& p) {
  SmallGalaxy(p, 100, 6);
  PutPlanet(p, 1, 20, 20, 152, "Home");
  PutPlanet(p, 2, 50, 50, 151, "Colony");
  PutPlanet(p, 3, 80, 80, 80, "3");
  PutPlanet(p, 4, 30, 60, 80, "4");
  PutPlanet(p, 5, 70, 20, 40, "5");
  PutPlanet(p, 6, 10, 90, 121, "Enemy");
  p.traffic.UnvisitedCount = 2;
}

// The report of GROUPS, another race's groups after them.
inline std::string ReportWithGroups(const std::vector<TestGroup>& groups) {
  return GroupsReport(GroupRows(groups), "\n\t\tZorgons Groups\n\n");
}

// The rig with the galaxy, the report of GROUPS and the screen opened as at start-up.
struct SessionRig : Rig {
  explicit SessionRig(const std::vector<TestGroup>& groups) {
    SetUpGalaxy(p);
    UseReport(ReportWithGroups(groups));
    StartScreen(p);
    p.session.ScreenMode = ScreenMode::kGroupChoice;
  }
  void UseReport(const std::string& text) {
    p.files.ReportFile = std::make_unique<TextReader>(text);
  }
};

// Runs F; true when it stopped because the script ran out (the screen then shows the
// moment the program waited for more input).
template <typename F>
bool StopsForInput(F&& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
    return true;
  }
  return false;
}

// True when every pixel that TEXT in the 8 x 8 font at (X, Y) sets shows COLOR on G.
inline bool ShowsText(const Graphics& g, int x, int y, int color, const std::string& cp866) {
  Graphics probe;
  probe.InitGraph();
  probe.SetColor(15);
  probe.OutTextXY(x, y, cp866);
  bool any = false;
  for (int py = std::max(0, y); py < std::min(480, y + 8); ++py) {
    for (int px = std::max(0, x); px < std::min(640, x + 8 * static_cast<int>(cp866.size()));
         ++px) {
      if (probe.GetPixel(px, py) != 15) continue;
      any = true;
      if (g.GetPixel(px, py) != color) return false;
    }
  }
  return any;
}

inline bool ShowsUtf8(const Graphics& g, int x, int y, int color, const char* utf8) {
  return ShowsText(g, x, y, color, Cp866(utf8));
}

// True when the rectangle holds colour 1 only (a cleared panel area); the parts beyond the
// screen's edge are left out, as the clearing clips them.
inline bool PanelClear(const Graphics& g, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= std::min(y2, 479); ++y)
    for (int x = x1; x <= std::min(x2, 639); ++x)
      if (g.GetPixel(x, y) != 1) return false;
  return true;
}
