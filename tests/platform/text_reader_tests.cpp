#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/files/io_error.h"
#include "platform/files/text_file.h"
#include "support/memory_files.h"
#include "support/rig.h"

namespace {

std::vector<std::string> AllLines(TextReader& r) {
  std::vector<std::string> lines;
  while (!r.AtEnd()) lines.emplace_back(r.ReadLine());
  return lines;
}

TEST(TextReader, LineEndsTheDosWay) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"no end", {"no end"}},
      {"", {}},
      {"a\x1a"
       "b\nc\n",
       {"a"}},  // Ctrl-Z ends the file
      {"a\n\x1a\n", {"a"}},
      {"a\r\x1a\n", {"a"}},  // the LF after Ctrl-Z is not read
      {"\x1a", {}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    TextReader r(c.bytes);
    EXPECT_EQ(AllLines(r), c.lines) << c.bytes;
    // The lines are views into the reader's own bytes, not copies.
    TextReader v(c.bytes);
    const std::string_view bytes = v.Bytes();
    while (!v.AtEnd()) {
      const std::string_view line = v.ReadLine();
      EXPECT_TRUE(line.empty() || (line.data() >= bytes.data() &&
                                   line.data() + line.size() <= bytes.data() + bytes.size()))
          << c.bytes;
    }
  }
}

TEST(TextReader, LongLineIsCutAndItsRestSkipped) {
  std::string long_line(300, 'x');
  long_line[254] = 'y';
  long_line[255] = 'z';
  TextReader r(long_line + "\r\nnext\r\n");
  const std::string first(r.ReadLine());
  EXPECT_EQ(first.size(), 255u);
  EXPECT_EQ(first.back(), 'y');
  EXPECT_EQ(r.ReadLine(), "next");
  EXPECT_TRUE(r.AtEnd());
  r.Rewind();
  EXPECT_EQ(r.ReadLine(), first);
  EXPECT_EQ(r.ReadLine(), "next");
}

TEST(TextReader, HugeLineWithoutEnd) {
  TextReader r(std::string(10 * 1024 * 1024, 'q'));
  EXPECT_EQ(r.ReadLine(), std::string(255, 'q'));
  EXPECT_TRUE(r.AtEnd());
}

TEST(TextReader, ReadingAtTheEndYieldsEmptyLines) {
  TextReader r("only\n");
  EXPECT_EQ(r.ReadLine(), "only");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadLine(), "");
  EXPECT_EQ(r.ReadLine(), "");
  EXPECT_TRUE(r.AtEnd());
}

TEST(TextReader, RewindSeekAndPosition) {
  TextReader r("one\r\ntwo\r\nthree");
  r.ReadLine();
  std::size_t at_two = r.Position();
  EXPECT_EQ(at_two, 5u);
  r.ReadLine();
  r.Rewind();
  EXPECT_EQ(r.ReadLine(), "one");
  r.Seek(at_two);
  EXPECT_EQ(r.ReadLine(), "two");
  r.Seek(1000);  // past the end: at the end
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadLine(), "");
}

TEST(TextReader, SeekStopsAtCtrlZ) {
  TextReader r(
      "ab\x1a"
      "cd\n");
  r.Seek(4);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadLine(), "");
}

// Only a missing file is no file: one that is there but cannot be read is an error, never
// taken for an empty or absent order.
TEST(OpenTextFile, MissingGivesNullAndUnreadableIsAnError) {
  MemoryFiles files;
  files.files["rep"] = "line\n";
  files.files["locked"] = "x";
  files.unreadable.insert("locked");
  auto r = OpenTextFile(files, "rep");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ReadLine(), "line");
  EXPECT_EQ(OpenTextFile(files, "missing"), nullptr);
  EXPECT_EQ(IoErrorOf([&] { OpenTextFile(files, "locked"); }),
            "cannot read locked: Permission denied");
}

TEST(TextReader, AWholeLineKeepsEveryByte) {
  const std::string message = "; " + std::string(600, 'm');
  TextReader r("#order G\r\n" + message + "\nS 1 #2 1\r" + message);
  EXPECT_EQ(r.ReadWholeLine(), "#order G");
  EXPECT_EQ(r.ReadWholeLine(), message);
  EXPECT_EQ(r.ReadLine(), "S 1 #2 1");
  EXPECT_EQ(r.ReadLine(), message.substr(0, 255));  // a command is read cut, as always
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadWholeLine(), "");
}

