#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dispatch/order_writer.h"
#include "send_fixture.h"
#include "support/golden.h"
#include "support/text.h"

namespace {

const char* const kOrder = "my.ord";
const char* const kTemp = "$tmp$.ord";
const std::string kSection = "#The following section by VELTAMIR(tm). Happy conquering!";
const std::string kCreated = "#This order was created with VELTAMIR(tm). Happy conquering!";

// A player's order as the order check leaves it: validated, named, the report beside it.
void ExistingOrder(MemoryFiles& files, Program& p, const std::string& bytes,
                   const std::string& name = kOrder) {
  files.files[name] = bytes;
  files.files["rep.txt"] = "report";
  p.order.ReportName = "rep.txt";
  p.order.OrderName = name;
  p.order.OrderExists = true;
  p.order.HeaderLine = 1;
  p.order.RawBytes = bytes;
  p.files.OrderFile = OpenTextFile(files, name);
}

void NewOrder(MemoryFiles& files, Program& p, const std::string& name = kDefaultOrderName) {
  files.files["rep.txt"] = "report";
  p.order.ReportName = "rep.txt";
  p.order.OrderName = name;
}

// The writer as the planner drives it, for two groups and two passes (the example of the
// section appended to an order).
void WriteExample(Program& p, bool several) {
  OpenOutput(p);
  WriteHeading(p, 1, several);
  WriteSendCommand(p, 12, 345);
  WriteSendCommand(p, 7, 300);
  WriteHeading(p, 2, several);
  WriteSendCommand(p, 12, 211);
  FinishOutput(p);
}

const std::vector<std::string> kExampleSection = {
    kSection,     "#Ships to come in one turn...", "S 12 #345 1",
    "S 7 #300 1", "#Ships to come in 2 turns...",  "S 12 #211 1",
    "#end"};

TEST(OrderWriter, ExistingOrderGetsTheSectionAfterItsCommands) {
  Rig r;
  ExistingOrder(r.files, r.p, "#order Game1 x turn 5\r\nS 1 #2 3\r\n; note\r\n#end\r\n");
  r.Script("key Esc");
  EXPECT_EQ(ExitCodeOf([&] { WriteExample(r.p, true); }), 255);
  CloseOrderFiles(r.p);
  std::vector<std::string> want = {"#order Game1 x turn 5", "S 1 #2 3", "; note", ""};
  want.insert(want.end(), kExampleSection.begin(), kExampleSection.end());
  EXPECT_EQ(r.files.files[kOrder], CrlfLines(want));
  EXPECT_FALSE(r.files.Exists(kTemp));
  EXPECT_EQ(r.files.files["rep.txt"], "report");
}

TEST(OrderWriter, NewOrderHoldsOnlyTheSectionAndNeverUsesTheTemporaryFile) {
  Rig r;
  NewOrder(r.files, r.p);
  r.files.files[kDefaultOrderName] = "an old result\r\n";
  r.p.order.ReplacesResult = true;    // the order check found the earlier result
  r.files.uncreatable.insert(kTemp);  // any attempt to use it would fail the run
  r.Script("key Esc");
  EXPECT_EQ(ExitCodeOf([&] { WriteExample(r.p, false); }), 255);
  CloseOrderFiles(r.p);
  EXPECT_EQ(r.files.files[kDefaultOrderName],
            CrlfLines({kCreated, "#To come in one turn...", "S 12 #345 1", "S 7 #300 1",
                       "#To come in 2 turns...", "S 12 #211 1", "#end"}));
  EXPECT_FALSE(r.files.Exists(kTemp));
  EXPECT_EQ(r.files.erased.count(kTemp), 0u);
}

// The player's lines keep their bytes with their line ends, and the program's lines end as
// the last line copied that has a line end (CR LF when none has). The end line and all that
// follows it come after the section as they were; without one, "#end" ends it.
TEST(OrderWriter, KeepsTheOrdersLineEnds) {
  struct Case {
    const char* name;
    std::string order;
    std::string kept;       // the copied lines, bytes as they come out
    std::string end;        // what the program's lines end with
    std::string tail = {};  // what follows the section's commands; empty: "#end" and END
  } cases[] = {
      {"LF", "#order G\nS 1 #2 1\n#end\n", "#order G\nS 1 #2 1\n", "\n"},
      {"CR LF", "#order G\r\nS 1 #2 1\r\n#end\r\n", "#order G\r\nS 1 #2 1\r\n", "\r\n"},
      {"lone CR", "#order G\rS 1 #2 1\r#end\r", "#order G\rS 1 #2 1\r", "\r"},
      {"mixed: the last copied line's", "#order G\r\nA\nB\r#end\n", "#order G\r\nA\nB\r", "\r",
       "#end\n"},
      {"an end line without its end", "#order G\nA\r\n#end", "#order G\nA\r\n", "\r\n", "#end"},
      {"no end marker, a last line without its end gets the order's", "#order G\nS 1 #2 1",
       "#order G\nS 1 #2 1\n", "\n"},
      {"one line without an end", "#order G", "#order G\r\n", "\r\n"},
      {"the end line and the lines after it are kept", "#order G\n#END\r\nlater\r\n", "#order G\n",
       "\n", "#END\r\nlater\r\n"},
      {"LF then CR is two line ends", "#order G\n\rA\n#end\n", "#order G\n\rA\n", "\n"},
      {"empty lines", "#order G\n\n\n#end\n", "#order G\n\n\n", "\n"},
      {"Ctrl-Z ends the text, the bytes after it are kept", "#order G\nA\n\x1a#end\r\n",
       "#order G\nA\n", "\n", "#end\n\x1a#end\r\n"},
      {"Ctrl-Z inside a line", "#order G\n; note \x1a; more\n", "#order G\n; note \n", "\n",
       "#end\n\x1a; more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    ExistingOrder(r.files, r.p, c.order);
    r.Script("key Esc");
    EXPECT_EQ(ExitCodeOf([&] {
                OpenOutput(r.p);
                WriteHeading(r.p, 1, false);
                WriteSendCommand(r.p, 3, 7);
                FinishOutput(r.p);
              }),
              255);
    CloseOrderFiles(r.p);
    const std::string& e = c.end;
    const std::string tail = c.tail.empty() ? "#end" + e : c.tail;
    EXPECT_EQ(r.files.files[kOrder],
              c.kept + e + kSection + e + "#To come in one turn..." + e + "S 3 #7 1" + e + tail);
    EXPECT_FALSE(r.files.Exists(kTemp));
  }
}

TEST(OrderWriter, HeadingsAndSendCommands) {
  Rig r;
  NewOrder(r.files, r.p, "h.ord");
  OpenOutput(r.p);
  WriteHeading(r.p, 1, false);
  WriteHeading(r.p, 2, false);
  WriteHeading(r.p, 9, false);
  WriteHeading(r.p, 1, true);
  WriteHeading(r.p, 3, true);
  r.p.galaxy.PlanetCount = 50;
  WriteSendCommand(r.p, 65535, 50);
  WriteSendCommand(r.p, 1, 1);
  r.p.galaxy.PlanetZeroMoved = true;  // the galaxy numbers from 0: index 50 is planet 0
  WriteSendCommand(r.p, 12, 50);
  WriteSendCommand(r.p, 12, 49);
  r.Script("key Esc");
  EXPECT_EQ(ExitCodeOf([&] { FinishOutput(r.p); }), 255);
  EXPECT_EQ(Lines(r.files.files["h.ord"]),
            (std::vector<std::string>{kCreated, "#To come in one turn...", "#To come in 2 turns...",
                                      "#To come in 9 turns...", "#Ships to come in one turn...",
                                      "#Ships to come in 3 turns...", "S 65535 #50 1", "S 1 #1 1",
                                      "S 12 #0 1", "S 12 #49 1", "#end"}));
}

// Where the section goes: before the first line after the header whose raw first four
// characters upper-case to "#END"; that line and the lines after it follow the section.
TEST(OrderWriter, CopiesTheOrderUpToItsEndMarker) {
  // A diplomatic message of the player's, CP866 and far longer than a command.
  const std::string long_line =
      "; " + Cp866(std::string(120, 'x') + " Дорогие соседи! ") + std::string(900, 'y');
  struct Case {
    const char* name;
    std::string order;
    std::vector<std::string> kept;
    int header_line = 1;
    std::vector<std::string> after = {"#end"};  // the lines after the section's heading
  } cases[] = {
      {"lower-case end, lines after it kept",
       "#order G\r\nS 1 #2 1\r\n#end\r\nS 3 #4 1\r\n",
       {"#order G", "S 1 #2 1"},
       1,
       {"#end", "S 3 #4 1"}},
      {"end with text after it",
       "#order G\r\n#EnD of my commands\r\nlater\r\n",
       {"#order G"},
       1,
       {"#EnD of my commands", "later"}},
      {"end glued to text", "#order G\r\n#ENDING\r\n", {"#order G"}, 1, {"#ENDING"}},
      {"blanks before the marker do not match",
       "#order G\r\n  #END\r\n\t#end\r\n",
       {"#order G", "  #END", "\t#end"}},
      {"a short line is no marker", "#order G\r\n#EN\r\n#\r\n", {"#order G", "#EN", "#"}},
      {"no end marker: all lines", "#order G\r\nS 1 #2 1", {"#order G", "S 1 #2 1"}},
      {"lines before the header are kept",
       "hello\r\n#order G\r\n#end\r\n",
       {"hello", "#order G"},
       2},
      {"no end marker up to the header line",
       "#end of turn 2\r\n#order G\r\nS 1 #2 1\r\n#end\r\n",
       {"#end of turn 2", "#order G", "S 1 #2 1"},
       2},
      {"empty lines are kept", "#order G\r\n\r\n\r\n#end\r\n", {"#order G", "", ""}},
      {"a line over 255 bytes is kept whole",
       "#order G\r\n" + long_line + "\r\n#end\r\n",
       {"#order G", long_line}},
      {"a long last line without its line end is kept whole",
       "#order G\r\n" + long_line,
       {"#order G", long_line}},
      {"Ctrl-Z ends the text, what follows it is kept",
       std::string("#order G\r\nA\r\n\x1a#end junk\r\n"),
       {"#order G", "A"},
       1,
       {"#end", "\x1a#end junk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    ExistingOrder(r.files, r.p, c.order);
    r.p.order.HeaderLine = c.header_line;
    r.p.session.MaxTurns = 1;
    r.Script("key Esc");
    EXPECT_EQ(ExitCodeOf([&] {
                OpenOutput(r.p);
                WriteHeading(r.p, 1, false);
                FinishOutput(r.p);
              }),
              255);
    CloseOrderFiles(r.p);
    std::vector<std::string> want = c.kept;
    want.insert(want.end(), {"", kSection, "#To come in one turn..."});
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Lines(r.files.files[kOrder]), want);
    EXPECT_FALSE(r.files.Exists(kTemp));
  }
}

// A keyboard whose window was closed by the player: every poll ends the wait.
class ClosedKeyboard : public Keyboard {
 public:
  bool KeyPressed() override { throw WindowClosed{}; }
  std::uint8_t ReadKey() override { throw WindowClosed{}; }
  bool ShiftHeld() override { return false; }
};

// The result screen names the order: the order holds the result before the screen is up,
// for a new order as for an existing one, whatever ends the screen.
TEST(OrderWriter, TheOrderIsInPlaceBeforeTheResultScreen) {
  const std::string old = "#order G\r\nS 1 #2 1\r\n#end\r\n";
  for (bool existing : {true, false}) {
    std::string want;
    {
      Rig r;
      existing ? ExistingOrder(r.files, r.p, old) : NewOrder(r.files, r.p, kOrder);
      r.Script("key Esc");
      ASSERT_EQ(ExitCodeOf([&] { WriteExample(r.p, true); }), 255);
      want = r.files.files[kOrder];
    }
    SCOPED_TRACE(existing ? "existing order" : "new order");
    // Keys, panel presses and a press on the map do not end the screen; the script runs
    // out there, and the order is the new one all the same.
    Rig r;
    existing ? ExistingOrder(r.files, r.p, old) : NewOrder(r.files, r.p, kOrder);
    r.p.galaxy.GalaxySize = 100;
    r.p.galaxy.MapScale = 4.5;
    r.p.galaxy.PlanetTable.assign(10, PlanetRecord{});
    r.gfx.InitGraph();
    r.Script("key a\nkey Enter\nclick 600 300\nclick 500 120\nkey F1\nclick 100 100");
    EXPECT_THROW(WriteExample(r.p, true), ScriptEnded);
    EXPECT_EQ(r.p.session.ScreenMode, ScreenMode::kResult);
    EXPECT_EQ(r.files.files[kOrder], want);
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files[kOrder], want);
    EXPECT_FALSE(r.files.Exists(kTemp));

    // Closing the window on the result screen ends the run as Esc does.
    Rig closing;
    ClosedKeyboard keys;
    Services io{closing.files, closing.console, closing.gfx, keys, closing.input, closing.input};
    Program q(io);
    existing ? ExistingOrder(closing.files, q, old) : NewOrder(closing.files, q, kOrder);
    EXPECT_EQ(ExitCodeOf([&] { WriteExample(q, true); }), 255);
    CloseOrderFiles(q);
    EXPECT_EQ(closing.files.files[kOrder], want);
    EXPECT_EQ(closing.files.files.size(), 2u);  // the report and the order, nothing else
  }
}

// A display that reports the window closed (or a stop signal) once the send has begun.
class ClosingDisplay : public ScriptBackend {
 public:
  using ScriptBackend::ScriptBackend;
  bool closed = false;
  void CheckClosed() override {
    if (closed) throw WindowClosed{};
  }
};

// Closed before the order was put in place: the run ends as the quit does, and the
// earlier file (an order being extended, or an earlier result under the default name) is
// byte for byte as it was, with no temporary file left.
TEST(OrderWriter, ClosedDuringTheSendLeavesTheEarlierFile) {
  const std::string old = "#order G\r\nS 1 #2 1\r\n#end\r\n";
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing order" : "new order");
    Rig r;
    ClosingDisplay display(r.gfx, {});
    Services io{r.files, r.console, r.gfx, r.input, r.input, display};
    Program q(io);
    if (existing) {
      ExistingOrder(r.files, q, old);
    } else {
      NewOrder(r.files, q);
      r.files.files[kDefaultOrderName] = old;  // an earlier result
    }
    const auto before = r.files.files;
    OpenOutput(q);
    WriteHeading(q, 1, false);
    WriteSendCommand(q, 3, 4);
    display.closed = true;
    EXPECT_THROW(FinishOutput(q), WindowClosed);
    CloseOrderFiles(q);  // the quit's file step
    EXPECT_EQ(r.files.files, before);
  }
}

// The result screen: the old panel text gone, the closing words centred on x 545 above
// their baselines, and the order's name in the panel below "Все посланы!", centred, on as
// many lines of 10 pixels from y 150 as it takes, never over the map.
TEST(OrderWriter, ResultScreen) {
  const struct {
    std::string name;
    int lines;
    const char* golden;  // the whole screen, where it is compared with a picture
  } cases[] = {
      {"veltam.ord", 1, nullptr},
      {"result.ord", 1, nullptr},
      {"turn12.ord", 1, nullptr},
      {"example.ord", 2, nullptr},
      {"C:\\Users\\Ivan\\Documents\\Galaxy\\turn12.ord", 0, nullptr},
      {"/home/ivan/games/galaxy/" + std::string(120, 'x') + "/turn 12 of the long game.ord", 5,
       "golden/result-long-name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    NewOrder(r.files, r.p, c.name);
    r.gfx.InitGraph();
    r.gfx.SetFillStyle(kSolidFill, 1);
    r.gfx.Bar(451, 0, 639, 479);
    r.gfx.SetColor(6);
    r.gfx.OutTextXY(460, 100, "left over from the menu");
    r.Script("key Esc");
    EXPECT_EQ(ExitCodeOf([&] { WriteExample(r.p, false); }), 255);
    const Screen& s = r.gfx.Pixels();
    EXPECT_EQ(CountColorInRect(s, 6, 455, 70, 639, 130), 0);
    EXPECT_GT(CountColorInRect(s, 5, 500, 80, 590, 100), 20);
    EXPECT_GT(CountColorInRect(s, 5, 480, 100, 610, 120), 20);
    EXPECT_EQ(CountColorInRect(s, 5, 455, 121, 639, 450), 0);
    EXPECT_GT(CountColorInRect(s, 12, 480, 380, 610, 400), 20);
    EXPECT_EQ(CountColorInRect(s, 12, 455, 401, 639, 450), 0);
    // Every line of the name stays in the panel, inside a margin of its own.
    EXPECT_EQ(CountColorInRect(s, 6, 0, 0, 456, 479), 0);
    EXPECT_EQ(CountColorInRect(s, 6, 634, 0, 639, 479), 0);
    EXPECT_GT(CountColorInRect(s, 6, 455, 143, 639, 150), 10);
    if (c.lines > 0) {
      const int last = 150 + 10 * (c.lines - 1);
      EXPECT_GT(CountColorInRect(s, 6, 455, last - 7, 639, last), 5);
      EXPECT_EQ(CountColorInRect(s, 6, 455, last + 1, 639, 379), 0);
    }
    if (c.golden) ExpectGolden(r.gfx, c.golden);
  }
}

// Failures before anything of the player's order could be lost: one line that says what
// and why, ErrorExit 0, the order as it was, and no "$tmp$.ord" left behind (when the run
// had made one, its exit removes it).
TEST(OrderWriter, RefusesOrFailsBeforeTheOrderIsTouched) {
  const std::string old = "#order G\r\nS 1 #2 1\r\n#end\r\n";
  struct Case {
    const char* name;
    void (*setup)(Rig&);
    bool claimed;      // the run had made $tmp$.ord
    const char* line;  // the console line before the message of code 0
  } cases[] = {
      {"temporary file cannot be created", [](Rig& r) { r.files.uncreatable.insert(kTemp); }, false,
       "Эта... Файл $tmp$.ord не записать (Permission denied), ничего не записано.\n"},
      {"order cannot be written", [](Rig& r) { r.files.unwritable.insert(kOrder); }, false,
       "Эта... Файл my.ord не записать (Permission denied), ничего не записано.\n"},
      {"order is named $tmp$.ord",
       [](Rig& r) { ExistingOrder(r.files, r.p, "#order G\r\nS 1 #2 1\r\n#end\r\n", kTemp); },
       false, "Эта... Файл $tmp$.ord не записать (это ордер или репа), ничего не записано.\n"},
      {"order is a link to $tmp$.ord",
       [](Rig& r) {
         r.files.files[kTemp] = r.files.files[kOrder];
         r.files.files.erase(kOrder);
         r.files.links[kOrder] = kTemp;
       },
       false, "Эта... Файл $tmp$.ord не записать (это ордер или репа), ничего не записано.\n"},
      {"$tmp$.ord is a link to the order", [](Rig& r) { r.files.links[kTemp] = kOrder; }, false,
       "Эта... Файл $tmp$.ord не записать (это ордер или репа), ничего не записано.\n"},
      {"the report is $tmp$.ord",
       [](Rig& r) {
         r.files.files[kTemp] = "report";
         r.p.order.ReportName = kTemp;
       },
       false, "Эта... Файл $tmp$.ord не записать (это ордер или репа), ничего не записано.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    ExistingOrder(r.files, r.p, old);
    c.setup(r);
    const auto before = r.files.files;
    r.Script("key Esc");
    EXPECT_EQ(ExitCodeOf([&] { WriteExample(r.p, true); }), 0);
    EXPECT_EQ(r.p.order.TempInUse, c.claimed);
    EXPECT_EQ(r.Out(), c.line);
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files, before);
  }
  // An order that can no longer be read when the send starts ends as one unreadable at the
  // start: an IoError for stderr and exit code 1; the exit removes "$tmp$.ord".
  Rig r;
  ExistingOrder(r.files, r.p, old);
  r.files.unreadable.insert(kOrder);
  const auto before = r.files.files;
  r.Script("key Esc");
  EXPECT_EQ(IoErrorOf([&] { WriteExample(r.p, true); }),
            "cannot read the order my.ord: Permission denied; nothing was written");
  EXPECT_TRUE(r.p.order.TempInUse);
  CloseOrderFiles(r.p);
  EXPECT_EQ(r.files.files, before);
}

// "$tmp$.ord" that this run did not make may be the only complete copy of an earlier
// order: the run stops before it writes anything, and says what to do.
TEST(OrderWriter, AForeignTemporaryFileIsNeverTouched) {
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing order" : "new order");
    Rig r;
    existing ? ExistingOrder(r.files, r.p, "#order G\r\n#end\r\n") : NewOrder(r.files, r.p, kOrder);
    r.files.files[kTemp] = "#order G\r\nS 9 #9 1\r\n#end\r\n";
    const auto before = r.files.files;
    EXPECT_EQ(IoErrorOf([&] { ClaimOutput(r.p); }),
              "$tmp$.ord is already there: an earlier run left it (it may hold the only "
              "complete copy of an order it wrote) or another run is working in this folder; "
              "compare it with my.ord, keep the one you want and remove $tmp$.ord, then run "
              "again. Nothing was written");
    EXPECT_FALSE(r.p.order.TempInUse);
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files, before);
    EXPECT_TRUE(r.files.erased.empty());
  }
}

