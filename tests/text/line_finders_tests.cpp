/*
 * Exercises the searches that move a text reader to a wanted line. One small sample text serves
 * most tests, with headings that differ only in spacing, a colon or a trailing blank, so near
 * misses are at hand. After a hit the next read gives the line below it; after a failure it gives
 * the first line again. Since the reader's position is the state shared between calls, the order
 * of the calls within a test is part of what is tested.
 */
#include <gtest/gtest.h>

#include "text/line_finders.h"

namespace {

// A small report-like file; the finders only care about the lines' blank-free forms.
const char kFile[] =
    "first line\r\n"
    "\t\tYour   Planets\r\n"
    "#  X  Y  N  S  P\r\n"
    "1 10 10 Home 1000\r\n"
    "\r\n"
    "\t\tYour Groups\r\n"
    "G # T D W S\r\n"
    "Your Planets:\r\n"
    "\t\tAliens Planets\r\n"
    "\t\tUninhabited Planets \r\n"
    "last";

// The three reads put the reader below the heading, so the search can succeed only by going back
// to the top.
TEST(FindLine, MatchesBlankFreeFormFromTheTop) {
  TextReader f(kFile);
  f.ReadLine();
  f.ReadLine();
  f.ReadLine();
  ASSERT_TRUE(FindLine(f, "YourPlanets"));  // rewinds first, spacing does not matter
  EXPECT_EQ(f.ReadLine(), "#  X  Y  N  S  P");
  ASSERT_TRUE(FindLine(f, "last"));  // the last line counts
  EXPECT_TRUE(f.AtEnd());
}

TEST(FindLine, TrailingTextOrOtherCaseDoesNotMatch) {
  TextReader f("Your Planets:\nyour planets\nx\n");
  EXPECT_FALSE(FindLine(f, "YourPlanets"));
  EXPECT_EQ(f.ReadLine(), "Your Planets:");  // rewound
}

// Lambdas without captures convert to plain function pointers, which lets finders with different
// parameters share one table. Those that return no line ignore the second argument.
TEST(Finders, FailureLeavesTheFileRewound) {
  using Finder = bool (*)(TextReader&, std::string_view&);
  struct Try {
    const char* name;
    Finder find;
    bool clears_line;
  } tries[] = {
      {"FindLine", [](TextReader& t, std::string_view&) { return FindLine(t, "Nothing"); }, false},
      {"FindLineNext", [](TextReader& t, std::string_view&) { return FindLineNext(t, "Nothing"); },
       false},
      {"FindLineAfter first",
       [](TextReader& t, std::string_view&) { return FindLineAfter(t, "Nothing", "YourGroups"); },
       false},
      {"FindLineAfter second",
       [](TextReader& t, std::string_view&) {
         // Both keys occur, but in the wrong order: the only line reading YourPlanets stands above
         // Your Groups, and the one below it has a colon.
         return FindLineAfter(t, "YourGroups", "YourPlanets");
       },
       false},
      {"FindLinePrefix",
       [](TextReader& t, std::string_view& l) { return FindLinePrefix(t, "Nothing", l); }, true},
      {"FindLineEnding",
       [](TextReader& t, std::string_view& l) { return FindLineEnding(t, "Nothing", false, l); },
       true},
  };
  TextReader f(kFile);
  for (const auto& t : tries) {
    // Moves away from the top before each try; otherwise reading the first line afterwards would
    // not prove a rewind.
    ASSERT_TRUE(FindLine(f, "YourGroups"));
    // A value no finder would produce, so an emptied line can be told from an untouched one.
    std::string_view line = "old";
    EXPECT_FALSE(t.find(f, line)) << t.name;
    EXPECT_EQ(f.ReadLine(), "first line") << t.name;
    if (t.clears_line) {
      EXPECT_EQ(line, "") << t.name;
    }
  }
}

// Starting below Your Groups, the exact heading is already behind the reader and the first call
// fails.
TEST(FindLineNext, StartsAtTheCurrentPosition) {
  TextReader f(kFile);
  ASSERT_TRUE(FindLine(f, "YourGroups"));
  EXPECT_FALSE(FindLineNext(f, "YourPlanets"));  // only "Your Planets:" is left below
  ASSERT_TRUE(FindLineNext(f, "YourPlanets"));   // rewound by the failure, so found again
  EXPECT_EQ(f.ReadLine(), "#  X  Y  N  S  P");
}

TEST(FindLineAfter, NeedsBothKeysInOrder) {
  TextReader f(kFile);
  ASSERT_TRUE(FindLineAfter(f, "YourPlanets", "YourGroups"));
  EXPECT_EQ(f.ReadLine(), "G # T D W S");
}

// The key is matched against the blank-free form, but the line comes back with its spacing. Each
// search goes on from the last hit: the second finds the heading with the colon, not the earlier
// one near the top.
TEST(FindLinePrefix, ReturnsTheLineAsRead) {
  TextReader f(kFile);
  std::string_view line;
  ASSERT_TRUE(FindLinePrefix(f, "#XYNS", line));
  EXPECT_EQ(line, "#  X  Y  N  S  P");
  ASSERT_TRUE(FindLinePrefix(f, "YourPlanets", line));  // trailing text is fine for a prefix
  EXPECT_EQ(line, "Your Planets:");
  ASSERT_TRUE(FindLinePrefix(f, "la", line));
  EXPECT_EQ(line, "last");
}

// Here blanks count, unlike in the other finders. The flag chooses between going on from the
// current position (false) and starting at the top (true).
TEST(FindLineEnding, ComparesTheLastCharactersAsRead) {
  TextReader f(kFile);
  std::string_view line;
  ASSERT_TRUE(FindLineEnding(f, "Planets", false, line));
  EXPECT_EQ(line, "\t\tYour   Planets");
  ASSERT_TRUE(FindLineEnding(f, "Planets", false, line));
  EXPECT_EQ(line, "\t\tAliens Planets");
  // "Uninhabited Planets " ends in a blank: no match; the search fails and rewinds.
  EXPECT_FALSE(FindLineEnding(f, "Planets", false, line));
  ASSERT_TRUE(FindLineEnding(f, "Planets", false, line));
  EXPECT_EQ(line, "\t\tYour   Planets");
  ASSERT_TRUE(FindLineEnding(f, "Aliens Planets", true, line));  // rewinds first
  // A key longer than the line must simply fail to match.
  EXPECT_FALSE(FindLineEnding(f, "a much longer key than any line here", true, line));
}

TEST(SkipOrderHeader, NextLineIsTheOneAfterTheHeader) {
  TextReader f("one\ntwo\nthree\nfour\nfive\n");
  // One line is read first to show that the count runs from the top: skipping 3 leads to four, not
  // to five.
  f.ReadLine();
  SkipOrderHeader(f, 3);
  EXPECT_EQ(f.ReadLine(), "four");
  SkipOrderHeader(f, 0);
  EXPECT_EQ(f.ReadLine(), "one");
  SkipOrderHeader(f, 9);  // past the end: reads yield empty lines
  EXPECT_EQ(f.ReadLine(), "");
}

}  // namespace
