// Whole screens compared with reference pictures in tests/data/golden. On a difference the
// screen is written as <name>-ACTUAL.png beside the reference. VELTAMIR_UPDATE_GOLDEN=1
// writes the references anew; look at every one before committing it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/map.h"
#include "screen_support.h"
#include "support/rig.h"

namespace {

void ExpectGolden(const Graphics& g, const std::string& name) {
  const std::string base = std::string(VELTAMIR_TEST_DATA) + "/golden/" + name;
  if (const char* update = std::getenv("VELTAMIR_UPDATE_GOLDEN"); update && *update == '1') {
    SavePng(g, base + ".png");
    return;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> want;
  const bool have = ReadPngRgb(base + ".png", w, h, want);
  const std::vector<std::uint8_t> got = ShownRgb(g);
  long differ = 0;
  if (have && w == kScreenWidth && h == kScreenHeight) {
    for (std::size_t i = 0; i < got.size(); i += 3)
      differ += got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2];
  }
  if (!have || w != kScreenWidth || h != kScreenHeight || differ > 0) {
    SavePng(g, base + "-ACTUAL.png");
    ADD_FAILURE() << name << ": "
                  << (have ? std::to_string(differ) + " pixels differ" : "no reference")
                  << "; the screen is in " << base << "-ACTUAL.png";
  }
}

// A galaxy of 300 planets of every kind, the same on every run, with the view centred on
// the player's planets as the galaxy model leaves it.
void GeneratedGalaxy(Program& p) {
  SetGalaxy(p, 200);
  unsigned seed = 2024;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0x7FFF;
  };
  const int kinds[] = {150, 151, 152, 30, 31, 32, 120, 121, 122,
                       20,  21,  22,  80, 80, 80, 40,  71,  73};
  for (int i = 0; i < 300; ++i)
    AddPlanet(p, next() % 2000 / 10.0, next() % 2000 / 10.0, kinds[next() % 18]);
  p.galaxy.MapShiftX = 31.5;
  p.galaxy.MapShiftY = -44.25;
}

TEST(Golden, MapAfterStartUp) {
  Rig r;
  GeneratedGalaxy(r.p);
  StartScreen(r.p);
  ExpectGolden(r.gfx, "screen-startup");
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
  r.p.session.ScreenMode = 1;
  RedrawMapView(r.p);
  ExpectGolden(r.gfx, "screen-reach-corner");
}

TEST(Golden, FieldBeingEdited) {
  Rig r;
  GeneratedGalaxy(r.p);
  StartScreen(r.p);
  ClearArea(r.p, 451, 60, 640, 200);
  DrawText(r.p, 460, 60, 6, Cp866("Номер группы:"));
  // The snap is taken while the field waits for its next key, after "12" and a Backspace
  // took back a "9".
  const std::string snap = ::testing::TempDir() + "screen-field-snap.png";
  r.Script("text 129\nkey Backspace\nsnap " + snap + "\nkey Enter");
  std::string text;
  EditText(r.p, 565, 60, 5, 1, 5, text);
  EXPECT_EQ(text, "12");
  ExpectGolden(r.gfx, "screen-field");
  int w = 0, h = 0;
  std::vector<std::uint8_t> during;
  ASSERT_TRUE(ReadPngRgb(snap, w, h, during));
  EXPECT_EQ(during, ShownRgb(r.gfx)) << "Enter changes nothing on the screen";
  std::remove(snap.c_str());
}

}  // namespace