TEST(OrderWriter, NewOrderThatCannotBeCreatedOrIsTheReport) {
  {
    Rig r;
    NewOrder(r.files, r.p, "ro.ord");
    r.files.uncreatable.insert("ro.ord");
    EXPECT_EQ(ExitCodeOf([&] { OpenOutput(r.p); }), 0);
    EXPECT_FALSE(r.files.Exists("ro.ord"));
  }
  {
    Rig r;
    NewOrder(r.files, r.p, kDefaultOrderName);
    r.files.links[kDefaultOrderName] = "rep.txt";  // the report under the order's name
    EXPECT_EQ(ExitCodeOf([&] { OpenOutput(r.p); }), 0);
    EXPECT_EQ(r.files.files["rep.txt"], "report");
  }
}

// A write, close or read failing at any point of the run: the error goes up as IoError;
// the order is then either wholly old or wholly new, and whenever it may be incomplete
// TempOrderFile holds the complete new order (the exits keep it then).
TEST(OrderWriter, NoFailurePointLosesTheOrder) {
  const std::string old = "#order G\r\nS 1 #2 1\r\nS 3 #4 1\r\n#end\r\n";
  std::string want_new;
  long total_writes = 0;
  {
    Rig r;
    ExistingOrder(r.files, r.p, old);
    r.Script("key Esc");
    ASSERT_EQ(ExitCodeOf([&] { WriteExample(r.p, true); }), 255);
    want_new = r.files.files[kOrder];
    total_writes = r.files.writes;
  }
  ASSERT_GT(total_writes, 20);

  enum Failure { kWrite, kCloseTemp, kCloseOrder };
  struct Point {
    Failure what;
    long at;
  };
  std::vector<Point> points;
  for (long n = 1; n <= total_writes; ++n) points.push_back({kWrite, n});
  points.push_back({kCloseTemp, 0});
  points.push_back({kCloseOrder, 0});

  for (const Point& pt : points) {
    SCOPED_TRACE(::testing::Message() << "failure " << pt.what << " at " << pt.at);
    Rig r;
    ExistingOrder(r.files, r.p, old);
    if (pt.what == kWrite) r.files.fail_write_at = pt.at;
    if (pt.what == kCloseTemp) r.files.fail_close.insert(kTemp);
    if (pt.what == kCloseOrder) r.files.fail_close.insert(kOrder);
    r.Script("key Esc");
    const std::optional<std::string> error =
        IoErrorOf([&] { ExitCodeOf([&] { WriteExample(r.p, true); }); });
    EXPECT_TRUE(error);
    const std::string message = error.value_or("");
    CloseOrderFiles(r.p);
    // Short of wholly old, the order is a start of the new one, which the temporary file
    // holds complete, and the message says where.
    const std::string& order = r.files.files[kOrder];
    if (order != old) {
      EXPECT_EQ(want_new.compare(0, order.size(), order), 0) << order;
      ASSERT_TRUE(r.files.Exists(kTemp));
      EXPECT_EQ(r.files.files[kTemp], want_new);
      EXPECT_NE(message.find("my.ord is now incomplete: the complete new order is kept in "
                             "$tmp$.ord; copy it over my.ord, then remove $tmp$.ord"),
                std::string::npos)
          << message;
    } else {
      // A "$tmp$.ord" cut short by its own failure is no copy of anything: it goes.
      EXPECT_NE(message.find("my.ord was not touched"), std::string::npos) << message;
      EXPECT_FALSE(r.files.Exists(kTemp));
    }
  }
}

