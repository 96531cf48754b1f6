// Reports and orders as players have them: one report with Cyrillic race, planet and
// ship-type names in every encoding and inside e-mails, and orders in other encodings than
// their report. Every form gives the same console output (apart from the note that names
// the form), the same screens and the same order written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/disk.h"
#include "support/encodings.h"
#include "support/report_text.h"
#include "support/run_program.h"

namespace {

// The small game of the report builder with Cyrillic race, planet and ship-type names: own
// planets 1 Земля and 2 Колонияпервая (cut to ten letters, as every planet name), planet 6
// of the race at war, six unidentified planets, one uninhabited.
const std::string kReport =
    SmallGameReport(kCyrillicGame, GroupRows({{1, "10", "Дрон", "Земля", "20.00", "1.00"},
                                              {2, "8", "Зонд", "Колонияпервая", "10.00", "1.00"},
                                              {3, "6", "Разведчик", "Колонияпе", "15.00", "1.50"},
                                              {4, "3", "Тройка", "Земля", "20.00", "1.00"}}));

// Another report of the game, one without groups (the second message of an mbox).
const std::string kOtherReport = SmallGameReport(kCyrillicGame, GroupRows({}));

// The order commits 3 ships of group 1 by sending them to a planet named in Cyrillic, and
// sends a ship of group 2 to planet 5.
const std::string kOrder =
    "#order Тест Ящерицыpw turn 7\n"
    "S 1 Колонияпервая 3\n"
    "s 2 #5 1\n"
    "; заметка для себя\n"
    "#end\n";

const std::string kBom = "\xEF\xBB\xBF";

// The first group (its free ships: 7 of 10, as the order commits 3), the menu, two turns,
// "n" to the planets something already flies to, the result.
const char kSession[] =
    "snap browser.png\nkey D\nkey Esc\nsnap menu.png\nkey p\nkey Enter\ntext nnnn\n"
    "snap result.png\nkey Esc\n";
const char* kScreens[] = {"browser.png", "menu.png", "result.png"};

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Outcome {
  RunResult result;
  std::vector<std::string> screens;
  std::string order;  // my.ord after the run
};

Outcome RunOn(const std::string& report, const std::string& order,
              const std::vector<std::string>& options = {}) {
  ScratchDir work;
  work.Put("r.rep", report);
  work.Put("my.ord", order);
  work.Put("s.txt", kSession);
  Outcome o;
  std::vector<std::string> args = options;
  for (const char* a : {"--script", "s.txt", "r.rep", "my.ord"}) args.push_back(a);
  o.result = RunVeltamir(args, work.Dir());
  for (const char* screen : kScreens) o.screens.push_back(work.Get(screen));
  o.order = work.Get("my.ord");
  return o;
}

// The run on the CP866 report and order that the other forms are compared with: a whole
// run of the program, made once for all the tests.
const Outcome& Cp866Run() {
  static const Outcome plain = RunOn(Encoded(kReport, "CP866"), Encoded(kOrder, "CP866"));
  return plain;
}

// The console output of the CP866 run with the notes the other forms add.
std::string WithNotes(std::string out, const std::string& report_note,
                      const std::string& order_note) {
  const std::string header = "* G+ Тест turn 7, Ящерицы";
  const std::string order = "Щас проверим ваш ордер...";
  out.insert(out.find(header) + header.size(), report_note);
  out.insert(out.find(order) + order.size(), order_note);
  return out;
}

std::string Mail(const std::string& headers, const std::string& body) {
  return headers + "\r\n" + body;
}

TEST(Encodings, EveryFormOfTheReportGivesTheSameRun) {
  const std::string cp866 = Encoded(kReport, "CP866");
  const std::string koi8 = Encoded(kReport, "KOI8-R");
  const std::string cp1251 = Encoded(kReport, "CP1251");
  const std::string order = Encoded(kOrder, "CP866");
  struct Form {
    const char* name;
    std::string report;
    std::string note;
  } forms[] = {
      {"UTF-8", kReport, " (UTF-8)"},
      {"UTF-8 with a byte-order mark", kBom + kReport, " (UTF-8)"},
      {"KOI8-R", koi8, " (KOI8-R)"},
      {"CP1251", cp1251, " (CP1251)"},
      {"CP1251, CR LF", Crlf(cp1251), " (CP1251)"},
      {"e-mail, 7bit",
       Mail("From: server@galaxy.example\nTo: player@example\nSubject: Test turn 7\n"
            "MIME-Version: 1.0\nContent-Type: text/plain; charset=koi8-r\n"
            "Content-Transfer-Encoding: 7bit\n",
            koi8),
       " (KOI8-R, from an e-mail)"},
      // Headers in other letter cases, a folded header, CR LF, soft line breaks inside the
      // table rows.
      {"e-mail, quoted-printable",
       Mail(
           "RETURN-PATH: <server@galaxy.example>\r\nfrom: server@galaxy.example\r\n"
           "subject: Test\r\n turn 7\r\ncontent-type: TEXT/PLAIN;\r\n\tCHARSET=\"Windows-1251\"\r\n"
           "content-transfer-encoding: Quoted-Printable\r\n",
           QuotedPrintable(cp1251)),
       " (CP1251, from an e-mail)"},
      {"e-mail from an mbox, base64",
       Mail("From server@galaxy.example Sat Jan  6 12:00:00 2001\nFrom: server@galaxy.example\n"
            "Content-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: base64\n",
            Base64(kReport)),
       " (UTF-8, from an e-mail)"},
      // The report is the first text part; the HTML and the attachment are passed over.
      {"e-mail, multipart",
       Mail("From: server@galaxy.example\nMIME-Version: 1.0\n"
            "Content-Type: multipart/mixed; boundary=\"outer\"\n",
            "This is a multi-part message in MIME format.\n"
            "--outer\nContent-Type: application/octet-stream; name=\"logo.bin\"\n"
            "Content-Transfer-Encoding: base64\n\n" +
                Base64("\x89PNG not a text") +
                "--outer\nContent-Type: multipart/alternative; boundary=inner\n\n"
                "--inner\nContent-Type: text/plain; charset=IBM866\n"
                "Content-Transfer-Encoding: base64\n\n" +
                Base64(cp866) + "--inner\nContent-Type: text/html; charset=utf-8\n\n<p>" + kReport +
                "</p>\n--inner--\n--outer--\n"),
       " (from an e-mail)"},
      // An mbox the mail program saved two turns in: the first is the report.
      {"e-mail, the first of two in an mbox",
       Mail("From server@galaxy.example Sat Jan  6 12:00:00 2001\nFrom: server@galaxy.example\n"
            "Content-Type: text/plain; charset=koi8-r\n",
            koi8) +
           "\nFrom server@galaxy.example Sat Jan 13 12:00:00 2001\n"
           "From: server@galaxy.example\nContent-Type: text/plain; charset=utf-8\n\n" +
           kOtherReport,
       " (KOI8-R, from an e-mail)"},
      // No charset: the body's encoding is found.
      {"e-mail, 8bit without a charset",
       Mail("Date: Sat, 6 Jan 2001 12:00:00 +0300\nSubject: Test turn 7\n"
            "Content-Transfer-Encoding: 8bit\n",
            cp1251),
       " (CP1251, from an e-mail)"},
  };

  const Outcome& plain = Cp866Run();
  ASSERT_EQ(plain.result.exit_code, 0) << plain.result.err;
  ASSERT_NE(plain.result.out.find("* G+ Тест turn 7, Ящерицы\n"), std::string::npos)
      << plain.result.out;
  ASSERT_NE(plain.result.out.find("До новых встреч, ордер в филе my.ord"), std::string::npos)
      << plain.result.out;
  for (const std::string& screen : plain.screens) ASSERT_FALSE(screen.empty());
  EXPECT_NE(plain.order.find("S 1 #4 1"), std::string::npos) << plain.order;

  for (const Form& f : forms) {
    const Outcome o = RunOn(f.report, order);
    EXPECT_EQ(o.result.exit_code, 0) << f.name << o.result.err;
    EXPECT_EQ(o.result.out, WithNotes(plain.result.out, f.note, "")) << f.name;
    for (std::size_t i = 0; i < o.screens.size(); ++i)
      EXPECT_TRUE(o.screens[i] == plain.screens[i]) << f.name << ": " << kScreens[i];
    EXPECT_EQ(o.order, plain.order) << f.name;
  }
}

TEST(Encodings, AnOrderInAnotherEncodingIsCountedTheSameAndKeepsItsBytes) {
  const std::string cp866 = Encoded(kReport, "CP866");
  const Outcome& plain = Cp866Run();
  ASSERT_EQ(plain.result.exit_code, 0) << plain.result.err;
  // A byte that is no UTF-8 in the comment of a UTF-8 order: read as '?', kept as it is.
  auto stray = [](std::string order) {
    const std::string note = "; заметка";
    return order.insert(order.find(note) + note.size(), "\xFF");
  };
  struct Form {
    const char* name;
    std::string report;
    std::string report_note;
    std::string order;
    std::string order_note;
    std::string written;  // my.ord after the run: the copied lines in the order's own bytes
  } forms[] = {
      {"CP1251", cp866, "", Encoded(kOrder, "CP1251"), " (CP1251)",
       Encoded(plain.order, "CP1251", "CP866")},
      {"UTF-8 with a byte-order mark, to a UTF-8 report", kReport, " (UTF-8)", kBom + kOrder,
       " (UTF-8)", kBom + Encoded(plain.order, "UTF-8", "CP866")},
      {"UTF-8 with a byte-order mark and a stray byte", kReport, " (UTF-8)", kBom + stray(kOrder),
       " (UTF-8)", kBom + stray(Encoded(plain.order, "UTF-8", "CP866"))},
      {"KOI8-R, CR LF, to a CP1251 report", Encoded(kReport, "CP1251"), " (CP1251)",
       Crlf(Encoded(kOrder, "KOI8-R")), " (KOI8-R)", Crlf(Encoded(plain.order, "KOI8-R", "CP866"))},
  };
  for (const Form& f : forms) {
    const Outcome o = RunOn(f.report, f.order);
    EXPECT_EQ(o.result.exit_code, 0) << f.name << o.result.err;
    EXPECT_EQ(o.result.out, WithNotes(plain.result.out, f.report_note, f.order_note)) << f.name;
    for (std::size_t i = 0; i < o.screens.size(); ++i)
      EXPECT_TRUE(o.screens[i] == plain.screens[i]) << f.name << ": " << kScreens[i];
    EXPECT_EQ(o.order, f.written) << f.name;
  }
}

TEST(Encodings, TheOptionOverridesWhatIsFound) {
  const std::string koi8 = Encoded(kReport, "KOI8-R");
  const std::string order = Encoded(kOrder, "CP866");
  const Outcome& plain = Cp866Run();
  ASSERT_EQ(plain.result.exit_code, 0) << plain.result.err;

  // Named for both files: the KOI8-R report and its KOI8-R order.
  const Outcome named = RunOn(koi8, Encoded(kOrder, "KOI8-R"), {"--encoding", "koi8-r"});
  EXPECT_EQ(named.result.out, WithNotes(plain.result.out, " (KOI8-R)", " (KOI8-R)"));
  EXPECT_TRUE(named.screens == plain.screens);
  // Named wrongly: the report's names are read as CP866, so the order is for another game.
  const Outcome wrong = RunOn(koi8, order, {"--encoding", "cp866"});
  EXPECT_EQ(wrong.result.exit_code, 0) << wrong.result.err;
  EXPECT_NE(wrong.result.out.find("Эта... левый ордер! Не к "), std::string::npos)
      << wrong.result.out;
  EXPECT_EQ(wrong.order, order);
}

}  // namespace

