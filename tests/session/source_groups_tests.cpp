// The choice of source groups by typed number: every check with its message, the ships
// question, giving a slot up, the list lines.
#include <gtest/gtest.h>

#include <tuple>

#include "session/source_groups.h"
#include "session_fixture.h"

namespace {

const std::vector<TestGroup> kGroups = {
    {1, "10", "Drone", "Home", "20.00", "1.00"},
    {2, "12", "Scout", "#2", "10.00", "2.00"},
    {3, "8", "Probe", "Home", "20.00", "1.00", "In_Space"},
    {4, "1", "Lone", "Home", "20.00", "1.00"},
    {5, "7", "Rock", "Home", "0.00", "1.00"},
    {6, "1", "Stone", "Home", "0", "1.00"},
    {7, "9", "Smith", "Home", "20.00", "1.00", "Upgrade"},
    {8, "9", "Brawl", "Home", "20.00", "1.00", "In_Battle"},
    {9, "0", "Empty", "Home", "20.00", "1.00"},
    {10, "-3", "Minus", "Home", "20.00", "1.00"},
    {11, "1", "Solo", "Home", "20.00", "1.00", "In_Space"},
    {12, "6", "Lost", "Nowhere", "20.00", "1.00"},
    {13, "6", "Zero", "#0", "15.50", "3.25"},
};

struct SessionByNumber : ::testing::Test {
  SessionRig r{kGroups};
  void Enter() { EnterGroupsByNumber(r.p); }
  const GroupRecord& Slot(int k) { return r.p.session.SourceGroups[k]; }
};

TEST_F(SessionByNumber, AcceptsAGroupWithAllItsFreeShips) {
  r.Script("text 1\nkey Enter\nkey Enter\nkey n\n");
  Enter();
  ASSERT_EQ(r.p.session.SourceCount, 1);
  const GroupRecord& g = Slot(1);
  EXPECT_EQ(g.GroupNo, 1);
  EXPECT_EQ(g.Ships, 10);
  EXPECT_EQ(g.PlanetNo, 1);
  EXPECT_DOUBLE_EQ(g.X, 20.0);
  EXPECT_DOUBLE_EQ(g.Y, 20.0);
  EXPECT_DOUBLE_EQ(g.Speed, 20.0);
  EXPECT_DOUBLE_EQ(g.Mass, 1.0);
  EXPECT_EQ(g.TypeName, "Drone");
  EXPECT_TRUE(ShowsText(r.gfx, 460, 430, 5, "10 Drone (1)"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 440, 6, "Speed=20.00 M=1.00"));
  EXPECT_EQ(r.input.EventsLeft(), 0u);
}

TEST_F(SessionByNumber, ShowsTheGroupAndAsksForShips) {
  r.Script("text 2\nkey Enter\n");
  EXPECT_TRUE(StopsForInput([&] { Enter(); }));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 60, 6, "Номер группы:"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 70, 5, "Scout"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 80, 6, Cp866("Масса:") + "2.00"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 90, 6, Cp866("Скорость:") + "10.00"));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 100, 6, "Отправить штук:"));
  EXPECT_TRUE(ShowsText(r.gfx, 580, 100, 5, "12"));
  // Planet "#2" is taken without a name lookup.
  EXPECT_EQ(Slot(1).PlanetNo, 2);
  // The reach discs of the group are on the map: one turn is 10 * 4.5 pixels around it.
  EXPECT_EQ(r.gfx.GetPixel(225 + 30, 225), 11);
  EXPECT_EQ(r.gfx.GetPixel(225 + 60, 225), 10);
}

// Messages followed by more typing are dismissed by a click in these scripts: a key would
// take the next key along with it, as the dismissal reads both codes of an extended key.
TEST_F(SessionByNumber, ShipsAboveTheFreeNumberAreRefused) {
  // The field of "12" holds two characters: "123" cannot be typed; 13 is refused, 12 taken.
  r.Script("text 2\nkey Enter\nkey Backspace\nkey Backspace\ntext 13\nkey Enter\n");
  EXPECT_TRUE(StopsForInput([&] { Enter(); }));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 100, 5, "Неверно однако!"));

  SessionRig again{kGroups};
  again.Script(
      "text 2\nkey Enter\nkey Backspace\nkey Backspace\ntext 13\nkey Enter\nclick 639 479\n"
      "key Backspace\nkey Backspace\ntext 123\nkey Enter\nkey n\n");
  EnterGroupsByNumber(again.p);
  EXPECT_EQ(again.p.session.SourceGroups[1].Ships, 12);
}