// A file that appears under a new order's name while the program runs is somebody's: it
// is not replaced, and the complete new order is kept in its temporary file.
TEST(OrderWriter, AFileThatAppearedUnderANewNameIsNotReplaced) {
  Rig r;
  NewOrder(r.files, r.p, kOrder);
  r.Script("key Esc");
  OpenOutput(r.p);
  WriteHeading(r.p, 1, false);
  r.files.files[kOrder] = "the player saved this meanwhile\r\n";
  EXPECT_EQ(IoErrorOf([&] { FinishOutput(r.p); }),
            "my.ord was made by something else while the program ran; my.ord was not touched; "
            "the new order is in my.ord.tmp1");
  CloseOrderFiles(r.p);
  EXPECT_EQ(r.files.files[kOrder], "the player saved this meanwhile\r\n");
  EXPECT_EQ(Lines(r.files.files["my.ord.tmp1"]),
            (std::vector<std::string>{kCreated, "#To come in one turn...", "#end"}));
}

// The order the check read is the one extended: when something else changed it, or it can
// no longer be read, by the time the send copies it or writes it back, it is not touched.
// Before the copy nothing of the new order exists yet; after it the new order, made from
// the earlier text, stays in "$tmp$.ord" and the message says so.
TEST(OrderWriter, AnOrderChangedWhileTheProgramRanIsNotTouched) {
  const std::string old = "#order G\r\nS 1 #2 1\r\n#end\r\n";
  const std::string changed = "#order G\r\nS 5 #6 1\r\n#end\r\n";
  const std::string made = "; the new order, made from its earlier text, is in $tmp$.ord";
  struct Case {
    const char* name;
    bool after_copy;  // the change comes after the copy into "$tmp$.ord"
    bool unreadable;  // the order can no longer be read; else its bytes change
    std::string message;
  } cases[] = {
      {"changed before the copy", false, false,
       "my.ord was changed while the program ran; my.ord was not touched"},
      {"changed before the rewrite", true, false,
       "my.ord was changed while the program ran; my.ord was not touched" + made},
      {"unreadable before the rewrite", true, true,
       "cannot read my.ord: Permission denied again; my.ord was not touched" + made},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    ExistingOrder(r.files, r.p, old);
    r.Script("key Esc");
    const auto change = [&] {
      if (c.unreadable) {
        r.files.unreadable.insert(kOrder);
      } else {
        r.files.files[kOrder] = changed;
      }
    };
    if (!c.after_copy) change();
    int code = -1;
    const std::optional<std::string> error = IoErrorOf([&] {
      code = ExitCodeOf([&] {
        OpenOutput(r.p);
        WriteHeading(r.p, 1, false);
        if (c.after_copy) change();
        FinishOutput(r.p);
      });
    });
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(code, -1);  // the IoError ends the send, no exit
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files[kOrder], c.unreadable ? old : changed);
    if (c.after_copy) {
      EXPECT_EQ(Lines(r.files.files[kTemp]),
                (std::vector<std::string>{"#order G", "S 1 #2 1", "", kSection,
                                          "#To come in one turn...", "#end"}));
    } else {
      EXPECT_FALSE(r.files.Exists(kTemp));
    }
  }
}

