/*
 * Makes the benchmarks' input, runs programs and takes time and memory figures. The first call of
 * BenchDir creates a folder and registers its removal at exit; Start keeps a program's output
 * there and runs the program in it. ToolPath finds the programs, GeneratorPath uses it for the
 * generator, and GenerateLargestGame runs that through the shell. Times come from the steady clock
 * through Seconds, and peaks from the kernel's resource usage.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void RemoveBenchDir() {
  // With the error code, a failed removal is ignored instead of throwing during exit.
  std::error_code ec;
  fs::remove_all(BenchDir(), ec);
}

}  // namespace

std::string ToolPath(const char* env, const std::string& relative) {
  if (const char* named = std::getenv(env)) return named;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // From /b/tools/bench, "../veltamir" becomes /b/tools/../veltamir, then /b/veltamir.
  return (self.parent_path() / relative).lexically_normal().string();
}

std::string GeneratorPath() {
  return ToolPath("VELTAMIR_GENREPORT", "veltamir_genreport");
}

std::string SessionScriptText() {
  std::string text = "key D\n";
  for (int i = 0; i < 4; ++i) text += "key C\nkey D\n";
  text += "key p\nkey Backspace\nkey 9\nkey Enter\nkey Enter\nkey Enter\n";
  for (int i = 0; i < 20000; ++i) text += "key n\n";
  return text + "key Esc\n";
}

const fs::path& BenchDir() {
  static fs::path dir;
  if (dir.empty()) {
    // The process id keeps runs at the same time apart, and a program that replaces itself with
    // exec finds its folder again.
    dir = fs::temp_directory_path() / ("veltamir-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Registered after the static path is built, so the handler runs before that path is
    // destroyed.
    std::atexit(RemoveBenchDir);
  }
  return dir;
}

bool GenerateLargestGame(const std::string& report, const std::string& order, int sends,
                         int order_lines) {
  const std::string command = "'" + GeneratorPath() + "' --out '" + report + "' --order '" + order +
                              "' --size 1000 --planets 6000 --own 300 --races 60 --wars 10"
                              " --groups 40000 --flights 2000 --foreign-groups 30000"
                              " --order-lines " +
                              std::to_string(order_lines) + " --sends " + std::to_string(sends);
  return std::system(command.c_str()) == 0;
}

std::size_t PlainRead(const std::string& report, const std::string& order) {
  // Each line adds one for its newline, even a last line without one: "ab\ncd" counts 6.
  std::size_t bytes = 0;
  for (const std::string* name : {&report, &order}) {
    if (name->empty()) continue;
    std::ifstream in(*name);
    std::string line;
    while (std::getline(in, line)) bytes += line.size() + 1;
  }
  return bytes;
}

double PlainReadSeconds(const std::string& report, const std::string& order, int tries) {
  // Higher than any real time, so the first try replaces it; with no tries it is returned as it
  // is.
  double best = 1e9;
  for (int i = 0; i < tries; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainRead(report, order));
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
  }
  return best;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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
    // _exit skips the exit handlers, so a failed child does not delete the bench folder its parent
    // still uses.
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
  // wait4 reports the usage of this child alone, not of all children so far.
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = Seconds(std::chrono::steady_clock::now() - start);
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
