#include "dispatch/best_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "dispatch/flow_network.h"
#include "report/travel_geometry.h"

namespace {

// By group index 1..5: the first pass in which the group reaches a planet, 0 for none.
using PassByGroup = std::array<std::uint8_t, 6>;

// Planets that every group reaches in the same pass are alike to the plan: they make one
// node of the network, which stays small however many planets there are.
struct PlanetClass {
  PassByGroup turns{};
  int planets = 0;
  int edge[6] = {-1, -1, -1, -1, -1, -1};  // by group: the edge group -> class
};

struct Candidate {
  int planet;
  int cls;
};

// The bounds of ReachableWithin (d, v, t) for a group of speed v and the passes
// t = 1 .. MAX_TURNS, made once, so that the passes to a planet are found by comparisons
// alone.
struct PassBounds {
  ArrivalRule rule;
  int max_turns;
  double bound[10];
  PassBounds(const Galaxy& g, double v, int turns) : rule(g.Arrival), max_turns(turns) {
    for (int t = 1; t <= max_turns; ++t) bound[t] = RuleBound(g, v, t);
  }
  bool Within(double rule_distance, int t) const {
    return WithinRuleBound(rule, rule_distance, bound[t]);
  }
};

// The first pass t of 1 .. MAX_TURNS with ReachableWithin (d, v, t), 0 for none: the pass
// in which the greedy would first find the planet in reach, for RD the distance in the
// rule's form. When the last pass reaches the planet, the passes that do not all come before
// those that do (the bounds grow with t; below speed 0 every pass reaches it), so their
// count gives the first that does.
int FirstPass(const PassBounds& b, double rd) {
  if (b.max_turns < 1 || !b.Within(rd, b.max_turns)) return 0;
  int t = 1;
  for (int k = 1; k < b.max_turns; ++k) t += !b.Within(rd, k);
  return t;
}

// What a group may still take, as far as its drones go: by class, how many of the next
// LEFT planets that no earlier group took, of the classes the group reaches and has not
// closed, are of that class.
struct Ahead {
  std::size_t end = 0;  // the candidates before it have been looked at
  int count = 0;        // NEED added up
  std::vector<int> need;
};

// Moves flow at no cost towards the edges of group G that have less than their low plus
// what lies ahead of them (NEED), out of those that have more, no edge of the group dropping
// below that mark. Whether a planet is the group's depends only on whether some flow within
// the bounds gives the group one more of its class, not on the flow at hand, so this changes
// no answer; it spares searches, since the flow is then mostly where the group will want it.
void MoveFlowAhead(FlowNetwork& net, const std::vector<PlanetClass>& classes, int g,
                   const std::vector<int>& need) {
  std::vector<int> low(classes.size(), 0), short_of(classes.size(), 0);
  // The lows are lifted to the marks for the while (or to the flow, where it is short of
  // its mark), which keeps every edge's flow within its bounds.
  for (std::size_t c = 0; c < classes.size(); ++c) {
    if (classes[c].edge[g] < 0) continue;
    FlowEdge& edge = net.edges[static_cast<std::size_t>(classes[c].edge[g])];
    low[c] = edge.low;
    const int mark = edge.low + need[c];
    short_of[c] = std::max(0, mark - edge.flow);
    edge.low = std::min(mark, edge.flow);
  }
  std::vector<char> hopeless;
  for (std::size_t c = 0; c < classes.size(); ++c) {
    if (short_of[c] == 0) continue;
    const int e = classes[c].edge[g];
    FlowEdge& edge = net.edges[static_cast<std::size_t>(e)];
    while (short_of[c] > 0) {
      const int rise = RaiseAlongZeroCostCycle(net, e, hopeless);
      if (rise == 0) break;
      hopeless.assign(hopeless.size(), 0);
      short_of[c] -= rise;
      edge.low = std::min(low[c] + need[c], edge.flow);
    }
  }
  for (std::size_t c = 0; c < classes.size(); ++c)
    if (classes[c].edge[g] >= 0)
      net.edges[static_cast<std::size_t>(classes[c].edge[g])].low = low[c];
}

}  // namespace

