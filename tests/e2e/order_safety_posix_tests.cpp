// The player's files on a POSIX disk: owners, permissions, FIFOs and the stop signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "order_safety_fixture.h"

namespace {

TEST(OrderSafety, EveryStateOfAPosixFolderBeforeARun) {
  const std::string made = MadeOrder();
  ExpectEachStateStopsTheRun({
      {"$tmp$.ord of another user",
       [&](Folder& f) {
         WriteDiskFile(f.Path("$tmp$.ord"), made);  // the test's own user, not the program's
       },
       "game.ord", 1, ForeignTemp("game.ord"), "", true},
      {"the order unreadable", [](Folder& f) { chmod(f.Path("game.ord").c_str(), 0); }, "game.ord",
       1, "veltamir: cannot read the order game.ord: Permission denied; nothing was written\n", ""},
      // What the send would write over is checked before the window opens, not after the
      // session.
      {"the order read-only", [](Folder& f) { chmod(f.Path("game.ord").c_str(), 0444); },
       "game.ord", 0, "",
       "Эта... Файл game.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric)},
      {"the order of another user",
       [](Folder& f) {
         unlink(f.Path("game.ord").c_str());
         WriteDiskFile(f.Path("game.ord"), ReadTestData("e2e/tiny.ord"));  // the test's user
         chmod(f.Path("game.ord").c_str(), 0644);
       },
       "game.ord", 0, "",
       "Эта... Файл game.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric),
       true},
      {"the new order a link to nothing",
       [](Folder& f) { symlink("nowhere.ord", f.Path("new.ord").c_str()); }, "new.ord", 1,
       "veltamir: new.ord is a link to nothing, not a file; nothing was written\n", ""},
      {"the report unreadable", [](Folder& f) { chmod(f.Path("r.rep").c_str(), 0); }, "game.ord", 1,
       "veltamir: cannot read the report r.rep: Permission denied\n", ""},
      {"the order a FIFO",
       [](Folder& f) {
         unlink(f.Path("game.ord").c_str());
         mkfifo(f.Path("game.ord").c_str(), 0666);
       },
       "game.ord", 1, "veltamir: game.ord is a FIFO, not a file; nothing was written\n", ""},
      {"the folder not writable, an order to extend",
       [](Folder& f) { chmod(f.Dir().c_str(), 0555); }, "game.ord", 0, "",
       "Эта... Файл $tmp$.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric)},
      {"the folder not writable, a new order", [](Folder& f) { chmod(f.Dir().c_str(), 0555); },
       "new.ord", 0, "",
       "Эта... Файл new.ord не записать (Permission denied), ничего не записано.\n" +
           std::string(kGeneric)},
  });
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
          EXPECT_TRUE(r.out.ends_with(kBye + order + "\n")) << r.out;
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

// A stop signal is taken from the process's first moments on: one that arrives while the
// libraries are still being set up, before main, ends the run as closing the window does
// (exit code 0, nothing shown), and no file is touched.
TEST(OrderSafety, AStopSignalBeforeMain) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options = asan ? asan : "";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    Folder f;
    f.Script(kSend);
    const auto before = f.Files();
    setenv("VELTAMIR_STOP_AT_LOAD", std::to_string(sig).c_str(), 1);
    setenv("LD_PRELOAD", VELTAMIR_STOP_AT_LOAD, 1);
    // The sanitizers' library would rather be loaded first.
    setenv("ASAN_OPTIONS", (asan_options + ":verify_asan_link_order=0").c_str(), 1);
    RunResult r = f.Run("game.ord");
    unsetenv("LD_PRELOAD");
    unsetenv("VELTAMIR_STOP_AT_LOAD");
    if (asan)
      setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// A hang-up or interrupt that whoever started the program ignores (nohup, a background job)
// stays ignored: the session goes on, and a SIGTERM still ends it as the quit does.
TEST(OrderSafety, AnIgnoredHangUpOrInterruptStaysIgnored) {
  for (int sig : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    Folder f;
    f.Script("key D\n" + BusyWait());
    const auto before = f.Files();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction was {};
    sigaction(sig, &ignore, &was);
    StartedProgram run(VELTAMIR_EXE, f.Args("game.ord"), f.Dir(), f.Options());
    sigaction(sig, &was, nullptr);
    ASSERT_TRUE(WaitFor(run, [&] { return DiskFileExists(f.Path("$tmp$.ord")); }));
    EXPECT_TRUE(run.Ignores(sig)) << "the program took the signal the shell ignored";
    run.Signal(sig);
    EXPECT_TRUE(run.Running()) << "the ignored signal ended the run";
    run.Signal(SIGTERM);
    RunResult r = run.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(f.Files(), before);
  }
}

// What the send needs changes during the session (the run is held while it is changed):
// an order that can no longer be read ends with one line on stderr and exit code 1, as at
// the start; a result that cannot be put in place leaves the finished order in the file the
// message names. The earlier files stay as they were.
TEST(OrderSafety, FilesChangedDuringTheSession) {
  const std::string made_new = MadeOrder("");
  const std::string earlier =
      "#This order was created with VELTAMIR(tm). Happy conquering!\r\n#end\r\n";
  struct Row {
    const char* what;
    std::string order;
    std::function<void(Folder&)> change;
    std::string err;   // stderr, up to the name of the file left (when one is)
    std::string kept;  // the start of the name of the file left with the new order
  };
  const std::vector<Row> rows = {
      {"the order made unreadable", "game.ord",
       [](Folder& f) { chmod(f.Path("game.ord").c_str(), 0); },
       "veltamir: cannot read the order game.ord: Permission denied; nothing was written\n", ""},
      {"veltam.ord made a directory", "",
       [](Folder& f) {
         unlink(f.Path("veltam.ord").c_str());
         mkdir(f.Path("veltam.ord").c_str(), 0777);
       },
       "veltamir: cannot rename veltam.ord.tmp-", "veltam.ord.tmp-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Put("veltam.ord", earlier);
    f.Script("key D\n" + BusyWait() + "key Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n");
    const std::string old = f.Get("game.ord");
    StartedProgram run(VELTAMIR_EXE, f.Args(row.order), f.Dir(), f.Options());
    ASSERT_TRUE(WaitFor(run, [&] {
      return DiskFileExists(f.Path("$tmp$.ord")) || HasFileStartingWith(f, "veltam.ord.tmp-");
    }));
    run.Pause();
    row.change(f);
    run.Resume();
    RunResult r = run.Wait(30);
    chmod(f.Path("game.ord").c_str(), 0644);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
    EXPECT_EQ(f.Get("game.ord"), old);
    EXPECT_FALSE(DiskFileExists(f.Path("$tmp$.ord")));
    std::string left;
    for (const auto& [name, what] : f.Files())
      if (name.starts_with("veltam.ord.tmp-")) left = name;
    if (row.kept.empty()) {
      EXPECT_EQ(r.err, row.err);
      EXPECT_EQ(left, "");
      EXPECT_EQ(f.Get("veltam.ord"), earlier);
    } else {
      EXPECT_TRUE(r.err.starts_with(row.err)) << r.err;
      EXPECT_TRUE(
          r.err.ends_with("; veltam.ord was not touched; the new order is in " + left + "\n"))
          << r.err;
      EXPECT_TRUE(left.starts_with(row.kept)) << left;
      EXPECT_EQ(f.Get(left), made_new);
    }
  }
}

// A picture whose name is a link to nothing would make the file the link names: where that
// is the order, the default result, "$tmp$.ord" or the script, the name is refused before the
// run starts, as a plain name is, and nothing is touched.
TEST(OrderSafety, PictureLinksThatWouldReachTheRunsFiles) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name -> what it points at
    std::string picture;                                     // --screenshot, or "" for a snap
    std::string order;
    std::string err;  // the first line of stderr
  };
  const std::vector<Row> rows = {
      {"--screenshot a link to the new order",
       {{"pic.png", "new.ord"}},
       "pic.png",
       "new.ord",
       "veltamir: --screenshot pic.png would overwrite new.ord"},
      {"snap a link to veltam.ord",
       {{"snap.png", "veltam.ord"}},
       "",
       "",
       "veltamir: script s.txt: line 2: snap snap.png would overwrite veltam.ord"},
      {"--screenshot a link to $tmp$.ord",
       {{"pic.png", "$tmp$.ord"}},
       "pic.png",
       "game.ord",
       "veltamir: --screenshot pic.png would overwrite $tmp$.ord"},
      {"--screenshot a link to a link to the new order",
       {{"pic.png", "hop"}, {"hop", "./new.ord"}},
       "pic.png",
       "new.ord",
       "veltamir: --screenshot pic.png would overwrite new.ord"},
      {"--screenshot the script",
       {},
       "s.txt",
       "game.ord",
       "veltamir: --screenshot s.txt would overwrite s.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Script(row.picture.empty() ? "snap snap.png\n" + std::string(kSend) : kSend);
    for (const auto& [name, target] : row.links)
      ASSERT_EQ(symlink(target.c_str(), f.Path(name).c_str()), 0);
    const auto before = f.Files();
    std::vector<std::string> args = f.Args(row.order);
    if (!row.picture.empty()) args.insert(args.begin(), {"--screenshot", row.picture});
    RunResult r = RunVeltamir(args, f.Dir(), 30, f.Options());
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), row.err);
    EXPECT_FALSE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// One run at a time per order: while a run is in its session, a second run on the same order,
// from the same folder or another, stops at its start with one line naming the order and
// touches nothing; the first run then ends as it would have, and leaves no lock behind.
TEST(OrderSafety, OneRunAtATimePerOrder) {
  struct Row {
    const char* what;
    std::string order;  // of the first run, in its folder
    bool other_folder;  // the second run works in another folder
  };
  for (const Row& row : std::vector<Row>{{"an order to extend, the same folder", "game.ord", false},
                                         {"an order to extend, another folder", "game.ord", true},
                                         {"a new order, the same folder", "new.ord", false},
                                         {"a new order, another folder", "new.ord", true},
                                         {"the default order, another folder", "", true}}) {
    SCOPED_TRACE(row.what);
    Folder f, g;
    f.Script("key D\n" + BusyWait());
    g.Script(kSend);
    const auto first_before = f.Files();
    StartedProgram run(VELTAMIR_EXE, f.Args(row.order), f.Dir(), f.Options());
    const std::string name = row.order.empty() ? "veltam.ord" : row.order;
    ASSERT_TRUE(WaitFor(run, [&] {
      return DiskFileExists(f.Path("$tmp$.ord")) || HasFileStartingWith(f, name + ".tmp-");
    }));
    ASSERT_TRUE(run.Running());
    const Folder& second = row.other_folder ? g : f;
    const std::string order = row.other_folder ? f.Path(name) : name;
    const auto during = f.Files();
    const auto second_before = g.Files();
    RunResult r = RunVeltamir(second.Args(order), second.Dir(), 30, second.Options());
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(r.err, "veltamir: another run is working on " + order +
                         "; run again when it has ended. Nothing was written\n");
    EXPECT_EQ(f.Files(), during);
    EXPECT_EQ(g.Files(), second_before);
    run.Signal(SIGTERM);
    RunResult first = run.Wait(30);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(f.Files(), first_before);  // no temporary file and no lock file left
  }
}

}  // namespace

// What has a temporary file's name when the run ends is erased only when it is the very file
// the run made: a file that another program put there stays, and one that cannot be erased
// (its folder made read-only during the run) is named on stderr. Either way the run ends as
// it would have, with its exit code.
TEST(OrderSafety, OnlyTheRunsOwnTemporaryFilesAreErased) {
  const std::string made = MadeOrder();
  const std::string old = ReadTestData("e2e/tiny.ord");
  const std::string other = "#order of another run\r\n";
  const std::string none = "<none>";
  using Meddle = std::function<void(Folder&, const std::string&)>;
  const Meddle replace = [&](Folder& f, const std::string& name) {
    unlink(f.Path(name).c_str());
    f.Put(name, other);
  };
  const Meddle read_only = [](Folder& f, const std::string&) { chmod(f.Dir().c_str(), 0555); };
  struct Row {
    const char* what;
    std::string order;  // the order given
    bool send;          // the script sends, or a stop signal ends the session
    Meddle meddle;      // with the temporary file, while the run is under way
    int code;
    std::string err;        // TMP stands for the new order's temporary file
    std::string order_now;  // what the order holds afterwards
    std::string temp_now;   // what the temporary file's name holds afterwards
  };
  const std::string replaced =
      " is no longer this run's temporary file (another file took its name while the program "
      "ran); it was left as it is\n";
  const std::string denied = ", this run's temporary file (Permission denied); remove it by hand\n";
  const std::vector<Row> rows = {
      {"$tmp$.ord replaced, the session stopped", "game.ord", false, replace, 0,
       "veltamir: $tmp$.ord" + replaced, old, other},
      {"$tmp$.ord replaced, the order written", "game.ord", true, replace, 1,
       "veltamir: $tmp$.ord does not read back as it was written; game.ord was not touched\n"
       "veltamir: $tmp$.ord" +
           replaced,
       old, other},
      {"the new order's file replaced, the session stopped", "new.ord", false, replace, 0,
       "veltamir: TMP" + replaced, none, other},
      {"the folder made read-only, the session stopped", "game.ord", false, read_only, 0,
       "veltamir: could not remove $tmp$.ord" + denied, old, ""},
      {"the folder made read-only, the order written", "game.ord", true, read_only, 0,
       "veltamir: could not remove $tmp$.ord" + denied, made, made},
      {"the folder made read-only, a new order", "new.ord", false, read_only, 0,
       "veltamir: could not remove TMP" + denied + "veltamir: could not remove new.ord.lock" +
           denied,
       none, ""},
  };
  // Pictures that take a while before the send, kept out of the folder made read-only.
  ScratchDir pictures;
  chmod(pictures.Dir().c_str(), 0777);
  std::string delay;
  for (int i = 0; i < 20; ++i) delay += "snap " + pictures.Path("delay.png") + "\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Script(row.send ? delay + kSend : "key D\n" + BusyWait());
    StartedProgram run(VELTAMIR_EXE, f.Args(row.order), f.Dir(), f.Options());
    std::string temp;
    ASSERT_TRUE(WaitFor(run, [&] {
      for (const auto& [name, what] : f.Files())
        if (name == "$tmp$.ord" || name.rfind(row.order + ".tmp-", 0) == 0) temp = name;
      return !temp.empty();
    }));
    run.Pause();
    row.meddle(f, temp);
    run.Resume();
    if (!row.send) {
      ASSERT_TRUE(WaitFor(run, [&] { return f.ScreenShown(); }));
      run.Signal(SIGTERM);
    }
    RunResult r = run.Wait(30);
    chmod(f.Dir().c_str(), 0777);
    EXPECT_EQ(r.exit_code, row.code) << r.out;
    std::string err = r.err;
    for (std::size_t at; temp != "$tmp$.ord" && (at = err.find(temp)) != std::string::npos;)
      err.replace(at, temp.size(), "TMP");
    EXPECT_EQ(err, row.err);
    auto now = [&](const std::string& name) {
      return DiskFileExists(f.Path(name)) ? f.Get(name) : none;
    };
    EXPECT_EQ(now(row.order), row.order_now);
    EXPECT_EQ(now(temp), row.temp_now);
  }
}