TEST_F(SessionByNumber, NegativeShipsAreRefused) {
  r.Script("text 2\nkey Enter\nkey Backspace\nkey Backspace\ntext -1\nkey Enter\n");
  EXPECT_TRUE(StopsForInput([&] { Enter(); }));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 100, 5, "Неверно однако!"));
}

TEST(SessionGiveUp, EmptyOrNonNumericNumberInTheFirstSlotEndsWithCode5) {
  for (const char* typed : {"", "00", " 0", "abc", "65536"}) {
    SessionRig r{kGroups};
    r.Script(*typed ? std::string("text ") + typed + "\nkey Enter\n" : "key Enter\n");
    EXPECT_EQ(ExitCodeOf([&] { EnterGroupsByNumber(r.p); }), 5) << typed;
  }
}

TEST_F(SessionByNumber, GivingUpInALaterSlotKeepsTheChosen) {
  r.Script("text 1\nkey Enter\nkey Enter\nkey y\nkey Enter\n");
  Enter();
  EXPECT_EQ(r.p.session.SourceCount, 1);
}

TEST_F(SessionByNumber, NumberZeroIsSearchedAndNotFound) {
  r.Script("text 0\nkey Enter\n");
  EXPECT_TRUE(StopsForInput([&] { Enter(); }));
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 70, 5, "Инвалидная группа!"));
  EXPECT_EQ(r.p.session.SourceCount, 1);
}

// Each refusal shows its own messages, then "Инвалидная группа!", and asks again for the
// same slot. SCRIPT stops at the first message; one more key shows the second.
struct RefusalCase {
  const char* name;
  const char* script;  // ends where the program waits on the first message
  // (x, y, text) in colour 6: from x 460, or further left so that a text too long for the
  // line ends at the screen's edge.
  std::vector<std::tuple<int, int, const char*>> first;
  bool invalid_next;  // one key later: "Инвалидная группа!"
};

TEST(SessionByNumberChecks, RefusedGroupsShowTheirMessagesInOrder) {
  const RefusalCase cases[] = {
      {"flying",
       "text 3\nkey Enter\n",
       {{460, 70, "Группа летит."}, {460, 80, "Пофик? (y/...)"}},
       true},
      {"upgrading",
       "text 7\nkey Enter\n",
       {{460, 70, "Группа упградится."}, {460, 80, "Пофик? (y/n)"}},
       true},
      {"in battle",
       "text 8\nkey Enter\n",
       {{460, 70, "Группа не на орбите."}, {460, 80, "Пофик? (y/n)"}},
       true},
      {"one ship", "text 4\nkey Enter\n", {{456, 70, "В группе один корабель!"}}, true},
      {"speed 0", "text 5\nkey Enter\n", {{460, 70, "Группа нелетуча!"}}, true},
      {"one ship and speed 0", "text 6\nkey Enter\n", {{456, 70, "В группе один корабель!"}}, true},
      {"flying one ship taken anyway",
       "text 11\nkey Enter\nkey y\n",
       {{456, 70, "В группе один корабель!"}},
       true},
      {"no ships in the column", "text 9\nkey Enter\n", {{460, 70, "Проверьте приказ!"}}, true},
      {"negative ships", "text 10\nkey Enter\n", {{460, 70, "Проверьте приказ!"}}, true},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SessionRig r{kGroups};
      r.Script(c.script);
      ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
      for (const auto& [x, y, text] : c.first) EXPECT_TRUE(ShowsUtf8(r.gfx, x, y, 6, text)) << text;
    }
    // The answer N (or any key for a plain message) leads to "Инвалидная группа!".
    SessionRig r{kGroups};
    r.Script(std::string(c.script) + "key n\n");
    ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
    EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 70, 5, "Инвалидная группа!"));
    EXPECT_TRUE(PanelClear(r.gfx, 452, 80, 640, 185));
    EXPECT_EQ(r.p.session.SourceCount, 1);
  }
}

TEST(SessionByNumberChecks, StateQuestionsReadOnlyYAndN) {
  // Other keys and clicks are passed over; Y keeps the flying group.
  SessionRig r{kGroups};
  r.Script("text 3\nkey Enter\nkey x\nclick 500 100\nkey Y\nkey Enter\nkey n\n");
  EnterGroupsByNumber(r.p);
  ASSERT_EQ(r.p.session.SourceCount, 1);
  EXPECT_EQ(r.p.session.SourceGroups[1].GroupNo, 3);
  EXPECT_EQ(r.p.session.SourceGroups[1].Ships, 8);
}

