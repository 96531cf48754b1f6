// The group browser: candidates one by one, next, choose, retype the group, change the
// ships, stop; and the start of the choice.
#include <gtest/gtest.h>

#include "session/browser.h"
#include "session_fixture.h"

namespace {

// Candidates in the order the browser offers them: 1 and 4 (light ships), then 5.
const std::vector<TestGroup> kGroups = {
    {1, "10", "Drone", "Home", "20.00", "1.00"},
    {2, "3", "Trio", "Home", "20.00", "1.00"},
    {3, "8", "Heavy", "Colony", "10.00", "4.00"},
    {4, "7", "Light", "Colony", "15.00", "1.00"},
    {5, "9", "Middle", "Colony", "12.00", "2.50"},
    {6, "8", "Flyer", "Home", "20.00", "1.00", "In_Space"},
    {7, "1", "Solo", "Home", "20.00", "1.00", "In_Space"},
    {8, "1", "Stone", "Home", "0", "1.00", "In_Space"},
};

struct Browser : ::testing::Test {
  SessionRig r{kGroups};
  // Runs the choice with SCRIPT; true when it stopped waiting for more input.
  bool Run(const char* script) {
    r.Script(script);
    return StopsForInput([&] { SelectSourceGroups(r.p); });
  }
  int Shown() { return r.p.search.CandidateGroup.GroupNo; }
  const Session& S() { return r.p.session; }
};

TEST_F(Browser, ShowsTheFirstCandidate) {
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(S().ScreenMode, ScreenMode::kGroupChoice);
  EXPECT_EQ(S().SourceCount, 1);
  EXPECT_EQ(S().SourceGroups[1].GroupNo, 1);
  const Graphics& g = r.gfx;
  EXPECT_TRUE(ShowsText(g, 460, 60, 6, "#1, Home"));
  EXPECT_TRUE(ShowsText(g, 460, 70, 12, "Drone"));
  EXPECT_TRUE(ShowsUtf8(g, 460, 80, 5, "Г"));
  EXPECT_TRUE(ShowsUtf8(g, 468, 80, 6, "руппа"));
  EXPECT_TRUE(ShowsText(g, 516, 80, 5, "1"));
  EXPECT_TRUE(ShowsUtf8(g, 460, 90, 5, "К"));
  EXPECT_TRUE(ShowsUtf8(g, 468, 90, 6, "ораблей"));
  EXPECT_TRUE(ShowsText(g, 533, 90, 5, "10"));
  EXPECT_TRUE(ShowsText(g, 460, 100, 6, "C" + Cp866("корость 20.00")));
  EXPECT_TRUE(ShowsUtf8(g, 460, 110, 6, "Масса 1.00"));
  EXPECT_TRUE(ShowsUtf8(g, 508, 131, 5, "С"));
  EXPECT_TRUE(ShowsUtf8(g, 516, 131, 6, "ледующая"));
  EXPECT_TRUE(ShowsUtf8(g, 516, 156, 5, "В"));
  EXPECT_TRUE(ShowsUtf8(g, 524, 156, 6, "ыбрать"));
  EXPECT_TRUE(ShowsText(g, 520, 181, 5, "X"));
  EXPECT_TRUE(ShowsUtf8(g, 528, 181, 6, "ватит"));
  EXPECT_EQ(g.GetPixel(460, 125), 6);
  EXPECT_EQ(g.GetPixel(630, 195), 6);
}

TEST_F(Browser, NextCandidateCyclesThroughBothPasses) {
  const std::pair<const char*, int> steps[] = {
      {"key C\n", 4}, {"key C\nkey C\n", 5}, {"key C\nkey C\nkey C\n", 1}};
  for (const auto& [script, expected] : steps) {
    SessionRig rig{kGroups};
    rig.Script(script);
    ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
    EXPECT_EQ(rig.p.search.CandidateGroup.GroupNo, expected) << script;
    EXPECT_EQ(rig.p.session.SourceGroups[1].GroupNo, expected) << script;
  }
}

TEST_F(Browser, ChooseThenStop) {
  ASSERT_FALSE(Run("key C\nkey D\nkey Esc\n"));
  ASSERT_EQ(S().SourceCount, 1);
  EXPECT_EQ(S().SourceGroups[1].GroupNo, 4);
  EXPECT_EQ(S().SourceGroups[1].Ships, 7);
  EXPECT_EQ(S().SourceGroups[1].PlanetNo, 2);
  EXPECT_TRUE(ShowsText(r.gfx, 460, 430, 5, "7 Light (4)"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 440, 6, "Speed=15.00 M=1.00"));
}

TEST_F(Browser, StopInTheFirstSlotEndsWithCode5) {
  r.Script("key Esc\n");
  EXPECT_EQ(ExitCodeOf([&] { SelectSourceGroups(r.p); }), 5);
}

TEST_F(Browser, ChoosingTheShownGroupAgainIsRefused) {
  ASSERT_TRUE(Run("key d\nkey D\n"));
  // Too long for the line from x 460: it ends at the screen's edge.
  EXPECT_TRUE(ShowsUtf8(r.gfx, 456, 200, 5, "Эта группа ужо выбрана!"));
  EXPECT_EQ(S().SourceCount, 2);
  // Dismissed, the same slot stays open; the next candidate can be chosen into it.
  SessionRig again{kGroups};
  again.Script("key d\nkey D\nclick 639 479\nkey C\nkey D\nkey Esc\n");
  SelectSourceGroups(again.p);
  ASSERT_EQ(again.p.session.SourceCount, 2);
  EXPECT_EQ(again.p.session.SourceGroups[2].GroupNo, 4);
  EXPECT_TRUE(PanelClear(again.gfx, 452, 200, 640, 220));
}

TEST_F(Browser, FiveChoicesEndTheBrowser) {
  ASSERT_FALSE(
      Run("key D\nkey C\nkey D\nkey C\nkey D\nkey U\nkey Backspace\ntext 3\nkey Enter\n"
          "key D\nkey U\nkey Backspace\ntext 2\nkey Enter\nkey D\n"));
  ASSERT_EQ(S().SourceCount, 5);
  const int expected[] = {0, 1, 4, 5, 3, 2};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(S().SourceGroups[k].GroupNo, expected[k]) << k;
}

TEST_F(Browser, ShipsAreChangedWithinTheLastAcceptedNumber) {
  struct Case {
    const char* typed;
    int ships_after;
    bool refused;
  };
  const Case cases[] = {
      {"0", 10, true}, {"11", 10, true}, {"-1", 10, true}, {"6", 6, false}, {"10", 10, false}};
  for (const Case& c : cases) {
    SessionRig rig{kGroups};
    rig.Script(std::string("key R\nkey Backspace\nkey Backspace\ntext ") + c.typed +
               "\nkey Enter\n");
    ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); })) << c.typed;
    EXPECT_EQ(ShowsUtf8(rig.gfx, 460, 200, 5, "Неверно однако!"), c.refused) << c.typed;
    EXPECT_EQ(rig.p.search.CandidateGroup.Ships, c.ships_after) << c.typed;
    // Dismissed, the slot holds the number shown.
    SessionRig done{kGroups};
    done.Script(std::string("key R\nkey Backspace\nkey Backspace\ntext ") + c.typed +
                "\nkey Enter\nclick 639 479\nkey D\nkey Esc\n");
    SelectSourceGroups(done.p);
    EXPECT_EQ(done.p.session.SourceGroups[1].Ships, c.ships_after) << c.typed;
  }
  // After lowering 10 to 6, 8 is too many.
  ASSERT_TRUE(
      Run("key R\nkey Backspace\nkey Backspace\ntext 6\nkey Enter\n"
          "key R\nkey Backspace\ntext 8\nkey Enter\n"));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 200, 5, "Неверно однако!"));
  EXPECT_EQ(r.p.search.CandidateGroup.Ships, 6);
}

