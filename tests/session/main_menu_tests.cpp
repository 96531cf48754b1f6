// The main menu: its commands by key and by click, marking and removing groups, adding,
// the maximum distance, and leaving.
#include <gtest/gtest.h>

#include "session/main_menu.h"
#include "session/source_groups.h"
#include "session_fixture.h"

namespace {

// Scripted keys and clicks are played into the menu, and the tests then check the session and
// single pixels of the screen. MenuRig puts chosen groups straight into the session, so no choice
// dialog has to run first. RunMenu turns the exception that ends a run into an Outcome; kWaiting
// normally means the script ran out, with the screen as the player would see it at that moment. A
// rig keeps its state after a run, so a new case starts from a new rig. The four groups here are
// what the report offers when a test adds one.
const std::vector<TestGroup> kGroups = {
    {1, "10", "Drone", "Home", "20.00", "1.00"},
    {2, "9", "Scout", "Colony", "10.00", "1.00"},
    {3, "8", "Probe", "Colony", "12.00", "2.00"},
    {4, "3", "Trio", "Home", "20.00", "1.00"},
};

// A menu with COUNT groups already chosen, numbered 21 to 25 (none of them in the report).
struct MenuRig : SessionRig {
  // Slots count from 1, so numbers[0] is only a filler and COUNT may be 5 at most. Slot 2 becomes
  // "12 Type2 (22)": 10 + 2 ships, number 22.
  explicit MenuRig(int count) : SessionRig(kGroups) {
    const int numbers[] = {0, 21, 22, 23, 24, 25};
    for (int k = 1; k <= count; ++k) {
      GroupRecord& g = p.session.SourceGroups[k];
      g.GroupNo = static_cast<std::uint16_t>(numbers[k]);
      g.Ships = static_cast<std::uint16_t>(10 + k);
      g.TypeName = "Type" + std::to_string(k);
      g.PlanetNo = k % 2 ? 1 : 2;
      // The map shows 4.5 pixels per unit: odd slots at 20 land on pixel 90, even ones at 50 on
      // pixel 225.
      g.X = k % 2 ? 20 : 50;
      g.Y = g.X;
      g.Speed = 5.0 * k;
      g.Mass = 1.0;
      DrawSourceLines(p, k);
    }
    p.session.SourceCount = static_cast<std::int16_t>(count);
  }
};

enum class End { kQuit, kExit, kWaiting };
// The code tells something for kExit, and for kWaiting when it is -1: then the menu returned by
// itself.
struct Outcome {
  End end;
  int code = 0;
};

// The rig comes by reference, so its screen and session can still be examined after an exception
// has ended the menu.
Outcome RunMenu(MenuRig& r, const std::string& script) {
  r.Script(script);
  try {
    RunMainMenu(r.p);
  } catch (const QuitRequest&) {
    return {End::kQuit};
  } catch (const ExitRequest& e) {
    return {End::kExit, e.code};
  } catch (const ScriptEnded&) {
    return {End::kWaiting};
  }
  return {End::kWaiting, -1};
}

// Checks two opposite corners of the frame round list line BOX. Lines stack upwards, 20 pixels
// each: box 1 spans y 429 to 448, box 2 y 409 to 428. Colour 5 is a marked line, colour 1 the bare
// panel.
bool Framed(const Graphics& g, int box, int color) {
  return g.GetPixel(456, 449 - 20 * box) == color && g.GetPixel(634, 468 - 20 * box) == color;
}

TEST(MainMenu, DrawsItsButtons) {
  MenuRig r(2);
  ASSERT_EQ(RunMenu(r, "").end, End::kWaiting);
  const Graphics& g = r.gfx;
  EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kMenu);
  EXPECT_EQ(r.p.session.MarkedGroup, 0);
  for (int y : {70, 100, 130, 160}) {
    EXPECT_EQ(g.GetPixel(460, y), 6) << y;
    EXPECT_EQ(g.GetPixel(630, y + 20), 6) << y;
  }
  // The first letter, which is also the command key, has its own colour; the rest starts 8 pixels
  // further on, one character width.
  EXPECT_TRUE(ShowsUtf8(g, 518, 76, 5, "З"));
  EXPECT_TRUE(ShowsUtf8(g, 526, 76, 6, "аслать"));
  EXPECT_TRUE(ShowsUtf8(g, 523, 106, 5, "У"));
  EXPECT_TRUE(ShowsUtf8(g, 531, 106, 6, "брать"));
  EXPECT_TRUE(ShowsUtf8(g, 514, 136, 5, "Д"));
  EXPECT_TRUE(ShowsUtf8(g, 522, 136, 6, "обавить"));
  EXPECT_TRUE(ShowsUtf8(g, 510, 166, 5, "О"));
  EXPECT_TRUE(ShowsUtf8(g, 518, 166, 6, "тдохнуть"));
  // Both groups' reach discs: group 1 at (90, 90) with a one-turn radius of 22 pixels.
  EXPECT_EQ(g.GetPixel(100, 90), 11);
  // 30 pixels from the centre is past the one-turn radius of 22 but within the two-turn radius of
  // 45, hence the other colour.
  EXPECT_EQ(g.GetPixel(120, 90), 10);
}