TEST(SessionByNumberChecks, TheSameGroupTwiceIsRefused) {
  SessionRig r{kGroups};
  r.Script("text 1\nkey Enter\nkey Enter\nkey y\ntext 1\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
  // Too long for the line from x 460: it ends at the screen's edge.
  EXPECT_TRUE(ShowsUtf8(r.gfx, 456, 70, 6, "Эта группа ужо выбрана!"));
  SessionRig again{kGroups};
  again.Script("text 1\nkey Enter\nkey Enter\nkey y\ntext 1\nkey Enter\nkey x\n");
  ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(again.p); }));
  EXPECT_TRUE(ShowsUtf8(again.gfx, 460, 70, 5, "Инвалидная группа!"));
  EXPECT_EQ(again.p.session.SourceCount, 2);
}

TEST(SessionByNumberChecks, ZeroShipsGivesTheSlotUpAndLeavesTheBareMap) {
  SessionRig r{kGroups};
  r.Script("text 1\nkey Enter\nkey Backspace\nkey Backspace\ntext 0\nkey Enter\n");
  ASSERT_TRUE(StopsForInput([&] { EnterGroupsByNumber(r.p); }));
  // Asked again for slot 1; the discs around Home at (90, 90) are gone.
  EXPECT_EQ(r.p.session.SourceCount, 1);
  EXPECT_TRUE(ShowsUtf8(r.gfx, 460, 60, 6, "Номер группы:"));
  EXPECT_EQ(r.gfx.GetPixel(100, 90), 0);
  EXPECT_EQ(r.gfx.GetPixel(90, 90), 15);
}

TEST(SessionByNumberChecks, SeveralGroupsGetLeaderLinesAndListLines) {
  SessionRig r{kGroups};
  r.Script(
      "text 1\nkey Enter\nkey Backspace\nkey Backspace\ntext 4\nkey Enter\nkey y\n"
      "text 13\nkey Enter\nkey Enter\nclick 500 135\nkey N\n");
  EnterGroupsByNumber(r.p);
  ASSERT_EQ(r.p.session.SourceCount, 2);
  const GroupRecord& g = r.p.session.SourceGroups[2];
  // "#0" is the planet numbered 0 itself: no name lookup.
  EXPECT_EQ(g.PlanetNo, 0);
  EXPECT_EQ(g.TypeName, "Zero");
  EXPECT_TRUE(ShowsText(r.gfx, 460, 430, 5, "4 Drone (1)"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 410, 5, "6 Zero (13)"));
  EXPECT_TRUE(ShowsText(r.gfx, 460, 420, 6, "Speed=15.50 M=3.25"));
  EXPECT_EQ(r.input.EventsLeft(), 0u);
}

TEST(SessionByNumberChecks, TheFifthGroupEndsWithoutTheQuestion) {
  SessionRig r{kGroups};
  for (int k = 1; k <= 4; ++k)
    r.p.session.SourceGroups[k].GroupNo = static_cast<std::uint16_t>(100 + k);
  r.p.session.SourceCount = 4;
  r.Script("text 1\nkey Enter\nkey Enter\n");
  EnterGroupsByNumber(r.p);
  EXPECT_EQ(r.p.session.SourceCount, 5);
  EXPECT_FALSE(ShowsUtf8(r.gfx, 460, 120, 5, "Добавить еще? (y/n)"));
}

TEST(SessionByNumberChecks, ALocationThatNamesNoPlanetEndsWithCode0) {
  SessionRig r{kGroups};
  r.Script("text 12\nkey Enter\n");
  EXPECT_EQ(ExitCodeOf([&] { EnterGroupsByNumber(r.p); }), 0);
}

TEST(SessionByNumberChecks, AMissingGroupsTableEndsWithCode4Or0) {
  SessionRig r{kGroups};
  r.UseReport("\t\tYour Planets\n\nnothing else\n");
  r.Script("text 1\nkey Enter\n");
  EXPECT_EQ(ExitCodeOf([&] { EnterGroupsByNumber(r.p); }), 4);
  SessionRig s{kGroups};
  s.UseReport("\t\tYour Planets\n\n\t\tYour Groups\n\nno header\n");
  s.Script("text 1\nkey Enter\n");
  EXPECT_EQ(ExitCodeOf([&] { EnterGroupsByNumber(s.p); }), 0);
}

}  // namespace
