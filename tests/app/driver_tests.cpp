#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "support/rig.h"

namespace {

// Expected at the start of the console output in every test that compares it.
const char kBanner[] =
    "VELTAMIR(tm)\n"
    "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty\n";

TEST(RunProgram, WithoutAReportNameOnlyTheBannerAndTheHint) {
  Rig r;
  EXPECT_EQ(RunProgram(r.p, "", ""), 0);
  EXPECT_EQ(r.Out(), std::string(kBanner) + "Типа эта... Надо в командной строке репу указать!\n");
}

TEST(RunProgram, AReportThatCannotBeOpenedIsNamed) {
  // A name that does not exist, one the file service refuses to read, and one with Cyrillic
  // letters and a space, which must be echoed unchanged. The exit code is 0 all the same.
  for (const char* name : {"missing.rep", "dir", "Отчёт 1.rep"}) {
    Rig r;
    r.files.unreadable.insert("dir");
    EXPECT_EQ(RunProgram(r.p, name, "x.ord"), 0);
    EXPECT_EQ(r.Out(), std::string(kBanner) + "Типа эта... Репка эта, типа " + name +
                           ", не нашлась аднака.\n");
  }
}

TEST(RunProgram, NotAReportEndsWith201AndTouchesNoFile) {
  Rig r;
  const char kBytes[] = "\x01\x02\xff\x00 binary\r\nno header here\n";
  // The length is given because the bytes contain a zero, where a plain C string would end; the 1
  // taken off is the literal's own terminator.
  r.files.files["r.rep"] = std::string(kBytes, sizeof kBytes - 1);
  EXPECT_EQ(RunProgram(r.p, "r.rep", ""), 0);
  EXPECT_EQ(r.Out(), std::string(kBanner) +
                         "Щас проверим типа, што эта за репа такая... Никакая эта не репа...\n"
                         "Если это реп, то конвертните его плиз в кодировку ALT.\n");
  // The one file is the report itself. The default order name is set, yet no such file is created.
  EXPECT_EQ(r.files.files.size(), 1u);
  EXPECT_EQ(r.p.order.OrderName, "veltam.ord");
  EXPECT_EQ(r.p.files.ReportFile, nullptr);
}

}  // namespace