TEST(MainMenu, LeavingByEveryKeyAndTheButton) {
  // Latin j and Cyrillic о share a key on the Russian keyboard, so the command works in either
  // layout and either case.
  for (const char* script :
       {"key Esc\n", "key j\n", "key J\n", "key о\n", "key О\n", "click 500 170\n"}) {
    MenuRig r(1);
    EXPECT_EQ(RunMenu(r, script).end, End::kQuit) << script;
    EXPECT_EQ(r.gfx.GetColor(), 15);
  }
}

TEST(MainMenu, SendingAsksForTheDistanceByEveryKeyAndTheButton) {
  for (const char* script : {"key p\n", "key P\n", "key з\n", "key З\n", "click 500 80\n"}) {
    MenuRig r(1);
    EXPECT_EQ(RunMenu(r, script).end, End::kWaiting) << script;
    EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 70, 6, "Макс. расстояние,")) << script;
    EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 80, 6, "ходов:")) << script;
    EXPECT_TRUE(ShowsText(r.gfx, 510, 80, 5, "2")) << script;
    // The area from y 90 down held the other three buttons, which must be gone while the field is
    // open.
    EXPECT_TRUE(PanelClear(r.gfx, 455, 90, 640, 300)) << script;
  }
}

TEST(MainMenu, TheDistanceField) {
  struct Case {
    const char* keys;
    int turns;  // 0: ErrorExit 5
  };
  // The field starts with "2" and has room for one character, so a 5 typed without Backspace
  // changes nothing. Esc, a letter or 0 before Enter ends with code 5.
  const Case cases[] = {
      {"key Enter\n", 2},
      {"key 5\nkey Enter\n", 2},
      {"key Backspace\nkey 5\nkey Enter\n", 5},
      {"key Backspace\nkey 9\nkey Enter\n", 9},
      {"key Esc\nkey Enter\n", 0},
      {"key Backspace\nkey a\nkey Enter\n", 0},
      {"key Backspace\nkey 0\nkey Enter\n", 0},
  };
  for (const Case& c : cases) {
    MenuRig r(1);
    r.Script(c.keys);
    const int code = ExitCodeOf([&] { AskMaxTurns(r.p); });
    if (c.turns == 0) {
      EXPECT_EQ(code, 5) << c.keys;
    } else {
      EXPECT_EQ(code, -1) << c.keys;
      EXPECT_EQ(r.p.session.MaxTurns, c.turns) << c.keys;
    }
  }
}

TEST(MainMenu, MarkingMovesTheFrameAndTheRings) {
  MenuRig r(3);
  ASSERT_EQ(RunMenu(r, "key 2\n").end, End::kWaiting);
  EXPECT_EQ(r.p.session.MarkedGroup, 2);
  EXPECT_TRUE(Framed(r.gfx, 2, 5));

  // The same key again keeps the mark; it does not switch it off.
  MenuRig same(3);
  ASSERT_EQ(RunMenu(same, "key 2\nkey 2\n").end, End::kWaiting);
  EXPECT_EQ(same.p.session.MarkedGroup, 2);
  EXPECT_TRUE(Framed(same.gfx, 2, 5));

  MenuRig moved(3);
  ASSERT_EQ(RunMenu(moved, "key 2\nkey 3\n").end, End::kWaiting);
  EXPECT_EQ(moved.p.session.MarkedGroup, 3);
  // The old frame must be painted over in the panel colour, or two lines would look marked.
  EXPECT_TRUE(Framed(moved.gfx, 2, 1));
  EXPECT_TRUE(Framed(moved.gfx, 3, 5));

  for (const char* off : {"key 0\n", "key Space\n", "click 500 430\n"}) {
    MenuRig cleared(3);
    ASSERT_EQ(RunMenu(cleared, std::string("key 2\n") + off).end, End::kWaiting);
    EXPECT_EQ(cleared.p.session.MarkedGroup, 0) << off;
    EXPECT_TRUE(Framed(cleared.gfx, 2, 1)) << off;
  }

  // Lines not in use and "5" with three groups do nothing.
  MenuRig beyond(3);
  ASSERT_EQ(RunMenu(beyond, "key 5\nkey 4\nclick 500 380\n").end, End::kWaiting);
  EXPECT_EQ(beyond.p.session.MarkedGroup, 0);
}

TEST(MainMenu, MarkingDrawsTheRangeRingsOfTheGroup) {
  // Group 1 at (90, 90), speed 5: rings of 22 and 45 pixels.
  MenuRig r(1);
  ASSERT_EQ(RunMenu(r, "key 1\n").end, End::kWaiting);
  MenuRig plain(1);
  ASSERT_EQ(RunMenu(plain, "").end, End::kWaiting);
  int changed = 0;
  // Row 90 runs through the group's centre, so each of the two rings crosses it twice: at least
  // four pixels differ from the unmarked menu.
  for (int x = 0; x <= 450; ++x) changed += r.gfx.GetPixel(x, 90) != plain.gfx.GetPixel(x, 90);
  EXPECT_GE(changed, 4);
}

