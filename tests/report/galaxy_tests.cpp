#include <gtest/gtest.h>

#include <cstdint>

#include "report/galaxy.h"
#include "report/recognition.h"
#include "report/travel_geometry.h"
#include "support/rig.h"

namespace {

// Pieces of a report, as the tables of a real one are laid out.
const char kHead[] = "R Report for Galaxy PLUS G Turn 1\n\n Size: 100  Planets: 20  Players: 3\n\n";

std::string Status(const std::string& rows) {
  return "\t\tStatus of Players\n\nN D W S C P I # R\n" + rows + "\n";
}
// The newline added after the rows makes the blank line that ends a table, so the rows have to
// bring their own final newline.
std::string Section(const std::string& title, const std::string& header, const std::string& rows) {
  return "\t\t" + title + "\n\n" + header + "\n" + rows + "\n";
}
std::string Own(const std::string& rows) {
  return Section("Your Planets", "#  X  Y  N  S  P  I  R  P  $  M  C  L", rows);
}
std::string Unidentified(const std::string& rows) {
  return Section("Unidentified Planets", "#  X  Y", rows);
}
const char kSelf[] = "R 1.00 1 1 1 100 100 1 -\n";  // drive 1: reach 40
const char kHome[] = "1 10 10 Home 1000\n";
const char kOneUnknown[] = "5 15 12\n";

struct GalaxyTest : ::testing::Test {
  Rig rig;
  Galaxy& g = rig.p.galaxy;

  void Load(const std::string& bytes) {
    rig.p.files.ReportFile = std::make_unique<TextReader>(bytes);
  }
  // Runs the galaxy phases in the driver's order; the ErrorExit code, or -1.
  int Build(const std::string& bytes) {
    Load(bytes);
    // The order matters: the status phase needs the side to limit the reach, registration needs
    // the reach and the enemy list to choose kinds, and MovePlanetZero needs the filled table and
    // PlanetCount.
    return ExitCodeOf([&] {
      ReadGalaxySize(rig.p);
      ReadPlayersStatus(rig.p);
      RegisterPlanets(rig.p);
      MovePlanetZero(rig.p);
    });
  }
  // at() turns a planet number beyond the table into an exception instead of a read past its end.
  int Kind(int n) { return g.PlanetTable.at(n).PlanetKind; }
};

TEST_F(GalaxyTest, BuildsTheModelOfAReport) {
  ASSERT_EQ(Build(ReadTestData("report-galaxy/basic.rep")), -1);
  EXPECT_EQ(rig.Out(),
            "Определяем параметры галактики и карты...\n"
            "Таперича выявляем врагов в списке рас...\n"
            "Заносим в реестр планетки всякия...\n");
  EXPECT_EQ(g.GalaxySize, 100);
  EXPECT_EQ(g.PlanetCount, 20);
  EXPECT_DOUBLE_EQ(g.MapScale, 4.5);
  EXPECT_EQ(g.PlanetTable.size(), 2101u);
  EXPECT_EQ(g.EnemyRaces, (std::vector<std::string>{"Zorgons", "KhorvathOfTheLongNam"}));
  EXPECT_DOUBLE_EQ(g.ReachRadius, 40.0);
  EXPECT_EQ(g.OwnList, (std::vector<int>{1, 2}));
  // The shift brings the centre of the own planets to the middle of the map. They lie at (10, 10)
  // and (30, 50), so the centre is (20, 30) and the shift is 50 - 20 = 30 and 50 - 30 = 20.
  EXPECT_DOUBLE_EQ(g.MapShiftX, 30.0);
  EXPECT_DOUBLE_EQ(g.MapShiftY, 20.0);
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 4);
  EXPECT_FALSE(g.PlanetZeroMoved);
  EXPECT_EQ(Kind(0), 0);

  // A kind is a base plus a size tier. The bases are 150 for own, 120 for at war, 30 for at peace
  // and 20 for uninhabited; the tier is 0 up to size 600, 1 up to 1200 and 2 above. Size 1300 at
  // war gives 120 + 2 = 122. Unidentified planets have no tier: 80 in reach, 40 out of it.
  struct Expect {
    int n;
    int kind;
    const char* name;
    double x, y;
  } planets[] = {
      {1, 151, "AuriPrime", 10, 10},
      {2, 150, "AuriForgeL", 30, 50},  // size 1000; 600
      {3, 122, "ZorgPrime", 80, 80},   // at war, size 1300
      {4, 31, "4", 40, 20},            // at peace, 600.5
      {11, 120, "KhorHome", 70, 20},   // at war: its long name matches once cut to 20
      {5, 80, "Unident.", 15, 12},     // near Home
      {6, 80, "Unident.", 95, 10},     // 15 from Home across the edge
      {7, 40, "Unident.", 60, 80},     // 42.4 from the nearest own planet
      {8, 40, "Unident.", 70, 50},     // exactly 40: out of reach
      {9, 21, "9", 50, 50},
      {10, 22, "10", 50, 51},  // 1200; 1200.5
      {12, 0, "", 0, 0},
  };
  for (const auto& e : planets) {
    const PlanetRecord& r = g.PlanetTable.at(e.n);
    EXPECT_EQ(r.PlanetKind, e.kind) << e.n;
    EXPECT_EQ(r.Name, e.name) << e.n;
    EXPECT_DOUBLE_EQ(r.X, e.x) << e.n;
    EXPECT_DOUBLE_EQ(r.Y, e.y) << e.n;
  }
}

