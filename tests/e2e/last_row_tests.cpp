// Reports whose last line is a row of a table: every table the program reads ends at the
// report's end as it ends at an empty line, whatever its kind of report and whether the
// last row has a line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "report/candidates.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "session/source_groups.h"
#include "support/disk.h"
#include "support/report_text.h"
#include "support/rig.h"
#include "support/run_program.h"
#include "support/text.h"

namespace {

struct Section {
  const char* name;
  std::string text;  // its rows each end with LF
};

const char kPlanetsHeader[] = "#     X     Y       N        S       P       I      R       P\n";

// A game of side 100. Own planets 1 at (20, 20) and 2 at (60, 60); planet 6 of the race at
// war; 3, 4, 5, 7, 8, 9 unidentified; 10 uninhabited, never seen in a GalaxyNG report.
// Group 1 (10 drones of speed 5) is at planet 1, group 2 flies to planet 7 (2 turns), group
// 3, the table's last row, has 9 drones of speed 20 at planet 2: 15 from planet 5.
std::vector<Section> Sections(bool galaxyng) {
  std::vector<Section> s = {
      {"vote", "\n\t\tYour vote:\nVeltari\n"},
      {"status",
       "\n\t\tStatus of Players\n\nN           D    W    S    C     P       I     #   R\n"
       "Veltari   2.00 1.00 1.00 1.00 8196.86 7645.47 2 -\n"
       "Belteix   2.11 2.19 1.00 1.00 5763.13 1428.06 1 War\n"},
      {"own", "\n\t\tYour Planets\n\n" + std::string(kPlanetsHeader) +
                  "  1 20.00 20.00 Home    1000.00 1000.00 1000.00 10.00 Drone\n"
                  "  2 60.00 60.00 Colony   300.00  300.00  300.00 10.00 Drone\n"},
      {"enemy", "\n\t\tBelteix Planets\n\n" + std::string(kPlanetsHeader) +
                    "  6 10.00 90.00 Enemy    500.00  500.00  500.00 10.00 Drone\n"},
      {"unidentified",
       "\n\t\tUnidentified Planets\n\n#      X      Y\n  3  25.00  20.00\n  4  20.00  35.00\n"
       "  5  60.00  75.00\n  7  40.00  40.00\n  8  90.00  90.00\n  9  22.00  21.00\n"},
      {"uninhabited",
       std::string("\n\t\tUninhabited Planets\n\n#      X      Y    N     S     R\n") +
           (galaxyng ? " 10  80.00  20.00 10 0      0    0    0\n"
                     : " 10  80.00  20.00 Waste 0      0    0    0\n")},
      {"groups",
       "\n\t\tYour Groups\n\n"
       "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L     "
       "S\n"
       "  1 10 Drone 1.00 0.00 0.00 0.00 -   0.00 Home - - 5.00 1.00 - In_Orbit\n"
       "  2 3 Drone 1.00 0.00 0.00 0.00 -   0.00 #7 - 8.00 5.00 1.00 - In_Space\n"
       "  3 9 Drone 1.00 0.00 0.00 0.00 -   0.00 Colony - - 20.00 1.00 - In_Orbit\n"},
  };
  if (galaxyng) {
    s.insert(s.begin(), {"options",
                         "\n\t\tGame Options\n\nN                  S\nFull bombing      OFF\n"
                         "Spherical Galaxy  ON\n"});
  }
  return s;
}

std::string Head(bool galaxyng) {
  return std::string("         Veltari Report for Galaxy PLUS Test Turn 7\n") +
         (galaxyng ? "                Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n" : "") +
         "\n                Size: " + (galaxyng ? "200" : "100") + "  Planets: 10  Players: 2\n";
}

// The report with the section LAST moved to the end, its last row ended by END.
std::string ReportEndingWith(bool galaxyng, const std::string& last, const std::string& end) {
  std::string text = Head(galaxyng);
  std::string tail;
  for (const Section& s : Sections(galaxyng)) {
    if (s.name == last) {
      tail = s.text.substr(0, s.text.size() - 1) + end;
    } else {
      text += s.text;
    }
  }
  return text + tail;
}

// What the reading phases made of a report, and what the readers of the groups table give
// afterwards.
struct Reading {
  int exit_code = 0;
  std::string console;
  std::vector<int> kinds;
  std::vector<int> counts;  // VisitCount 1 to 4, UnvisitedCount, MaxGroupNo
  std::vector<std::string> enemies;
  double reach = 0.0;
  std::vector<std::string> rows;  // GroupLine, FindGroupRow's F1 and ShipsLeft of 0 .. 4
  std::vector<int> candidates;    // group, ships, planet of each candidate in turn

