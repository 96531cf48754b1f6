// Kill -9 and SIGTERM at random moments while a whole run sends drones, into an order that
// is extended and into a new order over an earlier result, with every file operation and
// every written line slowed down so that the moments fall all over the writing. Afterwards
// the order must be the old one or the complete new one, or "$tmp$.ord" must hold the
// complete new one; whenever a "$tmp$.ord" is left, the next run must refuse to start and
// touch nothing. A SIGTERM is taken like a closed window: the run ends with exit code 0 and
// leaves no temporary file at all.
//
//   kill_runs --exe PROGRAM [--runs N] [--seed S] [--work DIR]
//
// Each run is a child process running the program's own RunProgram on the real disk, with
// the signal handlers that main installs; the next run after a kill is the built PROGRAM.
// The runs go one after another: a child forked from a process with threads could find a
// lock of the C library taken for ever.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "platform/files/disk_files.h"
#include "platform/os/stop_signal.h"
#include "platform/raster/graphics.h"
#include "platform/script/script_backend.h"
#include "support/campaign.h"
#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Every operation of the real file service, and every line written, takes a while longer.
constexpr auto kOperationDelay = std::chrono::microseconds(1500);
constexpr auto kLineDelay = std::chrono::microseconds(60);

class SlowWriter : public TextWriter {
 public:
  explicit SlowWriter(std::unique_ptr<TextWriter> file) : file_(std::move(file)) {}
  void Write(std::string_view line, std::string_view end) override {
    std::this_thread::sleep_for(kLineDelay);
    file_->Write(line, end);
  }
  void Close() override {
    std::this_thread::sleep_for(kOperationDelay);
    file_->Close();
  }

 private:
  std::unique_ptr<TextWriter> file_;
};

class SlowFiles : public FileService {
 public:
  FileStatus ReadFile(const std::string& name, std::string& bytes) override {
    Wait();
    return disk_.ReadFile(name, bytes);
  }
  FileStatus ReadStream(const std::string& name, std::string& bytes) override {
    Wait();
    return disk_.ReadStream(name, bytes);
  }
  FileStatus Probe(const std::string& name) override {
    Wait();
    return disk_.Probe(name);
  }
  NewFile CreateFile(const std::string& name) override { return Slow(disk_.CreateFile(name)); }
  NewFile RewriteFile(const std::string& name) override { return Slow(disk_.RewriteFile(name)); }
  NewFile CreateNewFile(const std::string& name) override {
    return Slow(disk_.CreateNewFile(name));
  }
  NewFile CreateTempFile(const std::string& name) override {
    return Slow(disk_.CreateTempFile(name));
  }
  FileStatus ReplaceFile(const std::string& from, const std::string& to) override {
    Wait();
    return disk_.ReplaceFile(from, to);
  }
  FileStatus MoveNewFile(const std::string& from, const std::string& to) override {
    Wait();
    return disk_.MoveNewFile(from, to);
  }
  FileStatus HoldLock(const std::string& name, bool make) override {
    Wait();
    return disk_.HoldLock(name, make);
  }
  std::vector<LeftFile> ReleaseLocks() override { return disk_.ReleaseLocks(); }
  FileStatus EraseFile(const std::string& name) override {
    Wait();
    return disk_.EraseFile(name);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    return disk_.SameFile(a, b);
  }
  bool SamePlace(const std::string& a, const std::string& b) override {
    return disk_.SamePlace(a, b);
  }

 private:
  static void Wait() { std::this_thread::sleep_for(kOperationDelay); }
  NewFile Slow(NewFile f) {
    Wait();
    if (f.writer) f.writer = std::make_unique<SlowWriter>(std::move(f.writer));
    return f;
  }
  DiskFiles disk_;
};

class NullConsole : public Console {
 public:
  void Write(const std::string&) override {}
  void Flush() override {}
};

using Options = CampaignOptions;

// The two sends: an order that is extended, and a new order under the default name, where
// the result of an earlier run is.
struct Mode {
  const char* name;
  std::string order_arg;  // "" for the default name
  std::string order;      // the file that gets the result
  std::string old;        // its contents before the run
  std::string complete;   // its contents after a run that was not stopped
  double seconds = 0;     // how long such a run takes
};

