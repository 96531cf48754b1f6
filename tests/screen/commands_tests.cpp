#include <gtest/gtest.h>

#include "screen/commands.h"
#include "screen/map.h"
#include "screen_support.h"
#include "support/capture_console.h"
#include "support/memory_files.h"
#include "support/rig.h"

namespace {

// A run whose keyboard and pointer are a PassInput.
struct PassRig {
  MemoryFiles files;
  CaptureConsole console;
  Graphics gfx;
  PassInput input;
  Services io{files, console, gfx, input, input, input};
  Program p{io};
};

struct ZoneCase {
  int mode;
  int count;  // SourceCount
  int x, y;
  int key;  // 0: no command, the wait goes on to the next key
};

const ZoneCase kZoneCases[] = {
    // Group choice.
    {3, 1, 500, 80, 'U'},
    {3, 1, 500, 89, 'U'},
    {3, 1, 500, 90, 'R'},
    {3, 1, 500, 99, 'R'},
    {3, 1, 500, 100, 0},
    {3, 1, 461, 126, 'C'},
    {3, 1, 629, 144, 'C'},
    {3, 1, 500, 151, 'D'},
    {3, 1, 500, 169, 'D'},
    {3, 1, 500, 176, 27},
    {3, 1, 500, 194, 27},
    {3, 1, 500, 195, 0},
    {3, 1, 500, 79, 0},
    {3, 1, 500, 145, 0},
    // Not on the buttons' columns: x 451 to 460 and from 630 on.
    {3, 1, 451, 85, 0},
    {3, 1, 460, 85, 0},
    {3, 1, 630, 85, 0},
    {3, 1, 639, 85, 0},
    // Main menu.
    {1, 0, 500, 71, 'p'},
    {1, 0, 500, 89, 'p'},
    {1, 0, 500, 90, 0},
    {1, 0, 500, 101, 'e'},
    {1, 0, 500, 119, 'e'},
    {1, 0, 500, 131, 'l'},
    {1, 0, 500, 149, 'l'},
    {1, 0, 500, 161, 27},
    {1, 0, 500, 179, 27},
    {1, 0, 500, 180, 0},
    {1, 0, 500, 349, 0},
    {1, 0, 500, 450, 0},
    // The list: a box in use gives its number, a gap or an unused box gives "0".
    {1, 5, 500, 350, '5'},
    {1, 4, 500, 350, '0'},
    {1, 5, 500, 370, '0'},
    {1, 4, 500, 371, '4'},
    {1, 3, 500, 389, '0'},
    {1, 3, 500, 391, '3'},
    {1, 2, 500, 409, '0'},
    {1, 2, 500, 411, '2'},
    {1, 5, 500, 429, '2'},
    {1, 1, 500, 429, '0'},
    {1, 5, 500, 430, '0'},
    {1, 0, 500, 440, '1'},
    {1, 5, 500, 449, '1'},
    {1, 5, 630, 440, 0},
    // Sort choice.
    {2, 0, 500, 111, 'c'},
    {2, 0, 500, 129, 'c'},
    {2, 0, 500, 136, 'h'},
    {2, 0, 500, 154, 'h'},
    {2, 0, 500, 161, 'j'},
    {2, 0, 500, 179, 'j'},
    {2, 0, 500, 180, 0},
    {2, 0, 500, 110, 0},
    // Screens without zones, and the strip below the map.
    {0, 0, 500, 85, 0},
    {10, 0, 500, 140, 0},
    {1, 0, 300, 460, 0},
    {3, 1, 300, 470, 0},
};

TEST(ClickToCommand, ZoneTable) {
  for (const ZoneCase& c : kZoneCases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " count " << c.count << " at " << c.x << "," << c.y);
    Rig r;
    r.p.io.gfx.InitGraph();
    r.p.session.ScreenMode = static_cast<ScreenMode>(c.mode);
    r.p.session.SourceCount = static_cast<std::int16_t>(c.count);
    r.Script("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nkey Enter");
    const int key = WaitCommand(r.p);
    EXPECT_EQ(key, c.key ? c.key : 13);
    // The sort choice's unframed button does not wait for the release: the press stays.
    const std::size_t left = c.key == 0 ? 0 : c.key == 'c' ? 2 : 1;
    EXPECT_EQ(r.input.EventsLeft(), left);
    EXPECT_EQ(r.input.CursorLevel(), 0) << "every Hide is matched by a Show";
  }
}

