#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "screen/map.h"
#include "screen_support.h"
#include "support/rig.h"

namespace {

int CountColor(const Graphics& g, int color, int x1 = 0, int y1 = 0, int x2 = 450, int y2 = 450) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += g.GetPixel(x, y) == color;
  return n;
}

TEST(Pix, RoundsHalvesToEven) {
  const struct {
    double v;
    int want;
  } cases[] = {{12.5, 12}, {13.5, 14}, {0.5, 0},     {-0.5, 0},    {-1.5, -2},
               {2.49, 2},  {2.51, 3},  {450.0, 450}, {449.5, 450}, {-2.5, -2}};
  for (const auto& c : cases) EXPECT_EQ(Pix(c.v), c.want) << c.v;
  // A wild number from a report stays a usable int.
  EXPECT_EQ(Pix(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(Pix(1e300), 100000);
  EXPECT_LT(Pix(-1e300), -100000);
}

TEST(MapPoint, WrapsOncePerAxisAndKeepsTheFarEdge) {
  Rig r;
  SmallGalaxy(r.p, 100);  // scale 4.5
  const struct {
    double shift, coord, want;
  } cases[] = {
      {0, 0, 0},        {0, 50, 225},  {0, 100, 450},   // exactly GalaxySize: pixel 450
      {-10, 5, 427.5},  {-10, 10, 0},  {30, 70, 450},   // landing on 100 is not wrapped
      {30, 80, 45},     {30, 71, 4.5}, {-60, 10, 225},  // below 0 wraps up
      {0, 100.5, 2.25}, {-100, 0, 0},  {0, 250, 675},   // one wrap only
  };
  for (const auto& c : cases) {
    r.p.galaxy.MapShiftX = c.shift;
    r.p.galaxy.MapShiftY = c.shift;
    const MapPos m = MapPoint(r.p, c.coord, c.coord);
    EXPECT_DOUBLE_EQ(m.x, c.want) << "shift " << c.shift << " coord " << c.coord;
    EXPECT_DOUBLE_EQ(m.y, c.want) << "shift " << c.shift << " coord " << c.coord;
  }
  // The axes are independent.
  r.p.galaxy.MapShiftX = 10;
  r.p.galaxy.MapShiftY = -10;
  const MapPos m = MapPoint(r.p, 95, 5);
  EXPECT_DOUBLE_EQ(m.x, 22.5);
  EXPECT_DOUBLE_EQ(m.y, 427.5);
}

TEST(GalaxyMap, DotsMarksAndFrame) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);          // scale 1: galaxy units are pixels
  AddPlanet(r.p, 100, 100, 150);  // own, dot only
  AddPlanet(r.p, 200, 100, 151);  // ring
  AddPlanet(r.p, 300, 100, 122);  // ring and square
  AddPlanet(r.p, 100, 200, 72);   // something due: never marks
  AddPlanet(r.p, 200, 200, 80);   // dot
  AddPlanet(r.p, 12.5, 300, 32);  // half pixel: dot at 12, square 12..14
  AddPlanet(r.p, 450, 200, 20);   // the far edge is pixel 450, not 0
  DrawGalaxyMap(r.p);
  const Graphics& g = r.gfx;

  EXPECT_EQ(g.GetPixel(100, 100), 15);
  EXPECT_EQ(CountColor(g, 15, 95, 95, 105, 105), 1);
  EXPECT_EQ(g.GetPixel(200, 100), 15);
  EXPECT_GT(CountColor(g, 15, 198, 98, 202, 102), 1);
  EXPECT_EQ(CountColor(g, 15, 198, 98, 202, 102), CountColor(g, 15, 199, 99, 201, 101));
  for (int d = -1; d <= 1; ++d) {  // the 3 x 3 square's outline
    EXPECT_EQ(g.GetPixel(300 + d, 99), 12);
    EXPECT_EQ(g.GetPixel(300 + d, 101), 12);
    EXPECT_EQ(g.GetPixel(299, 100 + d), 12);
    EXPECT_EQ(g.GetPixel(301, 100 + d), 12);
  }
  EXPECT_EQ(g.GetPixel(300, 100), 12);
  EXPECT_EQ(CountColor(g, 7, 95, 195, 105, 205), 1);
  EXPECT_EQ(g.GetPixel(100, 200), 7);
  EXPECT_EQ(CountColor(g, 8, 195, 195, 205, 205), 1);

  EXPECT_EQ(g.GetPixel(12, 300), 3) << "the dot at pix(12.5) = 12";
  EXPECT_EQ(g.GetPixel(14, 299), 3) << "the square ends at pix(13.5) = 14";
  EXPECT_EQ(g.GetPixel(14, 301), 3);
  EXPECT_EQ(g.GetPixel(15, 300), 0);
  EXPECT_EQ(g.GetPixel(10, 300), 0);

  EXPECT_EQ(g.GetPixel(450, 200), 2);
  EXPECT_EQ(g.GetPixel(0, 0), 1) << "the frame is drawn last";
  EXPECT_EQ(g.GetPixel(451, 451), 1);
  EXPECT_EQ(g.GetPixel(451, 300), 1);
  EXPECT_EQ(g.GetPixel(300, 451), 1);
  EXPECT_EQ(g.GetPixel(452, 300), 0);
}