std::string PaddedOrder() {
  std::string order = "#order Sendy Dronistspw turn 3\r\n";
  for (int i = 0; i < 150; ++i)
    order += "; a note of the player's, line " + std::to_string(i) + std::string(40, '.') + "\r\n";
  return order + "#end\r\n";
}

// The script of every run; false, with the reason on stderr, when it does not parse.
bool SendScript(std::vector<ScriptEvent>& events) {
  std::string error;
  if (ParseScript(ReadTestData("dispatch/send_offered_group.script"), events, error)) return true;
  std::fprintf(stderr, "kill_runs: dispatch/send_offered_group.script: %s\n", error.c_str());
  return false;
}

void Prepare(const fs::path& dir, const Mode& mode) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteDiskFile((dir / "r.rep").string(), ReadTestData("dispatch/send.rep"));
  WriteDiskFile((dir / "s.txt").string(), ReadTestData("dispatch/send_offered_group.script"));
  WriteDiskFile((dir / mode.order).string(), mode.old);
}

std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir))
    all[e.path().filename().string()] = ReadDiskFile(e.path().string());
  return all;
}

// Runs the program in DIR as a child process; once it is under way (its signal handlers in
// place), waits DELAY and sends SIG (0: none). Returns the wait status.
int RunChild(const fs::path& dir, const Mode& mode, const std::vector<ScriptEvent>& script,
             std::chrono::microseconds delay, int sig) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    CatchStopSignals();
    if (write(ready[1], "r", 1) != 1) _exit(127);
    close(ready[1]);
    SlowFiles files;
    NullConsole console;
    Graphics gfx;
    ScriptBackend input(gfx, script);
    Services io{files, console, gfx, input, input, input};
    Program p(io);
    _exit(RunProgram(p, "r.rep", mode.order_arg));
  }
  close(ready[1]);
  char c;
  if (pid < 0 || read(ready[0], &c, 1) != 1) {
    close(ready[0]);
    return -1;
  }
  close(ready[0]);
  if (sig != 0) {
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

struct Tally {
  std::map<std::string, long> outcomes;
  long failures = 0;
  void Count(const std::string& what) { ++outcomes[what]; }
};

// One killed run and its check; an empty string when all is well.
std::string OneRun(const Options& o, const Mode& mode, const std::vector<ScriptEvent>& script,
                   int sig, std::mt19937& rng, const fs::path& dir, Tally& tally) {
  Prepare(dir, mode);
  const auto before = Files(dir);
  std::uniform_real_distribution<double> moment(0.0, mode.seconds * 1.1);
  const auto delay = std::chrono::microseconds(static_cast<long>(moment(rng) * 1e6));
  const int status = RunChild(dir, mode, script, delay, sig);
  const bool killed = WIFSIGNALED(status);
  auto after = Files(dir);
  const std::string order = after.count(mode.order) ? after[mode.order] : "<missing>";
  const bool has_temp = after.count("$tmp$.ord") > 0;
  std::string state = order == mode.old ? "old order" : order == mode.complete ? "new order" : "";
  if (state.empty()) {
    if (!has_temp || after["$tmp$.ord"] != mode.complete)
      return "the order is neither old nor new, and $tmp$.ord holds no complete copy";
    state = "order cut, complete copy in $tmp$.ord";
  } else if (has_temp) {
    state += after["$tmp$.ord"] == mode.complete ? ", $tmp$.ord complete" : ", $tmp$.ord cut";
  }
  long strays = 0;
  for (const auto& [name, bytes] : after)
    if (!before.count(name) && name != "$tmp$.ord") ++strays;
  if (strays) state += ", a temporary file beside the order";
  tally.Count(std::string(mode.name) + (sig == SIGKILL ? ", kill -9: " : ", SIGTERM: ") + state);

  if (sig == SIGTERM || !killed) {
    // A handled end: exit 0, and nothing but the order changed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "a handled end gave wait status " + std::to_string(status);
    after.erase(mode.order);
    auto expect = before;
    expect.erase(mode.order);
    if (after != expect) return "files besides the order changed or were left: " + state;
    return "";
  }
  if (has_temp) {
    // The next run refuses until the player decides, and touches nothing.
    const auto left = Files(dir);
    std::vector<std::string> args = {"--script", "s.txt", "r.rep"};
    if (!mode.order_arg.empty()) args.push_back(mode.order_arg);
    RunResult next = RunExecutable(o.exe, args, dir.string(), 60);
    if (next.exit_code != 1 || next.err.rfind("veltamir: $tmp$.ord is already there", 0) != 0)
      return "the next run did not refuse: exit " + std::to_string(next.exit_code) + ", " +
             next.err;
    if (Files(dir) != left) return "the refused run changed the folder";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.runs = 300;
  if (!ParseCampaignOptions(argc, argv, "kill-runs",
                            "kill_runs --exe P [--runs N] [--seed S] [--work D]", o))
    return 2;
  if (o.exe.empty()) {
    std::fprintf(stderr, "kill_runs: --exe is needed\n");
    return 2;
  }
  std::vector<ScriptEvent> script;
  if (!SendScript(script)) return 1;

  std::vector<Mode> modes = {
      {"an order extended", "game.ord", "game.ord", PaddedOrder(), "", 0},
      {"a new order over an earlier one", "", "veltam.ord",
       "#This order was created with VELTAMIR(tm). Happy conquering!\r\n#end\r\n", "", 0},
  };
  // A run that is not stopped: the complete result and how long it takes.
  for (Mode& m : modes) {
    const fs::path dir = fs::path(o.work) / "reference";
    Prepare(dir, m);
    const auto start = Clock::now();
    const int status = RunChild(dir, m, script, {}, 0);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.complete = ReadDiskFile((dir / m.order).string());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || m.complete == m.old) {
      std::fprintf(stderr, "kill_runs: the run without a signal failed (%s)\n", m.name);
      return 1;
    }
  }

  Tally tally;
  const fs::path dir = fs::path(o.work) / "run";
  for (long i = 0; i < o.runs; ++i) {
    std::mt19937 rng(o.seed * 1000003u + static_cast<unsigned>(i));
    const Mode& mode = modes[i % 2];
    const int sig = (i / 2) % 2 ? SIGTERM : SIGKILL;
    const std::string what = OneRun(o, mode, script, sig, rng, dir, tally);
    if (what.empty()) continue;
    ++tally.failures;
    const fs::path keep = dir.string() + "-FAILED-" + std::to_string(i);
    fs::remove_all(keep);
    fs::rename(dir, keep);
    std::fprintf(stderr, "run %ld (seed %u, %s, %s): %s (kept in %s)\n", i, o.seed, mode.name,
                 sig == SIGKILL ? "kill -9" : "SIGTERM", what.c_str(), keep.c_str());
  }
  // Each kind of run must have been stopped before the order was touched and also after it
  // was in place, or the moments did not cover the send.
  for (const Mode& m : modes) {
    for (const char* how : {"kill -9", "SIGTERM"}) {
      long old_seen = 0, new_seen = 0;
      for (const auto& [what, n] : tally.outcomes) {
        if (what.rfind(std::string(m.name) + ", " + how + ": ", 0) != 0) continue;
        if (what.find(": old order") != std::string::npos) old_seen += n;
        if (what.find(": new order") != std::string::npos) new_seen += n;
      }
      if (o.runs >= 200 && (old_seen == 0 || new_seen == 0)) {
        std::fprintf(stderr, "kill_runs: %s, %s: never ended with the %s order\n", m.name, how,
                     old_seen == 0 ? "old" : "new");
        ++tally.failures;
      }
    }
  }
  std::printf("kill runs: %ld, failures: %ld (seed %u)\n", o.runs, tally.failures, o.seed);
  for (const auto& [what, n] : tally.outcomes) std::printf("  %5ld  %s\n", n, what.c_str());
  if (tally.failures == 0) fs::remove_all(o.work);
  return tally.failures == 0 ? 0 : 1;
}
