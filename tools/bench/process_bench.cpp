// The program as a player runs it, whole process against whole process. The two commands of
// each figure run in turn, A B A B ..., and the ratio is taken pair by pair, so that a machine
// whose speed drifts still gives a fair one; the median of the pairs is printed, with the
// spread and the program's peak memory.
//
//   ninja -C build-rel veltamir veltamir_genreport process_bench && build-rel/tools/process_bench
//   [PAIRS [FIGURE...]]
//
// FIGURE names figures to run, by the start of their name ("send" for both sends, "large
// order"); all of them when none is named.
// The figures, each with its target:
// - console phase: `veltamir --script EMPTY big.rep big.ord` (the reading phases, the
//   script-mode screen, exit code 3 at the first key read) against `wc -l` of the same files,
//   at most 4 x; its peak at most the report's size + 8 MB;
// - whole session: five groups chosen, nine turns sent, the order extended (a fresh copy
//   each time, made outside the timing), against `wc -l`, at most 8 x;
// - reach: the console phase on a report of 32000 planets with 10000 own planets against the
//   same with 300 own planets, at most 1.5 x;
// - long order: the console phase with an order of 150000 lines against the one of 1500
//   lines on the same report, at most 2.5 x;
// - send greedy, send best: 5 groups of 4000 drones sent over 9 turns against the console
//   phase of the same files, at most 2 x;
// - large order: the whole session extending an order of about 63 MB, once; its peak at most
//   2 x the order + the report + 16 MB.
// The program is found beside the tools folder or named by VELTAMIR_EXE; the reports are made
// by veltamir_genreport in a temporary folder that is removed at the end (big.rep: 6000
// planets, 40000 groups, about 6 MB). What the commands print goes into a file there.
// PAIRS is 21 by default.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Megabytes(const std::string& file) {
  return static_cast<double>(fs::file_size(BenchDir() / file)) / (1024.0 * 1024.0);
}

struct Figure {
  const char* what;
  const char* against;  // what B is, for the line printed
  double target;
  std::vector<std::string> a, b;
  void (*before_a)() = nullptr;  // prepares each run of A outside its timing
  bool (*check_a)(const Run&);   // whether A did its work
  bool (*check_b)(const Run&);
};

std::vector<std::string> chosen;  // the figures named on the command line

bool Chosen(const std::string& what) {
  if (chosen.empty()) return true;
  for (const std::string& c : chosen)
    if (what.rfind(c, 0) == 0) return true;
  return false;
}

// Runs A and B in turn PAIRS times after one pair that is not counted, and prints the median
// ratio; false when a run failed. A figure not chosen is passed over.
bool Compare(const Figure& f, int pairs, double* peak_out = nullptr) {
  if (!Chosen(f.what)) return true;
  std::vector<double> ratios, a_ms, b_ms;
  double peak = 0.0;
  for (int i = 0; i <= pairs; ++i) {
    if (f.before_a) f.before_a();
    const Run ra = Start(f.a);
    const Run rb = Start(f.b);
    if (!f.check_a(ra) || !f.check_b(rb)) {
      std::fprintf(stderr, "%s: a run failed (exit codes %d and %d)\n", f.what, ra.code, rb.code);
      return false;
    }
    if (i == 0) continue;
    ratios.push_back(ra.seconds / rb.seconds);
    a_ms.push_back(ra.seconds * 1000.0);
    b_ms.push_back(rb.seconds * 1000.0);
    peak = std::max(peak, ra.peak_mb);
  }
  std::printf(
      "%-14s %6.2f x %s (target at most %.1f; pairs %zu, from %.2f to %.2f)  "
      "%.2f ms against %.2f ms  peak %.1f MB\n",
      f.what, Median(ratios), f.against, f.target, ratios.size(),
      *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), Median(a_ms), Median(b_ms), peak);
  if (peak_out) *peak_out = peak;
  return true;
}

void FreshOrder() {
  fs::copy_file(BenchDir() / "pristine.ord", BenchDir() / "my.ord",
                fs::copy_options::overwrite_existing);
}