// The frame colours while the button is held and after, seen from the button queries.
TEST(ClickToCommand, FramesWhileHeldAndAfter) {
  const struct {
    int mode, count, x, y;
    int corner_x, corner_y;             // a corner of the zone's frame
    int held, after;                    // its colour while held and after the release
    int other_x, other_y, other_after;  // another pixel's colour after (-1: no check)
  } cases[] = {
      {3, 1, 500, 85, 459, 78, 14, 1, -1, -1, -1},
      {3, 1, 500, 95, 631, 98, 14, 1, -1, -1, -1},
      {3, 1, 500, 130, 459, 146, 14, 1, -1, -1, -1},
      {1, 0, 500, 75, 631, 69, 14, 1, -1, -1, -1},
      {1, 0, 500, 170, 459, 181, 14, 1, -1, -1, -1},
      {1, 3, 500, 400, 456, 389, 14, 5, 634, 408, 5},  // list box 3
      {1, 0, 500, 440, 456, 429, 14, 5, -1, -1, -1},   // box 1 whatever the count
      {2, 0, 500, 140, 459, 134, 14, 14, 459, 109, 1},
      {2, 0, 500, 170, 631, 179, 14, 14, 631, 131, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.x << "," << c.y);
    PassRig r;
    r.gfx.InitGraph();
    r.gfx.SetColor(7);
    r.gfx.Rectangle(459, 109, 631, 131);  // the sort choice's first frame
    r.p.session.ScreenMode = static_cast<ScreenMode>(c.mode);
    r.p.session.SourceCount = static_cast<std::int16_t>(c.count);
    r.input.passes = {{false, 3, c.x, c.y, ""}};
    std::vector<int> seen;
    r.input.on_button = [&] { seen.push_back(r.gfx.GetPixel(c.corner_x, c.corner_y)); };
    const int key = WaitCommand(r.p);
    EXPECT_NE(key, 0);
    // Queries: the wait's own, then the release wait's while held, and the one that sees it go.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], c.held);
    EXPECT_EQ(seen[3], c.held);
    EXPECT_EQ(r.gfx.GetPixel(c.corner_x, c.corner_y), c.after);
    if (c.other_x >= 0) {
      EXPECT_EQ(r.gfx.GetPixel(c.other_x, c.other_y), c.other_after);
    }
  }
}

TEST(ClickToCommand, UnframedZonesDoNotWaitForTheRelease) {
  const struct {
    int mode, count, y, key;
  } cases[] = {{2, 0, 120, 'c'}, {3, 1, 300, 0}, {1, 5, 200, 0}};
  for (const auto& c : cases) {
    PassRig r;
    r.gfx.InitGraph();
    r.p.session.ScreenMode = static_cast<ScreenMode>(c.mode);
    r.p.session.SourceCount = static_cast<std::int16_t>(c.count);
    // Held for long in the first pass; without a zone, held over two passes, then a key.
    if (c.key)
      r.input.passes = {{false, 100, 500, c.y, ""}};
    else
      r.input.passes = {{false, 1, 500, c.y, ""}, {false, 1, 500, c.y, ""}, {false, 0, 0, 0, "x"}};
    int queries = 0;
    r.input.on_button = [&] { ++queries; };
    EXPECT_EQ(WaitCommand(r.p), c.key ? c.key : 'x') << c.y;
    // One button query a pass: the press is looked at again on every pass, never waited out.
    EXPECT_EQ(queries, c.key ? 1 : 3) << c.y;
    EXPECT_EQ(CountColorOnScreen(r.gfx, 14), 0);
  }
}

