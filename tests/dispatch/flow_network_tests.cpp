// The flow network under the best plan: the least cost for the most flow, also where a
// later path must take back flow an earlier one sent, and flow moved round cycles that cost
// nothing, within the edges' bounds.
#include <gtest/gtest.h>

#include <vector>

#include "dispatch/flow_network.h"

namespace {

// Source 0, groups 1 and 2 with one unit each, planets 3 and 4 taking one each, sink 5.
struct Pairing {
  FlowNetwork net = MakeFlowNetwork(6);
  int x_to_p, x_to_q, y_to_p, y_to_q = -1;
  explicit Pairing(bool y_reaches_q) {
    AddFlowEdge(net, 0, 1, 1, 0);
    AddFlowEdge(net, 0, 2, 1, 0);
    x_to_p = AddFlowEdge(net, 1, 3, 1, 1);
    x_to_q = AddFlowEdge(net, 1, 4, 1, 1);
    y_to_p = AddFlowEdge(net, 2, 3, 1, 1);
    if (y_reaches_q) y_to_q = AddFlowEdge(net, 2, 4, 1, 1);
    AddFlowEdge(net, 3, 5, 1, 0);
    AddFlowEdge(net, 4, 5, 1, 0);
  }
  int Flow(int edge) const { return net.edges[static_cast<std::size_t>(edge)].flow; }
};

TEST(FlowNetwork, MostFlowAtTheLeastCost) {
  // Y reaches only P: whichever planet X took first, X ends at Q.
  Pairing only(false);
  EXPECT_EQ(MaxFlowMinCost(only.net, 0, 5), 2);
  EXPECT_EQ(only.Flow(only.x_to_p), 0);
  EXPECT_EQ(only.Flow(only.x_to_q), 1);
  EXPECT_EQ(only.Flow(only.y_to_p), 1);

  // A dearer way round is not taken while a cheaper one has room.
  FlowNetwork net = MakeFlowNetwork(4);
  AddFlowEdge(net, 0, 1, 5, 0);
  const int cheap = AddFlowEdge(net, 1, 2, 3, 1);
  const int dear = AddFlowEdge(net, 1, 3, 5, 4);
  AddFlowEdge(net, 2, 3, 9, 1);
  EXPECT_EQ(MaxFlowMinCost(net, 0, 3), 5);
  EXPECT_EQ(net.edges[static_cast<std::size_t>(cheap)].flow, 3);
  EXPECT_EQ(net.edges[static_cast<std::size_t>(dear)].flow, 2);
}

TEST(FlowNetwork, FlowMovesRoundCyclesThatCostNothing) {
  Pairing both(true);
  MaxFlowMinCost(both.net, 0, 5);
  // The pairing X-P, Y-Q and the pairing X-Q, Y-P cost the same.
  const bool x_has_p = both.Flow(both.x_to_p) == 1;
  const int x_other = x_has_p ? both.x_to_q : both.x_to_p;
  const int y_now = x_has_p ? both.y_to_q : both.y_to_p;
  std::vector<char> hopeless;
  // Y's flow held by its low: no way round.
  both.net.edges[static_cast<std::size_t>(y_now)].low = 1;
  EXPECT_FALSE(RaiseAlongZeroCostCycle(both.net, x_other, hopeless));
  EXPECT_EQ(both.Flow(x_other), 0);
  // Y's low back at 0 gives room back, so the marks of the failed search go with it.
  both.net.edges[static_cast<std::size_t>(y_now)].low = 0;
  hopeless.assign(hopeless.size(), 0);
  EXPECT_TRUE(RaiseAlongZeroCostCycle(both.net, x_other, hopeless));
  EXPECT_EQ(both.Flow(x_other), 1);
  EXPECT_EQ(both.Flow(y_now), 0);
  // An edge at its cap has no room to rise.
  EXPECT_FALSE(RaiseAlongZeroCostCycle(both.net, x_other, hopeless));

  // The edge's own flow is no way back to its tail: one drone, a class of two planets.
  FlowNetwork one = MakeFlowNetwork(4);
  AddFlowEdge(one, 0, 1, 1, 0);
  const int to_class = AddFlowEdge(one, 1, 2, 2, 1);
  AddFlowEdge(one, 2, 3, 2, 0);
  EXPECT_EQ(MaxFlowMinCost(one, 0, 3), 1);
  std::vector<char> marks;
  EXPECT_EQ(RaiseAlongZeroCostCycle(one, to_class, marks), 0);
  EXPECT_EQ(one.edges[static_cast<std::size_t>(to_class)].flow, 1);

  // A cycle that would cost more is no way round either.
  Pairing dear(true);
  dear.net.edges[static_cast<std::size_t>(dear.y_to_q)].cost = 3;
  MaxFlowMinCost(dear.net, 0, 5);
  EXPECT_EQ(dear.Flow(dear.x_to_q), 1);
  std::vector<char> none;
  EXPECT_FALSE(RaiseAlongZeroCostCycle(dear.net, dear.x_to_p, none));

  // A raise moves as much as the cycle has room for: two drones of one group, two classes of
  // the same cost that take two each, all of the flow in one of them at first.
  FlowNetwork two = MakeFlowNetwork(5);
  AddFlowEdge(two, 0, 1, 2, 0);
  const int to_a = AddFlowEdge(two, 1, 2, 2, 1);
  const int to_b = AddFlowEdge(two, 1, 3, 2, 1);
  AddFlowEdge(two, 2, 4, 2, 0);
  AddFlowEdge(two, 3, 4, 2, 0);
  EXPECT_EQ(MaxFlowMinCost(two, 0, 4), 2);
  const auto flow = [&](int e) { return two.edges[static_cast<std::size_t>(e)].flow; };
  ASSERT_EQ(flow(to_a) + flow(to_b), 2);
  ASSERT_NE(flow(to_a), 1) << "one path takes both drones";
  const int empty = flow(to_a) == 0 ? to_a : to_b, full = empty == to_a ? to_b : to_a;
  std::vector<char> marks2;
  EXPECT_EQ(RaiseAlongZeroCostCycle(two, empty, marks2), 2);
  EXPECT_EQ(flow(empty), 2);
  EXPECT_EQ(flow(full), 0);
}

}  // namespace
