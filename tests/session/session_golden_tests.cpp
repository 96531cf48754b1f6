// Whole session screens compared with reference pictures in tests/data/golden.
#include <gtest/gtest.h>

#include <cstdlib>

#include "session/browser.h"
#include "session/main_menu.h"
#include "session/source_groups.h"
#include "session/statistics.h"
#include "session_fixture.h"
#include "support/golden.h"

namespace {

// The small galaxy of the other tests with 250 more planets of every kind, the same on
// every run, and the title and statistics on the screen.
struct GoldenRig : SessionRig {
  // The base class has already opened the screen with six planets, so the map is drawn again here
  // once the galaxy is complete.
  GoldenRig()
      : SessionRig({{1, "10", "Drone", "Home", "20.00", "1.00"},
                    {2, "14", "Probe", "Colony", "12.50", "1.00"},
                    {3, "7", "Scout", "#3", "9.00", "2.00"},
                    {4, "3", "Trio", "Home", "20.00", "1.00"}}) {
    Galaxy& g = p.galaxy;
    unsigned seed = 866;
    // A fixed seed and unsigned wrap-around give the same numbers on every run. The shift drops
    // the low bits, which vary least in such a generator; the result is 0 to 32767.
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0x7FFF;
    };
    // Repeated entries make a kind more frequent: 80 fills 4 of the 16 places.
    const int kinds[] = {150, 151, 30, 31, 32, 120, 20, 21, 22, 80, 80, 80, 80, 40, 71, 73};
    for (int i = 7; i <= 256; ++i) {
      // Braces evaluate from left to right, so x, y and kind are drawn in that order. Changing the
      // order or adding a call alters the reference pictures. 347 gives the coordinate 34.7.
      g.PlanetTable[i] = PlanetRecord{next() % 1000 / 10.0, next() % 1000 / 10.0,
                                      static_cast<std::uint8_t>(kinds[next() % 16]), ""};
    }
    g.PlanetCount = 256;
    g.MapShiftX = 12.5;
    g.MapShiftY = -8.0;
    p.traffic = Traffic{{0, 3, 12, 0, 104}, 57, 0};
    StartScreen(p);
    p.session.ScreenMode = ScreenMode::kGroupChoice;
    DrawStatistics(p);
    DrawTitle(p.io.gfx);
  }
};

TEST(SessionGolden, BrowserWithOneGroupChosen) {
  GoldenRig r;
  r.Script("key R\nkey Backspace\nkey Backspace\ntext 6\nkey Enter\nkey D\nkey C\n");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(r.p); }));
  ExpectGolden(r.gfx, "golden/session-browser");
}

TEST(SessionGolden, ChoiceByNumberAskingForShips) {
  GoldenRig r;
  // Group 3 lies at "#3", a planet given by number.
  r.Script("text 3\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
  ExpectGolden(r.gfx, "golden/session-by-number");
}

TEST(SessionGolden, MenuWithThreeGroupsAndOneMarked) {
  GoldenRig r;
  r.Script("key D\nkey C\nkey D\nkey C\nkey D\nkey Esc\nkey 2\n");
  bool waiting = false;
  // One script feeds both dialogs: Esc leaves the browser and "2" reaches the menu. Since either
  // could run out of input, the count and the mark are checked before the picture.
  try {
    SelectSourceGroups(r.p);
    RunMainMenu(r.p);
  } catch (const ScriptEnded&) {
    waiting = true;
  }
  ASSERT_TRUE(waiting);
  ASSERT_EQ(r.p.session.SourceCount, 3);
  ASSERT_EQ(r.p.session.MarkedGroup, 2);
  ExpectGolden(r.gfx, "golden/session-menu");
}

}  // namespace
