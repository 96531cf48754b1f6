#include "dispatch/flow_network.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kUnreached = std::numeric_limits<std::int64_t>::max();

// Arcs are never negative: the halving and the odd test go by the bits, which the searches
// use for every arc they look at.
bool Forward(int arc) {
  return (static_cast<unsigned>(arc) & 1u) == 0;
}

const FlowEdge& EdgeOf(const FlowNetwork& net, int arc) {
  return net.edges[static_cast<unsigned>(arc) >> 1];
}

int Room(const FlowNetwork& net, int arc) {
  const FlowEdge& e = EdgeOf(net, arc);
  return Forward(arc) ? e.cap - e.flow : e.flow - e.low;
}

int Tail(const FlowNetwork& net, int arc) {
  const FlowEdge& e = EdgeOf(net, arc);
  return Forward(arc) ? e.from : e.to;
}

int Head(const FlowNetwork& net, int arc) {
  const FlowEdge& e = EdgeOf(net, arc);
  return Forward(arc) ? e.to : e.from;
}

std::int64_t ReducedCost(const FlowNetwork& net, int arc) {
  const FlowEdge& e = EdgeOf(net, arc);
  const std::int64_t cost = Forward(arc) ? e.cost : -e.cost;
  return cost + net.potential[static_cast<std::size_t>(Tail(net, arc))] -
         net.potential[static_cast<std::size_t>(Head(net, arc))];
}

void Push(FlowNetwork& net, int arc, int amount) {
  FlowEdge& e = net.edges[static_cast<unsigned>(arc) >> 1];
  e.flow += Forward(arc) ? amount : -amount;
}

// The arcs of the path to NODE into PATH, by the arc that reached each node (-1 at the
// start).
void PathTo(const FlowNetwork& net, const std::vector<int>& via, int node, std::vector<int>& path) {
  path.clear();
  for (int arc = via[static_cast<std::size_t>(node)]; arc >= 0;
       arc = via[static_cast<std::size_t>(Tail(net, arc))])
    path.push_back(arc);
}

int LeastRoom(const FlowNetwork& net, const std::vector<int>& path) {
  int room = std::numeric_limits<int>::max();
  for (int arc : path) room = std::min(room, Room(net, arc));
  return room;
}

// A maximum flow from SOURCE to SINK over the arcs with room and reduced cost 0 (Dinic:
// levels by breadth, then paths that go one level down at each step).
int FlowOverFreeArcs(FlowNetwork& net, int source, int sink) {
  const std::size_t n = net.arcs_from.size();
  auto free = [&](int arc) { return Room(net, arc) > 0 && ReducedCost(net, arc) == 0; };
  int total = 0;
  for (;;) {
    std::vector<int> level(n, -1);
    std::vector<int> todo = {source};
    level[static_cast<std::size_t>(source)] = 0;
    for (std::size_t i = 0; i < todo.size(); ++i)
      for (int arc : net.arcs_from[static_cast<std::size_t>(todo[i])]) {
        const int head = Head(net, arc);
        if (level[static_cast<std::size_t>(head)] >= 0 || !free(arc)) continue;
        level[static_cast<std::size_t>(head)] = level[static_cast<std::size_t>(todo[i])] + 1;
        todo.push_back(head);
      }
    if (level[static_cast<std::size_t>(sink)] < 0) return total;
    // Depth first along the levels; an arc that led nowhere is not tried again.
    std::vector<std::size_t> next(n, 0);
    std::vector<int> path;
    int node = source;
    for (;;) {
      if (node == sink) {
        const int amount = LeastRoom(net, path);
        for (int arc : path) Push(net, arc, amount);
        total += amount;
        path.clear();
        node = source;
        continue;
      }
      const std::vector<int>& arcs = net.arcs_from[static_cast<std::size_t>(node)];
      std::size_t& k = next[static_cast<std::size_t>(node)];
      while (k < arcs.size() &&
             !(free(arcs[k]) && level[static_cast<std::size_t>(Head(net, arcs[k]))] ==
                                    level[static_cast<std::size_t>(node)] + 1))
        ++k;
      if (k < arcs.size()) {
        path.push_back(arcs[k]);
        node = Head(net, arcs[k]);
      } else if (path.empty()) {
        break;
      } else {
        // A dead end: step back and pass over the arc that came here.
        node = Tail(net, path.back());
        path.pop_back();
        ++next[static_cast<std::size_t>(node)];
      }
    }
  }
}

}  // namespace

FlowNetwork MakeFlowNetwork(int nodes) {
  FlowNetwork net;
  net.arcs_from.resize(static_cast<std::size_t>(nodes));
  net.potential.assign(static_cast<std::size_t>(nodes), 0);
  return net;
}

int AddFlowEdge(FlowNetwork& net, int from, int to, int cap, int cost) {
  const int k = static_cast<int>(net.edges.size());
  net.edges.push_back({from, to, cap, 0, 0, cost});
  net.arcs_from[static_cast<std::size_t>(from)].push_back(2 * k);
  net.arcs_from[static_cast<std::size_t>(to)].push_back(2 * k + 1);
  net.zero_arcs_ready = false;
  return k;
}

