// The send phase from the send command to the normal end, driven through the script
// backend, with the source groups and the turns set as the main menu would set them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/order_writer.h"
#include "dispatch/planner.h"
#include "screen/labels.h"
#include "screen/map.h"
#include "send_fixture.h"
#include "text/fields.h"

namespace {

// A galaxy of side 100 with the player's screen up: unidentified planets around two own
// planets at (10, 10) and (50, 50).
void SendScreen(Rig& r) {
  Program& p = r.p;
  SmallGalaxy(p, 100, 12);
  PutPlanet(p, 1, 10, 10, 152);
  PutPlanet(p, 2, 50, 50, 151);
  PutPlanet(p, 3, 14, 12, 80);   // near the first: 1 turn at speed 10
  PutPlanet(p, 4, 52, 47, 80);   // near the second: 1 turn
  PutPlanet(p, 5, 30, 30, 80);   // 28.3 from both: 3 turns, beyond MaxTurns 2
  PutPlanet(p, 6, 58, 55, 80);   // 9.4 from the second: 1 turn
  PutPlanet(p, 7, 95, 10, 80);   // 15 from the first over the edge: 2 turns
  PutPlanet(p, 8, 45, 60, 74);   // due in 4, 11.2 from the second: asked in pass 2
  PutPlanet(p, 9, 80, 80, 40);   // out of reach
  PutPlanet(p, 10, 60, 20, 30);  // foreign
  PutPlanet(p, 11, 12, 10, 71);  // due in 1, 2 from the first: never a target
  PutPlanet(p, 12, 5, 25, 80);   // 15.8 from the first: 2 turns
  p.traffic.UnvisitedCount = 6;
  p.traffic.VisitCount[1] = 1;
  p.traffic.VisitCount[4] = 1;
  StartScreen(r.p);
  r.p.io.gfx.SetRGBPalette(56, 24, 24, 24);
  DrawText(r.gfx, 5, 455, 6, Cp866("Неопознанных планет: "));
  DrawText(r.gfx, 167, 455, 5, LongToStr(p.traffic.UnvisitedCount));
  DrawText(r.gfx, 5, 465, 6, Cp866("Будут посещены через ход: "));
  DrawText(r.gfx, 205, 465, 5, LongToStr(p.traffic.VisitCount[1]));
  DrawText(r.gfx, 230, 465, 6, Cp866("через два: "));
  DrawText(r.gfx, 310, 465, 5, LongToStr(p.traffic.VisitCount[2]));
  DrawText(r.gfx, 335, 465, 6, Cp866("через три: "));
  DrawText(r.gfx, 415, 465, 5, LongToStr(p.traffic.VisitCount[3]));
  DrawText(r.gfx, 440, 465, 6, Cp866("позже: "));
  DrawText(r.gfx, 488, 465, 5, LongToStr(p.traffic.VisitCount[4]));
}

int RunSend(Rig& r) {
  int code = ExitCodeOf([&] { RunDispatch(r.p); });
  // The exit's file step after the normal end.
  CloseOrderFiles(r.p);
  return code;
}

TEST(WholeSend, TwoGroupsIntoAnExistingOrder) {
  Rig r;
  SendScreen(r);
  r.files.files["game.ord"] = "#order Game1 Race turn 8\r\nS 3 #40 2\r\n#end\r\n";
  r.files.files["rep.txt"] = "report";
  r.p.order = {"rep.txt", "game.ord", true, 1, 3, false, ""};
  // Chosen small group first; by size the big one picks first.
  SetGroups(r.p, {Group(7, 10, 10, 10, 2), Group(12, 50, 50, 10, 30)});
  r.p.session.MaxTurns = 2;
  // Size order, tolerance as offered, yes to planet 8, then a stray key and Esc.
  r.Script("key h\nkey Enter\nkey y\nkey x\nkey Esc");
  EXPECT_EQ(RunSend(r), 255);
  EXPECT_EQ(r.input.EventsLeft(), 0u);
  EXPECT_EQ(Lines(r.files.files["game.ord"]),
            (std::vector<std::string>{"#order Game1 Race turn 8", "S 3 #40 2", "",
                                      "#The following section by VELTAMIR(tm). Happy conquering!",
                                      "#Ships to come in one turn...", "S 12 #6 1", "S 12 #4 1",
                                      "S 7 #3 1", "#Ships to come in 2 turns...", "S 12 #8 1",
                                      "S 7 #12 1", "#end"}));
  EXPECT_FALSE(r.files.Exists("$tmp$.ord"));
  EXPECT_EQ(r.p.session.SourceGroups[1].GroupNo, 12);
  EXPECT_EQ(r.p.session.SourceGroups[1].Ships, 27);
  EXPECT_EQ(r.p.session.SourceGroups[2].Ships, 0);
  EXPECT_EQ(r.p.traffic.UnvisitedCount, 2);
  EXPECT_EQ(r.p.traffic.VisitCount[1], 4);
  EXPECT_EQ(r.p.traffic.VisitCount[2], 2);
  EXPECT_EQ(r.p.traffic.VisitCount[4], 0);
  SavePng(r.gfx, ::testing::TempDir() + "whole_send_two_groups.png");  // for a look
}

TEST(WholeSend, OneGroupNothingInReachMakesANewOrder) {
  Rig r;
  SendScreen(r);
  r.p.order.OrderName = kDefaultOrderName;
  SetGroups(r.p, {Group(5, 80, 80, 1, 10)});
  r.p.session.MaxTurns = 2;
  r.Script("key Esc");  // no sort dialog: the Esc ends the result screen
  EXPECT_EQ(RunSend(r), 255);
  EXPECT_EQ(r.files.files[kDefaultOrderName],
            "#This order was created with VELTAMIR(tm). Happy conquering!\r\n"
            "#To come in one turn...\r\n#To come in 2 turns...\r\n#end\r\n");
  EXPECT_FALSE(r.files.Exists("$tmp$.ord"));
  EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kResult);
  SavePng(r.gfx, ::testing::TempDir() + "whole_send_nothing_in_reach.png");  // for a look
}