// Code 1 refuses a side outside 1 to 32767 or a planet count outside 0 to 32767, and then size,
// count and table stay empty. A count that is missing or no number reads as 0 and is accepted; a
// side that is no number is refused.
TEST_F(GalaxyTest, SizeLine) {
  struct Case {
    const char* line;
    int code;
    int size, count;
    // The table has PlanetCount + 2 entries but never fewer than 2101: 205 planets give 2101, 2100
    // give 2102. The two extra places are entry 0 and entry PlanetCount + 1.
    std::size_t entries;
    bool galaxyng = false;  // GalaxyNG prints twice the side
  } cases[] = {
      {" Size: 300 Planets: 205 Players: 5", -1, 300, 205, 2101},
      {"\tSize:  300\tPlanets:  2100", -1, 300, 2100, 2102},
      {"Size: 800 Planets: 6000", -1, 800, 6000, 6002},
      {"Size: 800 Planets: 32767", -1, 800, 32767, 32769},
      {"Size: 50 Planets: x", -1, 50, 0, 2101},
      {"Size: 50", -1, 50, 0, 2101},
      {"Size: 0 Planets: 10", 1, 0, 0, 0},
      {"Size: -100 Planets: 10", 1, 0, 0, 0},
      {"Size: abc Planets: 10", 1, 0, 0, 0},
      {"Size: 40000 Planets: 10", 1, 0, 0, 0},
      {"Size: 100 Planets: -3", 1, 0, 0, 0},
      {"Size: 100 Planets: 32768", 1, 0, 0, 0},
      {"Size:100 Planets: 10", 1, 0, 0, 0},  // the number must be a word of its own
      {"size: 100", 1, 0, 0, 0},
      {"Size: 600 Planets: 10", -1, 300, 10, 2101, true},
      {"Size: 601 Planets: 10", -1, 300, 10, 2101, true},  // written by hand: the half is lost
      {"Size: 65535 Planets: 10", -1, 32767, 10, 2101, true},
      {"Size: 65536 Planets: 10", 1, 0, 0, 0, true},  // the limits hold for the halved side
      {"Size: 1 Planets: 10", 1, 0, 0, 0, true},      // side 0
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.header.GalaxyNG = c.galaxyng;
    r.p.files.ReportFile = std::make_unique<TextReader>(std::string("head\n") + c.line + "\n");
    r.p.files.ReportFile->ReadLine();
    r.p.files.ReportFile->ReadLine();  // the size line is searched from the top
    EXPECT_EQ(ExitCodeOf([&] { ReadGalaxySize(r.p); }), c.code) << c.line;
    EXPECT_EQ(r.Out(), "Определяем параметры галактики и карты...\n");
    EXPECT_EQ(r.p.galaxy.GalaxySize, c.size) << c.line;
    EXPECT_EQ(r.p.galaxy.PlanetCount, c.count) << c.line;
    EXPECT_EQ(r.p.galaxy.PlanetTable.size(), c.entries) << c.line;
  }
}

