// The statistics strip and the title, and the start of the graphics phase.
#include <gtest/gtest.h>

#include "session/interactive.h"
#include "session/statistics.h"
#include "session_fixture.h"

namespace {

TEST(Statistics, NumbersSitAfterTheirLabels) {
  Rig r;
  SetUpGalaxy(r.p);
  StartScreen(r.p);
  Traffic& t = r.p.traffic;
  t.UnvisitedCount = 1234;
  t.VisitCount[1] = 567;
  t.VisitCount[2] = 0;
  t.VisitCount[3] = -1;
  t.VisitCount[4] = 89;
  DrawStatistics(r.p);
  const Graphics& g = r.gfx;
  EXPECT_TRUE(ShowsUtf8(g, 5, 455, 6, "Неопознанных планет:"));
  EXPECT_TRUE(ShowsText(g, 167, 455, 5, "1234"));
  EXPECT_TRUE(ShowsUtf8(g, 5, 465, 6, "Будут посещены через ход:"));
  EXPECT_TRUE(ShowsText(g, 205, 465, 5, "567"));
  EXPECT_TRUE(ShowsUtf8(g, 230, 465, 6, "через два:"));
  EXPECT_TRUE(ShowsText(g, 310, 465, 5, "0"));
  EXPECT_TRUE(ShowsUtf8(g, 335, 465, 6, "через три:"));
  EXPECT_TRUE(ShowsText(g, 415, 465, 5, "-1"));
  EXPECT_TRUE(ShowsUtf8(g, 440, 465, 6, "позже:"));
  EXPECT_TRUE(ShowsText(g, 488, 465, 5, "89"));
  // A three-digit count ends at x 228, before the next label at 230.
  for (int y = 465; y < 473; ++y) EXPECT_EQ(g.GetPixel(229, y), 1) << y;
}

TEST(Statistics, TitleHasItsShadow) {
  Rig r;
  SetUpGalaxy(r.p);
  StartScreen(r.p);
  DrawTitle(r.p);
  const Graphics& g = r.gfx;
  EXPECT_TRUE(ShowsText(g, 465, 37, 6, "Nexorkit ver 1.2"));
  // The shadow shows one pixel right of and below the text where the text leaves it.
  int shadow = 0, title = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 451; x < 640; ++x) {
      shadow += g.GetPixel(x, y) == 0;
      title += g.GetPixel(x, y) == 6;
    }
  }
  EXPECT_GT(shadow, 0);
  EXPECT_GT(title, 0);
  // Nothing of the title reaches below y 60, where the dialogs clear and write.
  for (int y = 60; y < 120; ++y)
    for (int x = 451; x < 640; ++x) ASSERT_EQ(g.GetPixel(x, y), 1) << x << "," << y;
}

TEST(InteractivePhase, OpensTheScreenAndRunsTheChoiceAndTheMenu) {
  Rig r;
  SetUpGalaxy(r.p);
  r.p.files.ReportFile =
      std::make_unique<TextReader>(ReportWithGroups({{1, "10", "Drone", "Home", "20.00", "1.00"}}));
  r.Script("key D\nkey Esc\nkey Esc\n");
  bool quit = false;
  try {
    RunInteractivePhase(r.p);
  } catch (const QuitRequest&) {
    quit = true;
  }
  EXPECT_TRUE(quit);
  EXPECT_TRUE(r.input.Opened());
  EXPECT_EQ(r.p.session.SourceCount, 1);
  EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kMenu);
  EXPECT_TRUE(ShowsText(r.gfx, 167, 455, 5, "2"));
  EXPECT_TRUE(ShowsText(r.gfx, 465, 37, 6, "Nexorkit ver 1.2"));
}

}  // namespace
