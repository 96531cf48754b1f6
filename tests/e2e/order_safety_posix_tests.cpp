// The player's files on a POSIX disk: owners, permissions, FIFOs and the stop signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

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

}  // namespace