// Reach is 40 units for each level of drive, so 1.75 gives 70. Where opposite edges meet, no point
// is farther away than half the diagonal, 70.7 for side 100; a reach beyond that is stored as 0,
// meaning no limit. Only the exact word War makes an enemy, and race names are cut to 20
// characters.
TEST_F(GalaxyTest, PlayersStatus) {
  struct Case {
    std::string size_line;
    std::string rows;
    double reach;
    std::vector<std::string> enemies;
  } cases[] = {
      {"Size: 100", kSelf, 40.0, {}},
      {"Size: 100", "R 2.5 1 1 1 1 1 1 -\n", 0.0, {}},  // 100 is beyond the half diagonal
      {"Size: 100", "R 1.75 1 1 1 1 1 1\n", 70.0, {}},  // no relation column: own row
      {"Size: 100", "R 1.8 1 1 1 1 1 1\n", 0.0, {}},    // 72 > 70.7
      {"Size: 101", "R 1.75 1 1 1 1 1 1\n", 70.0, {}},  // half of an odd side is whole
      {"Size: 100",
       "A 1 1 1 1 1 1 1 War\nR 0.5 1 1 1 1 1 1 -\nB 1 1 1 1 1 1 1 Peace\n",
       20.0,
       {"A"}},
      {"Size: 100", "R 0.5 1 1 1 1 1 1 -\nR 0.25 1 1 1 1 1 1 -\n", 10.0, {}},  // the last counts
      {"Size: 1000", "X 1 1 1 1 1 1 1 Peace\n", 0.0, {}},  // no own row: 2001, beyond reach
      {"Size: 100", "R x 1 1 1 1 1 1 -\n", 0.0, {}},       // bad drive reads as 0
      {"Size: 100",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1 1 1 1 1 1 1 War\nB 1 1 1 1 1 1 1 war\nC 1 1 1 1 1 1 1 War\n",
       0.0,
       {"ABCDEFGHIJKLMNOPQRST", "C"}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile =
        std::make_unique<TextReader>(c.size_line + "\n" + Status(c.rows) + "tail\n");
    // The side has to be known before the reach can be limited, and the search for the status
    // title goes on from where this phase stopped.
    ExitCodeOf([&] { ReadGalaxySize(r.p); });
    EXPECT_EQ(ExitCodeOf([&] { ReadPlayersStatus(r.p); }), -1) << c.rows;
    EXPECT_DOUBLE_EQ(r.p.galaxy.ReachRadius, c.reach) << c.rows;
    EXPECT_EQ(r.p.galaxy.EnemyRaces, c.enemies) << c.rows;
  }
}

// Code 2 means that no title was found below the size line, code 0 that the title was there
// without its column header. The header needs only its leading columns, as the row ending in P
// shows, and a table without rows is no failure.
TEST_F(GalaxyTest, PlayersStatusFailures) {
  struct Case {
    std::string report;
    int code;
  } cases[] = {
      {"Size: 100\n", 2},
      {"\t\tStatus of Players\nN D W S C P I # R\nR 1 1 1 1 1 1 1 -\n\nSize: 100\n", 2},  // above
      {"Size: 100\n\t\tStatus of Players\nN D W S C P\n", -1},  // a table that ends at the end
      {"Size: 100\n\t\tStatus of Players\n\n", 0},
      {"Size: 100\n\t\tStatus of Players\nN  W S C P I # R\n", 0},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(c.report);
    ExitCodeOf([&] { ReadGalaxySize(r.p); });
    EXPECT_EQ(ExitCodeOf([&] { ReadPlayersStatus(r.p); }), c.code) << c.report;
  }
  // A failing phase ends the whole sequence, so the message about registering planets must not
  // appear in the output.
  EXPECT_EQ(Build(std::string(kHead) + "\t\tStatus of Players\n\n"), 0);
  EXPECT_EQ(rig.Out(),
            "Определяем параметры галактики и карты...\n"
            "Таперича выявляем врагов в списке рас...\n");
}

TEST_F(GalaxyTest, ReachAcrossTheEdgesAndFromEveryOwnPlanet) {
  const std::string own =
      "1 10 10 A 100\n2 10 30 B 100\n3 10 50 C 100\n4 10 70 D 100\n5 60 60 E 100\n";
  const std::string unknown =
      "10 95 10\n"   // 15 from A across the left edge
      "11 10 95\n"   // 15 from A across the top
      "12 60 85\n"   // 25 from E, the fifth own planet; every other one is farther than 50
      "13 40 10\n"   // exactly 30 from A
      "14 35 10\n";  // 25 from A
  // The limit is strict: planet 13, exactly 30 away, stays at 40 even with reach 30. Planets 12
  // and 14 at distance 25 change from 40 to 80 when the reach grows from 20 to 30. Planet 12 also
  // shows that the search does not stop after the first few own planets.
  struct Case {
    const char* drive;
    double reach;
    int kinds[5];
  } cases[] = {
      {"0.5", 20.0, {80, 80, 40, 40, 40}},
      {"0.75", 30.0, {80, 80, 80, 40, 80}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(
        kHead + Status(std::string("R ") + c.drive + " 1 1 1 1 1 1 -\n") + Own(own) +
        Unidentified(unknown));
    ASSERT_EQ(ExitCodeOf([&] {
                ReadGalaxySize(r.p);
                ReadPlayersStatus(r.p);
                RegisterPlanets(r.p);
              }),
              -1);
    EXPECT_DOUBLE_EQ(r.p.galaxy.ReachRadius, c.reach);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(r.p.galaxy.PlanetTable[10 + i].PlanetKind, c.kinds[i]) << c.drive << " " << 10 + i;
  }
}

TEST_F(GalaxyTest, ReachMatchesTheDistanceToEveryOwnPlanet) {
  // Whole coordinates make many distances exactly 20 (offsets 12 and 16, or 20 and 0), and
  // some points lie outside the map, where only one wrap is tried.
  std::uint32_t seed = 12345;
  auto next = [&](int range) {
    // The unsigned product wraps at 2^32. The low 8 bits are dropped because the low bits of such
    // a generator repeat in short cycles. The fixed seed gives the same points on each run.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  std::string own, unknown;
  std::vector<std::pair<double, double>> own_points, unknown_points;
  for (int n = 1; n <= 8; ++n) {
    // Gives -10 to 109, so own planets too can lie outside the side of 100.
    double x = next(120) - 10, y = next(120) - 10;
    own += std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + " P 100\n";
    own_points.push_back({x, y});
  }
  // These numbers go far beyond the 20 planets of the size line, but the table's minimum of 2101
  // entries has room for them.
  for (int n = 41; n <= 1040; ++n) {
    double x, y;
    if (n % 3 == 0) {  // on the edge of the reach of some own planet
      auto [ox, oy] = own_points[next(8)];
      // Each pair of offsets is 20 long, since 12 * 12 + 16 * 16 = 400, which puts the point
      // exactly on the limit for the chosen own planet.
      const int dx[] = {12, -12, 16, -16, 20, -20, 0, 0}, dy[] = {16, -16, 12, -12, 0, 0, 20, -20};
      int k = next(8);
      x = ox + dx[k];
      y = oy + dy[k];
    } else {
      x = next(300) - 100;
      y = next(300) - 100;
    }
    unknown += std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    unknown_points.push_back({x, y});
  }
  ASSERT_EQ(Build(kHead + Status("R 0.5 1 1 1 1 1 1 -\n") + Own(own) + Unidentified(unknown)), -1);
  ASSERT_DOUBLE_EQ(g.ReachRadius, 20.0);
  int in_reach = 0;
  for (int i = 0; i < 1000; ++i) {
    auto [x, y] = unknown_points[i];
    bool expected = false;
    // The reference answer simply measures the distance to each own planet. The comparison is
    // strict like the one under test; with >= the points placed at exactly 20 would be expected in
    // reach.
    for (auto [ox, oy] : own_points) expected = expected || 20.0 > WrapDistance(100, ox, oy, x, y);
    in_reach += expected;
    EXPECT_EQ(Kind(41 + i), expected ? kKindUnvisited : kKindFar) << x << "," << y;
  }
  // Both outcomes have to be common. If nearly all points were expected in reach, or nearly none,
  // code that gives each planet the same kind could almost pass.
  EXPECT_GT(in_reach, 100);
  EXPECT_LT(in_reach, 900);
}

// A row is judged by where the own planets are listed at that moment. Planet 5 is 5.4 from Home at
// (10, 10) and gets 80. The next row puts Home at (60, 60), so planet 6, now about 64 away, gets
// 40, and planet 7, at distance 5, gets 80.
TEST_F(GalaxyTest, ReachFollowsAnOwnPlanetOverwrittenByAnUnidentifiedRow) {
  ASSERT_EQ(Build(kHead + Status("R 0.5 1 1 1 1 1 1 -\n") + Own("1 10 10 Home 100\n") +
                  Unidentified("5 15 12\n1 60 60\n6 15 14\n7 65 60\n")),
            -1);
  EXPECT_EQ(Kind(5), 80);
  EXPECT_EQ(Kind(6), 40);  // Home is now listed at (60, 60)
  EXPECT_EQ(Kind(7), 80);
}

// Drive 2.5 would reach 100, beyond the half diagonal of 70.7, so the radius is stored as 0.
// Planet 5 lies 50 away on both axes, as far as a point can be here. If the 0 were taken as a real
// radius, both planets would get 40.
TEST_F(GalaxyTest, UnlimitedReachMakesEveryUnidentifiedPlanetVisitable) {
  ASSERT_EQ(Build(kHead + Status("R 2.5 1 1 1 1 1 1 -\n") + Own(kHome) +
                  Unidentified("5 60 60\n6 99 99\n")),
            -1);
  EXPECT_DOUBLE_EQ(g.ReachRadius, 0.0);
  EXPECT_EQ(Kind(5), 80);
  EXPECT_EQ(Kind(6), 80);
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 2);
}

// Code 2 stands for no usable own planet, 3 for no unidentified one and 0 for a section title
// without its column header. Rows with numbers outside the table count as absent, so a table made
// only of them fails like an empty one. Headers differ by section: after S, an uninhabited table
// needs R and a race table needs P.
TEST_F(GalaxyTest, RegistrationFailures) {
  const std::string pre = kHead + Status(kSelf);
  struct Case {
    const char* what;
    std::string rest;
    int code;
  } cases[] = {
      {"no own planets title", Unidentified(kOneUnknown), 2},
      {"own title with more text",
       "\t\tYour Planets:\n#  X  Y  N  S  P\n" + std::string(kHome) + "\n" +
           Unidentified(kOneUnknown),
       2},
      {"own table without header", "\t\tYour Planets\n\n" + Unidentified(kOneUnknown), 0},
      {"own table empty", Own("") + Unidentified(kOneUnknown), 2},
      {"own rows all out of range", Own("99999 1 1 X 1\n-4 1 1 Y 1\n") + Unidentified(kOneUnknown),
       2},
      {"no unidentified section",
       Own(kHome) + Section("Uninhabited Planets", "# X Y N S R", "9 1 1 9 1\n"), 3},
      {"empty unidentified table", Own(kHome) + Unidentified(""), 3},
      {"unidentified rows out of range", Own(kHome) + Unidentified("40000 1 1\n"), 3},
      {"unidentified without header", Own(kHome) + "\t\tUnidentified Planets\n\n5 15 12\n", 0},
      {"uninhabited without header",
       Own(kHome) + Unidentified(kOneUnknown) + "\t\tUninhabited Planets\n\n# X Y N S\n", 0},
      {"race without header",
       Own(kHome) + "\t\tAliens Planets\n# X Y N S\n" + Unidentified(kOneUnknown), 0},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(pre + c.rest);
    int code = ExitCodeOf([&] {
      ReadGalaxySize(r.p);
      ReadPlayersStatus(r.p);
      RegisterPlanets(r.p);
    });
    EXPECT_EQ(code, c.code) << c.what;
  }
}

// The last entry is 2100, so that row is taken while 2101, 70000 and -1 are dropped. The word x
// reads as 0 and fills entry 0. Aliens is not in the status table, so its planet of size 700 gets
// the peace base 30 plus tier 1.
TEST_F(GalaxyTest, RowsOutsideTheTableAreLeftOutAndBadNumbersGoToZero) {
  ASSERT_EQ(Build(kHead + Status(kSelf) + Own(kHome + std::string("2101 20 20 Far 100\n")) +
                  Section("Aliens Planets", "#  X  Y  N  S  P", "-1 1 1 Neg 1\nx 7 8 Bad 700\n") +
                  Unidentified("5 15 12\n70000 1 1\n2100 11 11\n")),
            -1);
  EXPECT_EQ(g.OwnList, (std::vector<int>{1}));  // 2101 has no entry in a table of 2101
  // Home alone makes the centre: 50 - 10 = 40.
  EXPECT_DOUBLE_EQ(g.MapShiftX, 40.0);          // the left-out row is not in the centre
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 2);
  EXPECT_EQ(Kind(2100), 80);
  EXPECT_EQ(Kind(0), 31);  // the row with a bad number
  EXPECT_EQ(g.PlanetTable[0].Name, "Bad");
  EXPECT_EQ(g.PlanetTable.size(), 2101u);
  // A report with a planet 0 moves it to the entry of PlanetCount.
  EXPECT_TRUE(g.PlanetZeroMoved);
  EXPECT_EQ(Kind(20), 31);
  EXPECT_EQ(g.PlanetTable[20].Name, "Bad");
  EXPECT_DOUBLE_EQ(g.PlanetTable[20].X, 7.0);
  EXPECT_EQ(Kind(0), 31);  // entry 0 stays as it was
}

// Registration cannot rely on the order of sections: here the race section comes last and the file
// ends without a newline. Zorg's planets still get the war base 120, because the enemy list was
// complete before the first planet section was read.
TEST_F(GalaxyTest, SectionsInAnyOrderAndTablesThatEndTheFile) {
  ASSERT_EQ(Build(kHead + Status("Zorg 1 1 1 1 1 1 1 War\n" + std::string(kSelf)) + Own(kHome) +
                  Unidentified("5 15 12\n") +
                  Section("Uninhabited Planets", "#  X  Y  N  S  R", "6 1 1 6 0\n") +
                  "\t\tZorg Planets\n\n#  X  Y  N  S  P\n7 1 2 ZorgHome 1300.0\n8 2 3 ZorgTwo 0"),
            -1);
  EXPECT_EQ(Kind(5), 80);
  EXPECT_EQ(Kind(6), 20);
  EXPECT_EQ(Kind(7), 122);
  EXPECT_EQ(Kind(8), 120);  // the file's last line is a row too
  EXPECT_EQ(rig.p.files.ReportFile->ReadLine(), "R Report for Galaxy PLUS G Turn 1");  // rewound
}

// Each Unidentified section starts the count again, so two planets followed by one give 1. The
// kinds set by the earlier section stay.
TEST_F(GalaxyTest, LastUnidentifiedSectionSetsTheCount) {
  ASSERT_EQ(Build(kHead + Status(kSelf) + Own(kHome) + Unidentified("5 15 12\n6 16 12\n") +
                  Unidentified("7 17 12\n")),
            -1);
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 1);
  EXPECT_EQ(Kind(5), 80);
  EXPECT_EQ(Kind(7), 80);
}

