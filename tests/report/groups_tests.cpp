#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "report/groups.h"
#include "support/by_reading.h"
#include "support/galaxy.h"
#include "support/report_text.h"
#include "support/rig.h"
#include "text/fields.h"
#include "text/line_finders.h"

namespace {

// A drone group in space: the columns the groups readers look at, in the table's order.
TestGroup Flight(int no, const std::string& ships, const std::string& where,
                 const std::string& distance, const std::string& speed) {
  return {no, ships, "Drone", where, speed, "1.00", "In_Space", distance};
}
// G with the number column "x", which reads as 0.
TestGroup Unnumbered(TestGroup g) {
  g.no_text = "x";
  return g;
}

// A galaxy of size 100 with planets 1 .. 10 placed for the tests; every kind given here.
struct GroupsTest : ::testing::Test {
  Rig rig;
  Program& p = rig.p;

  void SetUp() override {
    SmallGalaxy(p, 100, 10);
    PutPlanet(p, 1, 10, 10, 150, "Home");
    PutPlanet(p, 2, 20, 10, 80, "Unident.");
    PutPlanet(p, 3, 30, 10, 80, "Unident.");
    PutPlanet(p, 4, 40, 10, 30, "Alien");
    PutPlanet(p, 5, 50, 10, 40, "Unident.");
    PutPlanet(p, 6, 60, 10, 80, "Unident.");
    PutPlanet(p, 7, 70, 10, 20, "Rock");
    p.traffic.UnvisitedCount = 3;
  }
  void Load(const std::string& text) { p.files.ReportFile = std::make_unique<TextReader>(text); }
  std::uint8_t Kind(long n) { return p.galaxy.PlanetTable[n].PlanetKind; }
  std::vector<int> Visits() {
    const Traffic& t = p.traffic;
    return {t.VisitCount[1], t.VisitCount[2], t.VisitCount[3], t.VisitCount[4], t.UnvisitedCount};
  }
};

TEST_F(GroupsTest, MarkDueKeepsTheEarliestArrivalAndItsCounters) {
  struct Step {
    long planet, turns;
    int kind;                 // kind of the planet afterwards
    std::vector<int> visits;  // VisitCount[1..4], UnvisitedCount afterwards
  };
  const Step steps[] = {
      {2, 3, 73, {0, 0, 1, 0, 2}},   // first arrival
      {2, 2, 72, {0, 1, 0, 0, 2}},   // sooner: moves between the slots
      {2, 5, 72, {0, 1, 0, 0, 2}},   // later: nothing changes
      {2, 2, 72, {0, 1, 0, 0, 2}},   // just as soon: nothing changes
      {3, 6, 76, {0, 1, 0, 1, 1}},   // six turns count in the fourth slot
      {3, 9, 76, {0, 1, 0, 1, 1}},   //
      {3, 4, 74, {0, 1, 0, 1, 1}},   // within the fourth slot
      {3, 1, 71, {1, 1, 0, 0, 1}},   //
      {6, 10, 80, {1, 1, 0, 0, 1}},  // only 1 to 9 turns mark
      {6, 0, 80, {1, 1, 0, 0, 1}},   //
      {6, -2, 80, {1, 1, 0, 0, 1}},  //
      {6, 9, 79, {1, 1, 0, 1, 0}},   //
      {4, 1, 30, {1, 1, 0, 1, 0}},   // a foreign planet is never marked
      {5, 1, 40, {1, 1, 0, 1, 0}},   // nor one out of reach
      {7, 1, 20, {1, 1, 0, 1, 0}},   // nor an uninhabited one
  };
  for (const Step& s : steps) {
    MarkDue(p, s.planet, s.turns);
    EXPECT_EQ(Kind(s.planet), s.kind) << s.planet << " in " << s.turns;
    EXPECT_EQ(Visits(), s.visits) << s.planet << " in " << s.turns;
  }
  // Numbers outside the table are ignored.
  MarkDue(p, -1, 2);
  MarkDue(p, 2101, 2);
  MarkDue(p, std::numeric_limits<long>::max(), 2);
  EXPECT_EQ(Visits(), (std::vector<int>{1, 1, 0, 1, 0}));
}

TEST_F(GroupsTest, FlightScanMarksOnlyUnidentifiedTargetsWithinNineTurns) {
  PutPlanet(p, 8, 80, 10, 80, "Unident.");
  PutPlanet(p, 9, 90, 10, 80, "Unident.");
  PutPlanet(p, 10, 95, 10, 80, "Unident.");
  p.traffic.UnvisitedCount = 6;
  Load(GroupsReport(GroupRows({
      {1, "5", "Drone", "Home", "10.0", "1.00"},  // not in flight
      Flight(2, "1", "#2", "10", "5"),            // 3 turns
      Flight(3, "1", "#2", "9.99", "5"),          // 2 turns: sooner
      Flight(4, "1", "#2", "20", "5"),            // 5 turns: later, ignored
      Flight(5, "1", "#3", "25", "5"),            // 6 turns
      Flight(6, "1", "#6", "45", "5"),            // 10 turns: nothing
      Flight(7, "1", "#4", "1", "5"),             // foreign planet
      Flight(8, "1", "#5", "1", "5"),             // out of reach
      Flight(9, "1", "#8", "1", "0"),             // speed 0
      Flight(10, "1", "#9", "-5", "5"),           // negative distance
      Flight(11, "1", "#10", "5", "-5"),          // negative speed
      Flight(12, "1", "#0", "1", "5"),            // no planet 0
      Flight(13, "1", "#99999", "1", "5"),        // beyond the table
      Flight(14, "1", "#-3", "1", "5"),           //
      Flight(15, "1", "Home", "1", "5"),          // own planet, by name
  })));
  FlightScan(p);
  EXPECT_EQ(rig.Out(), "Типа выясняем, не летят ли куда группы разныя...\n");
  EXPECT_EQ(Kind(2), 72);
  EXPECT_EQ(Kind(3), 76);
  EXPECT_EQ(Kind(6), 80);
  EXPECT_EQ(Kind(8), 80);
  EXPECT_EQ(Kind(9), 80);
  EXPECT_EQ(Kind(10), 80);
  EXPECT_EQ(Kind(4), 30);
  EXPECT_EQ(Kind(5), 40);
  EXPECT_EQ(Visits(), (std::vector<int>{0, 1, 0, 1, 4}));
}

TEST_F(GroupsTest, FlightScanFindsDestinationsByNameAndStopsAtABlankLine) {
  PutPlanet(p, 6, 60, 10, 80, "Longername");  // names compare on their first 10 characters
  PutPlanet(p, 11, 0, 0, 80, "Edge");         // PlanetCount + 1 is still searched
  PutPlanet(p, 12, 0, 0, 80, "Beyond");       // the entry after it is not
  Load(GroupsReport(
      GroupRows({Flight(1, "1", "Longername_and_more", "4", "5"), Flight(2, "1", "Edge", "5", "5"),
                 Flight(3, "1", "Beyond", "4", "5")})));
  EXPECT_EQ(ExitCodeOf([&] { FlightScan(p); }), 101);
  EXPECT_EQ(Kind(6), 71);
  EXPECT_EQ(Kind(11), 72);

  // A line of blanks ends the table: the row after it is not read.
  Load(GroupsReport(GroupRows({Flight(1, "1", "#2", "4", "5")}),
                    " \t\n" + GroupRow(Flight(3, "1", "#3", "1", "5")) + "\n\n\t\tYour Fleets\n"));
  FlightScan(p);
  EXPECT_EQ(Kind(2), 71);
  EXPECT_EQ(Kind(3), 80);
}

TEST_F(GroupsTest, FlightScanAndTableLookupsStopWithTheirCodes) {
  struct Case {
    const char* text;
    int flight, locate;
  };
  const Case cases[] = {
      {"Your Planets\n\nYour Fleets\n", 4, 4},
      {"Your Planets\n\nYour Groups\n\n G # T\n", 0, 0},
      // The flight scan takes the first groups title, the others only one after the planets.
      {"Your Groups\n\n G # T D W S\n 1\n\nYour Planets\n", -1, 4},
      {"Your Planets\nYour Groups\n G # T D W C\n 1 1\n", 0, -1},
  };
  for (const Case& c : cases) {
    Load(c.text);
    EXPECT_EQ(ExitCodeOf([&] { FlightScan(p); }), c.flight) << c.text;
    Load(c.text);
    EXPECT_EQ(ExitCodeOf([&] { LocateGroupTable(p); }), c.locate) << c.text;
    Load(c.text);
    EXPECT_EQ(ExitCodeOf([&] { FindMaxGroupNo(p); }), c.locate) << c.text;
    Load(c.text);
    EXPECT_EQ(ExitCodeOf([&] { GroupLine(p, 1); }), c.locate) << c.text;
    Load(c.text);
    EXPECT_EQ(ExitCodeOf([&] { GroupLineByReading(p, 1); }), c.locate) << c.text;
  }
}

TEST_F(GroupsTest, FindMaxGroupNoReadsToTheFirstEmptyLine) {
  struct Case {
    std::string text;
    int max;
  };
  const Case cases[] = {
      {GroupsReport(GroupRows({Flight(3, "1", "#1", "-", "1"), Flight(17, "1", "#1", "-", "1"),
                               Flight(9, "1", "#1", "-", "1")})),
       17},
      // Only an empty line ends the table here; a line of blanks is read as a row.
      {GroupsReport(GroupRows({Flight(3, "1", "#1", "-", "1")}),
                    " \n" + GroupRow(Flight(40, "1", "#1", "-", "1")) + "\n\n\t\tYour Fleets\n"),
       40},
      // Numbers that do not fit 16 bits name no group; junk reads as 0.
      {GroupsReport(GroupRows({Flight(70000, "1", "#1", "-", "1"), Flight(-1, "1", "#1", "-", "1"),
                               Flight(65535, "1", "#1", "-", "1"),
                               Unnumbered(Flight(0, "1", "#1", "-", "1"))})),
       65535},
      {GroupsReport(
           GroupRows({Flight(70000, "1", "#1", "-", "1"), Flight(12, "1", "#1", "-", "1")})),
       12},
      // The report's last line counts too.
      {"Your Planets\nYour Groups\n G # T D W\n 5 1\n 8 1", 8},
      {"Your Planets\nYour Groups\n G # T D W\n", 0},
  };
  for (const Case& c : cases) {
    Load(c.text);
    FindMaxGroupNo(p);
    EXPECT_EQ(p.traffic.MaxGroupNo, c.max) << c.text;
  }
}

TEST_F(GroupsTest, GroupLineReturnsTheRowOrTheTableLastRow) {
  const TestGroup g3 = Flight(3, "1", "#1", "-", "1");
  const TestGroup g7 = Flight(7, "2", "#1", "-", "1");
  const TestGroup g7b = Flight(7, "9", "#1", "-", "1");
  const TestGroup g9 = Flight(9, "3", "#1", "-", "1");
  const std::string r3 = GroupRow(g3), r7 = GroupRow(g7), r9 = GroupRow(g9);
  Load(GroupsReport(GroupRows({g3, g7, g7b, g9})));
  EXPECT_EQ(GroupLine(p, 3), r3);
  EXPECT_EQ(GroupLine(p, 7), r7);  // the first of two rows with the number
  EXPECT_EQ(GroupLine(p, 9), r9);
  EXPECT_EQ(GroupLine(p, 4), r9);
  EXPECT_EQ(GroupLine(p, 0), r9);
  // A table that ends the report, with or without a line end after its last row: the
  // report's end closes the table as an empty line does.
  for (const char* end : {"", "\n", "\r\n", "\r"}) {
    Load("Your Planets\nYour Groups\n G # T D W\n" + r3 + "\n" + r7 + "\n" + r9 + end);
    EXPECT_EQ(GroupLine(p, 9), r9) << end;
    EXPECT_EQ(GroupLine(p, 7), r7) << end;
    EXPECT_EQ(GroupLine(p, 4), r9) << end;
    EXPECT_EQ(GroupLine(p, 3), r3) << end;
  }
  // A table of one row that ends the report.
  Load("Your Planets\nYour Groups\n G # T D W\n" + r7);
  EXPECT_EQ(GroupLine(p, 7), r7);
  EXPECT_EQ(GroupLine(p, 3), r7);
}

TEST_F(GroupsTest, IndexedGroupLineEqualsReadingTheTableAgain) {
  const std::string table = GroupRow(Flight(3, "1", "#1", "-", "1")) + "\n" +
                            GroupRow(Flight(7, "2", "#1", "-", "1")) + "\n" +
                            GroupRow(Flight(7, "4", "#1", "-", "1")) + "\n" + " \n" +
                            GroupRow(Unnumbered(Flight(0, "4", "#1", "-", "1"))) + "\n" +
                            GroupRow(Flight(12, "4", "#1", "-", "1"));
  const std::string head = "Your Planets\nYour Groups\n G # T D W\n";
  const std::string texts[] = {
      head + table + "\n\nAfter\nmore\n",
      head + table + "\n",
      head + table,
      head + table + "\r\n\r\nAfter",
      head,
      head + "\n",
      head + " 5 1",
      GroupsReport(GroupRows({Flight(1, "1", "#1", "-", "1")})),
  };
  for (const std::string& text : texts) {
    Rig plain_rig;
    Program& plain = plain_rig.p;
    plain.files.ReportFile = std::make_unique<TextReader>(text);
    Load(text);
    // 2^32 (its low half is group 0) where a long holds it, as on Linux; else the largest.
    const long huge = static_cast<long>(
        std::min<unsigned long long>(1ULL << 32, std::numeric_limits<long>::max()));
    for (long g : {-1L, 0L, 1L, 3L, 5L, 7L, 12L, 13L, huge}) {
      EXPECT_EQ(GroupLine(p, g), GroupLineByReading(plain, g)) << g << " in " << text;
      // Both leave the report at the same line.
      EXPECT_EQ(p.files.ReportFile->Position(), plain.files.ReportFile->Position())
          << g << " in " << text;
    }
  }
}

// A whole run scans the flights and then the highest number; where both read the same
// table, one walk serves both. Everything must come out as with two walks: the highest
// number, the rows GroupLine gives, and where each phase leaves the report.
TEST_F(GroupsTest, OneWalkForFlightsAndIndexGivesWhatTwoWalksGive) {
  const std::string rows = GroupRow(Flight(3, "1", "#2", "4", "5")) + "\n" +
                           GroupRow(Flight(7, "2", "#1", "-", "1")) + "\n" +
                           GroupRow(Flight(7, "4", "#3", "1", "5")) + "\n";
  const std::string after = GroupRow(Flight(12, "4", "#1", "-", "1")) + "\n" +
                            GroupRow(Unnumbered(Flight(0, "4", "#1", "-", "1")));
  const std::string head = "Your Planets\nYour Groups\n G # T D W S\n";
  const std::string texts[] = {
      head + rows + "\n" + after + "\n\nAfter\n",
      head + rows + " \t\n" + after + "\n\nAfter\n",  // the flights end first, at the blanks
      head + rows + "\x01\n" + after,
      head + rows + after,  // the table ends the report
      head + rows + "\r\n\r\n",
      head,
      // The flights' table comes before the own planets: two different tables.
      "Your Groups\n G # T D W S\n" + rows + "\nYour Planets\nYour Groups\n G # T D W\n" + after,
      // The flights' header needs six letters; the index's five find an earlier line.
      "Your Planets\nYour Groups\n G # T D W\n" + GroupRow(Flight(9, "1", "#1", "-", "1")) + "\n" +
          head + rows,
  };
  for (const std::string& text : texts) {
    // Where the flight scan alone ends: after the first line that is blank or empty.
    TextReader flights(text);
    ASSERT_TRUE(FindLineNext(flights, "YourGroups")) << text;
    std::string_view header;
    ASSERT_TRUE(FindLinePrefix(flights, "G#TDWS", header)) << text;
    for (std::string_view row = flights.ReadLine(); !row.empty(); row = flights.ReadLine()) {
      if (row.find_first_not_of(" \t\x01") == std::string_view::npos) break;
    }
    Rig alone_rig;
    Program& alone = alone_rig.p;
    alone.files.ReportFile = std::make_unique<TextReader>(text);
    FindMaxGroupNo(alone);

    Load(text);
    FlightScan(p);
    EXPECT_EQ(p.files.ReportFile->Position(), flights.Position()) << text;
    FindMaxGroupNo(p);
    EXPECT_EQ(p.traffic.MaxGroupNo, alone.traffic.MaxGroupNo) << text;
    EXPECT_EQ(p.files.ReportFile->Position(), alone.files.ReportFile->Position()) << text;
    for (long g : {-1L, 0L, 3L, 7L, 9L, 12L, 13L}) {
      EXPECT_EQ(GroupLine(p, g), GroupLineByReading(alone, g)) << g << " in " << text;
      EXPECT_EQ(p.files.ReportFile->Position(), alone.files.ReportFile->Position())
          << g << " in " << text;
    }
  }
}

TEST_F(GroupsTest, IndexFollowsAReportReplacedInTheRun) {
  Load(GroupsReport(GroupRows({Flight(3, "1", "#1", "-", "1")})));
  EXPECT_EQ(GroupLine(p, 3), GroupRow(Flight(3, "1", "#1", "-", "1")));
  Load(GroupsReport(GroupRows({Flight(3, "8", "#2", "-", "1"), Flight(4, "1", "#1", "-", "1")})));
  EXPECT_EQ(GroupLine(p, 3), GroupRow(Flight(3, "8", "#2", "-", "1")));
}

TEST_F(GroupsTest, NothingLeftToVisitStopsWithSeven) {
  p.traffic.UnvisitedCount = 1;
  EXPECT_EQ(ExitCodeOf([&] { CheckUnvisitedLeft(p); }), -1);
  p.traffic.UnvisitedCount = 0;
  EXPECT_EQ(ExitCodeOf([&] { CheckUnvisitedLeft(p); }), 7);
}

}  // namespace