namespace {

const char kPassed[] =
    "Щас проверим типа, што эта за репа такая... ну и репа... ай да репа!..\n"
    "* G+ Tiny turn 7, Вельтари\n"
    "Определяем параметры галактики и карты...\n"
    "Таперича выявляем врагов в списке рас...\n"
    "Заносим в реестр планетки всякия...\n"
    "Типа выясняем, не летят ли куда группы разныя...\n"
    "\n";

// The rig gets no script, so the first wait for input finds it at its end.
TEST(RunProgram, AScriptThatEndsWhileWaitingIsExitCode3AndClosesTheScreen) {
  Rig r;
  r.files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
  std::string error;
  EXPECT_EQ(RunProgram(r.p, "r.rep", "", &error), 3);
  EXPECT_EQ(error, "script ended while the program waits for input");
  EXPECT_EQ(r.Out(), std::string(kBanner) + kPassed);
  EXPECT_FALSE(r.input.Opened());
  EXPECT_FALSE(r.files.Exists("veltam.ord"));
}

// The window's title is known before the window opens; a file that is no report names none.
class TitledScreen : public ScriptBackend {
 public:
  using ScriptBackend::ScriptBackend;
  std::vector<std::string> titles;
  bool titled_before_open = false;
  void SetTitle(const std::string& cp866) override { titles.push_back(cp866); }
  void Open() override {
    titled_before_open = !titles.empty();
    ScriptBackend::Open();
  }
};

TEST(RunProgram, TheTitleNamesTheGameTurnAndRaceBeforeTheScreenOpens) {
  for (bool report : {true, false}) {
    SCOPED_TRACE(report ? "a report" : "no report");
    Rig r;
    TitledScreen screen(r.gfx, {});
    Services io{r.files, r.console, r.gfx, screen, screen, screen};
    Program q(io);
    r.files.files["r.rep"] = report ? ReadTestData("e2e/tiny.rep") : "no header here\n";
    RunProgram(q, "r.rep", "");
    EXPECT_EQ(screen.titles, report ? std::vector<std::string>{Cp866("Tiny, ход 7, Вельтари")}
                                    : std::vector<std::string>{});
    EXPECT_EQ(screen.titled_before_open, report);
  }
}

TEST(RunProgram, AWriteErrorIsExitCode1AndLeavesThePlayersOrderWhole) {
  const std::string order = ReadTestData("e2e/tiny.ord");
  const char kSend[] = "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n";
  // Plays the same session with write number FAIL_AT failing, or with none failing for 0, and
  // hands back the rig so that its files can be inspected.
  auto run = [&](long fail_at, std::string& error) {
    auto r = std::make_unique<Rig>();
    r->files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
    r->files.files["my.ord"] = order;
    r->files.fail_write_at = fail_at;
    r->Script(kSend);
    EXPECT_EQ(RunProgram(r->p, "r.rep", "my.ord", &error), fail_at ? 1 : 0) << fail_at;
    EXPECT_FALSE(r->input.Opened());
    return r;
  };
  std::string error;
  auto good = run(0, error);
  const std::string new_order = good->files.files["my.ord"];
  // Without a changed order the comparisons below would prove nothing.
  ASSERT_NE(new_order, order);
  ASSERT_FALSE(good->files.Exists("$tmp$.ord"));
  // The temporary order and then its copy take one write a line each.
  const long lines = good->files.writes / 2;

  // Failing while the temporary order is written: the player's order is as it was.
  // The cut "$tmp$.ord" is no copy of anything and goes.
  auto early = run(1, error);
  EXPECT_EQ(error, "write error on $tmp$.ord: No space left on device; my.ord was not touched");
  EXPECT_EQ(early->files.files["my.ord"], order);
  EXPECT_FALSE(early->files.Exists("$tmp$.ord"));

  // Failing while it is copied over the order: the complete new order stays in $tmp$.ord.
  error.clear();
  // Writes 1 to LINES make the temporary order and the next LINES make the copy, so LINES + 2 is
  // the second write of the copy. With 10 lines that is write 12 of 20: my.ord has already lost
  // its old text.
  auto late = run(lines + 2, error);
  EXPECT_NE(error.find("write error on my.ord: No space left on device; my.ord is now "
                       "incomplete: the complete new order is kept in $tmp$.ord"),
            std::string::npos)
      << error;
  EXPECT_NE(late->files.files["my.ord"], new_order);
  ASSERT_TRUE(late->files.Exists("$tmp$.ord"));
  EXPECT_EQ(late->files.files["$tmp$.ord"], new_order);
}

// This run's temporary file that cannot be erased when the run ends (its folder was made
// read-only meanwhile) is named on stderr, after the line of the ending, whatever the ending.
TEST(RunProgram, ATemporaryFileThatCannotBeErasedIsNamed) {
  const char kNotErased[] =
      "could not remove $tmp$.ord, this run's temporary file (Permission denied); remove it by "
      "hand";
  struct Case {
    const char* what;
    std::string script;
    int code;
    std::string error;
  } cases[] = {
      {"the order written", "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n", 0,
       kNotErased},
      {"the menu's quit", "key Esc\nkey y\n", 0, kNotErased},
      {"a script that ends", "key D\n", 3,
       std::string("script ended while the program waits for input\nveltamir: ") + kNotErased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
    r.files.files["my.ord"] = ReadTestData("e2e/tiny.ord");
    r.files.unerasable.insert("$tmp$.ord");
    r.Script(c.script);
    std::string error;
    EXPECT_EQ(RunProgram(r.p, "r.rep", "my.ord", &error), c.code) << error;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(r.files.Exists("$tmp$.ord"));
  }
}

// A file service whose "$tmp$.ord" is changed by someone else between the writing and
// the reading back: the same size, other bytes (another run writing the same name).
class TamperedTemp : public MemoryFiles {
 public:
  // Changes the stored file itself and then reads it the normal way. If the header text were not
  // found, replace would throw std::out_of_range, so the change cannot be missed silently.
  FileStatus ReadFile(const std::string& name, std::string& bytes) override {
    if (name == "$tmp$.ord" && files.count(name)) {
      std::string& temp = files[name];
      temp.replace(temp.find("#order Tiny"), 11, "#order Dema");
    }
    return MemoryFiles::ReadFile(name, bytes);
  }
};

// A disk that gives the player's order back altered once it was written anew: one byte
// changed, or the last line missing.
class AlteringDisk : public MemoryFiles {
 public:
  std::function<void(std::string&)> alter;
  NewFile RewriteFile(const std::string& name) override {
    rewritten = true;
    return MemoryFiles::RewriteFile(name);
  }
  FileStatus ReadFile(const std::string& name, std::string& bytes) override {
    const FileStatus status = MemoryFiles::ReadFile(name, bytes);
    if (rewritten && name == "my.ord") alter(bytes);
    return status;
  }

 private:
  bool rewritten = false;
};

// Sends the tiny game's drones on FILES as the disk (r.rep and my.ord are put there) and
// leaves the result screen with Esc; the exit code, with the error and the console's text.
int SendTiny(MemoryFiles& files, std::string& error, std::string& console_text) {
  CaptureConsole console;
  Graphics gfx;
  ScriptBackend input{gfx, {}};
  Services io{files, console, gfx, input, input, input};
  Program p{io};
  files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
  files.files["my.ord"] = ReadTestData("e2e/tiny.ord");
  std::vector<ScriptEvent> events;
  EXPECT_TRUE(ParseScript("key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n", events, error));
  input.Add(events);
  const int code = RunProgram(p, "r.rep", "my.ord", &error);
  console_text = Utf8FromCp866(console.text);
  return code;
}

// The player's order that does not read back as it was written is no success: the run stops
// with exit code 1 and keeps the complete new order in "$tmp$.ord".
TEST(RunProgram, ARewrittenOrderThatReadsBackAlteredKeepsTheTemporaryOrder) {
  const std::string order = ReadTestData("e2e/tiny.ord");
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> alterations = {
      {"one byte changed", [](std::string& b) { b[b.size() / 2] ^= 1; }},
      {"the last line missing", [](std::string& b) { b.resize(b.rfind("#end")); }},
  };
  for (const auto& [what, alter] : alterations) {
    SCOPED_TRACE(what);
    AlteringDisk files;
    files.alter = alter;
    std::string error, out;
    EXPECT_EQ(SendTiny(files, error, out), 1);
    EXPECT_EQ(
        error,
        "my.ord does not read back as it was written; my.ord is now incomplete: the "
        "complete new order is kept in $tmp$.ord; copy it over my.ord, then remove $tmp$.ord");
    ASSERT_TRUE(files.Exists("$tmp$.ord"));
    EXPECT_NE(files.files["$tmp$.ord"], order);
    EXPECT_EQ(files.files["$tmp$.ord"], files.files["my.ord"]);  // as written, before the disk
    EXPECT_EQ(out.find("ордер в филе"), std::string::npos);
  }
}

TEST(RunProgram, ATemporaryOrderChangedBeforeItIsReadBackLeavesTheOrder) {
  const std::string order = ReadTestData("e2e/tiny.ord");
  TamperedTemp files;
  std::string error, out;
  EXPECT_EQ(SendTiny(files, error, out), 1);
  EXPECT_EQ(error, "$tmp$.ord does not read back as it was written; my.ord was not touched");
  EXPECT_EQ(files.files["my.ord"], order);
  EXPECT_FALSE(files.Exists("$tmp$.ord"));
}

}  // namespace

namespace {

// Input that fails the way a fault of the program would: with an exception nobody expects.
class BrokenKeys : public Keyboard {
 public:
  // The text thrown here must come back after "internal error: " in the error of RunProgram.
  bool KeyPressed() override { throw std::logic_error("broken keyboard"); }
  std::uint8_t ReadKey() override { throw std::logic_error("broken keyboard"); }
  bool ShiftHeld() override { return false; }
};

TEST(RunProgram, AFaultOfTheProgramLeavesTheScreenAndTheOrderInOrder) {
  MemoryFiles files;
  CaptureConsole console;
  Graphics gfx;
  ScriptBackend input{gfx, {}};
  BrokenKeys keys;
  // Only the keyboard is replaced; the script backend keeps the other two input places, and its
  // Opened() still tells whether the screen was closed.
  Services io{files, console, gfx, keys, input, input};
  Program p{io};
  files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
  const std::string order = ReadTestData("e2e/tiny.ord");
  files.files["my.ord"] = order;
  std::string error;
  EXPECT_EQ(RunProgram(p, "r.rep", "my.ord", &error), 1);
  EXPECT_EQ(error, "internal error: broken keyboard");
  EXPECT_FALSE(input.Opened());
  EXPECT_EQ(files.files["my.ord"], order);
  EXPECT_FALSE(files.Exists("$tmp$.ord"));
  // The report and the order, and nothing left over from the broken run.
  EXPECT_EQ(files.files.size(), 2u);
}

}  // namespace

namespace {

// A window that fails under the program once the script has nothing more to give, as SDL's
// own errors (or a display gone) end a window: at the next query.
class FailingWindow : public ScriptBackend {
 public:
  using ScriptBackend::ScriptBackend;
  bool KeyPressed() override { return Fail(), ScriptBackend::KeyPressed(); }
  std::uint8_t ReadKey() override { return Fail(), ScriptBackend::ReadKey(); }
  bool ShiftHeld() override { return Fail(), ScriptBackend::ShiftHeld(); }
  bool AnyButton() override { return Fail(), ScriptBackend::AnyButton(); }

