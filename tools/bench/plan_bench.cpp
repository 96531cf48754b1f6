// The best send plan (--plan best), without the dialogs around it.
//
//   ninja -C build plan_bench veltamir_genreport && build/tools/plan_bench
//
// BM_BestPlan: the plan on the largest generated report (the one of console_bench: 6000
// planets, 300 own, 1000 S commands in the order) for its first five candidate groups with
// 200 drones each, speed sort, 9 turns; with the argument 1 every unidentified planet counts
// as in reach, as with drives that reach across the galaxy. Counter plain_reads: the plan's
// time in plain reads of the report with std::getline, in the same run (target: at most 1);
// planets and turns: the plan's count and its arrival turns added up.
//
// BM_PlanSweep (one iteration): generated games of mid-game size, with seeds 1 to 85, each
// sent by its first five candidate groups with all their free ships, speed sort, over
// MaxTurns 1, 2, 3, 5 and 9; the greedy passes (every question answered n) against the
// plan. Counters: cases; fewer_cases, the cases in which the greedy sends fewer drones;
// more_median, more_worst, the planets the plan reaches beyond the greedy in those cases;
// more_worst_of, the plan's count in the worst one; slower_cases and slower_worst_pct, the
// cases with the same count in which the greedy's arrival turns add up to more, and by how
// much at most, in per cent; fewer_at_T, the fewer_cases with MaxTurns T.
// The games are made by veltamir_genreport (found beside this program, or named by
// VELTAMIR_GENREPORT) in a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "bench_support.h"
#include "dispatch/best_plan.h"
#include "dispatch/order_writer.h"
#include "dispatch/planner.h"
#include "platform/files/disk_files.h"
#include "platform/raster/graphics.h"
#include "platform/script/script_backend.h"
#include "report/candidates.h"
#include "report/groups.h"
#include "run/exit.h"