// The reach discs as the plain drawing paints them: every two-turn disc, then every
// one-turn disc, each in its nine copies through FillDisc, then the planets.
void ReachZonesInOrder(Program& p, int n) {
  Graphics& g = p.io.gfx;
  g.SetViewPort(0, 0, 450, 450, true);
  g.SetFillStyle(kEmptyFill, 0);
  g.Bar(0, 0, 450, 450);
  for (int layer = 0; layer < 2; ++layer)
    for (int k = 1; k <= n; ++k) {
      const GroupRecord& s = p.session.SourceGroups[k];
      const MapPos m = MapPoint(p, s.X, s.Y);
      const double reach = s.Speed * p.galaxy.MapScale;
      const int radius = Pix(layer == 0 ? 2 * reach : reach);
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
          FillDisc(g, Pix(m.x) + 450 * i, Pix(m.y) + 450 * j, radius, kSolidFill,
                   layer == 0 ? 10 : 11);
    }
  DrawGalaxyMap(p);
  g.SetViewPort(0, 0, 639, 479, true);
  g.SetFillStyle(kSolidFill, 1);
}

TEST(ReachZones, SameAsPaintingTheDiscsInOrder) {
  const struct {
    const char* what;
    int size;
    double speeds[5];
  } cases[] = {
      {"small discs apart", 200, {3, 5, 2, 8, 1}},
      {"overlapping and wrapping discs", 100, {20, 35, 12, 40, 28}},
      {"discs larger than the galaxy", 60, {70, 90, 45, 61, 33}},
      {"radius zero", 1000, {0, 0.1, 1, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig fast, plain;
    for (Rig* r : {&fast, &plain}) {
      r->p.io.gfx.InitGraph();
      SmallGalaxy(r->p, c.size);
      r->p.galaxy.MapShiftX = c.size * 0.13;
      r->p.galaxy.MapShiftY = -c.size * 0.31;
      for (int i = 0; i < 300; ++i)
        AddPlanet(r->p, (i * 37 % 101) * c.size / 101.0, (i * 53 % 97) * c.size / 97.0,
                  i % 3 == 0   ? 80
                  : i % 3 == 1 ? 151
                               : 72);
      const double spots[5][2] = {{0.02, 0.5}, {0.97, 0.03}, {0.5, 0.5}, {0.3, 0.99}, {0.7, 0.2}};
      for (int k = 1; k <= 5; ++k)
        SetSource(r->p, k, spots[k - 1][0] * c.size, spots[k - 1][1] * c.size, c.speeds[k - 1]);
    }
    for (int n : {0, 1, 2, 5}) {
      DrawReachZones(fast.p, n);
      ReachZonesInOrder(plain.p, n);
      ASSERT_TRUE(fast.gfx.Pixels() == plain.gfx.Pixels()) << n << " groups";
    }
  }
}

TEST(ReachZones, NineCopiesReachTheOppositeEdgesAndCorners) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  r.p.io.gfx.SetFillStyle(kSolidFill, 1);
  r.p.io.gfx.Bar(0, 0, 639, 479);  // the panel's colour, so the clearing shows
  SetSource(r.p, 1, 5, 5, 10);     // near the top left corner: discs of 10 and 20
  SetSource(r.p, 2, 440, 225, 8);  // near the right edge: discs of 8 and 16
  DrawReachZones(r.p, 2);
  const Graphics& g = r.gfx;
  // Group 1: the one-turn disc in all four corners, the two-turn disc around it.
  EXPECT_EQ(g.GetPixel(5, 5), 11);
  EXPECT_EQ(g.GetPixel(450, 5), 11);  // the copy at (455, 5)
  EXPECT_EQ(g.GetPixel(1, 449), 11);  // the copy at (5, 455)
  EXPECT_EQ(g.GetPixel(450, 450), 11);
  EXPECT_EQ(g.GetPixel(440, 12), 10);  // two-turn ring of the right copy
  EXPECT_EQ(g.GetPixel(12, 440), 10);
  EXPECT_EQ(g.GetPixel(443, 443), 10);
  // Group 2: its discs come back at the left edge.
  EXPECT_EQ(g.GetPixel(440, 225), 11);
  EXPECT_EQ(g.GetPixel(2, 225), 10);
  EXPECT_EQ(g.GetPixel(2, 250), 0);
  EXPECT_EQ(g.GetPixel(225, 225), 0);
  // The frame: the cleared top and left lines come back with the map; right and bottom stay.
  EXPECT_EQ(g.GetPixel(451, 100), 1);
  EXPECT_EQ(g.GetPixel(100, 451), 1);
  EXPECT_EQ(g.GetPixel(200, 0), 1);
  EXPECT_EQ(g.GetPixel(0, 200), 1);
}

TEST(RangeRings, NineCopiesAroundACornerAndStateRestored) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  SetSource(r.p, 1, 3, 447, 30);  // near the bottom left corner: rings of 30 and 60
  DrawRangeRings(r.p, 1);
  const Graphics& g = r.gfx;
  EXPECT_EQ(g.GetPixel(33, 447), 5);
  EXPECT_EQ(g.GetPixel(63, 447), 6);
  EXPECT_EQ(g.GetPixel(3, 30 - 3), 5) << "the copy one period up";
  EXPECT_EQ(g.GetPixel(450 - 27, 447), 5) << "the copy one period left";
  EXPECT_GT(CountColor(g, 5, 400, 0, 450, 50), 0) << "the copy in the opposite corner";
  EXPECT_EQ(CountColor(g, 5, 451, 0, 639, 479) + CountColor(g, 6, 451, 0, 639, 479), 0);
  // The drawing state is back to paint and the full screen: a line drawn twice stays.
  r.p.io.gfx.SetColor(3);
  r.p.io.gfx.Line(600, 470, 610, 470);
  r.p.io.gfx.Line(600, 470, 610, 470);
  EXPECT_EQ(g.GetPixel(605, 470), 3);
  // Slots outside 1..5 draw nothing.
  const auto before = g.Pixels();
  DrawRangeRings(r.p, 0);
  DrawRangeRings(r.p, 6);
  EXPECT_TRUE(g.Pixels() == before);
}