TEST(Encodings, AnEmailPastTheReadersLimitsEndsTheRunWithOneLine) {
  // Nesting, header lines and parts far past what a real mail has: one line on stderr,
  // exit code 1, the order as it was, nothing written.
  std::string nested = "From: a\nContent-Type: multipart/mixed; boundary=b0\n\n";
  for (int i = 1; i < 40; ++i)
    nested += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" +
              std::to_string(i) + "\n\n";
  std::string header = "From: server@galaxy.example\n";
  for (int i = 0; i < 20000; ++i) header += "Received: by relay\n";
  std::string parts = "From: a\nContent-Type: multipart/mixed; boundary=b\n\n";
  for (int i = 0; i < 20000; ++i) parts += "--b\nContent-Type: image/png\n\n\n";
  const std::string report = Encoded(kReport, "CP866");
  const struct {
    std::string mail;
    std::string why;
  } cases[] = {
      {nested + "--b39\n\n" + report, "its parts are nested more than 32 deep"},
      {header + "\n" + report, "a header has more than 10000 lines"},
      {parts + "--b\n\n" + report, "it has more than 10000 parts"},
  };
  const std::string order = Encoded(kOrder, "CP866");
  for (const auto& c : cases) {
    const Outcome o = RunOn(c.mail, order);
    EXPECT_EQ(o.result.exit_code, 1) << c.why << o.result.out;
    EXPECT_EQ(o.result.err, "veltamir: cannot read the report's e-mail: " + c.why + "\n");
    EXPECT_EQ(o.order, order) << c.why;
    for (const std::string& screen : o.screens) EXPECT_TRUE(screen.empty()) << c.why;
  }
}
