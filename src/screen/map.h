#pragma once
#include "run/program.h"

// Rounds to the nearest integer, halves to the even neighbour.
int Pix(double v);

void OpenGraphicsScreen(Services& io);
struct MapPos {
  double x, y;
};
MapPos MapPoint(const Program& p, double x, double y);
void DrawGalaxyMap(Program& p);
void DrawReachZones(Program& p, int n);
void DrawRangeRings(Program& p, int k);
void DrawLeaderLines(Program& p, int n);
void TogglePointerLine(Program& p, int planet, int x2, int y2);
void FillDisc(Graphics& g, int x, int y, int radius, int pattern, int color);
void RecentreMap(Program& p, int x, int y);
void RedrawMapView(Program& p);
// Steps 1 to 4 of the screen start-up: open, map, palette, panel and strip.
void StartScreen(Program& p);
