// A GalaxyNG order counted as that server carries it out: the ships each command takes from
// a group, and the speed of a group whose cargo it changes.
#include <gtest/gtest.h>

#include <string>

#include "report/order_check.h"
#include "support/galaxy.h"
#include "support/rig.h"

namespace {

// Home (planet 1) has 2.20 colonists and 3.00 capital in store. Group 3 is in fleet Wing;
// group 4 carries 7.50 colonists a ship; group 7's type is not in the ship types table.
const char kReport[] =
    "\t\tYour Ship Types\n"
    "\n"
    "N           D  A   W    S    C    M   \n"
    "Drone     1.00 0 0.00 0.00 0.00  1.00 \n"
    "Colony    1.00 0 0.00 0.00 1.00  2.00 \n"
    "Freighter 5.00 0 0.00 0.00 5.00 10.00 \n"
    "\n"
    "\t\tYour Planets\n"
    "\n"
    "#     X     Y       N        S       P       I      R       P       $    M     C      L\n"
    "  1 10.00 10.00 Home 1000.00 1000.00 1000.00 10.00 Drone 3.00 0.00 2.20 1000.00 \n"
    "\n"
    "\t\tYour Groups\n"
    "\n"
    "G    #     T       D    W    S    C   T    Q      D         F       R     P     M   L     S\n"
    "  1 10 Drone     1.00 0.00 0.00 0.00 -   0.00 Home - - 20.00  1.00 - In_Orbit \n"
    "  2 10 Colony    1.40 0.00 0.00 1.00 -   0.00 Home - - 14.00  2.00 - In_Orbit \n"
    "  3 10 Drone     1.00 0.00 0.00 0.00 -   0.00 Home - - 20.00  1.00 Wing In_Orbit \n"
    "  4  2 Freighter 1.00 0.00 0.00 1.00 COL 7.50 Home - -  5.71 17.50 - In_Orbit \n"
    "  5 10 Freighter 1.00 0.00 0.00 1.00 -   0.00 Home - - 10.00 10.00 - In_Orbit \n"
    "  7 10 Mystery   1.00 0.00 0.00 1.00 -   0.00 Home - - 10.00  2.00 - In_Orbit \n"
    "\n";

struct NgOrder {
  Rig rig;
  Program& p = rig.p;