TEST(LeaderLinesAndPointerLine, EndsAndToggle) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  const int planet = AddPlanet(r.p, 100, 100, 150);
  SetSource(r.p, 1, 100, 100, 5, planet);
  SetSource(r.p, 2, 300, 300, 5, planet);
  DrawLeaderLines(r.p, 2);  // links group 1 only
  const Graphics& g = r.gfx;
  EXPECT_GT(CountColor(g, 9, 451, 425, 455, 440), 0);
  EXPECT_EQ(CountColor(g, 9, 451, 405, 455, 420), 0);
  EXPECT_EQ(g.GetPixel(455, 415), 1);
  EXPECT_EQ(g.GetPixel(451, 200), 1);
  EXPECT_EQ(g.GetPixel(456, 200), 0);
  EXPECT_GT(CountColor(g, 9), 20);
  EXPECT_LT(CountColor(g, 9), 400) << "dotted";

  const auto before = g.Pixels();
  TogglePointerLine(r.p, planet, kShownGroupPointer);
  EXPECT_GT(CountColor(g, 12, 100, 60, 455, 100), 50);
  TogglePointerLine(r.p, planet, kShownGroupPointer);
  EXPECT_TRUE(g.Pixels() == before);
  TogglePointerLine(r.p, 5000, kShownGroupPointer);  // no such planet: nothing
  TogglePointerLine(r.p, -1, kShownGroupPointer);
  EXPECT_TRUE(g.Pixels() == before);
}