namespace {

// Says no to every question about a planet something already flies to.
class AnswerNo : public Keyboard {
 public:
  bool KeyPressed() override { return true; }
  std::uint8_t ReadKey() override { return 'n'; }
  bool ShiftHeld() override { return false; }
};

class NullWriter : public TextWriter {
 public:
  void Write(std::string_view, std::string_view) override {}
  void Close() override {}
};

struct Run {
  DiskFiles disk;
  NullConsole console;
  Graphics gfx;
  AnswerNo keys;
  ScriptBackend input{gfx, {}};
  Services io{disk, console, gfx, keys, input, input};
  Program p{io};
};

// The reading phases on REPORT, then the first five distinct candidate groups as the
// sources, sorted by speed with the default tolerance. False when a phase stopped.
bool ReadAndChoose(Run& run, const std::string& report) {
  Program& p = run.p;
  p.order.ReportName = report;
  p.order.OrderName = kDefaultOrderName;
  p.files.ReportFile = OpenTextFile(p.io.files, report);
  if (!p.files.ReportFile) return false;
  try {
    RunReadingPhases(p);
    LocateGroupTable(p);
    p.search.PendingLine.clear();
    p.search.FirstPass = true;
    int n = 0;
    while (n < 5 && NextCandidateGroup(p)) {
      const GroupRecord& c = p.search.CandidateGroup;
      bool again = false;
      for (int k = 1; k <= n; ++k) again = again || p.session.SourceGroups[k].GroupNo == c.GroupNo;
      if (again) break;
      p.session.SourceGroups[++n] = c;
    }
    p.session.SourceCount = static_cast<std::int16_t>(n);
  } catch (const ExitRequest&) {
    return false;
  }
  double scores[6];
  OrderSourceGroups(p, SortMode::kSpeed, 3.0, scores);
  return p.session.SourceCount > 0;
}

// The planets nothing flew to that got a drone, and their arrival turns added up.
void Sent(const Galaxy& before, const Galaxy& after, int& planets, int& turns) {
  planets = turns = 0;
  for (std::size_t i = 0; i < before.PlanetTable.size(); ++i)
    if (before.PlanetTable[i].PlanetKind == kKindUnvisited &&
        after.PlanetTable[i].PlanetKind != kKindUnvisited) {
      ++planets;
      turns += after.PlanetTable[i].PlanetKind - kKindDue;
    }
}

void BM_BestPlan(benchmark::State& state) {
  const std::string report = (BenchDir() / "big.rep").string();
  const std::string order = (BenchDir() / "big.ord").string();
  Run run;
  if (!GenerateLargestGame(report, order, 1000) || !ReadAndChoose(run, report) ||
      run.p.session.SourceCount < 5) {
    state.SkipWithError("the largest game could not be made or read");
    return;
  }
  Program& p = run.p;
  for (int k = 1; k <= 5; ++k) p.session.SourceGroups[k].Ships = 200;
  p.session.MaxTurns = 9;
  // With the argument 1 the drives reach everywhere: every unidentified planet is a target.
  if (state.range(0) == 1)
    for (PlanetRecord& rec : p.galaxy.PlanetTable)
      if (rec.PlanetKind == kKindFar) rec.PlanetKind = kKindUnvisited;
  double planning = 0.0;
  BestPlan plan;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plan = PlanBestSends(p);
    planning += Seconds(std::chrono::steady_clock::now() - start);
    benchmark::DoNotOptimize(plan.planets);
  }
  const double plain = PlainReadSeconds(report, "");
  state.counters["plain_reads"] = planning / static_cast<double>(state.iterations()) / plain;
  state.counters["planets"] = plan.planets;
  state.counters["turns"] = plan.total_turns;
}
BENCHMARK(BM_BestPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One plain read of the report alone, for comparison.
void BM_PlainReadOfTheReport(benchmark::State& state) {
  const std::string report = (BenchDir() / "big.rep").string();
  const std::string order = (BenchDir() / "big.ord").string();
  if (!GenerateLargestGame(report, order, 1000)) {
    state.SkipWithError("the report generator failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(report, ""));
}
BENCHMARK(BM_PlainReadOfTheReport)->Unit(benchmark::kMillisecond);

bool GenerateMidGame(const std::string& report, int seed) {
  const std::string command = "'" + GeneratorPath() + "' --out '" + report + "' --seed " +
                              std::to_string(seed) +
                              " --size 400 --planets 1500 --own 40 --races 12 --wars 3"
                              " --groups 1500 --flights 150";
  return std::system(command.c_str()) == 0;
}

void BM_PlanSweep(benchmark::State& state) {
  std::vector<int> more;
  std::map<int, int> fewer_at;  // by MaxTurns
  int cases = 0, slower = 0, more_worst_of = 0;
  double slower_worst = 0.0;
  for (auto _ : state) {
    for (int seed = 1; seed <= 85; ++seed) {
      const std::string report = (BenchDir() / ("mid-" + std::to_string(seed) + ".rep")).string();
      Run read;
      if (!GenerateMidGame(report, seed) || !ReadAndChoose(read, report)) continue;
      for (int turns : {1, 2, 3, 5, 9}) {
        Run greedy;
        Program& g = greedy.p;
        g.galaxy = read.p.galaxy;
        g.traffic = read.p.traffic;
        g.session = read.p.session;
        g.session.MaxTurns = static_cast<std::uint8_t>(turns);
        g.files.Output = std::make_unique<NullWriter>();
        greedy.gfx.InitGraph();
        const BestPlan plan = PlanBestSends(g);
        RunPasses(g, nullptr);
        int sent, sent_turns;
        Sent(read.p.galaxy, g.galaxy, sent, sent_turns);
        ++cases;
        if (sent > plan.planets || (sent == plan.planets && sent_turns < plan.total_turns)) {
          state.SkipWithError("the greedy did better than the plan");
          return;
        }
        if (sent < plan.planets) {
          ++fewer_at[turns];
          more.push_back(plan.planets - sent);
          if (plan.planets - sent >= *std::max_element(more.begin(), more.end()))
            more_worst_of = plan.planets;
        } else if (sent_turns > plan.total_turns) {
          ++slower;
          slower_worst =
              std::max(slower_worst, 100.0 * (sent_turns - plan.total_turns) / plan.total_turns);
        }
      }
    }
  }
  std::sort(more.begin(), more.end());
  state.counters["cases"] = cases;
  state.counters["fewer_cases"] = static_cast<double>(more.size());
  state.counters["more_median"] = more.empty() ? 0 : more[more.size() / 2];
  state.counters["more_worst"] = more.empty() ? 0 : more.back();
  state.counters["more_worst_of"] = more_worst_of;
  state.counters["slower_cases"] = slower;
  state.counters["slower_worst_pct"] = slower_worst;
  for (const auto& [turns, count] : fewer_at)
    state.counters["fewer_at_" + std::to_string(turns)] = count;
}
BENCHMARK(BM_PlanSweep)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
