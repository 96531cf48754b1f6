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
#include "app/exit.h"
#include "platform/disk_files.h"
#include "platform/graphics.h"
#include "platform/script/script_backend.h"

namespace {

namespace fs = std::filesystem;

class NullConsole : public Console {
 public:
  void Write(const std::string& cp866) override { bytes += cp866.size(); }
  void Flush() override {}
  std::size_t bytes = 0;
};

struct Files {
  std::string report;
  std::string order;
  bool ok = false;
};

std::string GeneratorPath() {
  if (const char* env = std::getenv("VELTAMIR_GENREPORT")) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "veltamir_genreport").string();
}

void RemoveWorkDir();

const fs::path& WorkDir() {
  static fs::path dir;
  if (dir.empty()) {
    dir = fs::temp_directory_path() / ("veltamir-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::atexit(RemoveWorkDir);
  }
  return dir;
}

void RemoveWorkDir() {
  std::error_code ec;
  fs::remove_all(WorkDir(), ec);
}

// One report, and one order for each number of S commands; made once per run.
const Files& Generated(int sends) {
  static std::map<int, Files> made;
  auto found = made.find(sends);
  if (found != made.end()) return found->second;
  Files f;
  f.report = (WorkDir() / ("big-" + std::to_string(sends) + ".rep")).string();
  f.order = (WorkDir() / ("big-" + std::to_string(sends) + ".ord")).string();
  const std::string command = "'" + GeneratorPath() + "' --out '" + f.report + "' --order '" +
                              f.order +
                              "' --size 1000 --planets 6000 --own 300 --races 60 --wars 10"
                              " --groups 40000 --flights 2000 --foreign-groups 30000"
                              " --order-lines 1500 --sends " +
                              std::to_string(sends);
  f.ok = std::system(command.c_str()) == 0;
  return made.emplace(sends, f).first->second;
}

std::size_t PlainRead(const Files& f) {
  std::size_t bytes = 0;
  for (const std::string* name : {&f.report, &f.order}) {
    std::ifstream in(*name);
    std::string line;
    while (std::getline(in, line)) bytes += line.size() + 1;
  }
  return bytes;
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

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PlainRead(benchmark::State& state) {
  const Files& f = Generated(1000);
  if (!f.ok) {
    state.SkipWithError("the report generator failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(f));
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
  double plain = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainRead(f));
    plain = std::min(plain, Seconds(std::chrono::steady_clock::now() - start));
  }
  state.counters["plain_reads"] = phase / static_cast<double>(state.iterations()) / plain;
  state.counters["peak_MB"] = PeakMegabytes();
}
// The cost must not grow with the number of S commands.
BENCHMARK(BM_ConsolePhase)->Arg(250)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