// A new order that cannot be renamed into place: the earlier file under its name stays as
// it was, and the temporary file with the finished order stays where the message says.
TEST(OrderWriter, ANewOrderThatCannotBeRenamedLeavesTheEarlierFile) {
  Rig r;
  NewOrder(r.files, r.p);
  r.files.files[kDefaultOrderName] = "an old result\r\n";
  r.p.order.ReplacesResult = true;  // the order check found the earlier result
  r.files.unrenamable.insert(kDefaultOrderName);
  r.Script("key Esc");
  int code = -1;
  const std::optional<std::string> error =
      IoErrorOf([&] { code = ExitCodeOf([&] { WriteExample(r.p, false); }); });
  EXPECT_EQ(error,
            "cannot rename veltam.ord.tmp1 to veltam.ord: Permission denied; veltam.ord was not "
            "touched; the new order is in veltam.ord.tmp1");
  EXPECT_EQ(code, -1);  // the IoError ends the send, no exit
  CloseOrderFiles(r.p);
  EXPECT_EQ(r.files.files[kDefaultOrderName], "an old result\r\n");
  EXPECT_EQ(r.files.files["veltam.ord.tmp1"],
            CrlfLines({kCreated, "#To come in one turn...", "S 12 #345 1", "S 7 #300 1",
                       "#To come in 2 turns...", "S 12 #211 1", "#end"}));
  EXPECT_EQ(r.files.files.size(), 3u);  // the report, the earlier file and the new order
}

