#pragma once
// The player's files on a real disk for the order-safety tests: a folder with a report, an
// order and a script, its whole state, and the runs of the program in it. When the tests run
// as root, the program runs as "nobody", so that permissions mean what they mean to a
// player.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"
#include "support/users.h"

inline constexpr int kNobody = 65534;
inline constexpr char kSend[] = "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n";
inline constexpr char kBye[] = "До новых встреч, ордер в филе ";
inline constexpr char kGeneric[] =
    "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!..\n";

inline std::string ForeignTemp(const std::string& order) {
  return "veltamir: $tmp$.ord is already there: an earlier run left it (it may hold the only "
         "complete copy of an order it wrote) or another run is working in this folder; "
         "compare it with " +
         order +
         ", keep the one you want and remove $tmp$.ord, then run again. Nothing was "
         "written\n";
}

// Everything in a folder: name -> kind, permissions, owner and contents.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> all;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const fs::file_status st = e.symlink_status(ec);
    if (ec) continue;
    const std::string name = Utf8Name(e.path().filename());
    const std::string path = dir + "/" + name;
    std::string what = std::to_string(static_cast<int>(st.type())) + " " +
                       std::to_string(static_cast<unsigned>(st.permissions())) + " " +
                       OwnerOf(path) + " ";
    // A file the test itself cannot read as root is read all the same.
    if (fs::is_regular_file(st)) what += ReadDiskFile(path);
    all[name] = what;
  }
  return all;
}

// A folder with the report, an order and a script, open to the user the program runs as.
class Folder {
 public:
  Folder() {
    Open(work_.Dir());
    Open(shots_.Dir());
    Put("r.rep", ReadTestData("e2e/tiny.rep"));
    Put("game.ord", ReadTestData("e2e/tiny.ord"));
  }
  ~Folder() { Open(work_.Dir()); }

  static bool Root() { return RunningAsRoot(); }
  std::string Path(const std::string& name) const { return work_.Path(name); }
  // A file of the user the program runs as.
  void Put(const std::string& name, const std::string& bytes) const {
    work_.Put(name, bytes);
    if (Root() && !GiveTo(Path(name), kNobody)) ADD_FAILURE() << name;
  }
  std::string Get(const std::string& name) const { return work_.Get(name); }
  // The script, with a snap first that shows whether the screen was ever opened.
  void Script(const std::string& text) const {
    shot_ = shots_.Path("shown.png");
    Put("s.txt", "snap " + shot_ + "\n" + text);
  }
  bool ScreenShown() const { return DiskFileExists(shot_); }
  std::vector<std::string> Args(const std::string& order) const {
    std::vector<std::string> args = {"--script", "s.txt", "r.rep"};
    if (!order.empty()) args.push_back(order);
    return args;
  }
  RunOptions Options() const { return {false, Root() ? kNobody : -1, {}}; }
  RunResult Run(const std::string& order) const {
    return RunVeltamir(Args(order), work_.Dir(), 30, Options());
  }
  std::map<std::string, std::string> Files() const { return Snapshot(work_.Dir()); }
  const std::string& Dir() const { return work_.Dir(); }

 private:
  static void Open(const std::string& dir) {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::all,
                                 std::filesystem::perm_options::replace, ec);
  }
  ScratchDir work_, shots_;
  mutable std::string shot_;
};

// What the send writes into ORDER ("" for the default name) on a folder in order.
inline std::string MadeOrder(const std::string& order = "game.ord") {
  Folder f;
  f.Script(kSend);
  RunResult r = f.Run(order);
  const std::string name = order.empty() ? "veltam.ord" : order;
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.out.ends_with(kBye + name + "\n")) << r.out;
  EXPECT_EQ(f.Files().size(), order.empty() ? 4u : 3u);  // the report, the orders, the script
  const std::string made = f.Get(name);
  EXPECT_NE(made, ReadTestData("e2e/tiny.ord"));
  return made;
}

// One state of the folder before a run, made by SETUP, and what the run must do in it.
struct FolderState {
  const char* what;
  std::function<void(Folder&)> setup;
  std::string order;  // the order given on the command line
  int code;
  std::string err;   // all of stderr
  std::string tail;  // the end of the console output
  bool needs_root = false;
};

// Each state stops the run before the screen opens, says what and what to do, and leaves
// every file byte for byte as it was.
inline void ExpectEachStateStopsTheRun(const std::vector<FolderState>& states) {
  for (const FolderState& row : states) {
    SCOPED_TRACE(row.what);
    if (row.needs_root && !Folder::Root()) {
      std::printf("skipped without root: %s\n", row.what);
      continue;
    }
    Folder f;
    f.Script(kSend);
    row.setup(f);
    const auto before = f.Files();
    RunResult r = f.Run(row.order);
    EXPECT_EQ(r.exit_code, row.code) << r.out << r.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_TRUE(r.out.ends_with(row.tail)) << r.out;
    EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
    EXPECT_FALSE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// Waits, ten seconds at most, until WHAT holds or the program ended.
inline bool WaitFor(StartedProgram& run, const std::function<bool()>& what) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (what()) return true;
    if (!run.Running()) return what();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

inline bool HasFileStartingWith(const Folder& f, const std::string& prefix) {
  for (const auto& [name, what] : f.Files())
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// Clicks on the map keep a wait busy for a while; the script ends there, so that only a
// stop signal can end the run with exit code 0.
inline std::string BusyWait() {
  std::string clicks;
  for (int i = 0; i < 1500; ++i) clicks += "click 100 100\n";
  return clicks;
}