TEST(Cp866, RoundTripsRussianText) {
  const std::string text = "Типа эта... Ёлки, ёжик! Щас проверим ордер №1";
  std::string bytes = Cp866(text);
  EXPECT_EQ(bytes.size(), 45u);  // one byte a character
  EXPECT_EQ(Utf8FromCp866(bytes), text);
}

TEST(Cp866, KnownCodes) {
  EXPECT_EQ(Cp866("А"), "\x80");
  EXPECT_EQ(Cp866("п"), "\xaf");
  EXPECT_EQ(Cp866("р"), "\xe0");
  EXPECT_EQ(Cp866("я"), "\xef");
  EXPECT_EQ(Cp866("Ё"), "\xf0");
  EXPECT_EQ(Cp866("ASCII 123 ~"), "ASCII 123 ~");
}

TEST(Cp866, MissingCharactersBecomeQuestionMarks) {
  EXPECT_EQ(Cp866("a€b"), "a?b");
  EXPECT_EQ(Cp866("日本"), "??");
  EXPECT_EQ(Cp866("x\xff"
                  "y"),
            "x?y");                     // broken UTF-8
  EXPECT_EQ(Cp866("end\xd0"), "end?");  // cut sequence at the end
  EXPECT_EQ(Cp866(""), "");
}

TEST(Cp866, EveryByteHasAUtf8Form) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(Cp866(Utf8FromCp866(all)), all);
}

// The search for a line ending with a key skips the lines in between; it must find the
// line that reading line by line finds, and leave the reader after it, on texts with every
// line end, Ctrl-Z, lines beyond 255 bytes and the key across that limit.
TEST(TextReader, FindLineEndingFindsWhatReadingLineByLineFinds) {
  const std::string pieces[] = {
      "Planets", "Plan", "ets", "x", " ", "\n", "\r", "\r\n", "\x1a", "P", std::string(120, 'q')};
  const std::string keys[] = {"Planets", "s", "", "a\nb", std::string(300, 'q')};
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int n = random() % 40; n > 0; --n) text += pieces[random() % std::size(pieces)];
    for (const std::string& key : keys) {
      TextReader plain(text);
      TextReader quick(text);
      const std::size_t from = random() % 3 == 0 ? 0 : random() % (text.size() + 1);
      plain.Seek(from);
      quick.Seek(from);
      for (int find = 0; find < 4; ++find) {
        bool expected = false;
        std::string_view expected_line;
        while (!plain.AtEnd()) {
          expected_line = plain.ReadLine();
          if (expected_line.size() >= key.size() &&
              expected_line.substr(expected_line.size() - key.size()) == key) {
            expected = true;
            break;
          }
        }
        std::string_view line;
        const bool found = quick.FindLineEnding(key, line);
        ASSERT_EQ(found, expected) << text << " key " << key;
        if (found) {
          EXPECT_EQ(line, expected_line) << text << " key " << key;
        }
        EXPECT_EQ(quick.Position(), plain.Position()) << text << " key " << key;
        if (!found) break;
      }
    }
  }
}

}  // namespace

namespace {

// Line ends are looked for sixteen bytes at a time: on random texts with every line end
// before, inside and after each block of sixteen, the lines are those a byte-by-byte cut
// gives (a line at most 255 bytes, its rest skipped; Ctrl-Z the end).
TEST(TextReader, CutsTheLinesAByteLoopCuts) {
  const std::string pieces[] = {"a",
                                "bc",
                                "\n",
                                "\r",
                                "\r\n",
                                "\n\r",
                                std::string(15, 'x'),
                                std::string(17, 'y'),
                                std::string(250, 'z'),
                                "\x1a"};
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = random() % 30; n > 0; --n) text += pieces[random() % std::size(pieces)];
    std::vector<std::string> expected;
    const std::size_t end = std::min(text.find('\x1a'), text.size());
    for (std::size_t i = 0; i < end;) {
      std::size_t j = i;
      while (j < end && text[j] != '\n' && text[j] != '\r') ++j;
      expected.push_back(text.substr(i, std::min<std::size_t>(j - i, 255)));
      if (j < end && text[j] == '\r' && j + 1 < end && text[j + 1] == '\n') ++j;
      i = j + 1;
    }
    TextReader reader(text);
    std::vector<std::string> got;
    while (!reader.AtEnd()) got.emplace_back(reader.ReadLine());
    EXPECT_EQ(got, expected) << round;
  }
}

}  // namespace