TEST_F(GalaxyTest, TheUnvisitedCountStopsAtTheLargest16BitNumber) {
  // Rows that repeat a planet count each time; the counter is 16 bits and must not wrap.
  std::string rows;
  for (int i = 0; i < 32770; ++i) rows += "5 15 12\n";
  ASSERT_EQ(Build(kHead + Status(kSelf) + Own(kHome) + Unidentified(rows)), -1);
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 32767);
}

// 6000 planets make a table of 6002 entries, the last one 6001. The rows 2000 to 6001 are 4002
// targets. They all carry the same placeholder name, and Find returns the lowest number among
// them.
TEST_F(GalaxyTest, LargeGalaxyHasRoomForEveryPlanetNumber) {
  std::string unknown;
  for (int n = 2000; n <= 6001; ++n) unknown += std::to_string(n) + " 15 12\n";
  ASSERT_EQ(Build("Size: 800 Planets: 6000\n" + Status(kSelf) + Own("6000 10 10 Last 100\n") +
                  Unidentified(unknown)),
            -1);
  EXPECT_EQ(g.PlanetTable.size(), 6002u);
  EXPECT_EQ(rig.p.traffic.UnvisitedCount, 4002);
  EXPECT_EQ(Kind(6000), kKindUnvisited);  // the own planet was listed again as unidentified
  EXPECT_EQ(Kind(6001), kKindUnvisited);
  EXPECT_EQ(PlanetNames(rig.p).Find("Unident."), 2000);
}