  // Reads COMMANDS as the order of the report above.
  void Order(const std::string& commands) {
    p.header.Kind = ReportKind::kGalaxyPlus;
    p.header.GalaxyNG = true;
    p.header.GameName = "Test";
    p.header.TurnNumber = 7;
    p.order.OrderName = "my.ord";
    p.traffic.MaxGroupNo = 7;
    SmallGalaxy(p, 100, 50);
    PutPlanet(p, 1, 10, 10, 150, "Home");
    PutPlanet(p, 45, 37, 10, 80, "45");  // 27 from Home
    p.traffic.UnvisitedCount = 1;
    p.files.ReportFile = std::make_unique<TextReader>(std::string(kReport));
    rig.files.files["my.ord"] = "#GALAXY Test Veltari pw 8\n" + commands + "#END\n";
    CheckOrder(p);
    ASSERT_TRUE(p.order.OrderExists);
  }
};

TEST(GalaxyNGOrder, EachCommandTakesTheShipsTheServerTakes) {
  struct Case {
    const char* commands;
    long group;
    int left;
  } cases[] = {
      {"s 1 #45 3\n", 1, 7},
      {"s 1 #45\n", 1, 0},
      {"b 1 4\n", 1, 6},  // broken off into a new group
      {"b 1 4\nb 1 4\nb 1 4\n", 1, 0},
      {"b 1\n", 1, 10},  // no count: the server refuses it
      {"i 1 #45\n", 1, 0},
      {"I 1 #45 2\n", 1, 8},
      {"x 1 3\n", 1, 7},
      {"x 1\n", 1, 0},
      {"g 1 2\n", 1, 8},
      {"g 1\n", 1, 0},
      {"h 1\n", 1, 0},
      {"s 2 #45 3\n", 1, 10},   // another group
      {"s max #45 2\n", 7, 8},  // the highest group number
      {"p #1 Drive\nr #1 COL #45\n", 1, 10},
      // Fleets: ships that join one leave the group; a whole group that joins flies with
      // the fleet, whether the fleet is sent before or after.
      {"j 1 Wing 4\n", 1, 6},
      {"j 1 Wing 4\ns Wing #45\n", 1, 6},
      {"j 1 Wing\n", 1, 10},
      {"j 1 Wing\ns Wing #45\n", 1, 0},
      {"s Wing #45\nj 1 Wing\n", 1, 0},
      {"s Wing #45\n", 3, 0},  // group 3 is in Wing by the report
      {"i Wing #45\n", 3, 0},
      {"s Other #45\n", 3, 10},
      {"b 3 FLEET\ns Wing #45\n", 3, 10},   // it left the fleet first
      {"j Wing Navy\ns Navy #45\n", 3, 0},  // the fleets merged
      {"e Wing\ns Wing #45\n", 3, 10},
      // Loads: with a count those ships break off; the whole group stays and is slower.
      {"l 2 COL 4\n", 2, 6},
      {"l 2 COL\n", 2, 10},
      {"u 4 1\n", 4, 9},
      {"l 4 CAP\n", 4, 0},  // a second cargo: not reckoned, the group is not offered
      {"l 7 COL\n", 7, 0},  // its type is unknown
      // What the server does not read.
      {"s 1 #45 ; 3\n", 1, 0},
      {"; s 1 #45\n", 1, 10},
      {"@ Belteix\ns 1 #45\n@\n", 1, 10},
  };
  for (const Case& c : cases) {
    NgOrder t;
    t.Order(c.commands);
    EXPECT_EQ(ShipsLeft(t.p, c.group, 10), c.left) << c.commands;
  }
}

TEST(GalaxyNGOrder, ALoadedGroupIsTimedAtItsNewSpeed) {
  struct Case {
    const char* commands;
    long group;
    double speed;
  } cases[] = {
      // The groups' speeds in the report: 1 20, 2 14, 4 5.71, 5 10.
      {"", 2, 14.0},
      // 2.20 colonists among 10 ships: 0.22 a ship, one ship 2.22 heavy.
      {"l 2 COL\n", 2, 14.0 * 2.0 / 2.22},
      {"l 2 COL AMOUNT 0.1\n", 2, 14.0 * 2.0 / 2.1},
      {"L 2 col 4\n", 2, 14.0},                    // those four are loaded, not the group
      {"b 2 6\nl 2 COL\n", 2, 14.0 * 2.0 / 2.55},  // four ships share the 2.20
      {"l 5 COL\n", 5, 10.0 * 10.0 / 10.22},
      {"l 2 COL\nl 5 COL\n", 5, 10.0},          // nothing left to load
      {"u 2\nl 2 CAP\n", 2, 14.0 * 2.0 / 2.3},  // 3.00 capital, 1.10 a ship at most
      {"u 4\n", 4, 5.71 * 17.5 / 10.0},
      {"l 4 COL\n", 4, 5.71},  // full already
      {"l 1 COL\n", 1, 20.0},  // no cargo bay
  };
  for (const Case& c : cases) {
    NgOrder t;
    t.Order(c.commands);
    const double row = c.group == 1 ? 20.0 : c.group == 2 ? 14.0 : c.group == 4 ? 5.71 : 10.0;
    EXPECT_NEAR(GroupSpeedAfterOrder(t.p, c.group, row), c.speed, 1e-9) << c.commands;
  }
}

TEST(GalaxyNGOrder, SendsOfFleetsAndLoadedGroupsAreTimedAsTheyFly) {
  struct Case {
    const char* commands;
    int kind;  // of planet 45, 27 from Home
  } cases[] = {
      {"s 2 #45\n", 72},                        // at 14: 2 turns
      {"l 2 COL\ns 2 #45\n", 73},               // at 12.61: 3 turns
      {"s Wing #45\n", 72},                     // group 3 at 20
      {"l 2 COL\nj 2 Wing\ns Wing #45\n", 73},  // its slowest group
      {"s Nobody #45\n", 80},
      {"@\ns 2 #45\n@\n", 80},
  };
  for (const Case& c : cases) {
    NgOrder t;
    t.Order(c.commands);
    OrderTraffic(t.p);
    EXPECT_EQ(t.p.galaxy.PlanetTable[45].PlanetKind, c.kind) << c.commands;
  }
}

}  // namespace