TEST(MainMenu, ListLinesAnswerClicks) {
  MenuRig r(3);
  ASSERT_EQ(RunMenu(r, "click 500 400\n").end, End::kWaiting);
  EXPECT_EQ(r.p.session.MarkedGroup, 3);
  MenuRig first(1);
  ASSERT_EQ(RunMenu(first, "click 500 440\n").end, End::kWaiting);
  EXPECT_EQ(first.p.session.MarkedGroup, 1);
}

TEST(MainMenu, RemovingTheMarkedGroupClosesTheGap) {
  for (const char* remove :
       {"key e\n", "key E\n", "key у\n", "key У\n", "key Delete\n", "click 500 110\n"}) {
    MenuRig r(3);
    ASSERT_EQ(RunMenu(r, std::string("key 1\n") + remove).end, End::kWaiting) << remove;
    const Session& s = r.p.session;
    ASSERT_EQ(s.SourceCount, 2) << remove;
    EXPECT_EQ(s.SourceGroups[1].GroupNo, 22) << remove;
    EXPECT_EQ(s.SourceGroups[2].GroupNo, 23) << remove;
    EXPECT_EQ(s.MarkedGroup, 0) << remove;
    EXPECT_TRUE(ShowsText(r.gfx, 460, 430, 5, "12 Type2 (22)")) << remove;
    EXPECT_TRUE(ShowsText(r.gfx, 460, 410, 5, "13 Type3 (23)")) << remove;
    EXPECT_TRUE(PanelClear(r.gfx, 456, 389, 634, 408)) << remove;
    EXPECT_FALSE(Framed(r.gfx, 1, 5)) << remove;
  }
}

TEST(MainMenu, RefusalsWaitForThePlayer) {
  struct Case {
    int groups;
    const char* script;
    const char* first;
    const char* second;  // nullptr: one line
  };
  // Removal needs a marked group and more than one group; adding needs fewer than five. The third
  // case marks and unmarks first, which must count as no mark.
  const Case cases[] = {
      {1, "key 1\nkey e\n", "Единственную группу", "нельзя! Проще выйти."},
      {3, "key e\n", "Сперва надо выбрать", "группу."},
      {3, "key 2\nkey 0\nkey e\n", "Сперва надо выбрать", "группу."},
      {5, "key l\n", "Больше пяти низзя!", nullptr},
      {5, "key Д\n", "Больше пяти низзя!", nullptr},
      {5, "click 500 140\n", "Больше пяти низзя!", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    MenuRig r(c.groups);
    ASSERT_EQ(RunMenu(r, c.script).end, End::kWaiting);
    EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 190, 5, c.first));
    if (c.second) {
      EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 200, 5, c.second));
    }
    EXPECT_EQ(r.p.session.SourceCount, c.groups);
    EXPECT_EQ(r.input.CursorLevel(), 1);
    // A key (both codes of an extended one) or a press dismisses it; two keys typed ahead
    // go with it, so the menu is left here by a click on "Отдохнуть".
    for (const char* dismiss : {"key x\n", "key F1\n", "click 600 300\n", "key x\nkey Esc\n"}) {
      MenuRig again(c.groups);
      ASSERT_EQ(RunMenu(again, std::string(c.script) + dismiss + "click 500 170\n").end, End::kQuit)
          << dismiss;
      // A second message line takes 10 pixels more, so the area to be cleared ends at 210 instead
      // of 200.
      EXPECT_TRUE(PanelClear(again.gfx, 459, 190, 640, c.second ? 210 : 200)) << dismiss;
    }
  }
}

TEST(MainMenu, AddingChoosesMoreGroupsAndDrawsTheMenuAgain) {
  // With four groups exactly one more is chosen; the browser offers 1, 2, then 3.
  MenuRig r(4);
  // C passes over groups 1 and 2, and D takes 3. That fills slot 5, so the browser ends by itself
  // and the menu returns.
  ASSERT_EQ(RunMenu(r, "key l\nkey C\nkey C\nkey D\n").end, End::kWaiting);
  EXPECT_EQ(r.p.session.SourceCount, 5);
  EXPECT_EQ(r.p.session.SourceGroups[5].GroupNo, 3);
  EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kMenu);
  EXPECT_TRUE(ShowsUtf8(r.gfx, 526, 76, 6, "аслать"));
}

TEST(MainMenu, OtherKeysArePassedOver) {
  MenuRig r(2);
  // Esc quits only if nothing before it opened a dialog or ended the menu.
  ASSERT_EQ(RunMenu(r, "key x\nkey Up\nkey 9\nclick 500 200\nkey Esc\n").end, End::kQuit);
  EXPECT_EQ(r.p.session.SourceCount, 2);
}

}  // namespace