// Name lookup starts at entry 1, so only the copy in entry 20 lets planet 0 be found by name. The
// own list keeps the number 0, and the extra line is printed only when a planet was moved.
TEST_F(GalaxyTest, PlanetZero) {
  ASSERT_EQ(Build(kHead + Status(kSelf) + Own("0 10 10 Zero 100\n3 20 20 Three 100\n") +
                  Unidentified(kOneUnknown)),
            -1);
  EXPECT_TRUE(g.PlanetZeroMoved);
  EXPECT_EQ(rig.Out().substr(rig.Out().rfind("Заносим")),
            "Заносим в реестр планетки всякия...\nDragon Galaxy must die! :)\n");
  EXPECT_EQ(g.PlanetTable[20].Name, "Zero");
  EXPECT_EQ(g.PlanetTable[20].PlanetKind, 150);
  EXPECT_EQ(g.OwnList, (std::vector<int>{0, 3}));

  // An entry 0 that no row has filled is not moved and nothing is printed; the same must hold when
  // the table has no entries.
  Rig none;
  none.p.galaxy.PlanetTable.resize(10);
  MovePlanetZero(none.p);
  EXPECT_FALSE(none.p.galaxy.PlanetZeroMoved);
  EXPECT_EQ(none.Out(), "");
  Rig empty;  // no table at all
  MovePlanetZero(empty.p);
  EXPECT_FALSE(empty.p.galaxy.PlanetZeroMoved);
}

