// The program as a player runs it, whole process against whole process: the console phase
// and the whole scripted session of session_bench on the largest generated report, each
// against `wc -l` of the same files. The two commands run in turn, A B A B ..., and the
// ratio is taken pair by pair, so that a machine whose speed drifts still gives a fair one;
// the median of the pairs is printed, with the spread and the program's peak memory.
//
//   ninja -C build-rel veltamir veltamir_genreport process_bench && build-rel/tools/process_bench
//   [PAIRS]
//
// The console phase is `veltamir --script EMPTY big.rep big.ord`: the reading phases, the
// script-mode screen, and exit code 3 at the first key read. The session chooses five
// groups, sends nine turns and extends a fresh copy of the order each time (the copy is made
// outside the timing). The program is found beside the tools folder or named by
// VELTAMIR_EXE; the report (6000 planets, 40000 groups, a 1500-line order with 300 S
// commands, about 6 MB) is made by veltamir_genreport in a temporary folder that is removed
// at the end. What the commands print goes into a file there. PAIRS is 21 by default.
// Targets: the console phase at most 6 x, the session at most 12 x, the console phase's
// peak under 24 MB.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  double seconds = 0.0;
  double peak_mb = 0.0;
  int code = -1;
};

// Starts ARGS in the bench folder with its output into a file there, and waits for it.
Run Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = (BenchDir() / "output.txt").string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    if (fd < 0 || none < 0 || chdir(BenchDir().c_str()) != 0) _exit(126);
    dup2(none, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Run r;
  if (pid < 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = Seconds(std::chrono::steady_clock::now() - start);
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs A and B in turn PAIRS times after one pair that is not counted; BEFORE_A prepares
// each run of A outside its timing and CHECK says whether that run did its work.
bool Compare(const char* what, int pairs, double target, const std::vector<std::string>& a,
             const std::vector<std::string>& b, void (*before_a)(), bool (*check)(const Run&)) {
  std::vector<double> ratios, a_ms, b_ms;
  double peak = 0.0;
  for (int i = 0; i <= pairs; ++i) {
    if (before_a) before_a();
    const Run ra = Start(a);
    const Run rb = Start(b);
    if (!check(ra) || rb.code != 0) {
      std::fprintf(stderr, "%s: a run failed (exit codes %d and %d)\n", what, ra.code, rb.code);
      return false;
    }
    if (i == 0) continue;
    ratios.push_back(ra.seconds / rb.seconds);
    a_ms.push_back(ra.seconds * 1000.0);
    b_ms.push_back(rb.seconds * 1000.0);
    peak = std::max(peak, ra.peak_mb);
  }
  const double median = Median(ratios);
  std::printf(
      "%-14s %6.2f x wc -l (target at most %.0f; pairs %zu, from %.2f to %.2f)  "
      "%.2f ms against %.2f ms  peak %.1f MB\n",
      what, median, target, ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), Median(a_ms), Median(b_ms), peak);
  return true;
}

void FreshOrder() {
  fs::copy_file(BenchDir() / "pristine.ord", BenchDir() / "my.ord",
                fs::copy_options::overwrite_existing);
}

bool EndedAtFirstKey(const Run& r) {
  return r.code == 3;
}

bool OrderExtended(const Run& r) {
  return r.code == 0 &&
         fs::file_size(BenchDir() / "my.ord") > fs::file_size(BenchDir() / "pristine.ord") &&
         !fs::exists(BenchDir() / "$tmp$.ord");
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const fs::path dir = BenchDir();
  if (!GenerateLargestGame((dir / "big.rep").string(), (dir / "pristine.ord").string(), 300)) {
    std::fprintf(stderr, "the report generator failed\n");
    return 1;
  }
  fs::copy_file(dir / "pristine.ord", dir / "big.ord");
  std::ofstream(dir / "empty.txt").flush();
  std::ofstream(dir / "session.txt") << SessionScriptText();
  const std::string exe = ToolPath("VELTAMIR_EXE", "../veltamir");
  const bool console =
      Compare("console phase", pairs, 6, {exe, "--script", "empty.txt", "big.rep", "big.ord"},
              {"wc", "-l", "big.rep", "big.ord"}, nullptr, EndedAtFirstKey);
  const bool session =
      Compare("whole session", pairs, 12, {exe, "--script", "session.txt", "big.rep", "my.ord"},
              {"wc", "-l", "big.rep", "pristine.ord"}, FreshOrder, OrderExtended);
  return console && session ? 0 : 1;
}
