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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver.h"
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

std::string GeneratorPath() {
  if (const char* env = std::getenv("VELTAMIR_GENREPORT")) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "veltamir_genreport").string();
}

fs::path work_dir;

void RemoveWorkDir() {
  std::error_code ec;
  if (!work_dir.empty()) fs::remove_all(work_dir, ec);
}

// Made once: the report, the pristine order, and the folder the sessions run in (the
// temporary order "$tmp$.ord" goes into the current folder).
bool Generate() {
  static int made = -1;
  if (made >= 0) return made == 1;
  work_dir = fs::temp_directory_path() / ("veltamir-session-bench-" + std::to_string(getpid()));
  fs::create_directories(work_dir);
  std::atexit(RemoveWorkDir);
  const std::string command = "'" + GeneratorPath() + "' --out '" +
                              (work_dir / "big.rep").string() + "' --order '" +
                              (work_dir / "pristine.ord").string() +
                              "' --size 1000 --planets 6000 --own 300 --races 60 --wars 10"
                              " --groups 40000 --flights 2000 --foreign-groups 30000"
                              " --order-lines 1500 --sends 1000";
  made = std::system(command.c_str()) == 0 && chdir(work_dir.c_str()) == 0 ? 1 : 0;
  return made == 1;
}

std::size_t PlainRead() {
  std::size_t bytes = 0;
  for (const char* name : {"big.rep", "pristine.ord"}) {
    std::ifstream in(work_dir / name);
    std::string line;
    while (std::getline(in, line)) bytes += line.size() + 1;
  }
  return bytes;
}

// Five groups: the first candidate, then the next one four times; send up to 9 turns,
// speed sort with its default tolerance; every question about a planet already targeted
// answered N; Esc on the result screen.
std::vector<ScriptEvent> SessionScript() {
  std::string text = "key D\n";
  for (int i = 0; i < 4; ++i) text += "key C\nkey D\n";
  text += "key p\nkey Backspace\nkey 9\nkey Enter\nkey Enter\nkey Enter\n";
  for (int i = 0; i < 20000; ++i) text += "key n\n";
  text += "key Esc\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ParseScript(text, events, error);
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

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PlainRead(benchmark::State& state) {
  if (!Generate()) {
    state.SkipWithError("the report generator failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead());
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
  double plain = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainRead());
    plain = std::min(plain, Seconds(std::chrono::steady_clock::now() - start));
  }
  state.counters["plain_reads"] = session / static_cast<double>(state.iterations()) / plain;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WholeSession)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
