/*
 * Detection of a text's encoding and its conversion to CP866 are checked first on small fixed
 * cases, then on large bodies of real and generated Russian text. The large tests share one
 * scheme: start from UTF-8 text, encode it with Encoded, and expect DetectEncoding to name the
 * encoding used. Pure ASCII counts as CP866, so such pieces are left out where another answer is
 * expected. The real texts come from installed packages, and a test fails when they are missing
 * instead of passing on nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/encoding/text_encoding.h"
#include "support/disk.h"
#include "support/encodings.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The two arrays run in parallel: one index picks the charset name given to Encoded and the
// Encoding expected back, so their order must stay the same.
const char* const kCharsets[] = {"CP866", "KOI8-R", "CP1251", "UTF-8"};
const Encoding kEncodings[] = {Encoding::kCp866, Encoding::kKoi8r, Encoding::kCp1251,
                               Encoding::kUtf8};

// Real Russian texts and words from Debian packages (installed by scripts/setup test).
const char kFortunes[] = "/usr/share/games/fortunes/ru";
const char kDictionary[] = "/usr/share/hunspell/ru_RU.dic";

std::vector<std::string> FortuneFiles() {
  std::vector<std::string> texts;
  // A missing directory gives an empty list here, since the iterator below would throw; the caller
  // turns the empty list into a failure.
  if (!fs::is_directory(kFortunes)) return texts;
  for (const auto& entry : fs::directory_iterator(kFortunes)) {
    const std::string path = entry.path().string();
    // Links and the .dat files, which are fortune's binary indexes, are not texts to be tested.
    if (entry.is_symlink() || path.ends_with(".dat")) continue;
    texts.push_back(ReadDiskFile(path));
  }
  return texts;
}

bool IsAscii(const std::string& s) {
  // The cast is needed because char may be signed, and then bytes from 0x80 up would compare as
  // negative.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Russian small letters of UTF-8 text as capitals ("ЗЕМЛЯ", as names often were in DOS
// times).
std::string Capitals(const std::string& utf8) {
  std::u32string wide;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII stands for itself, and a last byte with nothing after it is taken alone so that the
    // read of i + 1 stays inside the string.
    if (b < 0x80 || i + 1 >= utf8.size()) {
      wide += b;
      ++i;
      continue;
    }
    // Only two-byte sequences are decoded, which covers Cyrillic but not signs such as long
    // dashes. For "з", bytes D0 B7, this gives (0x10 << 6) | 0x37 = 0x437.
    char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    // The letters а to я lie exactly 0x20 above their capitals, so 0x437 becomes 0x417. The letter
    // ё lies outside that range and needs the line of its own.
    if (c >= U'а' && c <= U'я') c -= 0x20;
    if (c == U'ё') c = U'Ё';
    wide += c;
    i += 2;
  }
  std::string out;
  for (char32_t c : wide) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The reverse of the decoding above: 0x417 becomes 0xC0 | 0x10 = D0 and 0x80 | 0x17 = 97.
      // Two bytes are enough up to U+07FF.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A report's header and a planet table with NAMES as the planets' names: a report in
// which only a few names are Cyrillic.
std::string ReportNaming(const std::vector<std::string>& names) {
  // Everything but the names is ASCII, so the names are all that detection has to go by. The
  // result is in the encoding of the names, UTF-8 for the callers here.
  std::string r =
      "         Veltari Report for Galaxy PLUS Test Turn 7\n"
      "                Size: 100  Planets: 10  Players: 2\n\n\t\tYour Planets\n\n"
      "#     X     Y       N        S       P       I      R       P       $    M     C      L\n";
  int n = 0;
  for (const std::string& name : names)
    r += "  " + std::to_string(++n) + " 20.00 20.00 " + name +
         " 1000.00 1000.00 1000.00 10.00 Drone 0.00 0.00 0.00 1000.00\n";
  return r + "\n\t\tYour Groups\n\n  1 10 Drone 1.00 0.00 0.00 0.00 -   0.00 1 - - 20.00\n";
}

TEST(TextEncoding, NamesOfTheEncodings) {
  const struct {
    const char* name;
    std::optional<Encoding> e;
  } cases[] = {
      {"cp866", Encoding::kCp866},   {"IBM866", Encoding::kCp866},
      {"866", Encoding::kCp866},     {"KOI8-R", Encoding::kKoi8r},
      {"koi8r", Encoding::kKoi8r},   {"Windows-1251", Encoding::kCp1251},
      {"CP1251", Encoding::kCp1251}, {"utf-8", Encoding::kUtf8},
      {"UTF8", Encoding::kUtf8},     {"us-ascii", std::nullopt},
      {"iso-8859-5", std::nullopt},  {"", std::nullopt},
      {"koi8-u", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodingNamed(c.name), c.e) << c.name;
  // The name given for an encoding must itself be understood as that encoding.
  for (Encoding e : kEncodings) EXPECT_EQ(EncodingNamed(EncodingName(e)), e);
}

TEST(TextEncoding, ConversionKeepsEveryLineAndAsciiByte) {
  // The text mixes CR LF, a lone CR, lone LFs, an empty line, a tab and a control byte, so a
  // conversion that tidied line ends would show up as a difference.
  const std::string text = "Ящеры Report\r\nЗемля\rёЁ\n\n\tx=1\x01\n";
  const std::string cp866 = Encoded(text, "CP866");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ToCp866(Encoded(text, kCharsets[i]), kEncodings[i]), cp866) << kCharsets[i];
  // CP866 is taken as it is, whatever it holds.
  const std::string raw("\x00\xff\x1a\r", 4);
  EXPECT_EQ(ToCp866(raw, Encoding::kCp866), raw);
}

TEST(TextEncoding, ConversionMarksWhatCp866Lacks) {
  // A character that cannot be written costs one question mark, however many bytes it had: the
  // three-byte mark after "a" gives "a?". A sequence cut at the end also gives one.
  const struct {
    const char* what;
    std::string text;
    Encoding from;
    std::string cp866;
  } cases[] = {
      {"a byte-order mark is dropped", "\xEF\xBB\xBFЯ\n", Encoding::kUtf8, Encoded("Я\n", "CP866")},
      {"a mark inside the text is no mark", "a\xEF\xBB\xBF", Encoding::kUtf8, "a?"},
      {"a character CP866 lacks", "«Я»", Encoding::kUtf8, "?" + Encoded("Я", "CP866") + "?"},
      {"broken UTF-8: a lone continuation byte, a cut sequence", "a\x80z\xD0", Encoding::kUtf8,
       "a?z?"},
      {"CP1251 quotes and a byte that is no character", "\xAB\x98\xBB", Encoding::kCp1251, "???"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCp866(c.text, c.from), c.cp866) << c.what;
}

TEST(TextEncoding, ClearCases) {
  const std::string names = "Ящерицы Бельтейцы Земля Колония Вражина Пустошь Дрон Зонд";
  const struct {
    const char* what;
    std::string text;
    Encoding e;
  } cases[] = {
      {"empty", "", Encoding::kCp866},
      {"pure ASCII", "Race Report for Galaxy PLUS Game Turn 3\r\n", Encoding::kCp866},
      {"UTF-8", names, Encoding::kUtf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + names, Encoding::kUtf8},
      {"a byte-order mark before ASCII", "\xEF\xBB\xBF#order Game Race turn 3\n", Encoding::kUtf8},
      {"a byte-order mark, a byte that is no UTF-8",
       "\xEF\xBB\xBF#order Game Race turn 3\n; note \xFF\n", Encoding::kUtf8},
      {"KOI8-R", Encoded(names, "KOI8-R"), Encoding::kKoi8r},
      {"CP1251", Encoded(names, "CP1251"), Encoding::kCp1251},
      {"CP866", Encoded(names, "CP866"), Encoding::kCp866},
      // Valid UTF-8 by chance: "тип" reads as U+2A2F, "сад" as U+1824.
      {"CP866 words that are valid UTF-8", Encoded("1 тип 2 сад 3 рад\n", "CP866"),
       Encoding::kCp866},
      // Frames of DOS box drawing read as letters in KOI8-R and CP1251.
      {"CP866 frames around a few names",
       Encoded("╔═╗ ╔══════╗\n║ ║ ║ тушь ║\n╚═╝ ╚══════╝\n╟─╢ ┌┬┐ ├┼┤ └┴┘ ░▒▓█▄▌▐▀\n", "CP866"),
       Encoding::kCp866},
      {"CP866 signs after names", Encoded("Земля№1 Марс° Луна·\n", "CP866"), Encoding::kCp866},
  };
  // A byte-order mark settles the matter for UTF-8 even when the rest is ASCII or holds a byte
  // that is not valid UTF-8.
  for (const auto& c : cases) EXPECT_EQ(DetectEncoding(c.text), c.e) << c.what;
}

TEST(TextEncoding, RealRussianTexts) {
  const std::vector<std::string> files = FortuneFiles();
  ASSERT_FALSE(files.empty()) << "no texts in " << kFortunes << " (install fortunes-ru)";
  for (const std::string& file : files) {
    // A whole file, of report length, is found in every encoding (signs an encoding lacks,
    // such as dashes and quotes, written as near as it can).
    for (int i = 0; i < 4; ++i) {
      const std::string charset = std::string(kCharsets[i]) + "//TRANSLIT";
      EXPECT_EQ(DetectEncoding(Encoded(file, charset.c_str())), kEncodings[i]) << kCharsets[i];
    }
    // Each saying on its own, a line or a few: a short CP866 or UTF-8 text is never taken
    // for anything else.
    for (std::size_t pos = 0; pos < file.size();) {
      std::size_t end = file.find("\n%\n", pos);
      if (end == std::string::npos) end = file.size();
      const std::string one = file.substr(pos, end - pos);
      // The separator is three bytes long. After the last saying end is the file's size, so pos
      // passes it and the loop stops.
      pos = end + 3;
      // An ASCII saying is the same in both encodings and is reported as CP866, so the UTF-8 check
      // below would fail on it.
      if (IsAscii(one)) continue;
      EXPECT_EQ(DetectEncoding(Encoded(one, "CP866//TRANSLIT")), Encoding::kCp866) << one;
      EXPECT_EQ(DetectEncoding(one), Encoding::kUtf8) << one;
    }
  }
}

TEST(TextEncoding, ReportsWithAFewCyrillicNames) {
  // Every word of a Russian dictionary (place names and all) as the one Cyrillic name of a
  // report, and in threes, also in capitals: a CP866 report is never taken for anything
  // else.
  const std::string dictionary = ReadDiskFile(kDictionary);
  ASSERT_FALSE(dictionary.empty()) << kDictionary << " is missing (install hunspell-ru)";
  std::vector<std::string> words;
  // The first line of a hunspell dictionary holds the word count, so reading starts after it.
  for (std::size_t pos = dictionary.find('\n') + 1; pos < dictionary.size();) {
    std::size_t end = dictionary.find('\n', pos);
    if (end == std::string::npos) end = dictionary.size();
    const std::string entry = dictionary.substr(pos, end - pos);
    pos = end + 1;
    // The word ends at a slash, after which its affix flags follow: "word/AB" gives "word".
    // Without a slash, find gives npos and the whole entry is kept.
    const std::string word = entry.substr(0, entry.find('/'));
    if (!word.empty() && !IsAscii(word)) words.push_back(word);
  }
  // Guards against a dictionary read wrongly, with which the loop below would pass on very few
  // words.
  ASSERT_GT(words.size(), 100000u);
  // The capitals helper is checked before the loop relies on it, with ё included as the special
  // case.
  ASSERT_EQ(Capitals("ёжик Земля"), "ЁЖИК ЗЕМЛЯ");
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string report = ReportNaming({words[i]});
    if (DetectEncoding(Encoded(report, "CP866")) != Encoding::kCp866) {
      ADD_FAILURE() << "CP866 report naming " << words[i];
      // The test gives up at the 21st wrong word, so that a broken detector does not print a
      // failure for every word.
      if (++wrong > 20) return;
    }
    // Stepping by three keeps the groups apart: words 0 to 2, then 3 to 5. An incomplete group at
    // the end is skipped.
    if (i % 3 == 0 && i + 2 < words.size()) {
      const std::string three = ReportNaming({words[i], words[i + 1], words[i + 2]});
      EXPECT_EQ(DetectEncoding(Encoded(three, "CP866")), Encoding::kCp866) << three;
      EXPECT_EQ(DetectEncoding(three), Encoding::kUtf8) << three;
      const std::string capitals = Capitals(three);
      EXPECT_EQ(DetectEncoding(Encoded(capitals, "CP866")), Encoding::kCp866) << capitals;
    }
  }
}

TEST(TextEncoding, GeneratedReportsAndTheProjectsFixtures) {
  ScratchDir work;
  for (int seed = 1; seed <= 24; ++seed) {
    std::vector<std::string> args = {"--seed",     std::to_string(seed),
                                     "--cyrillic", "--planets",
                                     "80",         "--groups",
                                     "30",         "--out",
                                     "g.rep",      "--order",
                                     "g.ord"};
    // Seeds 4, 8 and so on up to 24 ask for CR LF line ends, six runs of the 24.
    if (seed % 4 == 0) args.push_back("--crlf");
    const RunResult made = RunExecutable(VELTAMIR_GENERATOR, args, work.Dir());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // The generated report is read as CP866 and turned into UTF-8 once, as the common source for
    // all four encodings below.
    const std::string utf8 = Encoded(work.Get("g.rep"), "UTF-8", "CP866");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(DetectEncoding(Encoded(utf8, kCharsets[i])), kEncodings[i])
          << "seed " << seed << " " << kCharsets[i];
    EXPECT_EQ(DetectEncoding(work.Get("g.ord")), Encoding::kCp866) << "seed " << seed;
  }
  const fs::path data = VELTAMIR_TEST_DATA;
  int fixtures = 0;
  // The examples directory is looked for beside the one that holds the test data's parent, so
  // moving the data directory breaks this path.
  for (const fs::path& dir : {data, data.parent_path().parent_path() / "examples"}) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".rep" && ext != ".ord") continue;
      ++fixtures;
      EXPECT_EQ(DetectEncoding(ReadDiskFile(entry.path().string())), Encoding::kCp866)
          << entry.path();
    }
  }
  // Without this count the test would pass when neither directory held a report or an order.
  EXPECT_GT(fixtures, 0);
}

}  // namespace