  bool operator==(const Reading&) const = default;
};

Reading Read(const std::string& report, bool galaxyng) {
  Rig r;
  Program& p = r.p;
  r.files.files["my.ord"] = galaxyng ? "#GALAXY Test Veltari pw 8\nS 3 #5 1\n#END\n"
                                     : "#ORDER Test x TURN 7\nS 3 #5 1\n#END\n";
  p.order.OrderName = "my.ord";
  p.files.ReportFile = std::make_unique<TextReader>(report);
  Reading out;
  out.exit_code = ExitCodeOf([&] { RunReadingPhases(p); });
  out.console = r.Out();
  if (out.exit_code != -1) return out;
  for (const PlanetRecord& planet : p.galaxy.PlanetTable) out.kinds.push_back(planet.PlanetKind);
  const Traffic& t = p.traffic;
  out.counts = {t.VisitCount[1], t.VisitCount[2],  t.VisitCount[3],
                t.VisitCount[4], t.UnvisitedCount, t.MaxGroupNo};
  out.enemies = p.galaxy.EnemyRaces;
  out.reach = p.galaxy.ReachRadius;
  for (long g = 0; g <= 4; ++g) {
    out.rows.emplace_back(GroupLine(p, g));
    FieldList f;
    out.rows.push_back(FindGroupRow(p, g, f, false) ? std::string(f[1]) : "none");
    out.rows.push_back(std::to_string(ShipsLeft(p, g, 100)));
  }
  LocateGroupTable(p);
  p.search.PendingLine.clear();
  p.search.FirstPass = true;
  while (NextCandidateGroup(p)) {
    const GroupRecord& c = p.search.CandidateGroup;
    out.candidates.insert(out.candidates.end(), {c.GroupNo, c.Ships, c.PlanetNo});
  }
  return out;
}

TEST(LastRow, EveryTableEndsAtTheReportsEndAsAtAnEmptyLine) {
  for (bool galaxyng : {false, true}) {
    for (const Section& s : Sections(galaxyng)) {
      if (std::string(s.name) == "own") continue;  // the other tables must follow it
      // The same report with an empty line after the last row, as the tables usually end.
      const Reading want = Read(ReportEndingWith(galaxyng, s.name, "\n\n"), galaxyng);
      ASSERT_EQ(want.exit_code, -1) << s.name << want.console;
      // The order's send from group 3 is timed from its own planet: planet 5 in 1 turn.
      EXPECT_EQ(want.kinds[5], kKindDue + 1) << s.name;
      EXPECT_EQ(want.kinds[7], kKindDue + 2) << s.name;
      EXPECT_EQ(want.counts[5], 3) << s.name;
      EXPECT_EQ(want.rows[9].substr(0, 4), "  3 ") << s.name;
      EXPECT_EQ(want.rows[12].substr(0, 4), "  3 ") << s.name;  // group 4: the last row
      EXPECT_EQ(want.candidates, (std::vector<int>{1, 10, 1, 3, 8, 2})) << s.name;
      for (const char* end : {"", "\n", "\r\n", "\r"}) {
        const std::string report = ReportEndingWith(galaxyng, s.name, end);
        EXPECT_TRUE(Read(report, galaxyng) == want) << s.name << (galaxyng ? " (GalaxyNG)" : "")
                                                    << " ended by " << testing::PrintToString(end);
      }
    }
  }
}

// The built program on a report whose last line is a row of the groups table. Group 1 (10
// drones of speed 20) and group 3, the last row, are at planet 2, 15 from planet 5; group 2
// is at planet 1, 68 from it at speed 5. The order sends a drone of group 3 to planet 5,
// which is there in 1 turn, so the drones of group 1 go elsewhere: only to planet 7, in 2
// turns. (Timed from group 2's row, the order's drone would need 14 turns and mark nothing,
// and group 1 would send one to planet 5 too.)
TEST(LastRow, TheOrdersSendFromTheLastGroupIsTimedFromItsOwnPlanet) {
  const std::string rows = GroupRows({{1, "10", "Drone", "Colony", "20.00", "1.00"},
                                      {2, "6", "Drone", "Home", "5.00", "1.00"},
                                      {3, "9", "Drone", "Colony", "20.00", "1.00"}});
  const std::string report = SmallGameReport(GameNames{}, rows);
  ASSERT_EQ(report.substr(report.size() - 2), "\n\n");
  const std::vector<std::string> order = {"#ORDER Test x TURN 7", "S 3 #5 1", "#END"};
  for (const char* end : {"", "\n", "\r\n"}) {
    ScratchDir work;
    work.Put("t.rep", report.substr(0, report.size() - 2) + end);
    work.Put("my.ord", CrlfLines(order));
    work.Put("s.txt", "key D\nkey Esc\nkey p\nkey Enter\nkey Esc\n");
    const RunResult run = RunVeltamir({"--script", "s.txt", "t.rep", "my.ord"}, work.Dir());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(
        work.Get("my.ord"),
        CrlfLines({order[0], order[1], "",
                   "#The following section by VELTAMIR(tm). Happy conquering!",
                   "#To come in one turn...", "#To come in 2 turns...", "S 1 #7 1", order[2]}))
        << testing::PrintToString(end);
  }
}

}  // namespace