// Another run's order that appears under a new order's name between the last look and the
// rename is kept: the rename itself refuses the taken name, and the new order stays in its
// temporary file, which the message names. The default name is no exception when no
// earlier result was there at the start.
TEST(OrderWriter, AFileAppearingAtTheRenameIsNeverReplaced) {
  for (const std::string name : {"new.ord", kDefaultOrderName}) {
    SCOPED_TRACE(name);
    Rig r;
    NewOrder(r.files, r.p, name);
    r.files.appear_at_rename[name] = "another run's order\r\n";
    r.Script("key Esc");
    EXPECT_EQ(IoErrorOf([&] { WriteExample(r.p, false); }),
              name + " was made by something else while the program ran; " + name +
                  " was not touched; the new order is in " + name + ".tmp1");
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files[name], "another run's order\r\n");
    EXPECT_TRUE(r.files.Exists(name + ".tmp1"));
  }
}

// An empty "$tmp$.ord" is what a run stopped outright leaves: the message says so.
TEST(OrderWriter, AnEmptyForeignTemporaryFileIsNamedAsSuch) {
  Rig r;
  ExistingOrder(r.files, r.p, "#order G\r\n#end\r\n");
  r.files.files[kTemp] = "";
  EXPECT_EQ(IoErrorOf([&] { RefuseForeignTemp(r.p); }),
            "$tmp$.ord is already there, empty: a run that was stopped outright left it, or "
            "another run is working in this folder; remove it when none is, then run again. "
            "Nothing was written");
  EXPECT_TRUE(r.files.Exists(kTemp));
}

