/*
 * Pins down the helpers that cut a line into words, compare words, strip bytes from text, and turn
 * text into numbers and back. Cuts are compared whole: the result and the expected words are both
 * brought to seventeen slots, so a missing, extra or shifted word fails. NthWord is held to
 * SplitFields on fixed lines and again on random ones, where SplitFields is itself held to a plain
 * cut written in the test. The tests share no variables, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/encoding/cp866.h"
#include "text/fields.h"

namespace {

// Fields count from 1, so field i lands at index i - 1; a field the line did not fill must compare
// equal to "".
std::vector<std::string> Words(const FieldList& f) {
  std::vector<std::string> w;
  for (int i = 1; i <= 17; ++i) w.emplace_back(f[i]);
  return w;
}

// Pads with empty strings, so a case lists just the words it expects and still checks that the
// fields after them are empty.
std::vector<std::string> Expect(std::vector<std::string> first) {
  first.resize(17);
  return first;
}

// A word keeps its first 25 characters and the rest is dropped, not carried over: after the 30
// digits the second word is "x". The literals with \x01 are split because a following d would be
// read as part of the hex escape.
TEST(SplitFields, CutsAtBlanksAndTabsOnly) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" \t  \t", {}},
      {"  G  12\t#34 MAX", {"G", "12", "#34", "MAX"}},
      {"S 5 #7 ", {"S", "5", "#7"}},
      {"S 5 #7\t", {"S", "5", "#7"}},
      {"a,b;c\x01"
       "d",
       {"a,b;c\x01"
        "d"}},
      {"123456789012345678901234567890 x", {"1234567890123456789012345", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(SplitFields(c.line)), Expect(c.words)) << c.line;
}

TEST(SplitFields, KeepsSeventeenWordsAndDropsTheRest) {
  std::string line;
  for (int i = 1; i <= 20; ++i) line += std::to_string(i) + " ";
  FieldList f = SplitFields(line);
  EXPECT_EQ(f[1], "1");
  EXPECT_EQ(f[17], "17");
}

// CP866 puts these letters at 128 and above, where a signed char is negative; a cut testing for
// "blank or less" on signed bytes would break the words.
TEST(SplitFields, CyrillicWordsStayWhole) {
  const std::string line = Cp866("  Привет мир");
  FieldList f = SplitFields(line);
  EXPECT_EQ(f[1], Cp866("Привет"));
  EXPECT_EQ(f[2], Cp866("мир"));
}

// Just the first argument is folded, so the second must already be in capitals: "max" against
// "max" is false.
TEST(UpperEquals, ChangesLatinLettersOnly) {
  struct Case {
    std::string text, upper;
    bool equal;
  } cases[] = {
      {"max", "MAX", true},
      {"MAX", "MAX", true},
      {"max", "max", false},
      {"aZz09#{`", "AZZ09#{`", true},
      {"aZz09#{`", "AZZ09#[@", false},  // the bytes beside a .. z stay as they are
      {Cp866("мир max"), Cp866("мир MAX"), true},
      {Cp866("мир"), Cp866("МИР"), false},  // CP866 а .. п lie 32 above А .. П
      {"#ENDING", "#END", false},
      {"#EN", "#END", false},
      {"", "", true},
      {"", "#END", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperEquals(c.text, c.upper), c.equal) << c.text;
}

// Blanks may lead but not trail, and a tab is refused even in front. Hex is held to the signed
// range too: $80000000 gives 0 instead of wrapping to a negative number. Since 0 also stands for
// bad text, the result alone cannot tell the two apart.
TEST(StrToLong, ReadsWholeTextOrGivesZero) {
  struct Case {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"   -7", -7},
      {"12 ", 0},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$", 0},
      {"#12", 0},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"12a", 0},
      {"1 2", 0},
      {"\t12", 0},
      {"012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", 0},
      {"1.5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << "'" << c.text << "'";
}

// Stricter than strtod, which takes "inf", "0x10", ".5" and "5.": a point needs digits on both
// sides. 1e39 gives 0 although a double can hold it.
TEST(StrToReal, ReadsWholeTextOrGivesZero) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"40.5", 40.5},      {"1e3", 1000.0}, {"1E3", 1000.0}, {"2.5e-1", 0.25}, {"-3.25", -3.25},
      {"+3", 3.0},         {" 7", 7.0},     {"-", 0.0},      {"2,5", 0.0},     {"", 0.0},
      {"7 ", 0.0},         {"1e", 0.0},     {".5", 0.0},     {"5.", 0.0},      {"1e+", 0.0},
      {"inf", 0.0},        {"nan", 0.0},    {"0x10", 0.0},   {"1e39", 0.0},    {"-", 0.0},
      {"1000.00", 1000.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToReal(c.text), c.value) << "'" << c.text << "'";
}

TEST(LongToStr, PlainDecimal) {
  EXPECT_EQ(LongToStr(0), "0");
  EXPECT_EQ(LongToStr(-42), "-42");
  EXPECT_EQ(LongToStr(2147483647), "2147483647");
}

// The arguments after the value are the least width and the number of decimals. 12.345678 at 8, 2
// rounds to the five characters 12.35 and gets three blanks; a width too small, as for 2.0 at 1,
// 2, cuts nothing off.
TEST(RealToStr, FixedDecimalsPaddedOnTheLeft) {
  EXPECT_EQ(RealToStr(3.5, 3, 2), "3.50");
  EXPECT_EQ(RealToStr(0.5, 4, 2), "0.50");
  EXPECT_EQ(RealToStr(0.5, 5, 2), " 0.50");
  EXPECT_EQ(RealToStr(2.0, 1, 2), "2.00");
  EXPECT_EQ(RealToStr(12.345678, 8, 2), "   12.35");
  EXPECT_EQ(RealToStr(-1.25, 1, 1), "-1.2");  // halfway: to the even neighbour
  EXPECT_EQ(RealToStr(7.0, 0, 0), "7");
}

// The length 3 is passed because a string built from the bare literal would stop at its zero byte.
// Bytes from 128 up must count as above blank, hence the \xff\x80 case.
TEST(StripControl, DropsEveryByteUpToBlank) {
  EXPECT_EQ(StripControl(" #END\t"), "#END");
  EXPECT_EQ(StripControl("\r\n\x01 \x1f"), "");
  EXPECT_EQ(StripControl(std::string("a\0b", 3)), "ab");
  EXPECT_EQ(StripControl(Cp866(" Мир ")), Cp866("Мир"));
  EXPECT_EQ(StripControl("\xff\x80"), "\xff\x80");
}

// Works in place, and unlike StripControl leaves the carriage return.
TEST(RemoveBlanks, DropsBlanksAndTabsOnly) {
  std::string s = " Your \t Planets\r";
  RemoveBlanks(s);
  EXPECT_EQ(s, "YourPlanets\r");
}

}  // namespace

namespace {

TEST(NthWordTest, CutsEachWordAsSplitFieldsDoes) {
  const std::string lines[] = {
      "",
      " \t ",
      "  G  12\t#34 MAX",
      "S 5 #7 ",
      "a b c d e f g h i j k l m n o p q r s t",
      std::string(30, 'x') + " " + std::string(26, 'y') + "\tz",
      "\t1 2  3\t\t4 - 6.5 \xa0\xa1 \x01 end",
  };
  for (const std::string& line : lines) {
    const FieldList f = SplitFields(line);
    // Word 18 is asked of NthWord alone and must be empty even on the line of twenty words; the
    // list is not indexed past 17.
    for (int n = 1; n <= 18; ++n) {
      EXPECT_EQ(std::string(NthWord(line, n)), n <= 17 ? f[n] : "") << line << " word " << n;
    }
  }
}

// The words are found eight bytes at a time; on random lines of every length, with words
// and blanks across each boundary and bytes of every kind, they must be the words a plain
// byte-by-byte cut gives.
TEST(SplitFields, AgreesWithACutByteByByte) {
  // The three blanks come first so that starting at index 3 leaves the tab as the one separator.
  const char kBytes[] = {' ', ' ',    ' ',    '\t',   'a',    'b',
                         '-', '\x00', '\x01', '\xa0', '\xff', '\x89'};
  // The fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string line(random() % 300, ' ');
    // Every third line has few blanks, for words longer than the 25 characters kept.
    const unsigned first = round % 3 == 0 ? 3 : 0;
    for (char& c : line) c = kBytes[first + random() % (sizeof kBytes - first)];
    if (round % 3 == 0) {
      // Turns about seven of eight tabs into x, leaving roughly one separator in 72 bytes (1/9
      // times 1/8).
      for (char& c : line) c = c == '\t' && random() % 8 != 0 ? 'x' : c;
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < line.size() && expected.size() < 17;) {
      if (line[i] == ' ' || line[i] == '\t') {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      // i already stands at the word's end, so what lies past 25 characters is skipped and does
      // not start another word.
      expected.push_back(line.substr(start, std::min<std::size_t>(i - start, 25)));
    }
    const FieldList f = SplitFields(line);
    EXPECT_EQ(Words(f), Expect(expected)) << line;
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(NthWord(line, n), f[n]) << line << " word " << n;
  }
}

}  // namespace
