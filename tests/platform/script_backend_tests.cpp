/*
 * Script text goes through two stages here: ParseScript turns it into a list of events, or an
 * error naming the line, and ScriptBackend plays such a list back as keyboard, mouse and shift
 * state. The backend works from the head of its queue: an event takes effect once those before it
 * are used up, so the order of calls in a playback test matters as much as the script. ScriptEnded
 * is how a run stops, on a key read with nothing left or after too many idle polls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/io/input.h"
#include "platform/script/script_backend.h"

namespace {

// A failed parse is recorded with its error text, but the test goes on with whatever the list then
// holds.
std::vector<ScriptEvent> Parse(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseScript(text, events, error)) << error;
  return events;
}

// An event that is not a key becomes -1, which no key code equals, so a stray event makes a
// comparison of codes fail instead of passing unnoticed.
std::vector<int> Keys(const std::vector<ScriptEvent>& events) {
  std::vector<int> keys;
  for (const ScriptEvent& e : events) keys.push_back(e.type == ScriptEvent::kKey ? e.key : -1);
  return keys;
}

bool FileExists(const std::string& name) {
  return std::ifstream(name).good();
}

TEST(ParseScript, KeyLinesGiveCodes) {
  // Special keys give two events, a 0 and then a scan code, so "key Up" is {0, 72}. In "key  " the
  // second space is itself the key, while blanks after a name such as Enter are dropped.
  struct Case {
    const char* line;
    std::vector<int> keys;
  } cases[] = {
      {"key a", {'a'}},
      {"key з", {167}},
      {"key Я", {159}},
      {"key  ", {32}},
      {"key Space", {32}},
      {"key Enter", {13}},
      {"key Esc", {27}},
      {"key Backspace", {8}},
      {"key Tab", {9}},
      {"key enter", {13}},
      {"key Enter  ", {13}},
      {"key Up", {0, 72}},
      {"key Down", {0, 80}},
      {"key Left", {0, 75}},
      {"key Right", {0, 77}},
      {"key Home", {0, 71}},
      {"key End", {0, 79}},
      {"key PageUp", {0, 73}},
      {"key PageDown", {0, 81}},
      {"key Insert", {0, 82}},
      {"key Delete", {0, 83}},
      {"key F1", {0, 59}},
      {"key F10", {0, 68}},
      {"key #", {'#'}},
      {"text Hi з!", {'H', 'i', ' ', 167, '!'}},
      {"text  two", {' ', 't', 'w', 'o'}},
      {"text", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(Parse(c.line)), c.keys) << c.line;
}

TEST(ParseScript, OtherEventsAndLayout) {
  std::vector<ScriptEvent> e =
      Parse("# a comment\n\n   \nclick 10 479\r\n  shift down\nshift up\nsnap out.png\nkey x");
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].type, ScriptEvent::kClick);
  EXPECT_EQ(e[0].x, 10);
  EXPECT_EQ(e[0].y, 479);
  EXPECT_EQ(e[0].line, 4);
  EXPECT_EQ(e[1].type, ScriptEvent::kShiftDown);
  EXPECT_EQ(e[2].type, ScriptEvent::kShiftUp);
  EXPECT_EQ(e[3].type, ScriptEvent::kSnap);
  EXPECT_EQ(e[3].file, "out.png");
  EXPECT_EQ(e[4].key, 'x');
  EXPECT_EQ(e[4].line, 8);
}

// A UTF-8 byte-order mark (as Windows editors write it) starts the file, not line 1; one
// anywhere else is no part of the script format.
TEST(ParseScript, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  std::vector<ScriptEvent> e = Parse("\xEF\xBB\xBFkey Esc\n");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].key, 27);
  EXPECT_EQ(e[0].line, 1);
  e = Parse("\xEF\xBB\xBF# a comment\nkey D\n");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].line, 2);
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(ParseScript("key D\n\xEF\xBB\xBFkey Esc\n", events, error));
  EXPECT_EQ(error, "line 2: unknown event '\xEF\xBB\xBFkey'");
}

TEST(ParseScript, BadLinesNameTheLine) {
  // Coordinates run from 0 to 639 and from 0 to 479. Event words must match in case, so "Key a"
  // fails although "key enter" is accepted.
  const char* bad[] = {
      "key",     "key Enterr",  "key ab",    "key ☺",       "text a☺",     "text \xff",
      "click 1", "click 1 2 3", "click a b", "click 640 0", "click 0 480", "click -1 0",
      "shift",   "shift left",  "snap",      "snap   ",     "press a",     "Key a",
  };
  for (const char* line : bad) {
    std::vector<ScriptEvent> events;
    std::string error;
    // The good first line shows both that the error counts lines from 1 and that a failure leaves
    // none of the events parsed before it.
    EXPECT_FALSE(ParseScript(std::string("key a\n") + line + "\n", events, error)) << line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << " -> " << error;
    EXPECT_TRUE(events.empty()) << line;
  }
}

struct Fixture : ::testing::Test {
  // The backend is constructed from gfx, so gfx has to be declared first: members are built in the
  // order of their declaration.
  Graphics gfx;
  ScriptBackend in{gfx, {}};
  void Script(const std::string& text) { in.Add(Parse(text)); }
};

using ScriptBackendTest = Fixture;

TEST_F(ScriptBackendTest, KeysWaitUntilRead) {
  Script("key a\nkey F2");
  EXPECT_TRUE(in.KeyPressed());
  EXPECT_TRUE(in.KeyPressed());
  EXPECT_EQ(in.ReadKey(), 'a');
  EXPECT_TRUE(in.KeyPressed());
  // F2 takes two reads, 0 and then 60, and KeyPressed stays true between them.
  EXPECT_EQ(in.ReadKey(), 0);
  EXPECT_TRUE(in.KeyPressed());
  EXPECT_EQ(in.ReadKey(), 60);
  EXPECT_FALSE(in.KeyPressed());
  EXPECT_THROW(in.ReadKey(), ScriptEnded);
}

TEST_F(ScriptBackendTest, ClickIsHeldForOneButtonQuery) {
  Script("click 100 200\nkey x");
  EXPECT_FALSE(in.KeyPressed());  // a click at the head is no key
  EXPECT_TRUE(in.AnyButton());
  EXPECT_EQ(in.X(), 100);
  EXPECT_EQ(in.Y(), 200);
  EXPECT_FALSE(in.AnyButton());  // released and gone
  EXPECT_FALSE(in.AnyButton());
  EXPECT_EQ(in.X(), 100);  // the pointer stays where it was pressed
  EXPECT_TRUE(in.KeyPressed());
  EXPECT_EQ(in.ReadKey(), 'x');
}

TEST_F(ScriptBackendTest, KeyReadDropsAClickAtTheHead) {
  Script("click 5 6\nclick 7 8\nkey q");
  EXPECT_TRUE(in.AnyButton());
  EXPECT_EQ(in.ReadKey(), 'q');
  EXPECT_EQ(in.EventsLeft(), 0u);
  EXPECT_FALSE(in.AnyButton());
}

TEST_F(ScriptBackendTest, ShiftAppliesWhenItReachesTheHead) {
  Script("key a\nshift down\nclick 1 1\nshift up");
  EXPECT_FALSE(in.ShiftHeld());
  EXPECT_EQ(in.ReadKey(), 'a');
  EXPECT_TRUE(in.ShiftHeld());
  EXPECT_TRUE(in.AnyButton());
  // The click still stands before "shift up", so shift remains held until the next button query
  // releases the click.
  EXPECT_TRUE(in.ShiftHeld());
  EXPECT_FALSE(in.AnyButton());
  EXPECT_FALSE(in.ShiftHeld());
}

TEST_F(ScriptBackendTest, SnapWritesTheScreenAtTheNextPoll) {
  const std::string file = "script_backend_snap_test.png";
  std::remove(file.c_str());
  Script("key a\nsnap " + file + "\nkey b");
  EXPECT_EQ(in.ReadKey(), 'a');
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(in.KeyPressed());
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(in.ReadKey(), 'b');
  std::remove(file.c_str());
}

TEST_F(ScriptBackendTest, EndsAfterManyIdlePolls) {
  Script("key a");
  EXPECT_EQ(in.ReadKey(), 'a');
  auto poll_until_end = [&] {
    long polls = 0;
    try {
      for (;;) {
        // Counted before the polls, so the pass in which ScriptEnded is thrown is included. A
        // result of -1 means that input was seen instead.
        ++polls;
        if (in.KeyPressed() || in.AnyButton()) return -1L;
      }
    } catch (const ScriptEnded&) {
    }
    return polls;
  };
  long polls = poll_until_end();
  // Each pass polls twice; the run ends at the 64th idle poll in a row.
  EXPECT_EQ(polls, 32);
  // New input starts the count afresh.
  Script("click 3 4");
  EXPECT_EQ(poll_until_end(), -1);
}

TEST_F(ScriptBackendTest, ShiftHeldAloneIsIdle) {
  Script("shift down");
  // The bound only keeps the test from hanging if the exception is not thrown.
  EXPECT_THROW(for (int i = 0; i < 200000; ++i) in.ShiftHeld(), ScriptEnded);
}

TEST_F(ScriptBackendTest, ScreenshotWrittenOnCloseWhenOpen) {
  const std::string file = "script_backend_screenshot_test.png";
  std::remove(file.c_str());
  in.SetScreenshot(file);
  in.Close();  // never opened: nothing to show
  EXPECT_FALSE(FileExists(file));
  in.Open();
  EXPECT_TRUE(in.Opened());
  in.Close();
  EXPECT_FALSE(in.Opened());
  EXPECT_TRUE(FileExists(file));
  // The file must be gone before the second close, or the last check could not tell an old file
  // from a new one.
  std::remove(file.c_str());
  in.Close();  // a second close writes nothing
  EXPECT_FALSE(FileExists(file));
}

TEST_F(ScriptBackendTest, CursorShowsAndHidesNest) {
  in.Reset();
  in.Show();
  in.Hide();
  in.Hide();
  // One show and two hides after Reset give 0 + 1 - 1 - 1 = -1; the next show brings the level
  // back to 0.
  EXPECT_EQ(in.CursorLevel(), -1);
  in.Show();
  EXPECT_EQ(in.CursorLevel(), 0);
}

}  // namespace