TEST_F(Browser, TheChosenShipsGoIntoTheSlot) {
  ASSERT_FALSE(Run("key R\nkey Backspace\nkey Backspace\ntext 4\nkey Enter\nkey D\nkey Esc\n"));
  EXPECT_EQ(S().SourceGroups[1].Ships, 4);
  EXPECT_TRUE(ShowsText(r.gfx, 460, 430, 5, "4 Drone (1)"));
}

TEST_F(Browser, AnEmptyGroupNumberChangesNothing) {
  ASSERT_TRUE(Run("key U\nkey Esc\nkey Enter\n"));
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(PanelClear(r.gfx, 452, 200, 640, 220));
}

TEST_F(Browser, TypedGroupsTheSearchWouldNotProposeAreAccepted) {
  // Three ships, and ships heavier than 3.0: shown with all their free ships.
  for (const auto& [no, ships] : {std::pair{2, 3}, std::pair{3, 8}}) {
    SessionRig rig{kGroups};
    rig.Script("key U\nkey Backspace\ntext " + std::to_string(no) + "\nkey Enter\n");
    ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
    EXPECT_EQ(rig.p.search.CandidateGroup.GroupNo, no);
    EXPECT_EQ(rig.p.search.CandidateGroup.Ships, ships);
    EXPECT_TRUE(ShowsText(rig.gfx, 533, 90, 5, std::to_string(ships)));
  }
}

TEST_F(Browser, AfterATypedGroupNextGoesOnFromThePendingRow) {
  // From candidate 1 the typed group 5 is shown; the walk then looks at the row after 1
  // (group 2, no candidate), goes on after the row after 5, ends the first pass and
  // finds 5 again in the second, passing over 4.
  ASSERT_TRUE(Run("key U\nkey Backspace\ntext 5\nkey Enter\nkey C\n"));
  EXPECT_EQ(Shown(), 5);
}

