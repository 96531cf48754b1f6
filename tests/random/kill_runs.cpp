// Kill -9, SIGTERM and a lost display at random moments while a whole run sends drones, into
// an order that is extended and into a new order over an earlier result, with every file
// operation and every written line slowed down so that the moments fall all over the writing.
// Afterwards the order must be the old one or the complete new one, or "$tmp$.ord" must hold
// the complete new one; whenever a "$tmp$.ord" is left, the next run must refuse to start and
// touch nothing. A SIGTERM is taken like a closed window, and so is a lost display (the
// display's connection breaking under a poll of the window, where the display library would
// end the process): the run ends with exit code 0 and leaves no temporary file at all.
// And two runs on one order from two folders, the second started at a random moment of the
// first, one of them sometimes ended by SIGTERM: each run is refused at its start or ends as
// it would alone, so that the order holds exactly the sections of the runs that wrote it.
//
//   kill_runs --exe PROGRAM [--runs N] [--seed S] [--work DIR]
//
// Each run is a child process running the program's own RunProgram on the real disk, with
// the signal handlers that main installs; the next run after a kill is the built PROGRAM.
// The runs go one after another (the two of a pair together): a child forked from a process
// with threads could find a lock of the C library taken for ever.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "platform/encoding/cp866.h"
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
  FileStatus ProbeWrite(const std::string& name, bool replace) override {
    Wait();
    return disk_.ProbeWrite(name, replace);
  }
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

// Keeps only whether the run said that it wrote the order.
class ByeConsole : public Console {
 public:
  bool bye = false;
  void Write(const std::string& text) override {
    bye |= text.find(Cp866("ордер в филе")) != std::string::npos;
  }
  void Flush() override {}
};

// The window's services over a script, whose display is lost at the first poll after a
// moment: as the display library's I/O error handler does, the run is ended from inside the
// poll, without unwinding.
class LosingDisplay : public Keyboard, public Pointer, public Display {
 public:
  LosingDisplay(ScriptBackend& script, std::optional<Clock::time_point> lost)
      : script_(script), lost_(lost) {}
  Program* run = nullptr;

  bool KeyPressed() override { return Poll(), script_.KeyPressed(); }
  std::uint8_t ReadKey() override { return Poll(), script_.ReadKey(); }
  bool ShiftHeld() override { return Poll(), script_.ShiftHeld(); }
  void Reset() override { Poll(), script_.Reset(); }
  void Show() override { Poll(), script_.Show(); }
  void Hide() override { Poll(), script_.Hide(); }
  int X() override { return Poll(), script_.X(); }
  int Y() override { return Poll(), script_.Y(); }
  bool AnyButton() override { return Poll(), script_.AnyButton(); }
  void Open() override { Poll(), script_.Open(); }
  void Close() override { Poll(), script_.Close(); }
  void CheckClosed() override { Poll(), script_.CheckClosed(); }
  void SetTitle(const std::string& cp866) override { Poll(), script_.SetTitle(cp866); }

 private:
  void Poll() {
    if (run && lost_ && Clock::now() >= *lost_) EndAfterLostDisplay(*run);
  }
  ScriptBackend& script_;
  std::optional<Clock::time_point> lost_;
};

// How a run is stopped: by a signal, or by its display lost.
enum class Stop { kNone, kKill, kTerm, kLostDisplay };

const char* NameOf(Stop how) {
  switch (how) {
    case Stop::kKill:
      return "kill -9";
    case Stop::kTerm:
      return "SIGTERM";
    case Stop::kLostDisplay:
      return "lost display";
    default:
      return "no stop";
  }
}

// The exit codes of a child of a pair, besides the program's own: the run ended without
// writing the order, or was refused at its start because the other run held the order.
constexpr int kEndedUnwritten = 40;
constexpr int kRefused = 41;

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

// Starts the program in DIR as a child process, on ORDER_ARG ("" for the default name), its
// stderr into ERR_FILE; LOST, when given, is the moment its display is lost. With PAIRED the
// child's exit code also tells whether it wrote the order or was refused (kEndedUnwritten,
// kRefused). Returns the child's process id once it is under way (its signal handlers in
// place), or -1.
pid_t StartChild(const fs::path& dir, const std::string& order_arg,
                 const std::vector<ScriptEvent>& script, const fs::path& err_file,
                 std::optional<std::chrono::microseconds> lost, bool paired) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!std::freopen(err_file.c_str(), "w", stderr)) _exit(127);
    CatchStopSignals();
    if (write(ready[1], "r", 1) != 1) _exit(127);
    close(ready[1]);
    SlowFiles files;
    ByeConsole console;
    Graphics gfx;
    ScriptBackend input(gfx, script);
    std::optional<Clock::time_point> when;
    if (lost) when = Clock::now() + *lost;
    LosingDisplay display(input, when);
    Services io{files, console, gfx, display, display, display};
    Program p(io);
    display.run = &p;
    std::string error;
    const int code = RunProgram(p, "r.rep", order_arg, &error);
    if (!error.empty()) std::fprintf(stderr, "veltamir: %s\n", error.c_str());
    std::fflush(stderr);
    if (!paired) _exit(code);
    if (code == 0) _exit(console.bye ? 0 : kEndedUnwritten);
    _exit(code == 1 && error.rfind("another run is working on ", 0) == 0 ? kRefused : code);
  }
  close(ready[1]);
  char c;
  if (pid < 0 || read(ready[0], &c, 1) != 1) {
    close(ready[0]);
    return -1;
  }
  close(ready[0]);
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Runs the program in DIR as a child process; once it is under way, waits DELAY and stops it
// HOW. Returns the wait status.
int RunChild(const fs::path& dir, const Mode& mode, const std::vector<ScriptEvent>& script,
             const fs::path& err_file, std::chrono::microseconds delay, Stop how) {
  const pid_t pid =
      StartChild(dir, mode.order_arg, script, err_file,
                 how == Stop::kLostDisplay ? std::optional(delay) : std::nullopt, false);
  if (pid < 0) return -1;
  if (how == Stop::kKill || how == Stop::kTerm) {
    std::this_thread::sleep_for(delay);
    kill(pid, how == Stop::kKill ? SIGKILL : SIGTERM);
  }
  return WaitChild(pid);
}

