#include "screen/map.h"

int Pix(double) {
  return 0;
}
void OpenGraphicsScreen(Program&) {}
MapPos MapPoint(const Program&, double x, double y) {
  return {x, y};
}
void DrawGalaxyMap(Program&) {}
void DrawReachZones(Program&, int) {}
void DrawRangeRings(Program&, int) {}
void DrawLeaderLines(Program&, int) {}
void TogglePointerLine(Program&, int, int, int) {}
void FillDisc(Program&, int, int, int, int, int) {}
void RecentreMap(Program&, int, int) {}
void RedrawMapView(Program&) {}
void StartScreen(Program&) {}