TEST_F(Browser, RefusedTypedGroupsKeepTheCandidateAndTheWalk) {
  // Each script stops at "Инвалидная группа!", which is the only message left: the one
  // ship of group 7 is not checked once its flight was refused.
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"flying, N", "key U\nkey Backspace\ntext 6\nkey Enter\nkey n\n"},
      {"unknown", "key U\nkey Backspace\ntext 99\nkey Enter\n"},
      {"flying one ship, N", "key U\nkey Backspace\ntext 7\nkey Enter\nkey n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig{kGroups};
    rig.Script(c.script);
    ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
    EXPECT_TRUE(ShowsUtf8(rig.gfx, 460, 200, 5, "Инвалидная группа!"));
    EXPECT_TRUE(PanelClear(rig.gfx, 452, 208, 640, 220));
    // Dismissed: the candidate stays, and the next one is 4 as before the search.
    SessionRig next{kGroups};
    next.Script(std::string(c.script) + "click 639 479\nkey C\n");
    ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(next.p); }));
    EXPECT_EQ(next.p.search.CandidateGroup.GroupNo, 4);
    EXPECT_TRUE(PanelClear(next.gfx, 452, 200, 640, 220));
  }
}

TEST_F(Browser, StateQuestionComesBeforeTheOtherChecks) {
  // The flying group is asked about at y 200 and 210.
  ASSERT_TRUE(Run("key U\nkey Backspace\ntext 6\nkey Enter\n"));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 200, 6, "Группа летит."));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 210, 6, "Пофик? (y/...)"));
  // Speed 0 is checked even after the answer N.
  SessionRig rig{kGroups};
  rig.Script("key U\nkey Backspace\ntext 8\nkey Enter\nkey n\n");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
  EXPECT_TRUE(ShowsUtf8(rig.gfx, 460, 200, 6, "Группа нелетуча!"));
}

TEST_F(Browser, ATypedGroupAlreadyChosenIsRefused) {
  ASSERT_TRUE(Run("key D\nkey C\nkey U\nkey Backspace\ntext 1\nkey Enter\n"));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 456, 200, 6, "Эта группа ужо выбрана!"));
}

TEST_F(Browser, LowerCaseLettersAndOtherKeysAreNoCommands) {
  ASSERT_TRUE(Run("key c\nkey u\nkey r\nkey x\nkey [\n"));
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(S().SourceCount, 1);
  EXPECT_EQ(r.input.EventsLeft(), 0u);
}

TEST_F(Browser, ButtonsAndLinesAnswerClicks) {
  // "Следующая", "Кораблей" (typing 5), "Выбрать", then "Хватит".
  ASSERT_FALSE(
      Run("click 500 135\nclick 500 95\nkey Backspace\ntext 5\nkey Enter\n"
          "click 500 160\nclick 500 185\n"));
  ASSERT_EQ(S().SourceCount, 1);
  EXPECT_EQ(S().SourceGroups[1].GroupNo, 4);
  EXPECT_EQ(S().SourceGroups[1].Ships, 5);
  // "Группа": typing 5.
  SessionRig rig{kGroups};
  rig.Script("click 500 85\nkey Backspace\ntext 5\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
  EXPECT_EQ(rig.p.search.CandidateGroup.GroupNo, 5);
}

TEST_F(Browser, WithAnOrderTheFreeShipsAreShown) {
  r.p.order.OrderExists = true;
  r.p.order.HeaderLine = 1;
  r.p.traffic.MaxGroupNo = 99;
  r.p.files.OrderFile =
      std::make_unique<TextReader>("#order g turn 1\ns 3 Colony 8\ng 2 5 1\n#end\n");
  // Group 3 has none left: "Проверьте приказ!" at y 70.
  ASSERT_TRUE(Run("key U\nkey Backspace\ntext 3\nkey Enter\n"));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 70, 6, "Проверьте приказ!"));
  // Group 2 has 2 of its 3 left.
  SessionRig rig{kGroups};
  rig.p.order = r.p.order;
  rig.p.traffic.MaxGroupNo = 99;
  rig.p.files.OrderFile =
      std::make_unique<TextReader>("#order g turn 1\ns 3 Colony 8\ng 2 5 1\n#end\n");
  rig.Script("key U\nkey Backspace\ntext 2\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(rig.p); }));
  EXPECT_EQ(rig.p.search.CandidateGroup.Ships, 2);
}

TEST(BrowserStart, WithoutCandidatesTheNumberIsAsked) {
  SessionRig r{{{1, "3", "Trio", "Home", "20.00", "1.00"}}};
  r.Script("");
  ASSERT_TRUE(StopsForInput([&] { SelectSourceGroups(r.p); }));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 60, 6, "Номер группы:"));
  EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kGroupChoice);
}

}  // namespace
