// Reports and orders of GalaxyNG's emulator of Galaxy Plus: the real reports of that server
// and small ones like them, read, drawn and extended by the built program; and a Galaxy
// Plus report with the same tables, which must come out exactly as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "screen/map.h"
#include "support/disk.h"
#include "support/golden.h"
#include "support/rig.h"
#include "support/run_program.h"
#include "support/text.h"

namespace {

const std::string kEmulatorLine = "                Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n";

// The first candidate with all its free ships, enough, send over 2 turns, "n" to every
// question about planets that something already flies to, leave the result screen.
std::string SendScript() {
  std::string s = "key D\nkey Esc\nkey p\nkey Enter\n";
  for (int i = 0; i < 40; ++i) s += "key n\n";
  return s + "key Esc\n";
}

struct SendRun {
  ScratchDir work;
  RunResult result;
  // Runs the program with OPTIONS on REPORT as "t.rep", and ORDER as "my.ord" when given.
  SendRun(const std::string& report, const std::string& order = "",
          std::vector<std::string> options = {}) {
    work.Put("t.rep", report);
    work.Put("s.txt", SendScript());
    options.insert(options.end(), {"--script", "s.txt", "--screenshot", "shot.png", "t.rep"});
    if (!order.empty()) {
      work.Put("my.ord", order);
      options.push_back("my.ord");
    }
    result = RunVeltamir(options, work.Dir());
  }
};

std::vector<std::string> LfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

const std::string kPhases =
    "Определяем параметры галактики и карты...\n"
    "Таперича выявляем врагов в списке рас...\n"
    "Заносим в реестр планетки всякия...\n"
    "Типа выясняем, не летят ли куда группы разныя...\n";
const std::string kStart =
    "VELTAMIR(tm)\n"
    "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty\n"
    "Щас проверим типа, што эта за репа такая... ну и репа... ай да репа!..\n";

TEST(GalaxyNG, TheSmallRealReportExtendsItsRealOrder) {
  const std::string order = ReadTestData("galaxyng/small.orders");
  SendRun run(ReadTestData("galaxyng/small.rep"), order);
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.result.out, kStart + "* G+ Small turn 5, Aurigans (GalaxyNG)\n" +
                                "Типа эта... Щас проверим ваш ордер...\n" + kPhases +
                                "Типа то же проверяем в приказе" + std::string(51, '.') + "\n" +
                                "До новых встреч, ордер в филе my.ord\n");
  // Its own lines as they were, the new section before its end line. Group 1 has 33 of its
  // 73 drones free; planet 4 is uninhabited and never seen, the others unidentified.
  std::vector<std::string> want = LfLines(order);
  ASSERT_EQ(want.back(), "#END");
  want.pop_back();  // it ends the new section
  want.insert(want.end(), {"", "#The following section by VELTAMIR(tm). Happy conquering!",
                           "#To come in one turn...", "#To come in 2 turns...", "S 1 #202 1",
                           "S 1 #193 1", "S 1 #166 1", "S 1 #110 1", "S 1 #75 1", "S 1 #72 1",
                           "S 1 #40 1", "S 1 #37 1", "S 1 #4 1", "#END"});
  EXPECT_EQ(run.work.Get("my.ord"), LinesEndedBy(want, "\n"));  // the order's LF line ends
  EXPECT_FALSE(run.work.Exists("$tmp$.ord"));
}

TEST(GalaxyNG, TheOrdersTurnIsTheReportsNext) {
  const std::string order = ReadTestData("galaxyng/small.orders");
  const std::string header = "#GALAXY Small Aurigans P1716340956 6\n";
  struct Case {
    std::string header;
    std::string last_line;
  } cases[] = {
      {"#GALAXY Small Aurigans P1716340956 5\n", "Эта... левый ордер! Не к тому ходу аднака.\n"},
      {"#GALAXY Other Aurigans P1716340956 6\n", "Эта... левый ордер! Не к Small аднака.\n"},
      {"#galaxy Small SomeoneElse x\n", "До новых встреч, ордер в филе my.ord\n"},
  };
  for (const auto& c : cases) {
    const std::string edited = Replaced(order, header, c.header);
    SendRun run(ReadTestData("galaxyng/small.rep"), edited);
    EXPECT_EQ(run.result.exit_code, 0) << c.header;
    const std::string& out = run.result.out;
    EXPECT_EQ(out.substr(out.size() - c.last_line.size()), c.last_line) << c.header << out;
    if (c.last_line.rfind("До новых", 0) == 0) {
      EXPECT_EQ(run.work.Get("my.ord").rfind(c.header, 0), 0u);
    } else {
      EXPECT_EQ(run.work.Get("my.ord"), edited);
    }
  }
}