TEST(Recentre, CentreKeepsTheViewLeftEdgeMovesHalfAGalaxy) {
  const struct {
    int x, y;
    double shift_x, shift_y;  // before
    double want_x, want_y;    // after
  } cases[] = {
      {225, 225, 0, 0, 0, 0},  {225, 225, 37, -12, 37, -12},
      {0, 225, 0, 0, -50, 0},  // the left edge comes to the centre: half a galaxy
      {0, 225, 20, 0, -30, 0}, {450, 225, 0, 0, -50, 0},
      {225, 0, 0, 30, 0, -20}, {450, 450, 10, 10, -40, -40},
  };
  for (const auto& c : cases) {
    Rig r;
    SmallGalaxy(r.p, 100);
    r.p.galaxy.MapShiftX = c.shift_x;
    r.p.galaxy.MapShiftY = c.shift_y;
    RecentreMap(r.p, c.x, c.y);
    EXPECT_NEAR(r.p.galaxy.MapShiftX, c.want_x, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(r.p.galaxy.MapShiftY, c.want_y, 1e-9) << c.x << "," << c.y;
  }
  // The galaxy point shown at the left edge is at the centre afterwards.
  Rig r;
  SmallGalaxy(r.p, 100);
  r.p.galaxy.MapShiftX = 20;
  RecentreMap(r.p, 0, 225);
  const MapPos m = MapPoint(r.p, -20, 50);  // shown at x 0 before
  EXPECT_DOUBLE_EQ(m.x, 225);
}

TEST(RedrawMapView, GroupChoiceWithOneGroupDrawsOnlyPlanetsRingsAndPointerLine) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  const int planet = AddPlanet(r.p, 225, 225, 151);
  AddPlanet(r.p, 100, 300, 80);
  SetSource(r.p, 1, 225, 225, 40, planet);
  r.p.session.SourceCount = 1;
  r.p.session.ScreenMode = ScreenMode::kGroupChoice;
  RedrawMapView(r.p);
  const Graphics& g = r.gfx;
  EXPECT_EQ(g.GetPixel(235, 235), 0) << "no reach disc";
  EXPECT_EQ(CountColor(g, 0, 452, 200, 455, 450), 4 * 251) << "no leader strip";
  EXPECT_EQ(g.GetPixel(265, 225), 5);
  EXPECT_EQ(g.GetPixel(305, 225), 6);
  EXPECT_GT(CountColor(g, 12, 225, 60, 455, 230), 50);
  EXPECT_EQ(g.GetPixel(100, 300), 8);
}

