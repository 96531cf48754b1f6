// Whole runs of the program in script mode: the interactive session from the first choice
// of groups to the written order, or to the way out without one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/disk.h"
#include "support/report_text.h"
#include "support/run_program.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// The small game of the report builder, in Latin letters (1 Home at 20,20 and 2 Colony at
// 60,60 are ours; planet 6 is at war; 3, 4, 5, 7, 8, 9 unidentified, all in reach; 10
// uninhabited). ROWS are the own groups table's.
std::string Report(const std::string& rows) {
  return SmallGameReport({}, rows);
}

// Candidates: 1 and 2 (light ships), then 3; group 4 has too few ships to be proposed.
const std::string kBrowserGroups = GroupRows({{1, "10", "Drone", "Home", "20.00", "1.00"},
                                              {2, "8", "Probe", "Colony", "10.00", "1.00"},
                                              {3, "6", "Scout", "Colony", "15.00", "1.50"},
                                              {4, "3", "Trio", "Home", "20.00", "1.00"}});

// No candidates at all: the choice is by number.
const std::string kNumberGroups = GroupRows({{1, "5", "Drone", "Home", "20.00", "1.00"},
                                             {2, "4", "Probe", "Home", "10.00", "1.00", "In_Space"},
                                             {3, "1", "Lone", "Home", "20.00", "1.00"},
                                             {4, "5", "Rock", "Home", "0.00", "1.00"},
                                             {5, "12", "Heavy", "Colony", "10.00", "4.00"}});

const char* kNewOrder = "#This order was created with VELTAMIR(tm). Happy conquering!\r\n";
const char* kByeLine = "До новых встреч, ордер в филе veltam.ord\n";
const char* kGiveUpLine = "Ну типа не хотите - не нада! Типа. До этих... до встреч! Вот.\n";

struct ScriptedRun {
  ScratchDir work;
  RunResult result;
  // Runs the program on REPORT (and ORDER as "my.ord" when given) with SCRIPT, and OPTIONS
  // before the others.
  ScriptedRun(const std::string& report, const std::string& script, const std::string& order = "",
              std::vector<std::string> options = {}) {
    work.Put("t.rep", report);
    work.Put("s.txt", script);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--script", "s.txt", "t.rep"});
    if (!order.empty()) {
      work.Put("my.ord", order);
      args.push_back("my.ord");
    }
    result = RunVeltamir(args, work.Dir());
  }
};