TEST(GalaxyNG, AGalaxyPlusReportWithTheSameTablesComesOutAsBefore) {
  // The same report without the emulator's line, or read as Galaxy Plus on purpose: the
  // printed size is the side, only the unidentified planets get drones, and console, order
  // and screen are what they always were.
  const std::string report = ReadTestData("galaxyng/small.rep");
  SendRun without_line(Replaced(report, kEmulatorLine, ""));
  SendRun forced(report, "", {"--server", "gplus"});
  for (const SendRun* run : {&without_line, &forced}) {
    EXPECT_EQ(run->result.exit_code, 0) << run->result.err;
    EXPECT_EQ(run->result.out, kStart + "* G+ Small turn 5, Aurigans\n" + kPhases + "\n" +
                                   "До новых встреч, ордер в филе veltam.ord\n");
    EXPECT_EQ(run->work.Get("veltam.ord"),
              CrlfLines({"#This order was created with VELTAMIR(tm). Happy conquering!",
                         "#To come in one turn...", "#To come in 2 turns...", "S 1 #166 1",
                         "S 1 #110 1", "#end"}));
    int w1, h1, w2, h2;
    std::vector<std::uint8_t> shot, before;
    ASSERT_TRUE(ReadPngRgb(run->work.Path("shot.png"), w1, h1, shot));
    ASSERT_TRUE(ReadPngRgb(std::string(VELTAMIR_TEST_DATA) + "/galaxyng/small-as-gplus.png", w2, h2,
                           before));
    EXPECT_TRUE(w1 == w2 && h1 == h2 && shot == before) << "the final screen changed";
  }
  // The real server's report needs its vote section; the emulator writes none.
  SendRun raw(ReadTestData("galaxyng/small.raw.rep"), "", {"--server", "gplus"});
  EXPECT_EQ(raw.result.out, kStart + "* G+ Small turn 5, Aurigans\n" +
                                "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!\n");
}

TEST(GalaxyNG, TheServersOwnReportWithoutAVoteSection) {
  SendRun run(ReadTestData("galaxyng/small.raw.rep"));
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.result.out, kStart + "* G+ Small turn 5, Aurigans (GalaxyNG)\n" + kPhases + "\n" +
                                "До новых встреч, ордер в филе veltam.ord\n");
  EXPECT_EQ(run.work.Get("veltam.ord"),
            SendRun(ReadTestData("galaxyng/small.rep")).work.Get("veltam.ord"));
}

// A GalaxyNG game of side 100 (printed 200), "spherical" as SPHERICAL says. Home at (5, 50)
// with drive 1 (reach 40) and 10 drones of speed 20. Planet 2 (unidentified) lies 10 away
// across the left edge and 90 away straight; 3 (never seen) and 5 (unidentified) 30 away;
// 4 is uninhabited and seen.
std::string EdgeReport(const std::string& spherical) {
  return "         Veltari Report for Galaxy PLUS Edge Turn 7\n" + kEmulatorLine +
         "\n"
         "                Size: 200  Planets: 6  Players: 2\n"
         "\n"
         "\t\tGame Options\n"
         "\n"
         "N                  S  \n"
         "Full bombing      OFF \n"
         "Spherical Galaxy  " +
         spherical +
         "\n"
         "\n"
         "\t\tStatus of Players\n"
         "\n"
         "N           D    W    S    C     P       I     #   R   \n"
         "Veltari   1.00 1.00 1.00 1.00 1000.00 1000.00 1 -     \n"
         "Belteix   1.00 1.00 1.00 1.00 1000.00 1000.00 1 War   \n"
         "\n"
         "\t\tYour Planets\n"
         "\n"
         "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
         "  1  5.00 50.00 Home    1000.00 1000.00 1000.00 10.00 Drone 0.00 0.00 0.00 1000.00 \n"
         "\n"
         "\t\tBelteix Planets\n"
         "\n"
         "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
         "  6 60.00 90.00 Enemy    500.00  500.00  500.00 10.00 Drone 0.00 0.00 0.00 500.00 \n"
         "\n"
         "\t\tUnidentified Planets\n"
         "\n"
         "#      X      Y   \n"
         "  2  95.00  50.00 \n"
         "  5  35.00  50.00 \n"
         "\n"
         "\t\tUninhabited Planets\n"
         "\n"
         "#      X      Y    N     S     R    $    M  \n"
         "  3   5.00  80.00 3   0      0    0    0    \n"
         "  4   5.00  20.00 4   100.00 0.50 0.00 0.00 \n"
         "\n"
         "\t\tYour Groups\n"
         "\n"
         "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L    "
         " "
         "S    \n"
         "  1 10 Drone     1.00 0.00 0.00 0.00 -   0.00 Home      -         -     20.00  1.00 - "
         "In_Orbit \n"
         "\n";
}