// A text starting with # is taken as a number without a check against the table, so #99999 comes
// back unchanged and #x gives 0. Other texts are cut to 10 characters and compared with entries 1
// to PlanetCount + 1, here 1 to 6. The lowest match wins, so LongName12345 finds 3 and not 4.
TEST_F(GalaxyTest, PlanetNumberByNumberOrName) {
  g.PlanetCount = 5;
  g.PlanetTable.resize(2101);
  g.PlanetTable[2].Name = "Alpha";
  g.PlanetTable[3].Name = "LongName12";  // two names that agree in their first 10 characters
  g.PlanetTable[4].Name = "LongName12";
  g.PlanetTable[6].Name = "Edge";    // PlanetCount + 1 is still searched
  g.PlanetTable[7].Name = "Beyond";  // ... but no further
  g.PlanetTable[0].Name = "Zero";    // entry 0 is never searched
  struct Case {
    const char* text;
    int number;
  } cases[] = {
      {"#12", 12},    {"#0", 0},         {"#99999", 99999},
      {"#x", 0},      {"#", 0},          {"#12345678901", 123456789},  // cut to 10 characters first
      {"Alpha", 2},   {"LongName12", 3}, {"LongName12345", 3},
      {"Edge", 6},    {"Beyond", -100},  {"alpha", -100},
      {"Zero", -100}, {"Nowhere", -100},
  };
  const PlanetNames names(rig.p);
  for (const auto& c : cases) {
    // Keeps its value when PlanetNumber stops the program instead of returning, which tells that
    // case apart from a returned number.
    int result = -100;
    int code = ExitCodeOf([&] { result = names.PlanetNumber(c.text); });
    EXPECT_EQ(result, c.number) << c.text;
    EXPECT_EQ(code, c.number == -100 ? 0 : -1) << c.text;
  }
  // Find answers -1 for an unknown name, where PlanetNumber ends the program with code 0.
  EXPECT_EQ(names.Find("Nowhere"), -1);
  EXPECT_EQ(names.Find("LongName12345"), 3);
  EXPECT_EQ(names.Find("Alpha"), 2);
  Rig bare;  // no table: nothing to find, nothing read out of bounds
  bare.p.galaxy.PlanetCount = 50;
  EXPECT_EQ(PlanetNames(bare.p).Find(""), -1);
  EXPECT_EQ(ExitCodeOf([&] { PlanetNames(bare.p).PlanetNumber("Alpha"); }), 0);
}

TEST_F(GalaxyTest, BrokenReportsNeverGoOutOfBounds) {
  // Every cut of a real-looking report, and copies with bytes changed, end in a result or
  // in a numbered message; the sanitizer build checks that nothing is read out of bounds.
  // GalaxyNG's real report is read the emulator's way.
  struct Base {
    const char* file;
    std::size_t step;
    bool galaxyng;
  } bases[] = {{"report-galaxy/basic.rep", 37, false}, {"galaxyng/small.rep", 401, true}};
  std::vector<std::pair<std::string, bool>> reports;
  for (const Base& b : bases) {
    const std::string base = ReadTestData(b.file);
    // The cuts start at 0, so the empty report is tried too, and the steps of 37 and 401 bytes let
    // the others end at varied places within lines.
    for (std::size_t cut = 0; cut < base.size(); cut += b.step)
      reports.push_back({base.substr(0, cut), b.galaxyng});
    std::uint32_t seed = 7;
    for (int i = 0; i < 200; ++i) {
      std::string r = base;
      for (int k = 0; k < 8; ++k) {
        seed = seed * 1103515245u + 12345u;
        // These bytes break up what the readers depend on: line ends, word gaps, the # of a planet
        // reference, signs and digits. The braced list adds no closing zero, so sizeof is the
        // number of entries.
        const char bytes[] = {'\n', '\r', '\t', ' ', '#', '-', '9', '\x1a', '\0', '\xff'};
        r[(seed >> 8) % r.size()] = bytes[(seed >> 4) % sizeof bytes];
      }
      reports.push_back({r, b.galaxyng});
    }
  }
  for (const auto& [r, galaxyng] : reports) {
    Rig run;
    run.p.header.GalaxyNG = galaxyng;
    run.p.files.ReportFile = std::make_unique<TextReader>(r);
    int code = ExitCodeOf([&] {
      ReadGalaxySize(run.p);
      ReadPlayersStatus(run.p);
      RegisterPlanets(run.p);
      MovePlanetZero(run.p);
      PlanetNames(run.p).PlanetNumber("AuriPrime");
    });
    // A code of -1 means that all phases and the name lookup returned. Code 0 is also the proper
    // end when no planet named AuriPrime is left to find.
    EXPECT_TRUE(code == -1 || code == 0 || code == 1 || code == 2 || code == 3) << code;
  }
}

// GalaxyNG's emulator of Galaxy Plus: its version line after the header, twice the side
// (100) printed, and then OPTIONS (its Game Options table, or nothing).
std::string EmulatorHead(const std::string& options) {
  return "R Report for Galaxy PLUS G Turn 1\n Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n\n"
         " Size: 200  Planets: 20  Players: 3\n\n" +
         options;
}
std::string GameOptions(const std::string& rows) {
  // The rows under test go between two fixed ones, so the row sought is neither the first nor the
  // last of its table.
  return Section("Game Options", "N                  S",
                 "Full bombing      OFF\n" + rows + "InitialTechLevels 1.00 1.00 1.00 1.00\n");
}
std::string Uninhabited(const std::string& rows) {
  return Section("Uninhabited Planets", "#      X      Y    N     S     R    $    M", rows);
}