TEST(SessionRun, TheTypicalTurn) {
  // The first candidate, four ships, chosen; enough; send with the default of 2 turns.
  ScriptedRun run(Report(kBrowserGroups),
                  "key R\nkey Backspace\nkey Backspace\ntext 4\nkey Enter\nkey D\nkey Esc\n"
                  "key p\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_TRUE(run.result.out.ends_with(kByeLine)) << run.result.out;
  EXPECT_EQ(run.work.Get("veltam.ord"),
            kNewOrder + CrlfLines({"#To come in one turn...", "S 1 #9 1", "S 1 #4 1", "S 1 #3 1",
                                   "#To come in 2 turns...", "S 1 #7 1", "#end"}));
}

TEST(SessionRun, SeveralGroupsInEachSortOrder) {
  // Group 1 (speed 20) and group 2 (speed 10). Speed and size put the slower group 2
  // first; keep leaves the order of choice.
  const std::string kSlowFirst =
      CrlfLines({"#Ships to come in one turn...", "S 1 #9 1", "S 1 #4 1", "S 1 #3 1",
                 "#Ships to come in 2 turns...", "S 2 #5 1", "S 1 #7 1", "#end"});
  const std::string kAsChosen =
      CrlfLines({"#Ships to come in one turn...", "S 1 #9 1", "S 1 #4 1", "S 1 #3 1",
                 "#Ships to come in 2 turns...", "S 1 #7 1", "S 2 #5 1", "#end"});
  const std::pair<const char*, std::string> modes[] = {
      {"key Enter\n", kSlowFirst},    {"key C\n", kSlowFirst},
      {"key h\n", kSlowFirst},        {"key J\n", kAsChosen},
      {"click 500 170\n", kAsChosen}, {"click 500 120\n", kSlowFirst},
      {"click 500 145\n", kSlowFirst}};
  for (const auto& [mode, order] : modes) {
    ScriptedRun run(Report(kBrowserGroups),
                    std::string("key D\nkey C\nkey D\nkey Esc\nkey p\nkey Enter\n") + mode +
                        "key Enter\nkey Esc\n");
    EXPECT_EQ(run.result.exit_code, 0) << mode << run.result.err;
    EXPECT_TRUE(run.result.out.ends_with(kByeLine)) << mode;
    EXPECT_EQ(run.work.Get("veltam.ord"), kNewOrder + order) << mode;
  }
}

TEST(SessionRun, ChoosingByNumberWithEveryRefusal) {
  // Messages are dismissed by a press of the button: a key would take the next one along.
  const char* script =
      // the flying group answered N, then Y with all its 4 ships
      "text 2\nkey Enter\nkey n\nclick 639 479\n"
      "text 2\nkey Enter\nkey y\nkey Enter\nkey y\n"
      // one ship; speed 0; the same group again (taken anyway, then already chosen)
      "text 3\nkey Enter\nclick 639 479\nclick 639 479\n"
      "text 4\nkey Enter\nclick 639 479\nclick 639 479\n"
      "text 2\nkey Enter\nkey y\nclick 639 479\nclick 639 479\n"
      // a bad ship count, then 0 gives the slot up
      "text 5\nkey Enter\nkey Backspace\nkey Backspace\ntext 13\nkey Enter\nclick 639 479\n"
      "key Backspace\nkey Backspace\ntext 0\nkey Enter\n"
      // group 1 with its 5 ships, and no more
      "text 1\nkey Enter\nkey Enter\nkey n\n"
      "key p\nkey Backspace\nkey 1\nkey Enter\nkey J\nkey Enter\nkey Esc\n";
  ScriptedRun run(Report(kNumberGroups), script);
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_TRUE(run.result.out.ends_with(kByeLine)) << run.result.out;
  // Kept in the order of choice: the flying group 2 (speed 10) sends from its location
  // field, Home, first; group 1 (speed 20) there takes what is left in one turn.
  EXPECT_EQ(run.work.Get("veltam.ord"),
            kNewOrder + CrlfLines({"#Ships to come in one turn...", "S 2 #9 1", "S 2 #3 1",
                                   "S 1 #4 1", "#end"}));
}

TEST(SessionRun, TypedGroupsInTheBrowser) {
  // Group 4 (three ships) is not proposed but is taken when typed, with all its ships;
  // an unknown number is refused and the candidate stays.
  ScriptedRun run(Report(kBrowserGroups),
                  "key U\nkey Backspace\ntext 99\nkey Enter\nclick 639 479\n"
                  "key U\nkey Backspace\ntext 4\nkey Enter\nkey D\nkey Esc\n"
                  "key p\nkey Backspace\nkey 1\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.work.Get("veltam.ord"),
            kNewOrder +
                CrlfLines({"#To come in one turn...", "S 4 #9 1", "S 4 #4 1", "S 4 #3 1", "#end"}));
}

TEST(SessionRun, NextCandidateCyclesAndShipsAreLimited) {
  // 1, 2, 3, then 1 again; 0 and 11 ships are refused, 2 taken.
  ScriptedRun run(Report(kBrowserGroups),
                  "key C\nkey C\nkey C\n"
                  "key R\nkey Backspace\nkey Backspace\ntext 0\nkey Enter\nclick 639 479\n"
                  "key R\nkey Backspace\nkey Backspace\ntext 11\nkey Enter\nclick 639 479\n"
                  "key R\nkey Backspace\nkey Backspace\ntext 2\nkey Enter\nkey D\nkey Esc\n"
                  "key p\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.work.Get("veltam.ord"),
            kNewOrder + CrlfLines({"#To come in one turn...", "S 1 #9 1", "S 1 #4 1",
                                   "#To come in 2 turns...", "#end"}));
}

TEST(SessionRun, AddingUpToFiveMarkingAndRemoving) {
  // Three groups from the browser; "Добавить" for two more (4 typed, then the walk goes on
  // from the row after group 1: 2, 3, 5); a sixth refused. Line 1 is marked by a click, as
  // the dismissal of the refusal drops up to two keys typed ahead; then removed.
  ScriptedRun run(
      SmallGameReport({},
                      kBrowserGroups + GroupRows({{5, "7", "Spare", "Colony", "12.00", "2.00"}})),
      "key D\nkey C\nkey D\nkey C\nkey D\nkey Esc\n"
      "key l\nkey U\nkey Backspace\ntext 4\nkey Enter\nkey D\nkey C\nkey C\nkey C\nkey D\n"
      "key l\nclick 639 479\n"
      "click 500 440\nkey e\n"
      "key p\nkey Backspace\nkey 1\nkey Enter\nkey J\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  // Left: 2, 3, 4, 5 in that order; in one turn only group 4 at Home reaches anything.
  EXPECT_EQ(run.work.Get("veltam.ord"),
            kNewOrder + CrlfLines({"#Ships to come in one turn...", "S 4 #9 1", "S 4 #4 1",
                                   "S 4 #3 1", "#end"}));
}

TEST(SessionRun, LeavingWritesNothing) {
  for (const char* leave : {"key Esc\n", "key О\n", "click 500 170\n"}) {
    ScriptedRun run(Report(kBrowserGroups), std::string("key D\nkey Esc\n") + leave,
                    "#order Test Veltari turn 7\ns 1 #8 2\n#end\n");
    EXPECT_EQ(run.result.exit_code, 0) << leave << run.result.err;
    EXPECT_TRUE(run.result.err.empty()) << leave;
    EXPECT_FALSE(run.work.Exists("veltam.ord")) << leave;
    EXPECT_FALSE(run.work.Exists("$tmp$.ord")) << leave;
    EXPECT_EQ(run.work.Get("my.ord"), "#order Test Veltari turn 7\ns 1 #8 2\n#end\n");
    EXPECT_EQ(run.result.out.find("До новых встреч"), std::string::npos);
  }
}

TEST(SessionRun, GivingUpEndsWithCode5) {
  for (const char* script : {"key Esc\n", "key D\nkey Esc\nkey p\nkey Backspace\nkey Enter\n",
                             "key D\nkey Esc\nkey p\nkey Esc\nkey Enter\n",
                             "key D\nkey Esc\nkey p\nkey Backspace\nkey x\nkey Enter\n"}) {
    ScriptedRun run(Report(kBrowserGroups), script);
    EXPECT_EQ(run.result.exit_code, 0) << script;
    EXPECT_TRUE(run.result.out.ends_with(kGiveUpLine)) << script << run.result.out;
    EXPECT_FALSE(run.work.Exists("veltam.ord")) << script;
  }
  ScriptedRun by_number(Report(kNumberGroups), "key Enter\n");
  EXPECT_TRUE(by_number.result.out.ends_with(kGiveUpLine)) << by_number.result.out;
}

TEST(SessionRun, ClicksOnEveryButton) {
  // Browser: "Следующая" (group 2), "Группа" left empty, "Кораблей" 3, "Выбрать",
  // "Хватит". Menu: list line 1, "Убрать" (refused: the only group), "Добавить" with
  // "Выбрать" (group 1) and "Хватит", list line 2 and the list off every line,
  // "Заслать". Sort choice: "Размер".
  ScriptedRun run(Report(kBrowserGroups),
                  "click 500 135\n"
                  "click 500 85\nkey Esc\nkey Enter\n"
                  "click 500 95\nkey Backspace\ntext 3\nkey Enter\n"
                  "click 500 160\nclick 500 185\n"
                  "click 500 440\nclick 500 110\nclick 639 479\n"
                  "click 500 140\nclick 500 160\nclick 500 185\n"
                  "click 500 420\nclick 500 430\n"
                  "click 500 80\nkey Enter\nclick 500 145\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  // By size group 1 (10 ships against 3) picks first.
  EXPECT_EQ(
      run.work.Get("veltam.ord"),
      kNewOrder + CrlfLines({"#Ships to come in one turn...", "S 1 #9 1", "S 1 #4 1", "S 1 #3 1",
                             "#Ships to come in 2 turns...", "S 1 #7 1", "S 2 #5 1", "#end"}));
}

TEST(SessionRun, ThePlanOption) {
  // One ship each of a fast group at Colony that reaches every planet in one turn and of a
  // slow one at Home that reaches only planet 9, kept in that order, one turn. The greedy's
  // fast group takes 9, the highest number; the best plan leaves 9 to the slow one.
  const std::string groups =
      kBrowserGroups + GroupRows({{5, "6", "Rocket", "Colony", "75.00", "1.00"},
                                  {6, "6", "Slug", "Home", "3.00", "1.00"}});
  const std::string script =
      "key U\nkey Backspace\ntext 5\nkey Enter\n"
      "key R\nkey Backspace\nkey Backspace\ntext 1\nkey Enter\nkey D\n"
      "key U\nkey Backspace\ntext 6\nkey Enter\n"
      "key R\nkey Backspace\nkey Backspace\ntext 1\nkey Enter\nkey D\nkey Esc\n"
      "key p\nkey Backspace\nkey 1\nkey Enter\nkey J\nkey Enter\nkey Esc\n";
  const std::string greedy =
      kNewOrder + CrlfLines({"#Ships to come in one turn...", "S 5 #9 1", "#end"});
  const std::string best =
      kNewOrder + CrlfLines({"#Ships to come in one turn...", "S 5 #8 1", "S 6 #9 1", "#end"});
  ScriptedRun plain(Report(groups), script, "", {"--screenshot", "end.png"});
  const struct {
    std::vector<std::string> options;
    std::string order;
  } cases[] = {
      {{"--plan", "greedy"}, greedy},
      {{"--plan=best"}, best},
      {{"--plan", "best", "--plan", "greedy"}, greedy},
  };
  EXPECT_EQ(plain.result.exit_code, 0) << plain.result.err;
  EXPECT_EQ(plain.work.Get("veltam.ord"), greedy);
  EXPECT_FALSE(plain.work.Get("end.png").empty());
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--screenshot", "end.png"});
    ScriptedRun run(Report(groups), script, "", options);
    SCOPED_TRACE(options[1]);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(run.result.out.ends_with(kByeLine)) << run.result.out;
    EXPECT_EQ(run.work.Get("veltam.ord"), c.order);
    // The greedy by name is the program without the option, console and screen alike.
    if (c.order == greedy) {
      EXPECT_EQ(run.result.out, plain.result.out);
      EXPECT_EQ(run.work.Get("end.png"), plain.work.Get("end.png"));
    }
  }
  ScriptedRun bad(Report(groups), script, "", {"--plan", "fast"});
  EXPECT_EQ(bad.result.exit_code, 2);
  EXPECT_FALSE(bad.work.Exists("veltam.ord"));
}

TEST(SessionRun, AnExistingOrderIsExtended) {
  // The order already commits 3 of group 1's 10 ships; its end line and the line after it
  // follow the new section.
  const std::string order = "#order Test Veltari turn 7\ng 1 #2 3\n#end\nkept line\n";
  ScriptedRun run(Report(kBrowserGroups), "key D\nkey Esc\nkey p\nkey Enter\nkey Esc\n", order);
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_TRUE(run.result.out.ends_with("До новых встреч, ордер в филе my.ord\n")) << run.result.out;
  EXPECT_FALSE(run.work.Exists("$tmp$.ord"));
  EXPECT_FALSE(run.work.Exists("veltam.ord"));
  // An order of LF line ends stays one.
  EXPECT_EQ(run.work.Get("my.ord"),
            LinesEndedBy({"#order Test Veltari turn 7", "g 1 #2 3", "",
                          "#The following section by VELTAMIR(tm). Happy conquering!",
                          "#To come in one turn...", "S 1 #9 1", "S 1 #4 1", "S 1 #3 1",
                          "#To come in 2 turns...", "S 1 #7 1", "#end", "kept line"},
                         "\n"));
}

}  // namespace