TEST(GalaxyNG, APlanetAcrossTheEdgeIsOneTurnAwayOnlyInASphericalGame) {
  const std::string bye = "До новых встреч, ордер в филе veltam.ord\n";
  struct Case {
    const char* spherical;
    std::vector<std::string> order;
  } cases[] = {
      {"ON",
       {"#To come in one turn...", "S 1 #2 1", "#To come in 2 turns...", "S 1 #5 1", "S 1 #3 1"}},
      {"OFF", {"#To come in one turn...", "#To come in 2 turns...", "S 1 #5 1", "S 1 #3 1"}},
  };
  for (const auto& c : cases) {
    SendRun run(EdgeReport(c.spherical));
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(run.result.out.substr(run.result.out.size() - bye.size()), bye) << run.result.out;
    std::vector<std::string> want = {
        "#This order was created with VELTAMIR(tm). Happy conquering!"};
    want.insert(want.end(), c.order.begin(), c.order.end());
    want.push_back("#end");
    EXPECT_EQ(run.work.Get("veltam.ord"), CrlfLines(want)) << c.spherical;
  }
}

// The reading phases of the program on REPORT, in memory, with no order.
void ReadReport(Rig& r, const std::string& report) {
  r.p.files.ReportFile = std::make_unique<TextReader>(report);
  r.p.order.OrderName = "no.ord";
  ASSERT_EQ(ExitCodeOf([&] { RunReadingPhases(r.p); }), -1) << r.Out();
}

TEST(GalaxyNG, PlanetsNeverSeenAreDrawnAsUnidentifiedOnes) {
  Rig r;
  ReadReport(r, EdgeReport("ON"));
  EXPECT_EQ(r.p.traffic.UnvisitedCount, 3);
  r.gfx.InitGraph();
  DrawGalaxyMap(r.p);
  auto colour = [&](int n) {
    const PlanetRecord& rec = r.p.galaxy.PlanetTable[n];
    const MapPos m = MapPoint(r.p, rec.X, rec.Y);
    return r.gfx.GetPixel(Pix(m.x), Pix(m.y));
  };
  EXPECT_EQ(colour(3), colour(5));  // never seen, unidentified: both in reach
  EXPECT_EQ(colour(3), kKindUnvisited / 10);
  EXPECT_EQ(colour(4), kKindUninhabited / 10);
}

// A flat GalaxyNG game of side 140 (printed 280), as the flat real game has it, with drive
// 1.80: Galaxy Plus's range would be 72. Home at (10, 10) with 10 drones of speed 12.00.
// Planet 2 (unidentified) lies exactly 12 away, 3 (never seen) 48.0035 (48 and 0.58), 4
// (never seen) 80, beyond the range; 5 (unidentified) 169.7 away has group 2 due in 2 turns
// with exactly 24 left at 12.00.
std::string ServerRuleReport() {
  return "         Veltari Report for Galaxy PLUS Flat Turn 8\n" + kEmulatorLine +
         "\n"
         "                Size: 280  Planets: 6  Players: 2\n"
         "\n"
         "\t\tGame Options\n"
         "\n"
         "N                  S  \n"
         "Spherical Galaxy  OFF \n"
         "\n"
         "\t\tStatus of Players\n"
         "\n"
         "N        D    W    S    C     P       I     #   R   \n"
         "Veltari 1.80 1.00 1.00 1.00 1000.00 1000.00 1 -     \n"
         "Belteix 1.80 1.00 1.00 1.00 1000.00 1000.00 1 War   \n"
         "\n"
         "\t\tYour Planets\n"
         "\n"
         "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
         "  1 10.00 10.00 Home    1000.00 1000.00 1000.00 10.00 Drone 0.00 0.00 0.00 1000.00 \n"
         "\n"
         "\t\tBelteix Planets\n"
         "\n"
         "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
         "  6 70.00 130.00 Enemy   500.00  500.00  500.00 10.00 Drone 0.00 0.00 0.00 500.00 \n"
         "\n"
         "\t\tUnidentified Planets\n"
         "\n"
         "#      X      Y   \n"
         "  2  22.00  10.00 \n"
         "  5 130.00 130.00 \n"
         "\n"
         "\t\tUninhabited Planets\n"
         "\n"
         "#      X      Y    N     S     R    $    M  \n"
         "  3  58.00  10.58 3   0      0    0    0    \n"
         "  4  90.00  10.00 4   0      0    0    0    \n"
         "\n"
         "\t\tYour Groups\n"
         "\n"
         "G    #    T      D    W    S    C  T   Q    D   F    R     P     M  L     S    \n"
         "  1 10 Drone   1.80 0.00 0.00 0.00 - 0.00 Home -   -     12.00 1.00 - In_Orbit \n"
         "  2  1 Drone   1.80 0.00 0.00 0.00 - 0.00   #5 Home 24.00 12.00 1.00 - In_Space \n"
         "\n";
}

