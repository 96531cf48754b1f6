// The player's files on a real disk, whatever state the folder is in before a run, and
// whatever ends a run: every file is either as it was, byte for byte, or the order holds
// the complete new order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "order_safety_fixture.h"

namespace {

// The state of the folder before the run decides, on every system.
TEST(OrderSafety, EveryStateOfTheFolderBeforeARun) {
  const std::string made = MadeOrder();
  namespace fs = std::filesystem;
  ExpectEachStateStopsTheRun({
      {"$tmp$.ord left by a failed rewrite, with the complete new order",
       [&](Folder& f) { f.Put("$tmp$.ord", made); }, "game.ord", 1, ForeignTemp("game.ord"), ""},
      {"$tmp$.ord left by a failed rewrite, for a run with a new order",
       [&](Folder& f) { f.Put("$tmp$.ord", made); }, "new.ord", 1, ForeignTemp("new.ord"), ""},
      {"$tmp$.ord not writable",
       [&](Folder& f) {
         f.Put("$tmp$.ord", made);
         fs::permissions(f.Path("$tmp$.ord"),
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "game.ord", 1, ForeignTemp("game.ord"), ""},
      {"an empty $tmp$.ord, left by a run that was killed",
       [&](Folder& f) { f.Put("$tmp$.ord", ""); }, "game.ord", 1,
       "veltamir: $tmp$.ord is already there, empty: a run that was stopped outright left it, "
       "or another run is working in this folder; remove it when none is, then run again. "
       "Nothing was written\n",
       ""},
      {"the order a directory",
       [](Folder& f) {
         fs::remove(f.Path("game.ord"));
         fs::create_directory(f.Path("game.ord"));
       },
       "game.ord", 1, "veltamir: game.ord is a directory, not a file; nothing was written\n", ""},
      {"the default order a directory",
       [](Folder& f) { fs::create_directory(f.Path("veltam.ord")); }, "", 1,
       "veltamir: veltam.ord is a directory, not a file; nothing was written\n", ""},
  });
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
  a.Pause();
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

  a.Resume();
  RunResult first = a.Wait(30);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_TRUE(first.out.ends_with(std::string(kBye) + "game.ord\n")) << first.out;
  EXPECT_EQ(f.Get("game.ord"), a_made);
  EXPECT_FALSE(DiskFileExists(f.Path("$tmp$.ord")));

  RunResult b = f.Run("b.ord");
  EXPECT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(f.Get("b.ord"), b_made);
  EXPECT_EQ(f.Get("game.ord"), a_made);
}

}  // namespace