void FreshSendOrder() {
  fs::copy_file(BenchDir() / "send.ord", BenchDir() / "my.ord",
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

bool SendOrderExtended(const Run& r) {
  return r.code == 0 &&
         fs::file_size(BenchDir() / "my.ord") > fs::file_size(BenchDir() / "send.ord") + 200000 &&
         !fs::exists(BenchDir() / "$tmp$.ord");
}

bool Generate(const std::string& options) {
  const std::string command =
      "cd '" + BenchDir().string() + "' && '" + GeneratorPath() + "' " + options + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// The order of 1500 lines with about 63 MB of comment lines before its end line.
bool MakeLargeOrder() {
  std::ifstream in(BenchDir() / "pristine.ord", std::ios::binary);
  std::ofstream out(BenchDir() / "large.ord", std::ios::binary);
  std::string line, note(60, 'x');
  while (std::getline(in, line)) {
    if (line.rfind("#end", 0) == 0)
      for (int i = 0; i < 940000; ++i) out << "; " << i << ' ' << note << '\n';
    out << line << '\n';
  }
  return static_cast<bool>(out);
}

void FreshLargeOrder() {
  fs::copy_file(BenchDir() / "large.ord", BenchDir() / "my-large.ord",
                fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  for (int i = 2; i < argc; ++i) chosen.emplace_back(argv[i]);
  const fs::path dir = BenchDir();
  const std::string reach = "--size 1000 --planets 32000 --groups 2000 --flights 200";
  const bool made =
      GenerateLargestGame((dir / "big.rep").string(), (dir / "pristine.ord").string(), 300) &&
      // The same game with a long order (its report is big.rep again).
      GenerateLargestGame((dir / "long.rep").string(), (dir / "long.ord").string(), 300, 150000) &&
      Generate(reach + " --own 300 --out reach300.rep --order reach300.ord") &&
      Generate(reach + " --own 10000 --out reach10000.rep --order reach10000.ord") &&
      Generate(
          "--seed 3 --size 1000 --planets 32000 --own 300 --drive 12 --groups 14"
          " --flights 0 --ships 4000 --uninhabited 1000 --foreign 1000"
          " --out send.rep --order send.ord") &&
      MakeLargeOrder();
  if (!made) {
    std::fprintf(stderr, "the report generator failed\n");
    return 1;
  }
  fs::copy_file(dir / "pristine.ord", dir / "big.ord");
  std::ofstream(dir / "empty.txt").flush();
  std::ofstream(dir / "session.txt") << SessionScriptText();
  const std::string exe = ToolPath("VELTAMIR_EXE", "../veltamir");
  const std::vector<std::string> script = {exe, "--script"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> v = script;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  const std::vector<std::string> console = with({"empty.txt", "big.rep", "big.ord"});
  const std::vector<std::string> send_console = with({"empty.txt", "send.rep", "send.ord"});
  const std::vector<std::string> wc = {"wc", "-l", "big.rep", "pristine.ord"};
  auto ok = [](const Run& r) { return r.code == 0; };  // wc
  bool all = true;
  double peak = 0.0;
  all &= Compare({"console phase", "wc -l", 4, console, wc, nullptr, EndedAtFirstKey, ok}, pairs,
                 &peak);
  if (Chosen("console phase"))
    std::printf("%-14s %6.1f MB peak, the report %.1f MB (target at most the report + 8 MB)\n",
                "console peak", peak, Megabytes("big.rep"));
  all &= Compare({"whole session", "wc -l", 8, with({"session.txt", "big.rep", "my.ord"}), wc,
                  FreshOrder, OrderExtended, ok},
                 pairs);
  all &= Compare({"reach", "300 own", 1.5, with({"empty.txt", "reach10000.rep", "reach10000.ord"}),
                  with({"empty.txt", "reach300.rep", "reach300.ord"}), nullptr, EndedAtFirstKey,
                  EndedAtFirstKey},
                 pairs);
  all &= Compare({"long order", "1500 lines", 2.5, with({"empty.txt", "long.rep", "long.ord"}),
                  console, nullptr, EndedAtFirstKey, EndedAtFirstKey},
                 pairs);
  all &= Compare({"send greedy", "console", 2, with({"session.txt", "send.rep", "my.ord"}),
                  send_console, FreshSendOrder, SendOrderExtended, EndedAtFirstKey},
                 pairs);
  all &= Compare({"send best",
                  "console",
                  2,
                  {exe, "--plan", "best", "--script", "session.txt", "send.rep", "my.ord"},
                  send_console,
                  FreshSendOrder,
                  SendOrderExtended,
                  EndedAtFirstKey},
                 pairs);
  if (!Chosen("large order")) return all ? 0 : 1;
  FreshLargeOrder();
  const Run large = Start(with({"session.txt", "big.rep", "my-large.ord"}));
  const double order_mb = Megabytes("large.ord");
  std::printf(
      "%-14s %6.1f MB peak, the order %.1f MB, the report %.1f MB (target at most %.1f MB)%s\n",
      "large order", large.peak_mb, order_mb, Megabytes("big.rep"),
      2 * order_mb + Megabytes("big.rep") + 16, large.code == 0 ? "" : "  the run failed");
  return all && large.code == 0 ? 0 : 1;
}
