#include <gtest/gtest.h>

#include <random>

#include "report/own_reach.h"
#include "report/travel_geometry.h"

namespace {

bool ByEveryOwnPlanet(const Galaxy& g, double x, double y, double reach) {
  for (int n : g.OwnList)
    if (reach > GalaxyDistance(g, g.PlanetTable[n].X, g.PlanetTable[n].Y, x, y)) return true;
  return false;
}

// The grid's answer is the one of testing every own planet: random layouts in wrapping and
// flat galaxies, own planets clustered or spread, near the edges and outside the square,
// reach radii from a sliver to more than the galaxy, and own entries written over between
// the tests.
TEST(OwnReach, AnswersAsTestingEveryOwnPlanet) {
  struct Case {
    int size, own;
    double spread, reach;  // own planets within SPREAD of the corner (0 0) and across it
  } cases[] = {
      {200, 300, 200, 80}, {200, 3000, 200, 5},    {100, 10, 20, 30},      {1000, 50, 1000, 0.5},
      {50, 200, 60, 200},  {300, 1, 300, 150},     {10, 40, 1e6, 3},       {400, 500, 1, 1e-7},
      {0, 20, 10, 4},      {200, 100, 200, 1e-12}, {30000, 500, 3e4, 2e4},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    for (bool wraps : {true, false}) {
      Galaxy g;
      g.GalaxySize = static_cast<std::int16_t>(c.size);
      g.Wraps = wraps;
      g.PlanetTable.resize(c.own + 10);
      std::uniform_real_distribution<double> at(-c.spread * 0.1, c.spread);
      for (int n = 1; n <= c.own; ++n) {
        g.PlanetTable[n].X = at(rng);
        g.PlanetTable[n].Y = at(rng);
        g.OwnList.push_back(n);
      }
      g.OwnList.push_back(1);  // a number listed twice
      OwnReach own(g);
      std::uniform_real_distribution<double> test(-0.2 * c.size - 1, 1.2 * c.size + 1);
      for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 50) {
          const int n = 1 + static_cast<int>(rng() % c.own);
          g.PlanetTable[n].X = test(rng);
          g.PlanetTable[n].Y = test(rng);
          own.Moved(n);
        }
        // Some tests right at an own planet's distance of the reach.
        double x = test(rng), y = test(rng);
        if (i % 7 == 0) {
          const PlanetRecord& o = g.PlanetTable[1 + rng() % c.own];
          x = o.X + c.reach;
          y = o.Y;
        }
        ASSERT_EQ(own.InReach(x, y, c.reach), ByEveryOwnPlanet(g, x, y, c.reach))
            << "size " << c.size << " own " << c.own << " reach " << c.reach << " wraps " << wraps
            << " at " << x << " " << y;
      }
      EXPECT_FALSE(own.InReach(1, 1, 0.0));
      EXPECT_FALSE(own.InReach(1, 1, -5.0));
    }
  }
}

TEST(OwnReach, NoOwnPlanetsReachNothing) {
  Galaxy g;
  g.GalaxySize = 100;
  g.PlanetTable.resize(5);
  OwnReach own(g);
  EXPECT_FALSE(own.InReach(3, 3, 1000));
  EXPECT_FALSE(own.IsOwn(2));
}

}  // namespace