// The header, then the galaxy phases, read as SERVER says.
int Read(Rig& r, const std::string& bytes, ServerChoice server = ServerChoice::kAuto) {
  // Has to be set before RecogniseReport, which settles the GalaxyNG flag; ReadGalaxySize then
  // needs that flag to halve the printed side.
  r.p.header.Server = server;
  r.p.files.ReportFile = std::make_unique<TextReader>(bytes);
  return ExitCodeOf([&] {
    RecogniseReport(r.p);
    ReadGalaxySize(r.p);
    ReadPlayersStatus(r.p);
    RegisterPlanets(r.p);
    MovePlanetZero(r.p);
  });
}

TEST_F(GalaxyTest, TheRealReportsOfGalaxyNGsEmulator) {
  struct Case {
    const char* file;
    // The side is half of what the file prints. Planets never seen count as targets beside the
    // unidentified ones, so small.rep has 33 + 93 = 126.
    int side, planets, unidentified, unseen;
  } cases[] = {
      {"galaxyng/small.rep", 150, 205, 33, 93},
      {"galaxyng/medium.rep", 250, 700, 156, 432},
      {"galaxyng/large.rep", 400, 2000, 766, 1134},
  };
  for (const auto& c : cases) {
    const std::string report = ReadTestData(c.file);
    Rig r;
    ASSERT_EQ(Read(r, report), -1) << c.file;
    const Galaxy& ng = r.p.galaxy;
    EXPECT_TRUE(r.p.header.GalaxyNG);
    EXPECT_EQ(ng.GalaxySize, c.side) << c.file;
    EXPECT_EQ(ng.PlanetCount, c.planets) << c.file;
    EXPECT_DOUBLE_EQ(ng.MapScale, 450.0 / c.side) << c.file;
    EXPECT_TRUE(ng.Wraps) << c.file;  // "Spherical Galaxy ON"
    EXPECT_EQ(r.p.traffic.UnvisitedCount, c.unidentified + c.unseen) << c.file;
    // Every planet is registered, and their coordinates fill the real side.
    int targets = 0;
    double max_x = 0, max_y = 0;
    for (int n = 1; n <= c.planets; ++n) {
      const PlanetRecord& rec = ng.PlanetTable[n];
      ASSERT_NE(rec.PlanetKind, 0) << c.file << " " << n;
      EXPECT_TRUE(rec.X >= 0 && rec.X <= c.side && rec.Y >= 0 && rec.Y <= c.side) << n;
      max_x = std::max(max_x, rec.X);
      max_y = std::max(max_y, rec.Y);
      // Counts the targets from the table itself, so that UnvisitedCount is checked against the
      // kinds really stored.
      targets += rec.PlanetKind == kKindUnvisited || rec.PlanetKind == kKindFar;
    }
    EXPECT_EQ(targets, c.unidentified + c.unseen) << c.file;
    // Planets beyond 0.9 of the side on both axes show that the halved side fits the coordinates.
    // Against the printed side they would fill only about half of each axis.
    EXPECT_GT(max_x, 0.9 * c.side) << c.file;
    EXPECT_GT(max_y, 0.9 * c.side) << c.file;

    // Read as the real server's report, as before: the printed size, unidentified only.
    Rig plus;
    // The forced choice outweighs what the report says about itself: the side is not halved and
    // the planets never seen are no longer targets.
    ASSERT_EQ(Read(plus, report, ServerChoice::kGalaxyPlus), -1) << c.file;
    EXPECT_FALSE(plus.p.header.GalaxyNG);
    EXPECT_EQ(plus.p.galaxy.GalaxySize, 2 * c.side) << c.file;
    EXPECT_EQ(plus.p.traffic.UnvisitedCount, c.unidentified) << c.file;
  }
}

TEST_F(GalaxyTest, GalaxyNGWrapsOnlyInASphericalGame) {
  // Home at (2, 50) with drive 1; planet 5 lies 4 units away across the left edge of the
  // real side 100, and 96 away straight; planet 6 is 39.9 away straight. GalaxyNG has no
  // range, so both are drone targets however far; read as Galaxy Plus, drive 1 reaches 40
  // and 5 is out of reach across the printed side 200.
  const std::string tables =
      Status(kSelf) + Own("1 2 50 Home 1000\n") + Unidentified("5 98 50\n6 41.9 50\n");
  const std::string spherical_on = GameOptions("Spherical Galaxy  ON\n");
  const std::string spherical_off = GameOptions("Spherical Galaxy  OFF\n");
  struct Case {
    const char* what;
    std::string report;
    ServerChoice server;
    int side;
    bool wraps;
    int kind5;
    double distance5;
  } cases[] = {
      {"ON", EmulatorHead(spherical_on) + tables, ServerChoice::kAuto, 100, true, 80, 4},
      {"OFF", EmulatorHead(spherical_off) + tables, ServerChoice::kAuto, 100, false, 80, 96},
      {"no options table", EmulatorHead("") + tables, ServerChoice::kAuto, 100, true, 80, 4},
      {"no spherical row", EmulatorHead(GameOptions("")) + tables, ServerChoice::kAuto, 100, false,
       80, 96},
      {"lower case on", EmulatorHead(GameOptions("Spherical Galaxy  on\n")) + tables,
       ServerChoice::kAuto, 100, false, 80, 96},
      // Read as Galaxy Plus, the table means nothing and the side is the printed 200.
      {"forced Galaxy Plus", EmulatorHead(spherical_off) + tables, ServerChoice::kGalaxyPlus, 200,
       true, 40, 96},
  };
  for (const auto& c : cases) {
    Rig r;
    ASSERT_EQ(Read(r, c.report, c.server), -1) << c.what;
    EXPECT_EQ(r.p.galaxy.GalaxySize, c.side) << c.what;
    EXPECT_EQ(r.p.galaxy.Wraps, c.wraps) << c.what;
    EXPECT_EQ(r.p.galaxy.PlanetTable[5].PlanetKind, c.kind5) << c.what;
    const PlanetRecord &home = r.p.galaxy.PlanetTable[1], &five = r.p.galaxy.PlanetTable[5];
    EXPECT_NEAR(GalaxyDistance(r.p.galaxy, home.X, home.Y, five.X, five.Y), c.distance5, 1e-9)
        << c.what;
    EXPECT_EQ(r.p.galaxy.PlanetTable[6].PlanetKind, 80) << c.what;
  }
}