// The strip counts each drone under the turn it arrives in, the fourth and later ones under
// "позже", and takes every planet out of the count it was in before.
TEST(WholeSend, DronesOfTheFourthPassAndLaterCountAsLater) {
  Rig r;
  SendScreen(r);
  // Speed 4 from (10, 10): planet 3 in 2 turns, 7 and 12 in 4, 5 in 8; 8 (due in 4) is far.
  r.p.order.OrderName = kDefaultOrderName;
  SetGroups(r.p, {Group(5, 10, 10, 4, 10)});
  r.p.session.MaxTurns = 8;
  r.Script("key Esc");
  EXPECT_EQ(RunSend(r), 255);
  EXPECT_EQ(
      Lines(r.files.files[kDefaultOrderName]),
      (std::vector<std::string>{
          "#This order was created with VELTAMIR(tm). Happy conquering!", "#To come in one turn...",
          "#To come in 2 turns...", "S 5 #3 1", "#To come in 3 turns...", "#To come in 4 turns...",
          "S 5 #12 1", "S 5 #7 1", "#To come in 5 turns...", "#To come in 6 turns...",
          "#To come in 7 turns...", "#To come in 8 turns...", "S 5 #5 1", "#end"}));
  EXPECT_EQ(r.p.traffic.UnvisitedCount, 2);
  EXPECT_EQ(r.p.traffic.VisitCount[1], 1);
  EXPECT_EQ(r.p.traffic.VisitCount[2], 1);
  EXPECT_EQ(r.p.traffic.VisitCount[3], 0);
  EXPECT_EQ(r.p.traffic.VisitCount[4], 4);
}

TEST(WholeSend, SortDialog) {
  struct Case {
    const char* name;
    int max_turns;
    const char* script;
    SortMode mode;
    double tolerance;
  } cases[] = {
      {"Enter takes speed and its default", 2, "key Enter\nkey Enter", SortMode::kSpeed, 3.0},
      {"c", 2, "key c\nkey Enter", SortMode::kSpeed, 3.0},
      {"other keys are passed over", 2, "key x\nkey 1\nkey Esc\nkey h\nkey Enter", SortMode::kSize,
       5},
      {"the default is extended, not replaced", 2, "key H\nkey 5\nkey Enter", SortMode::kSize, 55},
      {"a new tolerance", 2, "key C\nkey Esc\ntext 10.5\nkey Enter", SortMode::kSpeed, 10.5},
      {"at most six characters", 2, "key C\ntext 12345\nkey Enter", SortMode::kSpeed, 3.0123},
      {"keep shows the turns typed", 4, "key J\nkey Enter", SortMode::kKeep, 4},
      {"not a number reads as 0", 2, "key h\nkey Esc\ntext abc\nkey Enter", SortMode::kSize, 0},
      {"press on the second box", 2, "click 500 140\nkey Enter", SortMode::kSize, 5},
      {"press on the third box", 2, "click 500 170\nkey Enter", SortMode::kKeep, 2},
      {"press on the first box", 2, "click 500 120\nkey Enter", SortMode::kSpeed, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    SendScreen(r);
    SetGroups(r.p, {Group(7, 10, 10, 10, 2), Group(12, 50, 50, 10, 30)});
    r.p.session.MaxTurns = static_cast<std::uint8_t>(c.max_turns);
    r.Script(c.script);
    SortChoice choice = AskSortMode(r.p);
    EXPECT_EQ(choice.mode, c.mode);
    EXPECT_DOUBLE_EQ(choice.tolerance, c.tolerance);
    EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kSortChoice);
    EXPECT_EQ(r.input.EventsLeft(), 0u);
  }
}

TEST(WholeSend, SortDialogScreen) {
  Rig r;
  SendScreen(r);
  SetGroups(r.p, {Group(7, 10, 10, 10, 2), Group(12, 50, 50, 10, 30)});
  r.Script("key Enter\nkey Enter");
  AskSortMode(r.p);
  SavePng(r.gfx, ::testing::TempDir() + "whole_send_sort_dialog.png");  // for a look
  // The default box is framed in colour 14, the others in 6 only.
  EXPECT_EQ(r.gfx.GetPixel(459, 120), 14);
  EXPECT_EQ(r.gfx.GetPixel(460, 120), 6);
  EXPECT_EQ(r.gfx.GetPixel(459, 145), 1);
  EXPECT_EQ(r.gfx.GetPixel(460, 145), 6);
  EXPECT_EQ(r.gfx.GetPixel(460, 170), 6);
}

}  // namespace
