/*
 * Loading a player's file is checked from raw bytes to CP866 text: OpenPlayerText may unpack a
 * mail, settles the encoding, converts, and returns a reader together with a TextOrigin saying
 * what it found. The encoding comes from the player's choice first, then from the mail's charset,
 * and otherwise from the text itself. Lines must keep matching those of the original file one for
 * one, which the tests check by comparing readers over converted and raw bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding/text_loading.h"
#include "support/encodings.h"
#include "support/memory_files.h"

namespace {

// Each line is copied into a string, so the list stays valid after the reader is gone.
std::vector<std::string> AllLines(TextReader& r) {
  std::vector<std::string> lines;
  while (!r.AtEnd()) lines.emplace_back(r.ReadLine());
  return lines;
}

// Five lines, ended by CR LF, a lone CR and LFs, with an empty one among them, so a conversion
// that merged or split lines would change the count.
const std::string kText = "#order Тест Ящерицы turn 7\r\nS 1 Колония 3\rs 2 #5\n\n; заметка\n";

struct Loaded {
  std::unique_ptr<TextReader> reader;
  TextOrigin origin;
};

// The in-memory files are destroyed on return, so the tests also depend on the reader not needing
// them once it is open.
Loaded Load(const std::string& bytes, bool may_be_mail = true,
            std::optional<Encoding> forced = std::nullopt) {
  MemoryFiles files;
  files.files["f"] = bytes;
  Loaded l;
  l.origin.from_mail = true;  // must be reset by the loading
  l.reader = OpenPlayerText(files, "f", may_be_mail, forced, l.origin);
  return l;
}

TEST(TextLoading, ACp866FileIsReadAsItIs) {
  // Bytes() must give back the whole file, with what follows the Ctrl-Z, although reading by lines
  // stops there.
  const std::string bytes = Encoded(kText, "CP866") + "\x1a\xff junk after the end";
  const Loaded l = Load(bytes);
  ASSERT_TRUE(l.reader);
  EXPECT_EQ(l.reader->Bytes(), bytes);
  TextReader plain(Encoded(kText, "CP866"));
  EXPECT_EQ(AllLines(*l.reader), AllLines(plain));  // the text still ends at its Ctrl-Z
  EXPECT_EQ(l.origin.encoding, Encoding::kCp866);
  EXPECT_FALSE(l.origin.from_mail);
  MemoryFiles none;
  TextOrigin origin;
  FileStatus status;
  // A missing file gives a null reader, and the status tells the reason.
  EXPECT_FALSE(OpenPlayerText(none, "missing", true, std::nullopt, origin, &status));
  EXPECT_EQ(status.kind, FileStatus::kMissing);
}

TEST(TextLoading, EveryEncodingGivesTheSameLines) {
  // One for one with the file's own lines, which the order writer copies from the file.
  const std::string cp866 = Encoded(kText, "CP866");
  TextReader plain(cp866);
  const std::vector<std::string> lines = AllLines(plain);
  const struct {
    std::string bytes;
    Encoding e;
  } cases[] = {
      {kText, Encoding::kUtf8},
      {"\xEF\xBB\xBF" + kText, Encoding::kUtf8},
      {Encoded(kText, "KOI8-R"), Encoding::kKoi8r},
      {Encoded(kText, "CP1251") + "\x1a" + "after the end", Encoding::kCp1251},
  };
  for (const auto& c : cases) {
    Loaded l = Load(c.bytes);
    ASSERT_TRUE(l.reader);
    EXPECT_EQ(l.origin.encoding, c.e) << c.bytes;
    EXPECT_EQ(AllLines(*l.reader), lines) << c.bytes;
    // The unconverted bytes are cut into lines too. This works in all four encodings because CR,
    // LF and Ctrl-Z are the same single bytes in each, and a byte-order mark only lengthens the
    // first line.
    TextReader raw(c.bytes);
    EXPECT_EQ(AllLines(raw).size(), lines.size()) << c.bytes;
  }
}

TEST(TextLoading, TheEncodingComesFromThePlayerTheMailOrTheText) {
  const std::string koi8 = Encoded(kText, "KOI8-R");
  const std::string cp1251 = Encoded(kText, "CP1251");
  const std::string cp866 = Encoded(kText, "CP866");
  // The origin and text fields are what loading must give. In the first case KOI8-R bytes are
  // forced to CP1251, so the expected text is the misread one: the player's choice is not
  // corrected by detection.
  const struct {
    const char* what;
    std::string bytes;
    bool may_be_mail;
    std::optional<Encoding> forced;
    TextOrigin origin;
    std::string text;
  } cases[] = {
      {"named by the player",
       koi8,
       true,
       Encoding::kCp1251,
       {Encoding::kCp1251, false},
       ToCp866(koi8, Encoding::kCp1251)},
      {"CP866 named by the player",
       cp1251,
       true,
       Encoding::kCp866,
       {Encoding::kCp866, false},
       cp1251},
      {"the mail's charset",
       "From: a\nContent-Type: text/plain; charset=KOI8-R\n\n" + koi8,
       true,
       std::nullopt,
       {Encoding::kKoi8r, true},
       cp866},
      {"the player over the mail's charset",
       "From: a\nContent-Type: text/plain; charset=KOI8-R\n\n" + cp1251,
       true,
       Encoding::kCp1251,
       {Encoding::kCp1251, true},
       cp866},
      {"a charset none of the four: found",
       "From: a\nContent-Type: text/plain; charset=us-ascii\n\n" + cp1251,
       true,
       std::nullopt,
       {Encoding::kCp1251, true},
       cp866},
      {"CP866 from a mail",
       "From: a\nContent-Transfer-Encoding: base64\n\n" + Base64(cp866),
       true,
       std::nullopt,
       {Encoding::kCp866, true},
       cp866},
      // An order is never read as a mail: its lines are copied from the file.
      {"no mail for an order",
       "From: a\n\n" + koi8,
       false,
       std::nullopt,
       {Encoding::kKoi8r, false},
       "From: a\n\n" + cp866},
      {"a mail without a text part is the file itself",
       "From: a\nContent-Type: image/png\n\n" + koi8,
       true,
       std::nullopt,
       {Encoding::kKoi8r, false},
       "From: a\nContent-Type: image/png\n\n" + cp866},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.bytes, c.may_be_mail, c.forced);
    ASSERT_TRUE(l.reader) << c.what;
    EXPECT_EQ(l.origin.encoding, c.origin.encoding) << c.what;
    EXPECT_EQ(l.origin.from_mail, c.origin.from_mail) << c.what;
    EXPECT_EQ(l.reader->Bytes(), c.text) << c.what;
  }
}

TEST(TextLoading, TheNoteSaysWhatWasFound) {
  // CP866 is not named in the note, so a plain CP866 file gives an empty one and a CP866 mail
  // mentions only the mail. When both parts apply, a comma joins them inside one pair of brackets.
  const struct {
    TextOrigin origin;
    const char* note;
  } cases[] = {
      {{Encoding::kCp866, false}, ""},
      {{Encoding::kUtf8, false}, " (UTF-8)"},
      {{Encoding::kKoi8r, true}, " (KOI8-R, from an e-mail)"},
      {{Encoding::kCp1251, false}, " (CP1251)"},
      {{Encoding::kCp866, true}, " (from an e-mail)"},
  };
  for (const auto& c : cases) EXPECT_EQ(OriginNote(c.origin), c.note);
}

}  // namespace
