// The player's files on a POSIX disk: owners, permissions, FIFOs and the stop signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
