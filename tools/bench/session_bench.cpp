// A whole scripted session on the largest generated report (the one of console_bench):
// start, the reading phases, five groups chosen in the browser, 9 turns sent with the
// speed sort, the existing order extended on disk. Measured against one plain read of the
// same report and order with std::getline, in the same run.
//
//   ninja -C build session_bench veltamir_genreport && build/tools/session_bench
//
// The report (6000 planets, 40000 groups, about 6 MB) and an order of 1500 lines are made
// by veltamir_genreport (found beside this program, or named by VELTAMIR_GENREPORT) in a
// temporary folder that is removed at the end; each run starts from a fresh copy of the
// order. Counters: plain_reads is one session's time in plain reads of report and order;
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
#include <string>
#include <vector>

#include "app/driver.h"
#include "bench_support.h"
#include "platform/files/disk_files.h"
#include "platform/raster/graphics.h"
#include "platform/script/script_backend.h"

namespace {

namespace fs = std::filesystem;

std::string ReportPath() {
  return (BenchDir() / "big.rep").string();
}
std::string PristineOrderPath() {
  return (BenchDir() / "pristine.ord").string();
}

// Made once: the report, the pristine order, and the folder the sessions run in (the
// temporary order "$tmp$.ord" goes into the current folder).
bool Generate() {
  static int made = -1;
  if (made >= 0) return made == 1;
  made =
      GenerateLargestGame(ReportPath(), PristineOrderPath(), 1000) && chdir(BenchDir().c_str()) == 0
          ? 1
          : 0;
  return made == 1;
}

std::vector<ScriptEvent> SessionScript() {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScript(SessionScriptText(), events, error)) std::fprintf(stderr, "%s\n", error.c_str());
  return events;
}

// One whole run; its exit code (0 when the order was written).
int Session(const std::vector<ScriptEvent>& script) {
  static DiskFiles disk;
  static NullConsole console;
  Graphics gfx;
  ScriptBackend input(gfx, script);
  Services io{disk, console, gfx, input, input, input};
  Program p(io);
  return RunProgram(p, "big.rep", "my.ord");
}

void BM_PlainRead(benchmark::State& state) {
  if (!Generate()) {
    state.SkipWithError("the report generator failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(ReportPath(), PristineOrderPath()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_WholeSession(benchmark::State& state) {
  if (!Generate()) {
    state.SkipWithError("the report generator failed");
    return;
  }
  const std::vector<ScriptEvent> script = SessionScript();
  const std::uintmax_t pristine_size = fs::file_size("pristine.ord");
  double session = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file("pristine.ord", "my.ord", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int code = Session(script);
    session += Seconds(std::chrono::steady_clock::now() - start);
    if (code != 0 || fs::file_size("my.ord") <= pristine_size || fs::exists("$tmp$.ord")) {
      state.SkipWithError(
          ("the session ended with " + std::to_string(code) + " and no extended order").c_str());
      return;
    }
  }
  const double plain = PlainReadSeconds(ReportPath(), PristineOrderPath());
  state.counters["plain_reads"] = session / static_cast<double>(state.iterations()) / plain;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WholeSession)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
