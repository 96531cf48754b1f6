// The statistics strip and the title, and the start of the graphics phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/planner.h"
#include "screen/statistics_strip.h"
#include "session/interactive.h"
#include "session/statistics.h"
#include "session_fixture.h"
#include "support/golden.h"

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

// The strip as a reader finds it, whatever its layout: the second line's labels without
// their closing blanks, each number over that blank.
struct StripLabel {
  const char* text;
  int chars;
};
const StripLabel kSecondLine[5] = {{"", 0},
                                   {"Будут посещены через ход:", 25},
                                   {"через два:", 10},
                                   {"через три:", 10},
                                   {"позже:", 6}};

// The first x at which the label shows on line 465, or -1.
int FindLabel(const Graphics& g, const StripLabel& label) {
  for (int x = 0; x < 640; ++x)
    if (ShowsUtf8(g, x, 465, 6, label.text)) return x;
  return -1;
}

// Finds the labels of the second line on G and checks the whole strip: the four labels and
// the five counts of T, each number right after its label, with at least one clear column
// before the next label and the last one inside the screen, and nothing else. Returns the
// labels' places ([1..4]).
std::vector<int> ExpectStrip(const Graphics& g, const Traffic& t) {
  std::vector<int> at(5, -1);
  for (int i = 1; i <= 4; ++i) {
    at[i] = FindLabel(g, kSecondLine[i]);
    EXPECT_GE(at[i], 0) << kSecondLine[i].text;
  }
  if (::testing::Test::HasFailure()) return at;
  Graphics want;
  want.InitGraph();
  want.SetFillStyle(kSolidFill, 1);
  want.Bar(0, 451, 639, 479);
  auto put = [&](int x, int y, int color, const std::string& text) {
    want.SetColor(color);
    want.OutTextXY(x, y, text);
  };
  put(5, 455, 6, Cp866("Неопознанных планет:"));
  put(167, 455, 5, std::to_string(t.UnvisitedCount));
  for (int i = 1; i <= 4; ++i) {
    const std::string count = std::to_string(t.VisitCount[i]);
    const int x = at[i] + 8 * kSecondLine[i].chars;
    const int end = x + 8 * static_cast<int>(count.size());  // past the number's last cell
    if (i < 4)
      EXPECT_LT(end, at[i + 1]) << count << " runs into " << kSecondLine[i + 1].text;
    else
      EXPECT_LE(end, 640) << count << " runs past the screen";
    put(at[i], 465, 6, Cp866(kSecondLine[i].text));
    put(x, 465, 5, count);
  }
  for (int y = 451; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (g.GetPixel(x, y) != want.GetPixel(x, y)) {
        ADD_FAILURE() << "the strip differs at " << x << "," << y;
        return at;
      }
  return at;
}

// A galaxy whose planet table holds COUNTABLE planets that the second line's counts can hold
// (kind 71, something due in one turn), the table grown as far as they need.
void CountableGalaxy(Program& p, int countable) {
  SmallGalaxy(p, 100);
  std::vector<PlanetRecord>& table = p.galaxy.PlanetTable;
  if (static_cast<int>(table.size()) < countable + 100) table.resize(countable + 100);
  for (int i = 1; i <= countable; ++i) table[i + 50] = PlanetRecord{90, 90, 71, ""};
  p.galaxy.PlanetCount = static_cast<std::int16_t>(table.size() - 2);
}

int Digits(int v) {
  return static_cast<int>(std::to_string(v).size());
}

TEST(StatisticsStrip, EveryCountStaysClearOfTheNextLabel) {
  struct Case {
    const char* name;
    std::int16_t visit[4];
    int countable;      // planets the counts can hold between them
    bool first_layout;  // the labels at 230, 335 and 440, as they always were
  };
  const Case cases[] = {
      {"one digit", {0, 1, 2, 3}, 6, true},
      {"three digits, a negative one", {999, 999, -1, 999}, 999, true},
      {"the last count has the rest of the line", {5, 5, 5, 32767}, 999, true},
      {"three digits, more planets than they need", {999, 999, 999, 0}, 1200, true},
      {"four digits in the first", {1000, 5, 5, 5}, 1200, false},
      {"four digits in the third", {0, 0, 1234, 0}, 1234, false},
      {"five digits", {0, 32767, 0, 0}, 32767, false},
      {"four digits of a galaxy that can count five", {0, 0, 1000, 0}, 20000, false},
      {"the widest 16-bit counts", {-32768, 32767, -32768, -32768}, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    CountableGalaxy(r.p, c.countable);
    StartScreen(r.p);
    Traffic& t = r.p.traffic;
    t.UnvisitedCount = 32767;
    for (int i = 0; i < 4; ++i) t.VisitCount[i + 1] = c.visit[i];
    DrawStatistics(r.p);
    const std::vector<int> at = ExpectStrip(r.gfx, t);
    if (c.first_layout) {
      EXPECT_EQ(at, (std::vector<int>{-1, 5, 230, 335, 440}));
      continue;
    }
    // Moved apart once, far enough for as many planets as the galaxy can count.
    for (int i = 1; i <= 3; ++i)
      EXPECT_GT(at[i + 1] - (at[i] + 8 * kSecondLine[i].chars), 8 * Digits(c.countable)) << i;
  }
}

// The labels moved apart for the counts of a galaxy that can count five digits, as the player
// sees them.
TEST(StatisticsStrip, WideCountsOnScreen) {
  Rig r;
  CountableGalaxy(r.p, 32000);
  StartScreen(r.p);
  r.p.traffic = Traffic{{0, 1035, 7, 31933, 20975}, 12, 0};
  DrawStatistics(r.p);
  DrawTitle(r.gfx);
  ExpectGolden(r.gfx, "golden/strip-wide");
}

// Discards the send commands.
struct NoOrder : TextWriter {
  void Write(std::string_view, std::string_view) override {}
  void Close() override {}
};

TEST(StatisticsStrip, TheSendPhaseMakesRoomAndWipesWideCounts) {
  struct Case {
    const char* name;
    std::int16_t visit[4];
    int countable;  // planets due in one turn, besides the targets
    int target_kind;
    int turns;  // the pass
    const char* keys;
  };
  const Case cases[] = {
      {"999 becomes 1000", {998, 3, 0, 0}, 1001, 80, 1, ""},
      {"9999 becomes 10000 (counts beyond the planets)", {0, 0, 9999, 0}, 3, 80, 3, ""},
      {"a wide later count goes down", {0, 0, 0, 12345}, 3, 75, 1, "text yyyy\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set_up = [&](Rig& r) {
      CountableGalaxy(r.p, c.countable);
      for (int n = 1; n <= 4; ++n) PutPlanet(r.p, n, 20, 10 + n, 0);
      r.p.traffic.UnvisitedCount = 500;
      for (int i = 0; i < 4; ++i) r.p.traffic.VisitCount[i + 1] = c.visit[i];
      StartScreen(r.p);
    };
    Rig r;
    set_up(r);
    for (int n = 1; n <= 4; ++n)
      r.p.galaxy.PlanetTable[n].PlanetKind = static_cast<std::uint8_t>(c.target_kind);
    DrawStatistics(r.p);
    r.p.files.Output = std::make_unique<NoOrder>();
    r.Script(c.keys);
    GroupRecord& group = r.p.session.SourceGroups[1];
    group = GroupRecord{10, 10, 50, 1, 7, 0, 4, "Drone"};
    r.p.session.SourceCount = 1;
    SendDrones(r.p, 1, c.turns);
    ShowHeldCounts(r.p);  // as before the picture can next be seen
    ASSERT_EQ(group.Ships, 0);

    // The strip shows the last counts only, as it would show them drawn afresh: every old
    // number wiped whole and no label hurt.
    ExpectStrip(r.gfx, r.p.traffic);
    Rig fresh;
    set_up(fresh);
    fresh.p.galaxy.PlanetTable = r.p.galaxy.PlanetTable;
    fresh.p.traffic = r.p.traffic;
    DrawStatistics(fresh.p);
    for (int y = 451; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        ASSERT_EQ(r.gfx.GetPixel(x, y), fresh.gfx.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(Statistics, TitleHasItsShadow) {
  Rig r;
  SetUpGalaxy(r.p);
  StartScreen(r.p);
  DrawTitle(r.gfx);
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