TEST(RedrawMapView, MenuShowsZonesMarkedRingsAndLeaderLines) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  SetSource(r.p, 1, 100, 100, 10);
  SetSource(r.p, 2, 300, 300, 10);
  r.p.session.SourceCount = 2;
  r.p.session.MarkedGroup = 2;
  r.p.session.ScreenMode = ScreenMode::kMenu;
  RedrawMapView(r.p);
  const Graphics& g = r.gfx;
  EXPECT_EQ(g.GetPixel(105, 100), 11);
  EXPECT_EQ(g.GetPixel(295, 300), 11);
  EXPECT_EQ(g.GetPixel(315, 300), 10);
  EXPECT_EQ(g.GetPixel(310, 300), 5) << "the marked group's ring";
  EXPECT_EQ(g.GetPixel(110, 100), 11) << "no ring on the other group";
  EXPECT_GT(CountColor(g, 9, 451, 425, 455, 440), 0);
  EXPECT_GT(CountColor(g, 9, 451, 405, 455, 420), 0);
  // Nothing to show: the view is not redrawn at all.
  Rig empty;
  empty.p.io.gfx.InitGraph();
  SmallGalaxy(empty.p, 450);
  empty.p.session.ScreenMode = ScreenMode::kMenu;
  RedrawMapView(empty.p);
  EXPECT_EQ(CountColor(empty.gfx, 0, 0, 0, 639, 479), 640 * 480);
}

TEST(StartScreen, PaletteMapPanelAndStrip) {
  Rig r;
  SmallGalaxy(r.p, 450);
  AddPlanet(r.p, 10, 10, 150);
  r.p.session.SourceCount = 3;
  StartScreen(r.p);
  const Graphics& g = r.gfx;
  EXPECT_TRUE(r.input.Opened());
  EXPECT_TRUE(g.InGraphics());
  EXPECT_EQ(r.p.session.SourceCount, 0);
  const struct {
    int reg, r, g, b;
  } dac[] = {{58, 5, 0, 0},    {59, 10, 0, 0},   {4, 39, 0, 0},   {1, 0, 0, 20},
             {20, 6, 40, 40},  {5, 50, 50, 10},  {7, 50, 0, 50},  {56, 21, 21, 21},
             {57, 21, 21, 63}, {60, 63, 21, 21}, {63, 63, 63, 63}};
  for (const auto& d : dac) {
    EXPECT_EQ(g.Dac(d.reg).r, d.r) << d.reg;
    EXPECT_EQ(g.Dac(d.reg).g, d.g) << d.reg;
    EXPECT_EQ(g.Dac(d.reg).b, d.b) << d.reg;
  }
  EXPECT_EQ(g.GetPixel(10, 10), 15);
  EXPECT_EQ(g.GetPixel(0, 0), 1);
  EXPECT_EQ(g.GetPixel(1, 1), 0);
  EXPECT_EQ(CountColor(g, 1, 451, 0, 639, 479), 189 * 480);
  EXPECT_EQ(CountColor(g, 1, 0, 451, 639, 479), 640 * 29);
}

}  // namespace

namespace {

TEST(MapDrawing, WildNumbersFromAReportDrawWithoutHarm) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 100);
  AddPlanet(r.p, 1e300, -1e300, 255);
  AddPlanet(r.p, std::numeric_limits<double>::quiet_NaN(), 5, 152);
  r.p.galaxy.PlanetCount = 30000;  // more than the table holds
  SetSource(r.p, 1, 1e15, -1e15, 1e12, 1);
  SetSource(r.p, 2, 50, 50, -30, 60000);  // a negative speed, no such planet
  SetSource(r.p, 3, std::numeric_limits<double>::infinity(), 0, 1e9);
  r.p.session.SourceCount = 3;
  r.p.session.MarkedGroup = 1;
  r.p.session.ScreenMode = ScreenMode::kMenu;
  RedrawMapView(r.p);
  DrawRangeRings(r.p, 2);
  DrawRangeRings(r.p, 3);
  r.p.session.SourceCount = 9;  // out of range slots are never read
  r.p.session.MarkedGroup = 7;
  RedrawMapView(r.p);
  r.p.session.ScreenMode = ScreenMode::kGroupChoice;
  RedrawMapView(r.p);
  r.p.session.SourceCount = 2;
  RedrawMapView(r.p);
  TogglePointerLine(r.p, 1, kShownGroupPointer);
  RecentreMap(r.p, 100, 100);
  EXPECT_TRUE(std::isfinite(r.p.galaxy.MapShiftX));
  // A galaxy of size 0 leaves the view alone.
  Rig empty;
  empty.p.galaxy.MapShiftX = 3;
  RecentreMap(empty.p, 10, 10);
  EXPECT_EQ(empty.p.galaxy.MapShiftX, 3);
}