struct Tally {
  std::map<std::string, long> outcomes;
  long failures = 0;
  void Count(const std::string& what) { ++outcomes[what]; }
};

// One stopped run and its check; an empty string when all is well.
std::string OneRun(const Options& o, const Mode& mode, const std::vector<ScriptEvent>& script,
                   Stop how, std::mt19937& rng, const fs::path& dir, Tally& tally) {
  Prepare(dir, mode);
  const auto before = Files(dir);
  std::uniform_real_distribution<double> moment(0.0, mode.seconds * 1.1);
  const auto delay = std::chrono::microseconds(static_cast<long>(moment(rng) * 1e6));
  const fs::path err_file = fs::path(o.work) / "stderr.txt";
  const int status = RunChild(dir, mode, script, err_file, delay, how);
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
  tally.Count(std::string(mode.name) + ", " + NameOf(how) + ": " + state);

  if (how != Stop::kKill || !killed) {
    // A handled end: exit 0, and nothing but the order changed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "a handled end gave wait status " + std::to_string(status);
    after.erase(mode.order);
    auto expect = before;
    expect.erase(mode.order);
    if (after != expect) return "files besides the order changed or were left: " + state;
    // A lost display says so, and whether the order was written, unless the run was over
    // before it.
    const std::string err = ReadDiskFile(err_file.string());
    const std::string lost = "veltamir: the connection to the display was lost; ";
    if (how == Stop::kLostDisplay && !err.empty() &&
        err != lost + (order == mode.old ? "nothing was written\n" : "the order is in place\n"))
      return "the lost display was reported as: " + err;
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

// Two runs on the extended order of MODE, the first in DIR/a, the second in DIR/b reaching it
// from there, started at a random moment of the first; with TERM, one of the two gets SIGTERM
// at another random moment. TWICE is the order after two runs one after the other. Each run
// must be refused at its start or end as alone, and the order hold the sections of the runs
// that wrote it; nothing else is left in either folder.
std::string PairRun(const Options& o, const Mode& mode, const std::string& twice,
                    const std::vector<ScriptEvent>& script, bool term, std::mt19937& rng,
                    const fs::path& dir, Tally& tally) {
  const fs::path a = dir / "a", b = dir / "b";
  fs::remove_all(dir);
  Prepare(a, mode);
  Prepare(b, mode);
  fs::remove(b / mode.order);
  const auto before_a = Files(a), before_b = Files(b);
  std::uniform_real_distribution<double> moment(0.0, mode.seconds * 1.1);
  const auto start_b = std::chrono::microseconds(static_cast<long>(moment(rng) * 1e6));
  const auto stop = std::chrono::microseconds(static_cast<long>(moment(rng) * 1e6));
  const bool stop_b = rng() % 2 == 1;
  const fs::path err_a = fs::path(o.work) / "stderr-a.txt",
                 err_b = fs::path(o.work) / "stderr-b.txt";
  const auto t0 = Clock::now();
  const pid_t first = StartChild(a, mode.order_arg, script, err_a, std::nullopt, true);
  if (first < 0) return "the first run did not start";
  std::this_thread::sleep_until(t0 + start_b);
  const pid_t second = StartChild(b, (a / mode.order).string(), script, err_b, std::nullopt, true);
  if (second < 0) {
    WaitChild(first);
    return "the second run did not start";
  }
  if (term) {
    std::this_thread::sleep_until(t0 + stop);
    kill(stop_b ? second : first, SIGTERM);
  }
  const int status[2] = {WaitChild(first), WaitChild(second)};
  int wrote = 0;
  std::string how;
  for (int i = 0; i < 2; ++i) {
    if (!WIFEXITED(status[i]))
      return "a run of the pair gave wait status " + std::to_string(status[i]);
    const int code = WEXITSTATUS(status[i]);
    if (code != 0 && code != kEndedUnwritten && code != kRefused)
      return std::string("a run of the pair ended with ") + std::to_string(code) + ": " +
             ReadDiskFile((i ? err_b : err_a).string());
    wrote += code == 0;
    how += std::string(i ? ", second " : "first ") + (code == 0          ? "wrote"
                                                      : code == kRefused ? "refused"
                                                                         : "wrote nothing");
  }
  auto after_a = Files(a);
  const std::string order = after_a[mode.order];
  after_a.erase(mode.order);
  auto expect_a = before_a;
  expect_a.erase(mode.order);
  if (after_a != expect_a || Files(b) != before_b)
    return "files besides the order changed or were left (" + how + ")";
  const std::string want[3] = {mode.old, mode.complete, twice};
  if (order != want[wrote])
    return "the order does not hold the sections of the runs that wrote it (" + how + ")";
  tally.Count(std::string("two folders on one order") + (term ? ", SIGTERM: " : ": ") + how);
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
  const fs::path err_file = fs::path(o.work) / "stderr.txt";
  for (Mode& m : modes) {
    const fs::path dir = fs::path(o.work) / "reference";
    Prepare(dir, m);
    const auto start = Clock::now();
    const int status = RunChild(dir, m, script, err_file, {}, Stop::kNone);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.complete = ReadDiskFile((dir / m.order).string());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || m.complete == m.old) {
      std::fprintf(stderr, "kill_runs: the run without a signal failed (%s)\n", m.name);
      return 1;
    }
  }
  // The extended order after a second run on it.
  std::string twice;
  {
    const fs::path dir = fs::path(o.work) / "reference";
    Mode again = modes[0];
    again.old = modes[0].complete;
    Prepare(dir, again);
    const int status = RunChild(dir, again, script, err_file, {}, Stop::kNone);
    twice = ReadDiskFile((dir / again.order).string());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "kill_runs: the second run on the order failed\n");
      return 1;
    }
  }

  // Each mode with each stop, then the pair without and with a SIGTERM.
  struct Kind {
    int mode;  // -1 for the pair
    Stop how;
  };
  const std::vector<Kind> kinds = {
      {0, Stop::kKill},        {1, Stop::kKill},        {0, Stop::kTerm},  {1, Stop::kTerm},
      {0, Stop::kLostDisplay}, {1, Stop::kLostDisplay}, {-1, Stop::kNone}, {-1, Stop::kTerm}};
  Tally tally;
  const fs::path dir = fs::path(o.work) / "run";
  for (long i = 0; i < o.runs; ++i) {
    std::mt19937 rng(o.seed * 1000003u + static_cast<unsigned>(i));
    const Kind& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    const std::string what = kind.mode < 0 ? PairRun(o, modes[0], twice, script,
                                                     kind.how == Stop::kTerm, rng, dir, tally)
                                           : OneRun(o, modes[static_cast<std::size_t>(kind.mode)],
                                                    script, kind.how, rng, dir, tally);
    if (what.empty()) continue;
    ++tally.failures;
    const fs::path keep = dir.string() + "-FAILED-" + std::to_string(i);
    fs::remove_all(keep);
    fs::rename(dir, keep);
    std::fprintf(stderr, "run %ld (seed %u, %s, %s): %s (kept in %s)\n", i, o.seed,
                 kind.mode < 0 ? "two folders" : modes[static_cast<std::size_t>(kind.mode)].name,
                 NameOf(kind.how), what.c_str(), keep.c_str());
  }
  // Each kind of run must have been stopped before the order was touched and also after it
  // was in place, or the moments did not cover the send; each pair must have been seen both
  // refused and one after the other.
  for (const Mode& m : modes) {
    for (Stop how : {Stop::kKill, Stop::kTerm, Stop::kLostDisplay}) {
      long old_seen = 0, new_seen = 0;
      for (const auto& [what, n] : tally.outcomes) {
        if (what.rfind(std::string(m.name) + ", " + NameOf(how) + ": ", 0) != 0) continue;
        if (what.find(": old order") != std::string::npos) old_seen += n;
        if (what.find(": new order") != std::string::npos) new_seen += n;
      }
      if (o.runs >= 200 && (old_seen == 0 || new_seen == 0)) {
        std::fprintf(stderr, "kill_runs: %s, %s: never ended with the %s order\n", m.name,
                     NameOf(how), old_seen == 0 ? "old" : "new");
        ++tally.failures;
      }
    }
  }
  long refused = 0, both = 0;
  for (const auto& [what, n] : tally.outcomes) {
    if (what.rfind("two folders on one order: ", 0) != 0) continue;
    if (what.find("refused") != std::string::npos) refused += n;
    if (what.find("first wrote, second wrote") != std::string::npos) both += n;
  }
  if (o.runs >= 200 && (refused == 0 || both == 0)) {
    std::fprintf(stderr, "kill_runs: two folders: never %s\n",
                 refused == 0 ? "refused" : "one after the other");
    ++tally.failures;
  }
  std::printf("kill runs: %ld, failures: %ld (seed %u)\n", o.runs, tally.failures, o.seed);
  for (const auto& [what, n] : tally.outcomes) std::printf("  %5ld  %s\n", n, what.c_str());
  if (tally.failures == 0) fs::remove_all(o.work);
  return tally.failures == 0 ? 0 : 1;
}
