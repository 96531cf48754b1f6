/*
 * Runs the walk that picks groups from a report's group table, one per NextCandidateGroup call,
 * and checks what it offers, skips or stops on. The fixture builds a small galaxy, and each test
 * loads a table, with an optional order file, and then calls the walk until it returns false or
 * exits with a code. Between calls the state lives in p.search (the pending row, the pass flag,
 * the candidate) and in the report's read position, so all of these must be reset together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/candidates.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "support/galaxy.h"
#include "support/report_text.h"
#include "support/rig.h"

namespace {

struct CandidateTest : ::testing::Test {
  Rig rig;
  // Members are initialised in declaration order, so rig must stay above this reference into it.
  Program& p = rig.p;

  void SetUp() override {
    p.header.Kind = ReportKind::kGalaxyPlus;
    p.header.GameName = "Testgame";
    p.header.TurnNumber = 12;
    SmallGalaxy(p, 100, 10);
    Put(0, 1, 2, "Zero");
    Put(1, 10, 10, "Home");
    Put(2, 20, 25, "Second");
    Put(10, 90, 95, "Last");
    Put(11, 99, 99, "Outside");
  }
  // An own planet.
  void Put(int n, double x, double y, const std::string& name) { PutPlanet(p, n, x, y, 150, name); }
  // A non-empty order is checked before Start, so that the walk sees the committed ships and still
  // begins at the group table. A failed ASSERT leaves only Load: Start is then skipped and the
  // test body runs on.
  void Load(const std::string& rows, const std::string& order = "") {
    p.files.ReportFile = std::make_unique<TextReader>(GroupsReport(rows));
    if (!order.empty()) {
      p.order.OrderName = "my.ord";
      rig.files.files["my.ord"] = order;
      CheckOrder(p);
      ASSERT_TRUE(p.order.OrderExists);
    }
    Start();
  }
  // Begins a new walk over the loaded report. A row left pending from an earlier walk would
  // otherwise be looked at first.
  void Start() {
    LocateGroupTable(p);
    p.search.PendingLine.clear();
    p.search.FirstPass = true;
  }
  // The group numbers the walk proposes until it finds none.
  std::vector<int> Walk() {
    std::vector<int> found;
    // The cap of 20 turns a walk that never ends into a failed comparison instead of a hang.
    while (found.size() < 20 && NextCandidateGroup(p))
      found.push_back(p.search.CandidateGroup.GroupNo);
    return found;
  }
};

// The limits show at the edges: mass 1.0 is still light, 3.0 still passes the second time, and a
// speed of 0 rules a group out.
const std::string kTable = GroupRows({
    {1, "20", "Drone", "Home", "5", "1.0"},  // light: first pass
    {2, "3", "Drone", "Home", "5", "0.5"},   // too few ships
    {3, "20", "Drone", "#2", "4", "2.5"},    // second pass
    {4, "20", "Drone", "Home", "0", "0.8"},  // cannot move
    {5, "20", "Drone", "Home", "5", "0.8", "In_Space"},
    {6, "20", "Drone", "Home", "5", "3.5"},  // too heavy
    {7, "8", "Drone", "Home", "5", "0.5"},   //
    {8, "9", "Drone", "Second", "5", "3.0"},
    {9, "12", "Drone", "#2", "5", "0.5"},
});

TEST_F(CandidateTest, LightShipsFirstThenTheHeavierOnesThenNothing) {
  Load(kTable);
  // The second pass offers every group up to 3.0 but the ones of exactly 1.0.
  EXPECT_EQ(Walk(), (std::vector<int>{1, 7, 9, 3, 7, 8, 9}));
  EXPECT_TRUE(p.search.PendingLine.empty());
  EXPECT_FALSE(p.search.FirstPass);
}

TEST_F(CandidateTest, ShipsTheOrderCommitsAreNotOffered) {
  Load(kTable,
       "#ORDER Testgame x TURN 12\n"
       "S 7 #3 3\n"    // 5 left: too few
       "X 1 a 10\n"    // 10 left
       "K 8\n"         // none left
       "S 9 #3 -20\n"  // a negative count gives no ships
       "#END\n");
  std::vector<int> ships;
  while (ships.size() < 20 && NextCandidateGroup(p)) ships.push_back(p.search.CandidateGroup.Ships);
  // First pass: group 1 with 20 - 10 = 10 ships, then group 9 with its full 12. Group 7 drops out
  // at 8 - 3 = 5. Second pass: group 3 with 20, then 9 again.
  EXPECT_EQ(ships, (std::vector<int>{10, 12, 20, 12}));
}

TEST_F(CandidateTest, TheCandidateCarriesItsGroupAndPlanet) {
  struct Case {
    std::string row;
    int group, ships, planet;
    double speed, mass, x, y;
    std::string type;
  };
  // Values at the limits: 70000 ships are held at 65535, a type name is cut to 10 characters, and
  // "#0" gives planet 0 with its own coordinates.
  const Case cases[] = {
      {GroupRow({31, "20", "Drone", "Home", "5.5", "1.0"}), 31, 20, 1, 5.5, 1.0, 10, 10, "Drone"},
      {GroupRow({32, "6", "VeryLongTypeName", "#2", "2", "0.25"}), 32, 6, 2, 2, 0.25, 20, 25,
       "VeryLongTy"},
      {GroupRow({33, "70000", "Drone", "#10", "1", "0.5"}), 33, 65535, 10, 1, 0.5, 90, 95, "Drone"},
      {GroupRow({34, "7", "Drone", "#0", "1", "0.5"}), 34, 7, 0, 1, 0.5, 1, 2, "Drone"},
      {GroupRow({65535, "7", "Drone", "Last", "1", "0.5"}), 65535, 7, 10, 1, 0.5, 90, 95, "Drone"},
  };
  for (const Case& c : cases) {
    Load(c.row + "\n");
    ASSERT_TRUE(NextCandidateGroup(p)) << c.row;
    const GroupRecord& g = p.search.CandidateGroup;
    EXPECT_EQ(g.GroupNo, c.group);
    EXPECT_EQ(g.Ships, c.ships);
    EXPECT_EQ(g.PlanetNo, c.planet);
    EXPECT_EQ(g.Speed, c.speed);
    EXPECT_EQ(g.Mass, c.mass);
    EXPECT_EQ(g.X, c.x);
    EXPECT_EQ(g.Y, c.y);
    EXPECT_EQ(g.TypeName, c.type);
  }
}

TEST_F(CandidateTest, NeverProposedOrStoppedWithZero) {
  struct Case {
    std::string rows;
    int code;  // -1: the walk ends without a candidate
  };
  const Case cases[] = {
      {GroupRows({{1, "5", "Drone", "Home", "5", "0.5"}, {2, "3", "Drone", "Home", "5", "2.0"}}),
       -1},
      {GroupRows({{1, "20", "Drone", "Home", "5", "0.5", "Upgrade"}}), -1},
      {GroupRow({70000, "20", "Drone", "Home", "5", "0.5"}) + "\n" +
           GroupRow({-4, "20", "Drone", "Home", "5", "0.5"}),
       -1},
      {"\n", -1},
      {GroupRows({{1, "20", "Drone", "Nowhere", "5", "0.5"}}), 0},
      {GroupRows({{1, "20", "Drone", "Outside", "5", "0.5"}}), 0},  // only planets 1 .. PlanetCount
      {GroupRows({{1, "20", "Drone", "#11", "5", "0.5"}}), 0},
      {GroupRows({{1, "20", "Drone", "#-1", "5", "0.5"}}), 0},
  };
  for (const Case& c : cases) {
    Load(c.rows);
    // The inner EXPECT_FALSE counts only when the call returns; on an exit the code alone is
    // compared.
    EXPECT_EQ(ExitCodeOf([&] { EXPECT_FALSE(NextCandidateGroup(p)); }), c.code) << c.rows;
  }
  // The second pass must find the table again.
  p.files.ReportFile = std::make_unique<TextReader>(
      "\t\tYour Groups\n" + GroupRow({1, "20", "Drone", "Home", "5", "2.0"}) + "\n\n");
  p.search.PendingLine.clear();
  p.search.FirstPass = true;
  // The title has no column header under it. Mass 2.0 is too heavy for the first pass, so the walk
  // goes back for the table and stops with 0.
  EXPECT_EQ(ExitCodeOf([&] { NextCandidateGroup(p); }), 0);
}

TEST_F(CandidateTest, EachCallGoesOnFromThePendingRowAndTheReportsPosition) {
  Load(kTable);
  ASSERT_TRUE(NextCandidateGroup(p));
  // The walk reads one row ahead, so the row after the candidate is already taken from the report
  // and kept here.
  EXPECT_EQ(p.search.PendingLine, GroupRow({2, "3", "Drone", "Home", "5", "0.5"}));
  // Another reader moves the report on to after group 7's row: the pending row is looked at
  // first, then the walk goes on from there.
  LocateGroupTable(p);
  for (int i = 0; i < 7; ++i) p.files.ReportFile->ReadLine();
  // Pending group 2 has too few ships, and group 8 at 3.0 is too heavy for the first pass, which
  // leaves 9.
  ASSERT_TRUE(NextCandidateGroup(p));
  EXPECT_EQ(p.search.CandidateGroup.GroupNo, 9);
  // A candidate that is the table's last row leaves nothing pending.
  EXPECT_EQ(p.search.PendingLine, "");
  EXPECT_EQ(Walk(), (std::vector<int>{3, 7, 8, 9}));
}

}  // namespace