// The map's pixels inside its frame.
std::vector<int> Interior(const Graphics& g) {
  std::vector<int> pixels;
  for (int y = 1; y <= 450; ++y)
    for (int x = 1; x <= 450; ++x) pixels.push_back(g.GetPixel(x, y));
  return pixels;
}

// The planets' layer is kept between draws: every change it is drawn from must show at the
// next draw exactly as a fresh draw shows it.
TEST(GalaxyMap, RedrawShowsEveryChange) {
  auto fill = [](Program& p) {
    SmallGalaxy(p, 100);  // 4.5 pixels a unit: halves and wraps
    AddPlanet(p, 10, 10, 122);
    AddPlanet(p, 10.3, 10.2, 151);  // overlaps the one before
    AddPlanet(p, 50, 50, 32);
    AddPlanet(p, 99.9, 0.1, 21);  // at the corner, partly clipped
    AddPlanet(p, 70, 30, 72);
  };
  const struct {
    const char* what;
    std::function<void(Program&)> change;
  } cases[] = {
      {"kind: something due", [](Program& p) { p.galaxy.PlanetTable[3].PlanetKind = 72; }},
      {"kind: one mark less", [](Program& p) { p.galaxy.PlanetTable[1].PlanetKind = 121; }},
      {"x", [](Program& p) { p.galaxy.PlanetTable[2].X = 30; }},
      {"y", [](Program& p) { p.galaxy.PlanetTable[3].Y = 51; }},
      {"shift x", [](Program& p) { p.galaxy.MapShiftX = 12.25; }},
      {"shift y", [](Program& p) { p.galaxy.MapShiftY = -40; }},
      {"scale", [](Program& p) { p.galaxy.MapScale = 3; }},
      {"galaxy size", [](Program& p) { p.galaxy.GalaxySize = 60; }},
      {"a planet less", [](Program& p) { --p.galaxy.PlanetCount; }},
      {"a planet more", [](Program& p) { AddPlanet(p, 20, 80, 20); }},
      {"viewport corner across", [](Program& p) { p.io.gfx.SetViewPort(20, 0, 639, 479, true); }},
      {"viewport corner down", [](Program& p) { p.io.gfx.SetViewPort(0, 10, 639, 479, true); }},
      {"viewport clip", [](Program& p) { p.io.gfx.SetViewPort(0, 0, 200, 300, true); }},
      {"xor squares", [](Program& p) { p.io.gfx.SetWriteMode(kXorPut); }},
      {"dotted squares", [](Program& p) { p.io.gfx.SetLineStyle(kDottedLine, 0, 1); }},
  };
  for (const auto& c : cases) {
    Rig kept;
    kept.gfx.InitGraph();
    fill(kept.p);
    DrawGalaxyMap(kept.p);
    const std::vector<int> before = Interior(kept.gfx);
    kept.gfx.InitGraph();
    c.change(kept.p);
    DrawGalaxyMap(kept.p);

    // A fresh draw: what is kept is first replaced by a galaxy different in every way.
    Rig other;
    other.gfx.InitGraph();
    SmallGalaxy(other.p, 70);
    other.p.galaxy.MapShiftX = other.p.galaxy.MapShiftY = 1;
    for (int i = 0; i < 7; ++i) AddPlanet(other.p, 5 + i, 6, 31);
    other.gfx.SetViewPort(1, 1, 639, 479, true);
    DrawGalaxyMap(other.p);
    Rig fresh;
    fresh.gfx.InitGraph();
    fill(fresh.p);
    c.change(fresh.p);
    DrawGalaxyMap(fresh.p);

    EXPECT_NE(Interior(kept.gfx), before) << c.what;  // the change shows
    EXPECT_TRUE(kept.gfx.Pixels() == fresh.gfx.Pixels()) << c.what;
  }
}

}  // namespace