int MaxFlowMinCost(FlowNetwork& net, int source, int sink) {
  const std::size_t n = net.arcs_from.size();
  // With no flow every arc with room runs forward at a cost of at least 0.
  net.potential.assign(n, 0);
  net.zero_arcs_ready = false;
  int total = 0;
  for (;;) {
    // Dijkstra on the reduced costs, which are never negative and small whole numbers: a
    // bucket of nodes for each distance does for a queue.
    std::vector<std::int64_t> dist(n, kUnreached);
    std::vector<std::vector<int>> buckets(1, std::vector<int>{source});
    dist[static_cast<std::size_t>(source)] = 0;
    for (std::size_t d = 0; d < buckets.size(); ++d) {
      for (std::size_t i = 0; i < buckets[d].size(); ++i) {
        const int node = buckets[d][i];
        if (dist[static_cast<std::size_t>(node)] != static_cast<std::int64_t>(d)) continue;
        for (int arc : net.arcs_from[static_cast<std::size_t>(node)]) {
          if (Room(net, arc) <= 0) continue;
          const int head = Head(net, arc);
          const std::int64_t nd = static_cast<std::int64_t>(d) + ReducedCost(net, arc);
          if (nd >= dist[static_cast<std::size_t>(head)]) continue;
          dist[static_cast<std::size_t>(head)] = nd;
          if (buckets.size() <= static_cast<std::size_t>(nd))
            buckets.resize(static_cast<std::size_t>(nd) + 1);
          buckets[static_cast<std::size_t>(nd)].push_back(head);
        }
      }
    }
    const std::int64_t to_sink = dist[static_cast<std::size_t>(sink)];
    if (to_sink == kUnreached) break;
    // Nodes beyond the sink's distance count at that distance, so that every arc with room
    // keeps a reduced cost of at least 0, also the arcs that pushes open. Every path from
    // the source to the sink over arcs of reduced cost 0 is then a shortest one: they all
    // take their flow at once, as a maximum flow over those arcs alone.
    for (std::size_t v = 0; v < n; ++v) net.potential[v] += std::min(dist[v], to_sink);
    total += FlowOverFreeArcs(net, source, sink);
  }
  return total;
}

int RaiseAlongZeroCostCycle(FlowNetwork& net, int edge, std::vector<char>& hopeless) {
  const int arc = 2 * edge;
  if (Room(net, arc) <= 0 || ReducedCost(net, arc) != 0) return 0;
  // Every arc with room costs at least 0 in reduced terms, and a cycle costs what its
  // reduced costs add up to: a cycle that costs nothing uses only arcs of reduced cost 0.
  // Search for a way back from the head of the edge to its tail over those.
  const int start = Head(net, arc), goal = Tail(net, arc);
  const std::size_t n = net.arcs_from.size();
  hopeless.resize(n, 0);
  if (hopeless[static_cast<std::size_t>(start)]) return 0;
  std::vector<int>& via = net.via;
  std::vector<char>& seen = net.seen;
  std::vector<int>& todo = net.todo;
  std::vector<int>& visited = net.visited;
  if (!net.zero_arcs_ready) {
    net.zero_arcs_from.assign(n, {});
    for (std::size_t v = 0; v < n; ++v)
      for (int a : net.arcs_from[v])
        if (ReducedCost(net, a) == 0) net.zero_arcs_from[v].push_back(a);
    net.zero_arcs_ready = true;
  }
  via.resize(n, -1);
  seen.resize(n, 0);
  // By node: its arc straight into the goal, so that the search ends as soon as it finds a
  // node that has one, not only once it looks from there. Taking the edge's own flow back
  // would undo the raise.
  std::vector<int>& into_goal = net.into_goal;
  into_goal.resize(n, -1);
  for (int out : net.zero_arcs_from[static_cast<std::size_t>(goal)])
    if (out != arc && Room(net, out ^ 1) > 0)
      into_goal[static_cast<std::size_t>(Head(net, out))] = out ^ 1;
  todo.assign(1, start);
  visited.assign(1, start);
  seen[static_cast<std::size_t>(start)] = 1;
  auto reached = [&](int node) {
    const int last = into_goal[static_cast<std::size_t>(node)];
    if (last < 0) return false;
    seen[static_cast<std::size_t>(goal)] = 1;
    via[static_cast<std::size_t>(goal)] = last;
    visited.push_back(goal);
    return true;
  };
  if (!reached(start)) {
    while (!todo.empty() && !seen[static_cast<std::size_t>(goal)]) {
      const int node = todo.back();
      todo.pop_back();
      for (int next : net.zero_arcs_from[static_cast<std::size_t>(node)]) {
        if (next == (arc ^ 1) || Room(net, next) <= 0) continue;
        const int head = Head(net, next);
        if (seen[static_cast<std::size_t>(head)] || hopeless[static_cast<std::size_t>(head)])
          continue;
        seen[static_cast<std::size_t>(head)] = 1;
        via[static_cast<std::size_t>(head)] = next;
        todo.push_back(head);
        visited.push_back(head);
        // The way back is found; the rest of the node can wait.
        if (head == goal || reached(head)) break;
      }
    }
  }
  for (int out : net.zero_arcs_from[static_cast<std::size_t>(goal)])
    into_goal[static_cast<std::size_t>(Head(net, out))] = -1;
  const bool found = seen[static_cast<std::size_t>(goal)];
  // The search's list of nodes to look from is done with: it holds the cycle.
  std::vector<int>& cycle = todo;
  if (found) PathTo(net, via, goal, cycle);
  // Only the nodes this search reached were written: they alone are set back.
  for (int node : visited) {
    seen[static_cast<std::size_t>(node)] = 0;
    via[static_cast<std::size_t>(node)] = -1;
  }
  if (!found) {
    for (int node : visited) hopeless[static_cast<std::size_t>(node)] = 1;
    return 0;
  }
  cycle.push_back(arc);
  const int amount = LeastRoom(net, cycle);
  for (int a : cycle) Push(net, a, amount);
  return amount;
}
