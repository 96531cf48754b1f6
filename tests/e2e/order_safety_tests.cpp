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
      {"a new order named like the temporary file", [](Folder&) {}, "$tmp$.ord", 1,
       "veltamir: $tmp$.ord is the name of the program's temporary file $tmp$.ord, not one for "
       "an order: give the order another name. Nothing was written\n",
       ""},
  });
}

// The order is read as far as its first Ctrl-Z. Commands behind it would be neither counted
// nor seen by the check: the run stops before the screen, names the line, writes nothing.
TEST(OrderSafety, ACtrlZThatHidesCommandsStopsTheRun) {
  const std::string head = "#order Tiny Velt turn 7\r\n";
  auto order = [](const std::string& bytes) {
    return [bytes](Folder& f) { f.Put("game.ord", bytes); };
  };
  const std::string check = "Типа эта... Щас проверим ваш ордер...\n";
  auto hidden = [](int line) {
    return "veltamir: game.ord: a Ctrl-Z at line " + std::to_string(line) +
           " hides the commands after it; nothing written\n";
  };
  ExpectEachStateStopsTheRun({
      {"a note ending in Ctrl-Z before the commands",
       order(head + "; note \x1a\r\ns 1 #5 2\r\nS MAX #6\r\ng 3 Guard 1\r\n#end\r\n"), "game.ord",
       1, hidden(2), check},
      {"a command right after the Ctrl-Z, no end line", order(head + "s 1 #5 2\r\n\x1aS MAX #6"),
       "game.ord", 1, hidden(3), check},
      {"LF line ends, comments before the command",
       order(head + "s 1 #5 2\n\n\x1a\n# kept\n;\nS MAX #6\n#end\n"), "game.ord", 1, hidden(4),
       check},
  });
}

// Every byte of the player's order is in the extended order: the new section goes before
// its end line (a line starting with "#END") or before its Ctrl-Z, and whatever followed
// comes after the section as it was.
TEST(OrderSafety, EveryByteOfTheOrderIsKept) {
  const std::string head = "#order Tiny Velt turn 7\r\n";
  const std::string commands = "s 1 #5 2\r\nS MAX #6\r\ng 3 Guard 1\r\n";
  ASSERT_EQ(ReadTestData("e2e/tiny.ord"), head + commands + "#end\r\n");
  const std::string made = MadeOrder();
  ASSERT_TRUE(made.starts_with(head + commands) && made.ends_with("#end\r\n"));
  // The new section, from its empty line to its last send command.
  const std::string section =
      made.substr(head.size() + commands.size(),
                  made.size() - head.size() - commands.size() - std::string("#end\r\n").size());
  struct Case {
    const char* what;
    std::string order;
    std::string want;
  } cases[] = {
      {"a comment that starts with #END: it and the commands after it stay",
       head + "#END-OF-PART-1\r\n" + commands + "#end\r\n",
       head + section + "#END-OF-PART-1\r\n" + commands + "#end\r\n"},
      {"lines after the end line stay", head + commands + "#END\r\nS 2 #9\r\n; later\r\n",
       head + commands + section + "#END\r\nS 2 #9\r\n; later\r\n"},
      {"a Ctrl-Z with only comments and the end line after it",
       head + commands + "; note\x1a; kept\r\n\r\n#end\r\n",
       head + commands + "; note\r\n" + section + "#end\r\n\x1a; kept\r\n\r\n#end\r\n"},
      {"a Ctrl-Z after the end line, commands behind it",
       head + commands + "#end\r\n\x1aS 2 #9\r\n\x1a",
       head + commands + section + "#end\r\n\x1aS 2 #9\r\n\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    f.Put("game.ord", c.order);
    f.Script(kSend);
    RunResult r = f.Run("game.ord");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(f.Get("game.ord"), c.want);
    EXPECT_EQ(f.Files().size(), 3u);  // the report, the order, the script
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