TEST(GalaxyNG, TheServersArrivalAndNoRangeInTheStatistics) {
  Rig r;
  ReadReport(r, ServerRuleReport());
  const Galaxy& g = r.p.galaxy;
  EXPECT_FALSE(g.Wraps);
  EXPECT_EQ(g.ReachRadius, 0.0);
  // Every planet not yet seen is a target, 4 beyond the range too; the flight to 5, far
  // beyond it, is counted, in 2 turns: at exactly 12 × 2 the group is in orbit.
  for (int n : {2, 3, 4}) EXPECT_EQ(g.PlanetTable[n].PlanetKind, kKindUnvisited) << n;
  EXPECT_EQ(g.PlanetTable[5].PlanetKind, kKindDue + 2);
  EXPECT_EQ(r.p.traffic.UnvisitedCount, 3);
  const std::int16_t* visits = r.p.traffic.VisitCount;
  EXPECT_EQ(std::vector<int>(visits + 1, visits + 5), (std::vector<int>{0, 1, 0, 0}));
  // Shift lights every one of them: they are drawn in the colour it lights.
  r.gfx.InitGraph();
  DrawGalaxyMap(r.p);
  const PlanetRecord& far = g.PlanetTable[4];
  const MapPos m = MapPoint(r.p, far.X, far.Y);
  EXPECT_EQ(r.gfx.GetPixel(Pix(m.x), Pix(m.y)), kKindUnvisited / 10);
}

TEST(GalaxyNG, DronesGoByTheServersArrivalAndBeyondTheRange) {
  // Over 7 turns: 2 in one turn (exactly 12 away), 3 in four (48.0035, within 0.01 of
  // 48), 4 in seven (80 away, beyond 40 × drive). By the greedy passes and by the best plan.
  std::vector<std::string> want = {"#This order was created with VELTAMIR(tm). Happy conquering!",
                                   "#To come in one turn...",
                                   "S 1 #2 1",
                                   "#To come in 2 turns...",
                                   "#To come in 3 turns...",
                                   "#To come in 4 turns...",
                                   "S 1 #3 1",
                                   "#To come in 5 turns...",
                                   "#To come in 6 turns...",
                                   "#To come in 7 turns...",
                                   "S 1 #4 1",
                                   "#end"};
  for (const char* plan : {"greedy", "best"}) {
    ScratchDir work;
    work.Put("t.rep", ServerRuleReport());
    work.Put("s.txt", "key D\nkey Esc\nkey p\nkey Backspace\ntext 7\nkey Enter\nkey Esc\n");
    const RunResult result = RunVeltamir(
        {"--plan", plan, "--script", "s.txt", "--screenshot", "shot.png", "t.rep"}, work.Dir());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(work.Get("veltam.ord"), CrlfLines(want)) << plan << result.out << result.err;
  }
  // With a longest trip of 4 the planet 48.0035 away still gets its drone.
  ScratchDir work;
  work.Put("t.rep", ServerRuleReport());
  work.Put("s.txt", "key D\nkey Esc\nkey p\nkey Backspace\ntext 4\nkey Enter\nkey Esc\n");
  const RunResult result = RunVeltamir({"--script", "s.txt", "t.rep"}, work.Dir());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(work.Get("veltam.ord"),
            CrlfLines({want[0], want[1], want[2], want[3], want[4], want[5], want[6], "#end"}));
}

TEST(GalaxyNG, TheRealReportsFillTheMap) {
  // Read with the printed size as the side, the planets took the middle quarter of the map.
  for (const char* file : {"galaxyng/small.rep", "galaxyng/medium.rep", "galaxyng/large.rep"}) {
    Rig r;
    ReadReport(r, ReadTestData(file));
    double min_x = 450, max_x = 0, min_y = 450, max_y = 0;
    for (int n = 1; n <= r.p.galaxy.PlanetCount; ++n) {
      const PlanetRecord& rec = r.p.galaxy.PlanetTable[n];
      const MapPos m = MapPoint(r.p, rec.X, rec.Y);
      min_x = std::min(min_x, m.x), max_x = std::max(max_x, m.x);
      min_y = std::min(min_y, m.y), max_y = std::max(max_y, m.y);
    }
    EXPECT_LT(min_x, 20) << file;
    EXPECT_GT(max_x, 430) << file;
    EXPECT_LT(min_y, 20) << file;
    EXPECT_GT(max_y, 430) << file;
  }
}

}  // namespace
