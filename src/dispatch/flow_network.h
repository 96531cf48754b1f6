#pragma once
// A small flow network with whole-number capacities and costs: the most flow from a source
// to a sink at the least cost, and afterwards moving flow around zero-cost cycles, which
// leaves the amount and the cost as they are. The best send plan is built on it.
#include <cstdint>
#include <vector>

struct FlowEdge {
  int from = 0;
  int to = 0;
  int cap = 0;  // the flow never rises above it
  int low = 0;  // nor drops below it
  int flow = 0;
  // Per unit of flow; not negative, and small, since the shortest-path search keeps a list
  // of nodes for each distance.
  int cost = 0;
};

// Edge k is seen from both ends: arc 2k runs forward along it (room: cap - flow), arc
// 2k + 1 backward (room: flow - low), at the opposite cost.
struct FlowNetwork {
  std::vector<FlowEdge> edges;
  std::vector<std::vector<int>> arcs_from;  // by node
  // Node potentials that make the cost of every arc with room, plus the potential of its
  // tail, minus that of its head, not negative. Set by MaxFlowMinCost.
  std::vector<std::int64_t> potential;
  // The search of RaiseAlongZeroCostCycle, kept from one call to the next so that a search
  // costs the nodes it reaches, not arrays of every node made anew; the best plan searches
  // hundreds of times. Between calls SEEN is all 0 and VIA and INTO_GOAL all -1.
  std::vector<int> via;        // by node: the arc that reached it
  std::vector<char> seen;      // by node
  std::vector<int> todo;       // nodes still to look from
  std::vector<int> visited;    // the nodes this search reached
  std::vector<int> into_goal;  // by node: its arc into the search's goal, else -1
  // By node, in the order of ARCS_FROM: the arcs of reduced cost 0, the only ones that
  // search may take. Made by its first call after MaxFlowMinCost or AddFlowEdge, since the
  // potentials stay as they are meanwhile.
  std::vector<std::vector<int>> zero_arcs_from;
  bool zero_arcs_ready = false;
};

FlowNetwork MakeFlowNetwork(int nodes);
// Adds an edge and returns its number.
int AddFlowEdge(FlowNetwork& net, int from, int to, int cap, int cost);
// Sends as much flow from SOURCE to SINK as the capacities allow, at the least cost for that
// amount (shortest paths one after another), starting from no flow; returns the amount.
int MaxFlowMinCost(FlowNetwork& net, int source, int sink);
// Raises the flow of EDGE by moving flow around a cycle through it that costs nothing, as
// much as the cycle has room for, within every edge's bounds; returns the rise, 0 when there
// is no such cycle. Needs the potentials of MaxFlowMinCost, which stay right afterwards,
// also when caps are lowered or lows raised up to the flow an edge has.
//
// HOPELESS (by node) marks the nodes from which no such way leads back to the edge's tail:
// a failed search adds the nodes it saw. The marks hold for further searches towards the
// same tail while no flow moves, since lowering caps and raising lows only takes room away;
// clear them when this raises the flow.
int RaiseAlongZeroCostCycle(FlowNetwork& net, int edge, std::vector<char>& hopeless);
