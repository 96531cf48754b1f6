/*
 * Checks whether an existing order file is accepted and how its commands are then used. CheckOrder
 * compares the order's header with the report header in the Program, and on success leaves
 * OrderExists, HeaderLine, EndLine and the open OrderFile behind. OrderTraffic and ShipsLeft work
 * from that state, so their tests run CheckOrder first, except the one that expects OrderTraffic
 * to do nothing without an order. Order texts sit in the Rig's in-memory files under OrderName,
 * and refusals show up as exit codes or I/O error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/io_error.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "support/by_reading.h"
#include "support/galaxy.h"
#include "support/report_text.h"
#include "support/rig.h"

namespace {

// Orders are compared with the header set here. p refers into rig, so rig has to be declared
// first.
struct OrderTest : ::testing::Test {
  Rig rig;
  Program& p = rig.p;

  void SetUp() override {
    p.header.Kind = ReportKind::kGalaxyPlus;
    p.header.GameName = "Testgame";
    p.header.TurnNumber = 12;
    p.header.RaceName = "Testers";
    p.order.OrderName = "my.ord";
  }
  // Checks ORDER as the existing order and returns the exit code (-1: passed).
  int Check(const std::string& order) {
    rig.files.files["my.ord"] = order;
    return ExitCodeOf([&] { CheckOrder(p); });
  }
};

TEST_F(OrderTest, CheckOrderValidatesTheHeaderAndFindsTheCommandLines) {
  struct Case {
    ReportKind kind;
    std::string order;
    int code, header, end;
  };
  const ReportKind plus = ReportKind::kGalaxyPlus;
  const ReportKind g35 = ReportKind::kGalaxy35;
  // The refusals are 6 for no header line, 8 for a keyword that does not fit the report's kind, 9
  // for a wrong or absent game name, 10 for a wrong or absent number after TURN, and 11 for
  // another race. The race is compared under #GALAXY; the #ORDER cases pass with x in its place.
  const Case cases[] = {
      {plus, "#ORDER Testgame Testers TURN 12\nS 1 #2\n#END\n", -1, 1, 3},
      {plus, "junk\n\n#order Testgame x turn 12\r\nS 1 #2\r\n#end\r\nafter\r\n", -1, 3, 5},
      {plus, "  #Order\tTestgame x Turn 12\n#End\n", -1, 1, 2},
      {plus, "#ORDER Testgame x\nS 1 #2\n#END\n", -1, 1, 3},                // no turn check
      {plus, "#ORDER Testgame x NEXT 13\n#END\n", -1, 1, 2},                //
      {plus, "#ORDER Testgame x TURN 12\nS 1\n#END ; ok\n#END", -1, 1, 3},  // a comment after #END
      {plus, "#ORDER Testgame x TURN 12\nS 1\nS 2\n", -1, 1, 3},  // no end line: the last line
      {plus, "#ORDER Testgame x TURN 12", -1, 1, 2},              // the header ends the file
      {plus, "#ORDER Testgame x TURN 12\n", -1, 1, 2},            //
      {plus, "S 1 #2\n#END\n", 6, 0, 0},
      {plus, "", 6, 0, 0},
      {plus, "#ORDERS Testgame\n", 6, 0, 0},
      {plus, "#GALAXY Testgame Testers\n", 8, 0, 0},
      {g35, "#ORDER Testgame x TURN 12\n", 8, 0, 0},
      {plus, "#ORDER Othergame x TURN 12\n", 9, 0, 0},
      {plus, "#ORDER testgame x TURN 12\n", 9, 0, 0},  // letter for letter
      {plus, "#ORDER\n", 9, 0, 0},
      {plus, "#ORDER Testgame x TURN 13\n", 10, 0, 0},
      {plus, "#ORDER Testgame x TURN\n", 10, 0, 0},
      {g35, "#GALAXY Testgame Testers\n#END\n", -1, 1, 2},
      {g35, "#galaxy Testgame Testers 12\nS 1\n#END\n", -1, 1, 3},
      {g35, "#GALAXY Testgame Others\n", 11, 0, 0},
      {g35, "#GALAXY Othergame Testers\n", 9, 0, 0},
  };
  for (const Case& c : cases) {
    // CheckOrder leaves its results in the Program, so a shared one could carry a pass over into
    // the next case.
    Rig fresh;
    Program& q = fresh.p;
    q.header = p.header;
    q.header.Kind = c.kind;
    q.order.OrderName = "my.ord";
    fresh.files.files["my.ord"] = c.order;
    EXPECT_EQ(ExitCodeOf([&] { CheckOrder(q); }), c.code) << c.order;
    // rfind from position 0 can match at the beginning alone, which makes this a prefix test. It
    // holds for refused orders too: the greeting comes before the header is judged.
    EXPECT_EQ(fresh.Out().rfind("Типа эта... Щас проверим ваш ордер...\n", 0), 0u) << c.order;
    EXPECT_EQ(q.order.OrderExists, c.code == -1) << c.order;
    if (c.code == -1) {
      EXPECT_EQ(q.order.HeaderLine, c.header) << c.order;
      EXPECT_EQ(q.order.EndLine, c.end) << c.order;
      EXPECT_NE(q.files.OrderFile, nullptr);
    }
  }
}

// The kind stays kGalaxyPlus and the GalaxyNG flag is added, which makes both keywords acceptable:
// #GALAXY with turn 13, the one after the report's 12, and #ORDER with 12 itself.
TEST_F(OrderTest, GalaxyNGsOrderForTheNextTurn) {
  // With GalaxyNG's report (turn 12) the order is GalaxyNG's own: its turn, when given, is
  // the one the orders are for; its race and password are not compared.
  struct Case {
    std::string order;
    int code, header, end;
  };
  const Case cases[] = {
      {"#GALAXY Testgame Testers secret 13\ns 1 #2 1\n#END\n", -1, 1, 3},
      {"; my orders\n#galaxy Testgame Somebody pw\n#end\n", -1, 2, 3},  // no turn: no check
      {"#Galaxy Testgame Testers\nS 1 #2\n", -1, 1, 2},                 // no password either
      {"#GALAXY Testgame Testers pw 13 FinalOrders\n#END\n", -1, 1, 2},
      {"#GALAXY Testgame Testers pw 12\n#END\n", 10, 0, 0},  // the report's own turn
      {"#GALAXY Testgame Testers pw 14\n", 10, 0, 0},
      {"#GALAXY Testgame Testers pw x\n", 10, 0, 0},
      {"#GALAXY Othergame Testers pw 13\n", 9, 0, 0},
      {"#GALAXY testgame Testers pw 13\n", 9, 0, 0},
      // An order of Galaxy Plus is still read as one.
      {"#ORDER Testgame x TURN 12\n#END\n", -1, 1, 2},
      {"#ORDER Testgame x TURN 13\n#END\n", 10, 0, 0},
  };
  for (const Case& c : cases) {
    Rig fresh;
    Program& q = fresh.p;
    q.header = p.header;
    q.header.GalaxyNG = true;
    q.order.OrderName = "my.ord";
    fresh.files.files["my.ord"] = c.order;
    EXPECT_EQ(ExitCodeOf([&] { CheckOrder(q); }), c.code) << c.order;
    EXPECT_EQ(q.order.OrderExists, c.code == -1) << c.order;
    if (c.code != -1) continue;
    EXPECT_EQ(q.order.HeaderLine, c.header) << c.order;
    EXPECT_EQ(q.order.EndLine, c.end) << c.order;
  }
  // The report's turn 65535 has the next turn 65536.
  p.header.GalaxyNG = true;
  // The largest unsigned 16-bit number. A next turn worked out in 16 bits would wrap to 0,
  // refusing 65536 and accepting 0; the two checks below rule out both.
  p.header.TurnNumber = 65535;
  EXPECT_EQ(Check("#GALAXY Testgame Testers pw 65536\n"), -1);
  EXPECT_EQ(Check("#GALAXY Testgame Testers pw 0\n"), 10);
}

TEST_F(OrderTest, NamesFromTheReportCompareAfterTheirCut) {
  // The report keeps the game's first 10 and the race's first 20 characters.
  p.header.GameName = "Longgamena";
  // Longgamename is cut to its first 10 characters, Longgamena, before the comparison; uncut it
  // would differ and give 9.
  EXPECT_EQ(Check("#ORDER Longgamename x TURN 12\n"), -1);
  p.header.Kind = ReportKind::kGalaxy35;
  p.header.RaceName = "TheRaceWithALongName";
  EXPECT_EQ(Check("#GALAXY Longgamename TheRaceWithALongNameIndeed\n"), -1);
}

TEST_F(OrderTest, NoExistingOrderWithoutAFileOrUnderTheDefaultName) {
  EXPECT_EQ(ExitCodeOf([&] { CheckOrder(p); }), -1);  // my.ord does not exist
  EXPECT_FALSE(p.order.OrderExists);
  EXPECT_EQ(p.order.OrderName, "my.ord");

  // The default name is never an existing order, even a valid one; a bad one stops nothing.
  for (const char* name : {"", "veltam.ord"}) {
    for (const char* text : {"#ORDER Testgame x TURN 12\n#END\n", "rubbish\n"}) {
      Rig fresh;
      fresh.p.header = p.header;
      fresh.p.order.OrderName = name;
      // The file lies under veltam.ord for both starting names, so it is there to be found. Under
      // my.ord the rubbish text would give exit code 6; the -1 below shows its content is not
      // judged.
      fresh.files.files["veltam.ord"] = text;
      EXPECT_EQ(ExitCodeOf([&] { CheckOrder(fresh.p); }), -1);
      EXPECT_FALSE(fresh.p.order.OrderExists);
      EXPECT_EQ(fresh.p.order.OrderName, "veltam.ord");
      EXPECT_EQ(fresh.Out(), "");
    }
  }
  EXPECT_EQ(rig.Out(), "");
}

// An order that is there but cannot be read, or is no file at all, is never taken for "no
// order": the run stops before anything is written, with the reason.
TEST_F(OrderTest, AnOrderThatIsThereButCannotBeReadStopsTheRun) {
  struct Case {
    const char* name;
    void (*setup)(MemoryFiles&);
    const char* message;
  } cases[] = {
      {"my.ord", [](MemoryFiles& f) { f.unreadable.insert("my.ord"); },
       "cannot read the order my.ord: Permission denied; nothing was written"},
      {"my.ord", [](MemoryFiles& f) { f.kinds["my.ord"] = "a directory"; },
       "my.ord is a directory, not a file; nothing was written"},
      {"my.ord", [](MemoryFiles& f) { f.kinds["my.ord"] = "a FIFO"; },
       "my.ord is a FIFO, not a file; nothing was written"},
      {"veltam.ord", [](MemoryFiles& f) { f.kinds["veltam.ord"] = "a directory"; },
       "veltam.ord is a directory, not a file; nothing was written"},
  };
  for (const Case& c : cases) {
    Rig fresh;
    fresh.p.header = p.header;
    fresh.p.order.OrderName = c.name;
    // The content is a valid order in each case, so the stop comes from what setup does
    // afterwards. An ordinary file under veltam.ord is passed over, as the test above shows, but a
    // directory of that name still stops the run.
    fresh.files.files[c.name] = "#ORDER Testgame x TURN 12\n#END\n";
    c.setup(fresh.files);
    EXPECT_EQ(IoErrorOf([&] { CheckOrder(fresh.p); }), c.message);
    EXPECT_FALSE(fresh.p.order.OrderExists) << c.message;
    EXPECT_EQ(fresh.Out(), "") << c.message;
  }
}

// A galaxy of size 100 and a groups table for the order's send commands.
struct TrafficTest : OrderTest {
  void SetUp() override {
    OrderTest::SetUp();
    SmallGalaxy(p, 100, 60);
    Put(1, 10, 10, 150, "Home");
    Put(2, 50, 50, 150, "Second");
    Put(4, 15, 10, 30, "Alien");
    // Seven planets of kind 80, 20 away from Home, matching the UnvisitedCount of 7. Numbers 46
    // and 48 are put again below at positions of their own, so those calls have to follow the
    // loop.
    for (int n = 44; n <= 50; ++n) Put(n, 30, 10, 80, "Unident.");
    Put(46, 51, 50, 80, "Unident.");
    Put(48, 10, 95, 80, "Unident.");  // 15 from Home across the edge
    p.traffic.UnvisitedCount = 7;
    p.traffic.MaxGroupNo = 20;
    // OrderTraffic takes a send's starting planet and speed from this table. The last row, group
    // 40, also serves for a group number that is not listed, so another last row would change what
    // S 77 does below.
    p.files.ReportFile = std::make_unique<TextReader>(GroupsReport(GroupRows({
        {12, "10", "Drone", "Home", "5", "1"},
        {20, "10", "Drone", "#2", "4", "1"},
        {25, "10", "Drone", "Home", "0", "1"},
        {30, "10", "Drone", "#45", "5", "1", "In_Space", "12"},
        {35, "10", "Drone", "#9999", "5", "1"},
        {40, "10", "Drone", "Home", "2.5", "1"},
    })));
  }
  void Put(int n, double x, double y, int kind, const std::string& name) {
    PutPlanet(p, n, x, y, kind, name);
  }
  std::uint8_t Kind(long n) { return p.galaxy.PlanetTable[n].PlanetKind; }
};

// A marked planet's kind becomes 70 plus the turns to arrival: planet 45 is 20 away at speed 5, 20
// / 5 + 1 = 5 turns, so 75. Planet 47 keeps 80 although three lines name it: a G command, a send
// at speed 0 and a send after #END.
TEST_F(TrafficTest, SendCommandsMarkTheirTargetsWithTheGroupsArrival) {
  ASSERT_EQ(Check("#ORDER Testgame x TURN 12\n"
                  "S 12 #45 3\n"    // 20 from Home at 5: 5 turns
                  "s max #46 1\n"   // group 20 at planet 2, 1 away at 4: 1 turn
                  "S 12 #48\n"      // 15 across the edge: 4 turns
                  "G 12 #47\n"      // not a send
                  "S 12 #4\n"       // a foreign planet
                  "S 12 Alien 1\n"  // by name
                  "S 25 #47\n"      // speed 0: never arrives
                  "S 35 #49\n"      // the group's planet is not in the table
                  "S 77 #44\n"      // no such group: the table's last row, group 40
                  "S 40 #50 1\n"    // 20 at 2.5: 9 turns
                  "\n"
                  "#END\n"
                  "S 12 #47\n"),
            -1);
  OrderTraffic(p);
  // One dot stands for each line between the header and #END, send or not: ten commands and the
  // empty line make 11.
  EXPECT_EQ(rig.Out(),
            "Типа эта... Щас проверим ваш ордер...\n"
            "Типа то же проверяем в приказе" +
                std::string(11, '.'));
  EXPECT_EQ(Kind(45), 75);
  EXPECT_EQ(Kind(46), 71);
  EXPECT_EQ(Kind(48), 74);
  EXPECT_EQ(Kind(47), 80);
  EXPECT_EQ(Kind(49), 80);
  EXPECT_EQ(Kind(44), 79);
  EXPECT_EQ(Kind(50), 79);
  EXPECT_EQ(Kind(4), 30);
  const Traffic& t = p.traffic;
  // Planet 46 is reached in 1 turn. Index 4 gathers arrivals in 4 turns or more: planets 48, 45,
  // 44 and 50. Five marked planets leave 7 - 5 = 2 unvisited.
  EXPECT_EQ(t.VisitCount[1], 1);
  EXPECT_EQ(t.VisitCount[4], 4);
  EXPECT_EQ(t.UnvisitedCount, 2);
}

TEST_F(TrafficTest, WithoutAnOrderNothingIsPrintedOrMarked) {
  OrderTraffic(p);
  EXPECT_EQ(rig.Out(), "");
  EXPECT_EQ(p.traffic.UnvisitedCount, 7);
}

TEST_F(TrafficTest, AnOrderWithoutEndLineLeavesItsLastLineAlone) {
  ASSERT_EQ(Check("#ORDER Testgame x TURN 12\nS 12 #45\nS 12 #47"), -1);
  OrderTraffic(p);
  EXPECT_EQ(rig.Out(), "Типа эта... Щас проверим ваш ордер...\nТипа то же проверяем в приказе.");
  EXPECT_EQ(Kind(45), 75);
  EXPECT_EQ(Kind(47), 80);
}

TEST_F(TrafficTest, AnUnknownPlanetNameStopsWithZero) {
  ASSERT_EQ(Check("#ORDER Testgame x TURN 12\nS 12 Nowhere\n#END\n"), -1);
  // CheckOrder does not look up planet names, so the order passes there and the run ends here,
  // with 0 instead of the -1 of a normal return.
  EXPECT_EQ(ExitCodeOf([&] { OrderTraffic(p); }), 0);
}

TEST_F(OrderTest, ShipsLeftCountsWhatTheOrderCommits) {
  struct Case {
    std::string commands;
    long group, ships;
    int max;
    int left;
  };
  // Two X of 4 leave 10 - 8 = 2 and a third leaves 0, where it stays: the -5 after it gives
  // nothing back. Group numbers match as text, so 012 and +12 are not 12, and max counts when
  // MaxGroupNo is the group asked for. A bare #END in either letter case ends the count, while
  // #END ; done does not: 10 - 3 - 2 = 5. The cap applies to what is left: 40000 - 3 is still
  // above 32767.
  const Case cases[] = {
      {"S 12 #45 3\n#END\n", 12, 10, 0, 7},
      {"S 12 #45\n#END\n", 12, 10, 0, 0},
      {"K 12\n#END\n", 12, 10, 0, 0},
      {"G 12 #45 0\n#END\n", 12, 10, 0, 0},
      {"k 12 3\n#END\n", 12, 10, 0, 7},
      {"x 12 a 4\nX 12 b 4\n#END\n", 12, 10, 0, 2},
      {"X 12 a 4\nX 12 b 4\nX 12 c 4\n#END\n", 12, 10, 0, 0},
      {"X 12 a 4\nX 12 b 4\nX 12 c 4\nX 12 d -5\n#END\n", 12, 10, 0, 0},
      {"S 12 #45 3\nS 13 #45 3\nB 12 x\nR 12 5\n#END\n", 12, 10, 0, 7},
      {"s max #45 1\n#END\n", 20, 10, 20, 9},
      {"s max #45 1\n#END\n", 12, 10, 20, 10},
      {"s max #45 1\nS 20 #3 2\n#END\n", 20, 10, 20, 7},
      {"s max #45 1\n#END\n", 20, 10, 21, 10},
      {"S 012 #45 3\n#END\n", 12, 10, 0, 10},
      {"S +12 #45 3\n#END\n", 12, 10, 0, 10},
      {"S 12 #45 3\n#end\nS 12 #45 3\n#END\n", 12, 10, 0, 7},
      {"S 12 #45 3\n #End \nS 12 #45 3\n#END\n", 12, 10, 0, 7},
      {"S 12 #45 3\n#END ; done\nS 12 #45 2\n#END\n", 12, 10, 0, 5},
      {"S 12 #45 3\nS 12 #45 2", 12, 10, 0, 7},  // the file's last line is not examined
      {"S 12 #45 3", 12, 10, 0, 7},              // unless it is the first
      {"S 12 #45 3\n", 12, 40000, 0, 32767},     // the count is a 16-bit number
      {"", 12, 10, 0, 10},
  };
  for (const Case& c : cases) {
    Rig fresh;
    Program& q = fresh.p;
    q.header = p.header;
    q.order.OrderName = "my.ord";
    q.traffic.MaxGroupNo = static_cast<std::uint16_t>(c.max);
    fresh.files.files["my.ord"] = "junk\n#ORDER Testgame x TURN 12\n" + c.commands;
    CheckOrder(q);
    ASSERT_TRUE(q.order.OrderExists);
    EXPECT_EQ(ShipsLeft(q, c.group, c.ships), c.left) << c.commands;
    EXPECT_EQ(ShipsLeftByReading(q, c.group, c.ships), c.left) << c.commands;
  }
}

TEST_F(OrderTest, IndexedShipsLeftEqualsReadingTheOrderAgain) {
  const std::string orders[] = {
      "#ORDER Testgame x TURN 12\nS 12 #45 3\nX 7 a 1\ns MAX #1 2\nK 20\nG 7 #3 2\n#END\nX 7 b 1\n",
      "#ORDER Testgame x TURN 12\nS 12 #45 3\n#END ; c\nK 7 2\nS max #3\nS 12 #3 1",
      "#ORDER Testgame x TURN 12\n#END\nS 12 #45 3\nS 12 #1 1\n",
      "#ORDER Testgame x TURN 12\n",
      "#ORDER Testgame x TURN 12",
      "#ORDER Testgame x TURN 12\nS 12 #45 -3\nS 12 #45 3\nK 12 0\nS 12 #45 -1\nS MAX #1 1\n",
  };
  for (const std::string& order : orders) {
    for (int max : {0, 7, 12, 20}) {
      Rig a;
      Rig b;
      // Each function gets a Program and an order file of its own, so neither can disturb the
      // other's answer or file position.
      for (Rig* r : {&a, &b}) {
        r->p.header = p.header;
        r->p.order.OrderName = "my.ord";
        r->p.traffic.MaxGroupNo = static_cast<std::uint16_t>(max);
        r->files.files["my.ord"] = order;
        CheckOrder(r->p);
        ASSERT_TRUE(r->p.order.OrderExists);
      }
      for (long g : {0L, 7L, 12L, 20L, 99L, -1L}) {
        for (long ships : {0L, 1L, 6L, 10L, 100000L}) {
          EXPECT_EQ(ShipsLeft(a.p, g, ships), ShipsLeftByReading(b.p, g, ships))
              << order << " max " << max << " g " << g << " ships " << ships;
          // After each question the indexed answer has to leave the file at the same position as
          // reading the lines does.
          EXPECT_EQ(a.p.files.OrderFile->Position(), b.p.files.OrderFile->Position());
        }
      }
    }
  }
}

}  // namespace
