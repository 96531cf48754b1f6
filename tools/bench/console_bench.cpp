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
// BM_ConsolePhaseUtf8 reads the same files written in UTF-8, so that the whole report is
// converted into CP866 as it is loaded.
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
#include <utility>

#include "app/driver.h"
#include "bench_support.h"
#include "platform/encoding/cp866.h"
#include "platform/encoding/text_loading.h"
#include "platform/files/disk_files.h"
#include "platform/raster/graphics.h"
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

// The files of Generated(SENDS) written in UTF-8.
const Files& GeneratedInUtf8(int sends) {
  static std::map<int, Files> made;
  auto found = made.find(sends);
  if (found != made.end()) return found->second;
  const Files& cp866 = Generated(sends);
  Files f;
  f.report = (BenchDir() / ("utf8-" + std::to_string(sends) + ".rep")).string();
  f.order = (BenchDir() / ("utf8-" + std::to_string(sends) + ".ord")).string();
  f.ok = cp866.ok;
  // Line by line, so that the benchmark's own copies do not count in the peak memory.
  for (const auto& [from, to] : {std::pair{cp866.report, f.report}, {cp866.order, f.order}}) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    for (std::string line; std::getline(in, line);) out << Utf8FromCp866(line) << '\n';
  }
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
  // Loaded as the program loads it: its encoding found, an e-mail looked for.
  p.files.ReportFile = OpenPlayerText(disk, f.report, true, std::nullopt, p.encodings.Report);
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

void RunConsolePhase(benchmark::State& state, const Files& f) {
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
void BM_ConsolePhase(benchmark::State& state) {
  RunConsolePhase(state, Generated(static_cast<int>(state.range(0))));
}
// The cost must not grow with the number of S commands.
BENCHMARK(BM_ConsolePhase)->Arg(250)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_ConsolePhaseUtf8(benchmark::State& state) {
  RunConsolePhase(state, GeneratedInUtf8(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ConsolePhaseUtf8)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
