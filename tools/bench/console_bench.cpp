// The console phase (reading phases 1 to 12) on a report the size of the largest real games,
// against one plain read of the same report and order with std::getline, in the same run.
//
//   ninja -C build console_bench veltamir_genreport && build/tools/console_bench
//
// The report is made by veltamir_genreport (found beside this program, or named by the
// environment variable VELTAMIR_GENREPORT): 6000 planets, 300 own, 60 races of which 10 at
// war, 40000 groups of which 2000 in flight, 30000 rows of other races' groups (about
// 6 MB), and an existing order of 1500 lines of which the S commands are the benchmark's
// argument. They go to a temporary folder that is removed at the end.
// Counters: plain_reads is the console phase's time in plain reads of report and order;
// peak_MB is the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/driver.h"
#include "bench_support.h"
#include "platform/disk_files.h"
#include "platform/graphics.h"
#include "platform/script/script_backend.h"
#include "run/exit.h"

namespace {

struct Files {
  std::string report;
  std::string order;
  bool ok = false;
};

// One report, and one order for each number of S commands; made once per run.
const Files& Generated(int sends) {
  static std::map<int, Files> made;
  auto found = made.find(sends);
  if (found != made.end()) return found->second;
  Files f;
  f.report = (BenchDir() / ("big-" + std::to_string(sends) + ".rep")).string();
  f.order = (BenchDir() / ("big-" + std::to_string(sends) + ".ord")).string();
  f.ok = GenerateLargestGame(f.report, f.order, sends);
  return made.emplace(sends, f).first->second;
}

// One fresh run of the reading phases; the ErrorExit code, or -1 when all of them passed.
int ConsolePhase(const Files& f) {
  static DiskFiles disk;
  static NullConsole console;
  static Graphics gfx;
  static ScriptBackend input(gfx, {});
  static Services io{disk, console, gfx, input, input, input};
  Program p(io);
  p.order.ReportName = f.report;
  p.order.OrderName = f.order;
  p.files.ReportFile = OpenTextFile(disk, f.report);
  if (!p.files.ReportFile) return -2;
  try {
    RunReadingPhases(p);
  } catch (const ExitRequest& e) {
    return e.code;
  }
  return p.order.OrderExists ? -1 : -3;
}

void BM_PlainRead(benchmark::State& state) {
  const Files& f = Generated(1000);
  if (!f.ok) {
    state.SkipWithError("the report generator failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(f.report, f.order));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ConsolePhase(benchmark::State& state) {
  const Files& f = Generated(static_cast<int>(state.range(0)));
  if (!f.ok) {
    state.SkipWithError("the report generator failed");
    return;
  }
  double phase = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int code = ConsolePhase(f);
    phase += Seconds(std::chrono::steady_clock::now() - start);
    if (code != -1) {
      state.SkipWithError(("the console phase stopped with " + std::to_string(code)).c_str());
      return;
    }
  }
  // The plain read of the same files, its best of a few, measured now in the same run.
  const double plain = PlainReadSeconds(f.report, f.order);
  state.counters["plain_reads"] = phase / static_cast<double>(state.iterations()) / plain;
  state.counters["peak_MB"] = PeakMegabytes();
}
// The cost must not grow with the number of S commands.
BENCHMARK(BM_ConsolePhase)->Arg(250)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