TEST_F(GalaxyTest, GalaxyNGHasNoRangeWhateverTheDrive) {
  // Side 100: half the diagonal is 70.7, the whole diagonal 141.4; a drive of 0.5 would reach
  // 20 in Galaxy Plus, 3.5 would reach 140.
  struct Case {
    const char* spherical;
    const char* drive;
    double reach;
  } cases[] = {{"ON", "0.5", 0.0},  {"ON", "2.5", 0.0},  {"OFF", "0.5", 0.0},
               {"OFF", "2.5", 0.0}, {"OFF", "3.5", 0.0}, {"OFF", "3.6", 0.0}};
  for (const auto& c : cases) {
    Rig r;
    r.p.header.GalaxyNG = true;
    r.p.files.ReportFile = std::make_unique<TextReader>(
        EmulatorHead(GameOptions(std::string("Spherical Galaxy ") + c.spherical + "\n")) +
        Status(std::string("R ") + c.drive + " 1 1 1 1 1 1 -\n"));
    ASSERT_EQ(ExitCodeOf([&] {
                ReadGalaxySize(r.p);
                ReadPlayersStatus(r.p);
              }),
              -1);
    EXPECT_DOUBLE_EQ(r.p.galaxy.ReachRadius, c.reach) << c.spherical << " " << c.drive;
  }
}

TEST_F(GalaxyTest, GalaxyNGsUninhabitedPlanetsNeverSeenAreDroneTargets) {
  const std::string uninhabited = Uninhabited(
      " 6  12.00  14.00 6     0      0    0    0\n"        // never seen, in reach
      " 7  60.00  60.00 Far   0      0    0    0\n"        // never seen, beyond the drive
      " 8  11.00  11.00 8     9.48   0.62 0.00 0.00\n"     // seen
      " 9  12.00  12.00 9     0.00   0.00 0.00 0.00\n"     // seen, with nothing on it
      "10  13.00  13.00 10    0      0    0\n"             // not the emulator's row
      "11  10.00  30.00 Big   1300.00 1.00 0.00 0.00\n");  // seen, size tier 2
  const std::string head = EmulatorHead("") + Status(kSelf) + Own(kHome);
  struct Expect {
    int n, kind;
    const char* name;
  };
  const Expect ng[] = {{5, 80, "Unident."}, {6, 80, "6"},   {7, 80, "Far"}, {8, 20, "8"},
                       {9, 20, "9"},        {10, 20, "10"}, {11, 22, "Big"}};
  const Expect plus[] = {{5, 80, "Unident."}, {6, 20, "6"}, {7, 20, "Far"}, {11, 22, "Big"}};
  struct Case {
    const char* what;
    std::string report;
    ServerChoice server;
    int code, count;
    std::vector<Expect> planets;
  } cases[] = {
      {"unidentified first",
       head + Unidentified(kOneUnknown) + uninhabited,
       ServerChoice::kAuto,
       -1,
       3,
       {std::begin(ng), std::end(ng)}},
      {"uninhabited first",
       head + uninhabited + Unidentified(kOneUnknown),
       ServerChoice::kAuto,
       -1,
       3,
       {std::begin(ng), std::end(ng)}},
      {"no unidentified section",
       head + uninhabited,
       ServerChoice::kAuto,
       -1,
       2,
       {std::begin(ng) + 1, std::end(ng)}},
      {"nothing never seen",
       head + Uninhabited(" 8 11 11 8 9.48 0.62 0.00 0.00\n"),
       ServerChoice::kAuto,
       3,
       0,
       {}},
      {"read as Galaxy Plus",
       head + Unidentified(kOneUnknown) + uninhabited,
       ServerChoice::kGalaxyPlus,
       -1,
       1,
       {std::begin(plus), std::end(plus)}},
      {"Galaxy Plus without unidentified planets",
       head + uninhabited,
       ServerChoice::kGalaxyPlus,
       3,
       0,
       {}},
  };
  for (const auto& c : cases) {
    Rig r;
    EXPECT_EQ(Read(r, c.report, c.server), c.code) << c.what;
    EXPECT_EQ(r.p.traffic.UnvisitedCount, c.count) << c.what;
    for (const Expect& e : c.planets) {
      EXPECT_EQ(r.p.galaxy.PlanetTable[e.n].PlanetKind, e.kind) << c.what << " " << e.n;
      EXPECT_EQ(r.p.galaxy.PlanetTable[e.n].Name, e.name) << c.what << " " << e.n;
    }
  }
}

}  // namespace
