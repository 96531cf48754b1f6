// The player's files on a real disk, whatever state the folder is in before a run, and
// whatever ends a run: every file is either as it was, byte for byte, or the order holds
// the complete new order. When the tests run as root, the program runs as "nobody", so that
// permissions mean what they mean to a player.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/disk.h"
#include "support/rig.h"
#include "support/run_program.h"

namespace {

constexpr int kNobody = 65534;
const char kSend[] = "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n";
const char kBye[] = "До новых встреч, ордер в филе ";
const char kGeneric[] = "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!..\n";

std::string ForeignTemp(const std::string& order) {
  return "veltamir: $tmp$.ord is already there: an earlier run left it (it may hold the only "
         "complete copy of an order it wrote) or another run is working in this folder; "
         "compare it with " +
         order +
         ", keep the one you want and remove $tmp$.ord, then run again. Nothing was "
         "written\n";
}

// Everything in a folder: name -> kind, mode, owner and contents.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> all;
  DIR* d = opendir(dir.c_str());
  if (!d) return all;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    const std::string path = dir + "/" + name;
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " ";
    if (S_ISREG(st.st_mode)) {
      // A file the test itself cannot read as root is read all the same.
      what += ReadDiskFile(path);
    }
    all[name] = what;
  }
  closedir(d);
  return all;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A folder with the report, an order and a script, open to the user the program runs as.
class Folder {
 public:
  Folder() {
    chmod(work_.Dir().c_str(), 0777);
    chmod(shots_.Dir().c_str(), 0777);
    Put("r.rep", ReadTestData("e2e/tiny.rep"));
    Put("game.ord", ReadTestData("e2e/tiny.ord"));
  }
  ~Folder() { chmod(work_.Dir().c_str(), 0777); }