 private:
  void Fail() {
    if (EventsLeft() == 0) throw DisplayLost{"the window failed: no more window"};
  }
};

// A failed window ends the run as closing it does: this run's temporary file goes, the order
// is as it was (or, on the result screen, in place, and the console says so), and stderr
// says why the run ended; exit code 0.
TEST(RunProgram, AFailedWindowEndsTheRunAsClosingItDoes) {
  const std::string order = ReadTestData("e2e/tiny.ord");
  struct Case {
    const char* what;
    std::string script;
    std::string error;
    bool written;
  } cases[] = {
      {"in the session", "key D\n", "the window failed: no more window; nothing was written",
       false},
      {"on the result screen", "key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\n",
       "the window failed: no more window; the order is in place", true},
  };
  for (const Case& c : cases) {
    for (bool existing : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", an order extended" : ", a new order"));
      Rig r;
      FailingWindow window(r.gfx, {});
      Services io{r.files, r.console, r.gfx, window, window, window};
      Program q(io);
      std::vector<ScriptEvent> events;
      std::string parse_error;
      ASSERT_TRUE(ParseScript(c.script, events, parse_error));
      window.Add(events);
      r.files.files["r.rep"] = ReadTestData("e2e/tiny.rep");
      if (existing) r.files.files["my.ord"] = order;
      std::string error;
      EXPECT_EQ(RunProgram(q, "r.rep", "my.ord", &error), 0);
      EXPECT_EQ(error, c.error);
      EXPECT_FALSE(window.Opened());
      EXPECT_EQ(Utf8FromCp866(r.console.text).ends_with("До новых встреч, ордер в филе my.ord\n"),
                c.written);
      // Only the report and the order are there: no temporary file, no lock file.
      EXPECT_EQ(r.files.files.size(), existing || c.written ? 2u : 1u);
      if (existing && !c.written) {
        EXPECT_EQ(r.files.files["my.ord"], order);
      }
      if (c.written) {
        EXPECT_NE(r.files.files["my.ord"], order);
      }
    }
  }
}

}  // namespace