int GroupCount(const Program& p) {
  int n = p.session.SourceCount;
  return n < 0 ? 0 : n > 5 ? 5 : n;
}

BestPlan PlanBestSends(const Program& p) {
  const Galaxy& galaxy = p.galaxy;
  const int n = GroupCount(p);
  const int max_turns = p.session.MaxTurns > 9 ? 9 : p.session.MaxTurns;
  const GroupRecord* groups = p.session.SourceGroups;
  const int table_top = static_cast<int>(galaxy.PlanetTable.size()) - 1;
  const int top = galaxy.PlanetCount < table_top ? galaxy.PlanetCount : table_top;

  BestPlan plan;
  plan.group.assign(galaxy.PlanetTable.size(), 0);
  plan.turns.assign(galaxy.PlanetTable.size(), 0);

  // The planets nothing flies to, highest number first (the order of the tie-break), with
  // the pass in which each group reaches them, by the test the passes use. They are taken a
  // few hundred at a time, and each group measures its way to all of them in one loop, which
  // the compiler can do several at a step.
  std::vector<PlanetClass> classes;
  std::vector<Candidate> candidates;
  std::map<int, int> class_of;  // by the passes as a decimal number
  constexpr std::size_t kChunk = 256;
  std::array<int, kChunk> numbers;
  std::array<double, kChunk> xs, ys, way;
  std::array<PassByGroup, kChunk> passes;
  for (int planet = top; planet >= 1;) {
    std::size_t m = 0;
    for (; planet >= 1 && m < kChunk; --planet) {
      const PlanetRecord& rec = galaxy.PlanetTable[static_cast<std::size_t>(planet)];
      if (rec.PlanetKind > kKindDue && rec.PlanetKind < kKindUnvisited) plan.due.push_back(planet);
      if (rec.PlanetKind != kKindUnvisited) continue;
      numbers[m] = planet;
      xs[m] = rec.X;
      ys[m] = rec.Y;
      passes[m] = {};
      ++m;
    }
    for (int g = 1; g <= n; ++g) {
      if (groups[g].Ships == 0) continue;
      const double x = groups[g].X, y = groups[g].Y;
      const PassBounds bounds(galaxy, groups[g].Speed, max_turns);
      for (std::size_t i = 0; i < m; ++i)
        way[i] = GalaxyDistanceSquared(galaxy, xs[i], ys[i], x, y);
      for (std::size_t i = 0; i < m; ++i) {
        const double d = std::sqrt(way[i]);  // GalaxyDistance
        passes[i][g] = static_cast<std::uint8_t>(FirstPass(bounds, RuleDistance(galaxy, d)));
      }
    }
    for (std::size_t i = 0; i < m; ++i) {
      int key = 0;
      for (int g = n; g >= 1; --g)
        if (groups[g].Ships != 0) key = key * 10 + passes[i][g];
      if (key == 0) continue;
      auto [it, fresh] = class_of.try_emplace(key, static_cast<int>(classes.size()));
      if (fresh) classes.push_back({passes[i]});
      ++classes[static_cast<std::size_t>(it->second)].planets;
      candidates.push_back({numbers[i], it->second});
    }
  }

  // Source -> group (its drones) -> class (its arrival turn) -> sink (one drone a planet).
  const int source = 0, sink = n + 1 + static_cast<int>(classes.size());
  FlowNetwork net = MakeFlowNetwork(sink + 1);
  for (int g = 1; g <= n; ++g) AddFlowEdge(net, source, g, groups[g].Ships, 0);
  for (std::size_t c = 0; c < classes.size(); ++c) {
    PlanetClass& cls = classes[c];
    const int node = n + 1 + static_cast<int>(c);
    for (int g = 1; g <= n; ++g)
      if (cls.turns[g] != 0) cls.edge[g] = AddFlowEdge(net, g, node, cls.planets, cls.turns[g]);
    AddFlowEdge(net, node, sink, cls.planets, 0);
  }
  MaxFlowMinCost(net, source, sink);

  // The flow has the most planets in the fewest turns. Among the plans that have both, the
  // groups now choose one after another, each its planets from the highest number down: a
  // planet is the group's when the flow can be moved, at no cost, so that the group takes
  // one planet more of that class than it has taken so far; if not, no later planet of the
  // class can be its either. The flow a group ends with is then fixed.
  for (int g = 1; g <= n; ++g) {
    int left = groups[g].Ships;
    // By class: whether the group reaches it and has not closed it. Once every class is
    // closed, no later planet can be the group's.
    std::vector<char> open_class(classes.size(), 0);
    int open = 0;
    for (std::size_t c = 0; c < classes.size(); ++c) {
      open_class[c] = classes[c].edge[g] >= 0;
      open += open_class[c];
    }
    std::vector<char> hopeless;
    auto open_to_group = [&](const Candidate& cand) {
      return open_class[static_cast<std::size_t>(cand.cls)] &&
             plan.group[static_cast<std::size_t>(cand.planet)] == 0;
    };
    Ahead ahead;
    ahead.need.assign(classes.size(), 0);
    auto look_further = [&] {
      while (ahead.count < left && ahead.end < candidates.size()) {
        const Candidate& cand = candidates[ahead.end++];
        if (!open_to_group(cand)) continue;
        ++ahead.need[static_cast<std::size_t>(cand.cls)];
        ++ahead.count;
      }
      MoveFlowAhead(net, classes, g, ahead.need);
      hopeless.assign(hopeless.size(), 0);
    };
    look_further();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (left == 0 || open == 0) break;
      const Candidate& cand = candidates[i];
      if (!open_to_group(cand)) continue;
      const auto c = static_cast<std::size_t>(cand.cls);
      PlanetClass& cls = classes[c];
      const int e = cls.edge[g];
      // The planet is the first of those ahead: it is decided now.
      if (i < ahead.end) {
        --ahead.need[c];
        --ahead.count;
      }
      FlowEdge& edge = net.edges[static_cast<std::size_t>(e)];
      bool more = edge.flow > edge.low;
      if (!more && RaiseAlongZeroCostCycle(net, e, hopeless) > 0) {
        more = true;
        hopeless.assign(hopeless.size(), 0);
      }
      if (more) {
        ++edge.low;
        plan.group[static_cast<std::size_t>(cand.planet)] = static_cast<std::uint8_t>(g);
        plan.turns[static_cast<std::size_t>(cand.planet)] = cls.turns[g];
        ++plan.drones[g];
        ++plan.planets;
        plan.total_turns += cls.turns[g];
        --left;
      } else {
        open_class[c] = 0;
        --open;
        edge.cap = edge.low;
        // The rest of the class drops out of what lies ahead, and planets further on come in.
        ahead.count -= ahead.need[c];
        ahead.need[c] = 0;
        look_further();
      }
    }
    for (PlanetClass& cls : classes)
      if (cls.edge[g] >= 0) {
        FlowEdge& edge = net.edges[static_cast<std::size_t>(cls.edge[g])];
        edge.cap = edge.low;
      }
    // The planets the group took are no later group's to look at.
    std::erase_if(candidates, [&](const Candidate& cand) {
      return plan.group[static_cast<std::size_t>(cand.planet)] != 0;
    });
  }
  for (int planet = top; planet >= 1; --planet) {
    const int g = plan.group[static_cast<std::size_t>(planet)];
    if (g != 0) plan.sends[g][plan.turns[static_cast<std::size_t>(planet)]].push_back(planet);
  }
  return plan;
}