TEST(ClickToCommand, MapPressActsOnTheReleaseAndGivesNoKey) {
  PassRig r;
  r.gfx.InitGraph();
  SmallGalaxy(r.p, 100);
  r.p.session.ScreenMode = ScreenMode::kMenu;
  SetSource(r.p, 1, 50, 50, 5);
  r.p.session.SourceCount = 1;
  // Held for five queries at the left edge; the key comes on a later pass.
  r.input.passes = {{false, 5, 0, 225, ""}, {false, 0, 0, 0, ""}, {false, 0, 0, 0, "k"}};
  std::vector<double> shifts;
  r.input.on_button = [&] { shifts.push_back(r.p.galaxy.MapShiftX); };
  EXPECT_EQ(WaitCommand(r.p), 'k');
  ASSERT_GE(shifts.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(shifts[i], 0.0) << "query " << i;
  EXPECT_DOUBLE_EQ(r.p.galaxy.MapShiftX, -50);
  EXPECT_DOUBLE_EQ(r.p.galaxy.MapShiftY, 0);
  EXPECT_EQ(r.input.pass, 3u);
  // The redraw of the menu's map: the group's discs moved by half a galaxy.
  EXPECT_EQ(r.gfx.GetPixel(5, 225), 11);
  EXPECT_EQ(r.gfx.GetPixel(445, 225), 11);
  EXPECT_EQ(r.gfx.GetPixel(225, 225), 0);
}

TEST(ClickToCommand, MapPressInTheGroupChoiceMovesThePointerLine) {
  Rig r;
  r.p.io.gfx.InitGraph();
  SmallGalaxy(r.p, 450);
  const int planet = AddPlanet(r.p, 100, 225, 151);
  SetSource(r.p, 1, 100, 225, 20, planet);
  r.p.session.SourceCount = 1;
  r.p.session.ScreenMode = ScreenMode::kGroupChoice;
  RedrawMapView(r.p);  // the screen as the browser shows it
  r.Script("click 100 225\nkey Enter");
  EXPECT_EQ(WaitCommand(r.p), 13);
  // Now the group's planet is at the centre, with one pointer line and its rings there.
  EXPECT_EQ(r.gfx.GetPixel(225, 225), 15 ^ 12) << "the XOR pointer line starts on the planet";
  EXPECT_EQ(r.gfx.GetPixel(245, 225), 5);
  int line = 0;
  for (int x = 0; x <= 450; ++x)
    for (int y = 0; y <= 450; ++y) line += r.gfx.GetPixel(x, y) == 12;
  Rig fresh;
  fresh.p.io.gfx.InitGraph();
  SmallGalaxy(fresh.p, 450);
  fresh.p.galaxy = r.p.galaxy;
  fresh.p.session = r.p.session;
  RedrawMapView(fresh.p);
  EXPECT_TRUE(fresh.gfx.Pixels() == r.gfx.Pixels()) << "no trace of the old line";
  EXPECT_GT(line, 50);
}

TEST(WaitCommand, ShiftLightsColourEightAndRestoresIt) {
  PassRig r;
  r.gfx.InitGraph();
  auto reg56 = [&] {
    const Rgb6 c = r.gfx.Dac(56);
    return c.r * 10000 + c.g * 100 + c.b;
  };
  const int standard = 212121, lit = 606036, rest = 242424;
  EXPECT_EQ(reg56(), standard);
  // Shift held from the start, let go, held again, then a key while it is held.
  r.input.passes = {
      {true, 0, 0, 0, ""}, {false, 0, 0, 0, ""}, {true, 0, 0, 0, ""}, {true, 0, 0, 0, "a"}};
  std::vector<int> seen;
  r.input.on_key_test = [&] { seen.push_back(reg56()); };
  EXPECT_EQ(WaitCommand(r.p), 'a');
  EXPECT_EQ(seen, (std::vector<int>{lit, rest, lit, lit}));
  EXPECT_EQ(reg56(), rest) << "leaving by a key while Shift is held restores it";
  EXPECT_EQ(r.gfx.ShownColor(8).r, Dac6To8(24));

  // Without Shift the first wait still leaves 24, 24, 24.
  PassRig plain;
  plain.gfx.InitGraph();
  plain.input.passes = {{false, 0, 0, 0, "a"}};
  WaitCommand(plain.p);
  const Rgb6 c = plain.gfx.Dac(56);
  EXPECT_EQ(c.r * 10000 + c.g * 100 + c.b, rest);
}

TEST(WaitCommand, ZoneKeyWinsOverAKeyOfTheSamePass) {
  PassRig r;
  r.gfx.InitGraph();
  r.p.session.ScreenMode = ScreenMode::kMenu;
  r.input.passes = {{false, 2, 500, 80, "z"}};
  EXPECT_EQ(WaitCommand(r.p), 'p');
  EXPECT_EQ(r.input.queue.size(), 1u);
  EXPECT_EQ(WaitCommand(r.p), 'z');
  EXPECT_EQ(r.input.cursor, 0);
}

TEST(WaitCommand, ExtendedKeyLeavesItsScanCode) {
  Rig r;
  r.p.io.gfx.InitGraph();
  r.Script("key F1\nkey q");
  EXPECT_EQ(WaitCommand(r.p), 0);
  EXPECT_EQ(WaitCommand(r.p), 59);
  EXPECT_EQ(WaitCommand(r.p), 'q');
}

TEST(WaitKeyOrClick, TakesAKeyBothHalvesOfAnExtendedKeyOrAPress) {
  Rig r;
  r.p.io.gfx.InitGraph();
  r.Script("key Down\nkey a");
  WaitKeyOrClick(r.io);  // both codes of Down
  EXPECT_EQ(r.input.EventsLeft(), 1u);
  WaitKeyOrClick(r.io);  // a
  EXPECT_EQ(r.input.EventsLeft(), 0u);
  r.Script("click 10 10\nkey b");
  WaitKeyOrClick(r.io);  // the press, without waiting for its release and without the map
  EXPECT_EQ(r.input.EventsLeft(), 2u);
  EXPECT_EQ(r.input.CursorLevel(), 0);
  EXPECT_EQ(r.p.galaxy.MapShiftX, 0);
  EXPECT_EQ(r.input.ReadKey(), 'b');
}

}  // namespace