// A new order under the default name, where an earlier result is: whatever fails, the
// earlier file stays byte for byte, and no temporary file is left.
TEST(OrderWriter, NoFailurePointLosesAnEarlierFile) {
  const std::string earlier = "#This order was created earlier\r\n#end\r\n";
  std::string want_new;
  long total_writes = 0;
  {
    Rig r;
    NewOrder(r.files, r.p);
    r.files.files[kDefaultOrderName] = earlier;
    r.p.order.ReplacesResult = true;  // the order check found the earlier result
    r.Script("key Esc");
    ASSERT_EQ(ExitCodeOf([&] { WriteExample(r.p, true); }), 255);
    want_new = r.files.files[kDefaultOrderName];
    total_writes = r.files.writes;
  }
  for (long at = 0; at <= total_writes; ++at) {
    SCOPED_TRACE(at ? ::testing::Message() << "write " << at << " fails"
                    : ::testing::Message() << "closing the temporary file fails");
    Rig r;
    NewOrder(r.files, r.p);
    r.files.files[kDefaultOrderName] = earlier;
    r.p.order.ReplacesResult = true;  // the order check found the earlier result
    r.files.fail_write_at = at;
    if (at == 0) r.files.fail_close.insert(std::string(kDefaultOrderName) + ".tmp1");
    r.Script("key Esc");
    EXPECT_THROW(WriteExample(r.p, true), IoError);
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files[kDefaultOrderName], earlier);
    EXPECT_EQ(r.files.files.size(), 2u);  // the report and the order
  }
}

