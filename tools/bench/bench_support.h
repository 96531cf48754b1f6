#pragma once
// What the benchmarks share: the largest generated game, the plain read they are measured
// against, a console that keeps nothing, and the process's peak memory.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/console.h"

class NullConsole : public Console {
 public:
  void Write(const std::string& cp866) override { bytes += cp866.size(); }
  void Flush() override {}
  std::size_t bytes = 0;
};

// A program of the build: the one named by the environment variable ENV, else RELATIVE to
// the benchmark's own folder.
std::string ToolPath(const char* env, const std::string& relative);
// veltamir_genreport, found beside the benchmark or named by VELTAMIR_GENREPORT.
std::string GeneratorPath();

// The whole session the benchmarks time, as script lines: five groups (the first candidate,
// then the next one four times), send up to 9 turns with the speed sort and its default
// tolerance, every question about a planet already targeted answered N, Esc on the result
// screen.
std::string SessionScriptText();

// A temporary folder for this run, removed when the program ends.
const std::filesystem::path& BenchDir();

// Writes a report the size of the largest real games (6000 planets, 300 own, 60 races of
// which 10 at war, 40000 groups of which 2000 in flight, 30000 rows of other races' groups,
// about 6 MB) and an existing order of ORDER_LINES lines with SENDS S commands, with
// veltamir_genreport (found beside the benchmark, or named by VELTAMIR_GENREPORT).
bool GenerateLargestGame(const std::string& report, const std::string& order, int sends,
                         int order_lines = 1500);

// One plain read of both files, line by line with std::getline from std::ifstream; an
// empty ORDER reads the report alone.
std::size_t PlainRead(const std::string& report, const std::string& order);
// The best of TRIES plain reads, in seconds.
double PlainReadSeconds(const std::string& report, const std::string& order, int tries = 5);

double Seconds(std::chrono::steady_clock::duration d);
double PeakMegabytes();

// A whole process of a figure: its time, its peak memory and its exit code (-1 when it did not
// exit normally).
struct Run {
  double seconds = 0.0;
  double peak_mb = 0.0;
  int code = -1;
};

// Starts ARGS in the bench folder with its output into a file there, and waits for it.
Run Start(const std::vector<std::string>& args);
