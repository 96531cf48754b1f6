#pragma once
#include "run/program.h"
#include "screen/layout.h"

// Rounds to the nearest integer, halves to the even neighbour.
int Pix(double v);

void OpenGraphicsScreen(Services& io);
struct MapPos {
  double x, y;
};
MapPos MapPoint(const Program& p, double x, double y);
void DrawGalaxyMap(Program& p);
void DrawReachZones(Program& p, int n);
// The map window cleared, then the map with the reach zones of groups 1..N under its
// planets (none for N below 1): the pixels of clearing the window, DrawGalaxyMap and, for N
// of 1 or more, DrawReachZones one after another.
void DrawMapWithZones(Program& p, int n);
void DrawRangeRings(Program& p, int k);
void DrawLeaderLines(Program& p, int n);
// Draws the dashed line from PLANET to END, or takes it away again (XOR).
void TogglePointerLine(Program& p, int planet, ScreenPoint end);
void FillDisc(Graphics& g, int x, int y, int radius, int pattern, int color);
void RecentreMap(Program& p, int x, int y);
void RedrawMapView(Program& p);
// Steps 1 to 4 of the screen start-up: open, map, palette, panel and strip.
void StartScreen(Program& p);
