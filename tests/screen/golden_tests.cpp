// Whole screens compared with reference pictures in tests/data/golden.
#include <gtest/gtest.h>

#include <cstdlib>

#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/map.h"
#include "screen_support.h"
#include "support/golden.h"
#include "support/rig.h"

namespace {

// A galaxy of 300 planets of every kind, the same on every run, with the view centred on
// the player's planets as the galaxy model leaves it.
void GeneratedGalaxy(Program& p) {
  SmallGalaxy(p, 200);
  unsigned seed = 2024;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0x7FFF;
  };
  const int kinds[] = {150, 151, 152, 30, 31, 32, 120, 121, 122,
                       20,  21,  22,  80, 80, 80, 40,  71,  73};
  for (int i = 0; i < 300; ++i) {
    // One draw to a statement, so that every compiler draws in the same order: the kind
    // first and x last, the order the pictures were made in.
    const int kind = kinds[next() % 18];
    const double y = next() % 2000 / 10.0;
    const double x = next() % 2000 / 10.0;
    AddPlanet(p, x, y, kind);
  }
  p.galaxy.MapShiftX = 31.5;
  p.galaxy.MapShiftY = -44.25;
}

TEST(Golden, MapAfterStartUp) {
  Rig r;
  GeneratedGalaxy(r.p);
  StartScreen(r.p);
  ExpectGolden(r.gfx, "golden/screen-startup");
}

TEST(Golden, ReachZonesOfTwoGroupsNearACorner) {
  Rig r;
  GeneratedGalaxy(r.p);
  StartScreen(r.p);
  // Map positions near the bottom right corner: the discs wrap into all four corners.
  SetSource(r.p, 1, 163, 236, 9);
  SetSource(r.p, 2, 158, 230, 14);
  r.p.session.SourceCount = 2;
  r.p.session.MarkedGroup = 2;
  r.p.session.ScreenMode = ScreenMode::kMenu;
  RedrawMapView(r.p);
  ExpectGolden(r.gfx, "golden/screen-reach-corner");
}

TEST(Golden, FieldBeingEdited) {
  Rig r;
  GeneratedGalaxy(r.p);
  StartScreen(r.p);
  ClearArea(r.gfx, 451, 60, 640, 200);
  DrawText(r.gfx, 460, 60, 6, Cp866("Номер группы:"));
  // The snap is taken while the field waits for its next key, after "12" and a Backspace
  // took back a "9".
  const std::string snap = ::testing::TempDir() + "screen-field-snap.png";
  r.Script("text 129\nkey Backspace\nsnap " + snap + "\nkey Enter");
  std::string text;
  EditText(r.io, 565, 60, 5, 1, 5, text);
  EXPECT_EQ(text, "12");
  ExpectGolden(r.gfx, "golden/screen-field");
  int w = 0, h = 0;
  std::vector<std::uint8_t> during;
  ASSERT_TRUE(ReadPngRgb(snap, w, h, during));
  EXPECT_EQ(during, ShownRgb(r.gfx)) << "Enter changes nothing on the screen";
  std::remove(snap.c_str());
}

}  // namespace