// "$tmp$.ord" is compared whole with what was written before the order is touched: a
// file cut short, one that cannot be read, and one of the same size with other bytes (as
// another run writing the same name would leave it) all leave the order as it was.
TEST(OrderWriter, TemporaryFileNotAsWrittenLeavesTheOrder) {
  const std::string old = "#order G\r\nS 1 #2 1\r\n#end\r\n";
  enum Change { kShort, kUnreadable, kOtherBytes };
  for (Change change : {kShort, kUnreadable, kOtherBytes}) {
    SCOPED_TRACE(change);
    Rig r;
    ExistingOrder(r.files, r.p, old);
    r.Script("key Esc");
    OpenOutput(r.p);
    WriteHeading(r.p, 1, false);
    WriteSendCommand(r.p, 3, 4);
    std::string& temp = r.files.files[kTemp];
    if (change == kUnreadable) r.files.unreadable.insert(kTemp);
    if (change == kShort) temp.resize(temp.size() - 5);      // the disk lost the end of it
    if (change == kOtherBytes) temp[temp.size() - 5] = '7';  // S 3 #4 1 became S 3 #7 1
    const std::string message = IoErrorOf([&] { FinishOutput(r.p); }).value_or("no IoError");
    EXPECT_NE(message.find("$tmp$.ord"), std::string::npos) << message;
    EXPECT_NE(message.find("my.ord was not touched"), std::string::npos) << message;
    CloseOrderFiles(r.p);
    EXPECT_EQ(r.files.files[kOrder], old);
    EXPECT_FALSE(r.files.Exists(kTemp));
  }
}

TEST(OrderWriter, CloseOrderFilesIsQuietAndHarmlessWhenNothingIsOpen) {
  Rig r;
  CloseOrderFiles(r.p);
  EXPECT_EQ(r.files.erased.count(kTemp), 0u);  // no rewrite had started
  ExistingOrder(r.files, r.p, "#order G\r\n#end\r\n");
  OpenOutput(r.p);
  r.files.fail_close.insert(kTemp);
  CloseOrderFiles(r.p);
  EXPECT_FALSE(r.p.files.Output);
  EXPECT_FALSE(r.files.Exists(kTemp));
  EXPECT_EQ(r.files.files[kOrder], "#order G\r\n#end\r\n");
}

}  // namespace