  static bool Root() { return geteuid() == 0; }
  std::string Path(const std::string& name) const { return work_.Path(name); }
  // A file of the user the program runs as.
  void Put(const std::string& name, const std::string& bytes) const {
    work_.Put(name, bytes);
    if (Root() && chown(Path(name).c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << name;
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
  RunOptions Options() const { return {false, Root() ? kNobody : -1}; }
  RunResult Run(const std::string& order) const {
    return RunVeltamir(Args(order), work_.Dir(), 30, Options());
  }
  std::map<std::string, std::string> Files() const { return Snapshot(work_.Dir()); }
  const std::string& Dir() const { return work_.Dir(); }

 private:
  ScratchDir work_, shots_;
  mutable std::string shot_;
};

// What the send writes into ORDER ("" for the default name) on a folder in order.
std::string MadeOrder(const std::string& order = "game.ord") {
  Folder f;
  f.Script(kSend);
  RunResult r = f.Run(order);
  const std::string name = order.empty() ? "veltam.ord" : order;
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(EndsWith(r.out, kBye + name + "\n")) << r.out;
  EXPECT_EQ(f.Files().size(), order.empty() ? 4u : 3u);  // the report, the orders, the script
  const std::string made = f.Get(name);
  EXPECT_NE(made, ReadTestData("e2e/tiny.ord"));
  return made;
}

// The state of the folder before the run decides: each of these stops the run before the
// screen opens, says what and what to do, and leaves every file byte for byte as it was.
TEST(OrderSafety, EveryStateOfTheFolderBeforeARun) {
  const std::string made = MadeOrder();
  struct Row {
    const char* what;
    std::function<void(Folder&)> setup;
    std::string order;  // the order given on the command line
    int code;
    std::string err;   // all of stderr
    std::string tail;  // the end of the console output
    bool needs_root = false;
  } rows[] = {
      {"$tmp$.ord left by a failed rewrite, with the complete new order",
       [&](Folder& f) { f.Put("$tmp$.ord", made); }, "game.ord", 1, ForeignTemp("game.ord"), ""},
      {"$tmp$.ord left by a failed rewrite, for a run with a new order",
       [&](Folder& f) { f.Put("$tmp$.ord", made); }, "new.ord", 1, ForeignTemp("new.ord"), ""},
      {"$tmp$.ord not writable",
       [&](Folder& f) {
         f.Put("$tmp$.ord", made);
         chmod(f.Path("$tmp$.ord").c_str(), 0444);
       },
       "game.ord", 1, ForeignTemp("game.ord"), ""},
      {"$tmp$.ord of another user",
       [&](Folder& f) {
         WriteDiskFile(f.Path("$tmp$.ord"), made);  // the test's own user, not the program's
       },
       "game.ord", 1, ForeignTemp("game.ord"), "", true},
      {"an empty $tmp$.ord, left by a run that was killed",
       [&](Folder& f) { f.Put("$tmp$.ord", ""); }, "game.ord", 1,
       "veltamir: $tmp$.ord is already there, empty: a run that was stopped outright left it, "
       "or another run is working in this folder; remove it when none is, then run again. "
       "Nothing was written\n",
       ""},
      {"the order unreadable", [](Folder& f) { chmod(f.Path("game.ord").c_str(), 0); }, "game.ord",
       1, "veltamir: cannot read the order game.ord: Permission denied; nothing was written\n", ""},
      {"the order a directory",
       [](Folder& f) {
         unlink(f.Path("game.ord").c_str());
         mkdir(f.Path("game.ord").c_str(), 0755);
       },
       "game.ord", 1, "veltamir: game.ord is a directory, not a file; nothing was written\n", ""},
      {"the order a FIFO",
       [](Folder& f) {
         unlink(f.Path("game.ord").c_str());
         mkfifo(f.Path("game.ord").c_str(), 0666);
       },
       "game.ord", 1, "veltamir: game.ord is a FIFO, not a file; nothing was written\n", ""},
      {"the default order a directory",
       [](Folder& f) { mkdir(f.Path("veltam.ord").c_str(), 0755); }, "", 1,
       "veltamir: veltam.ord is a directory, not a file; nothing was written\n", ""},
      {"the folder not writable, an order to extend",
       [](Folder& f) { chmod(f.Dir().c_str(), 0555); }, "game.ord", 0, "",
       "Эта... Файл $tmp$.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric)},
      {"the folder not writable, a new order", [](Folder& f) { chmod(f.Dir().c_str(), 0555); },
       "new.ord", 0, "",
       "Эта... Файл new.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric)},
  };
  for (const Row& row : rows) {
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
    EXPECT_TRUE(EndsWith(r.out, row.tail)) << r.out;
    EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
    EXPECT_FALSE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// Waits, ten seconds at most, until WHAT holds or the program ended.
bool WaitFor(StartedProgram& run, const std::function<bool()>& what) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (what()) return true;
    if (!run.Running()) return what();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

bool HasFileStartingWith(const Folder& f, const std::string& prefix) {
  for (const auto& [name, what] : f.Files())
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// Clicks on the map keep a wait busy for a while; the script ends there, so that only a
// stop signal can end the run with exit code 0.
std::string BusyWait() {
  std::string clicks;
  for (int i = 0; i < 1500; ++i) clicks += "click 100 100\n";
  return clicks;
}

// A stop signal is taken like the closing of the window: during the session the run ends
// as the quit does and the earlier file (an order to extend, or an earlier result under a
// new order's name) stays byte for byte, with no temporary file left; on the result screen
// the order already holds the result, and the run ends as Esc does.
TEST(OrderSafety, StopSignalsDuringTheSessionAndOnTheResultScreen) {
  const std::string made = MadeOrder();
  const std::string made_new = MadeOrder("");
  const std::string earlier =
      "#This order was created with VELTAMIR(tm). Happy conquering!\r\n"
      "#To come in one turn...\r\n#end\r\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (bool existing : {true, false}) {
      for (bool result_screen : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "signal " << sig << (existing ? ", game.ord" : ", veltam.ord")
                     << (result_screen ? ", result screen" : ", session"));
        Folder f;
        if (!existing) f.Put("veltam.ord", earlier);
        f.Script(result_screen
                     ? std::string("key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\n") + BusyWait()
                     : "key D\n" + BusyWait());
        const std::string order = existing ? "game.ord" : "veltam.ord";
        const std::string old = f.Get(order);
        const auto before = f.Files();
        StartedProgram run(VELTAMIR_EXE, f.Args(existing ? order : ""), f.Dir(), f.Options());
        const std::string want = existing ? made : made_new;
        std::function<bool()> ready = [&] {
          return existing ? DiskFileExists(f.Path("$tmp$.ord"))
                          : HasFileStartingWith(f, "veltam.ord.tmp-");
        };
        // The result screen is up once the order holds the result.
        if (result_screen) ready = [&] { return f.Get(order) == want; };
        ASSERT_TRUE(WaitFor(run, ready));
        ASSERT_TRUE(run.Running()) << "the run ended before the signal";
        run.Signal(sig);
        RunResult r = run.Wait(30);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto after = f.Files();
        EXPECT_EQ(after.size(), before.size());  // no temporary file left
        if (result_screen) {
          EXPECT_TRUE(EndsWith(r.out, kBye + order + "\n")) << r.out;
          EXPECT_EQ(f.Get(order), want);
          EXPECT_FALSE(DiskFileExists(f.Path("$tmp$.ord")));
        } else {
          EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
          EXPECT_EQ(after, before);
        }
      }
    }
  }
}

// A run that ends before the send is complete (here the script ends at the choice of the
// sort order, after the output was opened) leaves the folder as it was: an order to extend,
// an earlier result under the default name, or no file at all under a new name.
TEST(OrderSafety, AScriptEndingInTheSendLeavesTheEarlierFile) {
  for (const char* order : {"", "new.ord", "game.ord"}) {
    SCOPED_TRACE(order);
    Folder f;
    if (!*order) f.Put("veltam.ord", "#This order was created earlier\r\n#end\r\n");
    f.Script("key D\nkey U\nkey Backspace\ntext 3\nkey Enter\nkey D\nkey Esc\nkey p\nkey Enter\n");
    const auto before = f.Files();
    RunResult r = f.Run(order);
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_EQ(r.err, "veltamir: script ended while the program waits for input\n");
    EXPECT_TRUE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// Two runs in one folder, the second started while the first waits on its result screen:
// the second is refused and touches nothing; the first ends with its own order; and once it
// has ended the second run writes its own order, with nothing of the first one's in it.
TEST(OrderSafety, TwoRunsInOneFolder) {
  const std::string a_old = ReadTestData("e2e/tiny.ord");
  const std::string b_old = "; the second race's notes\r\n" + a_old;
  std::string a_made, b_made;
  {
    Folder solo;
    solo.Put("b.ord", b_old);
    solo.Script(kSend);
    ASSERT_EQ(solo.Run("game.ord").exit_code, 0);
    ASSERT_EQ(solo.Run("b.ord").exit_code, 0);
    a_made = solo.Get("game.ord");
    b_made = solo.Get("b.ord");
  }
  Folder f;
  f.Put("b.ord", b_old);
  // The first run's result screen is kept busy; it ends with Esc.
  f.Put("a.txt",
        std::string("key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\n") + BusyWait() + "key Esc\n");
  f.Script(kSend);
  StartedProgram a(VELTAMIR_EXE, {"--script", "a.txt", "r.rep", "game.ord"}, f.Dir(), f.Options());
  ASSERT_TRUE(WaitFor(a, [&] { return f.Get("game.ord") == a_made; }));
  a.Signal(SIGSTOP);
  ASSERT_TRUE(a.Running()) << "the first run ended too soon";
  const auto during = f.Files();
  EXPECT_TRUE(during.count("$tmp$.ord"));  // still the first run's

  // Another race's order, or a new order of the default name.
  for (const char* order : {"b.ord", ""}) {
    RunResult b = f.Run(order);
    EXPECT_EQ(b.exit_code, 1) << b.out;
    EXPECT_EQ(b.err, ForeignTemp(*order ? order : "veltam.ord"));
    EXPECT_EQ(f.Files(), during);
  }

  a.Signal(SIGCONT);
  RunResult first = a.Wait(30);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(EndsWith(first.out, std::string(kBye) + "game.ord\n")) << first.out;
  EXPECT_EQ(f.Get("game.ord"), a_made);
  EXPECT_FALSE(DiskFileExists(f.Path("$tmp$.ord")));

  RunResult b = f.Run("b.ord");
  EXPECT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(f.Get("b.ord"), b_made);
  EXPECT_EQ(f.Get("game.ord"), a_made);
}

}  // namespace
