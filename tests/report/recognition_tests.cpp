/*
 * Feeds report texts from memory to the recognition functions and checks exit codes, header fields
 * and console output. RecogniseReport reads p.files.ReportFile and fills p.header, and
 * CheckVariant then decides by p.header.Kind. CheckReportKind looks for section titles in the
 * report file and takes p.header.GalaxyNG into account. Tests therefore either run the recognition
 * first or set those header fields by hand. The cases expect -1 where a report is accepted and 200
 * or 201 where it is refused.
 */
#include <gtest/gtest.h>

#include "report/recognition.h"
#include "support/rig.h"

namespace {

// The framework builds a new fixture, and so a new rig, for each test. Loops over cases make their
// own Rig instead, because the header and the collected output would carry over from one case to
// the next.
struct RecognitionTest : ::testing::Test {
  Rig rig;
  void Load(const std::string& bytes) {
    rig.p.files.ReportFile = std::make_unique<TextReader>(bytes);
  }
  // Gives the exit code of the recognition; the header and the output stay in rig for the checks
  // that follow.
  int Recognise(const std::string& bytes) {
    Load(bytes);
    return ExitCodeOf([&] { RecogniseReport(rig.p); });
  }
};

// Written as plain text although the program prints Cp866: Out() returns the console text
// converted, so it compares equal to ordinary literals.
const char kFound[] = "ну и репа... ай да репа!..\n";

// Two header shapes are accepted: the race before "Report for Galaxy PLUS", or a line starting
// with "Galaxy Game" with the race at its end. The bulletin line of the first case has "Galaxy
// Game" in its middle, so it must be passed over for the line below it.
TEST_F(RecognitionTest, HeaderLines) {
  struct Case {
    std::string report;
    ReportKind kind;
    std::string game;
    // An int, so that it can hold 65535, which a turn of -1 becomes. By the same rule 70000 gives
    // 70000 - 65536 = 4464, while "12a" is no number at all and gives 0, not 12.
    int turn;
    std::string race;
    // The summary line alone; the check puts kFound in front of it. It shows the names after
    // cutting, as the header holds them.
    std::string line;
  } cases[] = {
      {"Bulletins for Galaxy Game Small Turn 5\r\n\r\n"
       "         Aurigans Report for Galaxy PLUS Small Turn 5\r\n Size: 300\r\n",
       ReportKind::kGalaxyPlus, "Small", 5, "Aurigans", "* G+ Small turn 5, Aurigans\n"},
      {"Galaxy Game Small Turn 17 Report for Aurigans\n", ReportKind::kGalaxy35, "Small", 17,
       "Aurigans", "* Galaxy v3.5+ Small turn 17, Aurigans\n"},
      // Words after the eighth are not looked at.
      {"Race Report for Galaxy PLUS Game Turn 3 on Monday\n", ReportKind::kGalaxyPlus, "Game", 3,
       "Race", "* G+ Game turn 3, Race\n"},
      {"Race Report for Galaxy PLUS Game Turn 12a\n", ReportKind::kGalaxyPlus, "Game", 0, "Race",
       "* G+ Game turn 0, Race\n"},
      // The turn keeps its low 16 bits.
      {"Race Report for Galaxy PLUS Game Turn 70000\n", ReportKind::kGalaxyPlus, "Game", 4464,
       "Race", "* G+ Game turn 4464, Race\n"},
      {"Race Report for Galaxy PLUS Game Turn -1\n", ReportKind::kGalaxyPlus, "Game", 65535, "Race",
       "* G+ Game turn 65535, Race\n"},
      // Names are cut: game to 10, race to 20 (the field itself holds at most 25).
      {"ABCDEFGHIJKLMNOPQRSTUVWXY Report for Galaxy PLUS LongGameName12 Turn 1\n",
       ReportKind::kGalaxyPlus, "LongGameNa", 1, "ABCDEFGHIJKLMNOPQRST",
       "* G+ LongGameNa turn 1, ABCDEFGHIJKLMNOPQRST\n"},
      // The header on the last line, without a line end.
      {"junk\n\nRace Report for Galaxy PLUS Game Turn 8", ReportKind::kGalaxyPlus, "Game", 8,
       "Race", "* G+ Game turn 8, Race\n"},
      // The first matching line counts.
      {"A Report for Galaxy PLUS G1 Turn 1\nB Report for Galaxy PLUS G2 Turn 2\n",
       ReportKind::kGalaxyPlus, "G1", 1, "A", "* G+ G1 turn 1, A\n"},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(c.report);
    EXPECT_EQ(ExitCodeOf([&] { RecogniseReport(r.p); }), -1) << c.report;
    EXPECT_EQ(r.p.header.Kind, c.kind) << c.report;
    EXPECT_EQ(r.p.header.GameName, c.game) << c.report;
    EXPECT_EQ(r.p.header.TurnNumber, c.turn) << c.report;
    EXPECT_EQ(r.p.header.RaceName, c.race) << c.report;
    // Compares the whole output, so an extra message or a second summary line fails too.
    EXPECT_EQ(r.Out(), kFound + c.line) << c.report;
  }
}

TEST_F(RecognitionTest, CyrillicNamesAreKeptAsBytes) {
  // The report is given in Cp866, one byte a letter, and the header must hold those same bytes.
  // Only Out() converts them for the comparison with plain text.
  EXPECT_EQ(Recognise(Cp866("Марсиане Report for Galaxy PLUS Игра Turn 2\n")), -1);
  EXPECT_EQ(rig.p.header.RaceName, Cp866("Марсиане"));
  // The std::string is needed because two character arrays cannot be joined with +.
  EXPECT_EQ(rig.Out(), std::string(kFound) + "* G+ Игра turn 2, Марсиане\n");
}

TEST_F(RecognitionTest, NoHeaderIsNoReport) {
  // These are std::string because the last entry begins with a zero byte: built from a bare
  // pointer it would be empty, so its length of 8 is given. The 5000 bytes after it form one very
  // long line without an end.
  const std::string not_reports[] = {
      "",
      "\n\n\n",
      "Race report for Galaxy PLUS Game Turn 3\n",  // letter case matters
      "Race Report for galaxy plus Game Turn 3\n",
      "galaxy Game Small Turn 17 Report for Aurigans\n",
      "Galaxy Game Small turn 17 Report for Aurigans\n",
      "Race Report for Galaxy\x1a PLUS Game Turn 3\n",  // Ctrl-Z ends the file before PLUS
      std::string("\x00\xff\x1b\x90\r\r\n\x7f", 8) + std::string(5000, '\xc4'),
  };
  for (const auto& bytes : not_reports) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(bytes);
    EXPECT_EQ(ExitCodeOf([&] { RecogniseReport(r.p); }), 201) << bytes;
    EXPECT_EQ(r.Out(), "Никакая эта не репа...\n");
    // A refused file must leave no kind behind, not even when part of a header line matched.
    EXPECT_EQ(r.p.header.Kind, ReportKind::kNone);
  }
}

// The driver's text has no line end, so the recognition must print its verdict straight after it,
// without starting a new line.
TEST_F(RecognitionTest, ContinuesTheProgressLineOfTheDriver) {
  rig.console.Write(Cp866("Щас проверим типа, што эта за репа такая... "));
  Recognise("R Report for Galaxy PLUS G Turn 1\n");
  EXPECT_EQ(rig.Out(),
            "Щас проверим типа, што эта за репа такая... ну и репа... ай да репа!..\n"
            "* G+ G turn 1, R\n");
}

// The kind comes from a real recognition in the first half and is set by hand in the second, which
// shows that CheckVariant needs nothing else from the header or the file.
TEST_F(RecognitionTest, VariantGateStopsGalaxy35Only) {
  Recognise("Galaxy Game Small Turn 17 Report for Aurigans\n");
  EXPECT_EQ(ExitCodeOf([&] { CheckVariant(rig.p); }), 200);
  Rig plus;
  plus.p.header.Kind = ReportKind::kGalaxyPlus;
  EXPECT_EQ(ExitCodeOf([&] { CheckVariant(plus.p); }), -1);
}

// A title has to fill its line: leading tabs and the amount of space between words do not matter,
// but letter case and extra text do. The vote title gives -1, the players' status alone 200, and
// neither of them 201. "Your vote: Race" is not the title, so that case falls to the status line
// and gives 200.
TEST_F(RecognitionTest, ReportKindByTitles) {
  struct Case {
    const char* report;
    int code;
  } cases[] = {
      {"head\n\t\tYour vote:\nRace\n\n\t\tStatus of Players\n", -1},
      {"head\nYour   vote :\n", -1},
      {"head\n\t\tStatus of Players\n", 200},
      {"head\n\t\tYour vote: Race\n\t\tStatus   of Players", 200},  // the vote title with more text
      {"head\n\t\tStatus of Players:\n", 201},
      {"head\nyour vote:\n", 201},
      {"", 201},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.files.ReportFile = std::make_unique<TextReader>(c.report);
    EXPECT_EQ(ExitCodeOf([&] { CheckReportKind(r.p); }), c.code) << c.report;
    // The check reports through its exit code only; any message is left to the caller.
    EXPECT_EQ(r.Out(), "");
  }
}

// With the automatic choice, only the line directly below the header decides, and its words must
// match exactly apart from spacing. A forced choice overrides that line in both directions, but
// only for a Galaxy PLUS report.
TEST_F(RecognitionTest, GalaxyNGsEmulatorByItsVersionLineOrByChoice) {
  const std::string header = "         Aurigans Report for Galaxy PLUS Small Turn 5\n";
  const std::string emulator = "                Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n";
  const std::string g35 = "Galaxy Game Small Turn 5 Report for Aurigans\n";
  // Short name for the choice that lets the report's own text decide.
  const ServerChoice any = ServerChoice::kAuto;
  struct Case {
    const char* what;
    std::string report;
    ServerChoice server;
    bool galaxyng;
  } cases[] = {
      {"the emulator's line", header + emulator + "\n Size: 300\n", any, true},
      {"with CR LF and tabs",
       "x\r\nA Report for Galaxy PLUS Small Turn 5\r\n\tGalaxy\tPLUS "
       "version  1.0-NG-GPLUS-Emulator \r\n",
       any, true},
      {"the real server's line", header + "                Galaxy PLUS version 1.0\n", any, false},
      {"not right after the header", header + "\n" + emulator, any, false},
      {"above the header", emulator + header, any, false},
      {"with more words", header + "Galaxy PLUS version 1.0-NG-GPLUS-Emulator 2\n", any, false},
      {"in another letter case", header + "Galaxy Plus version 1.0-NG-GPLUS-Emulator\n", any,
       false},
      {"the header ends the file", "x\nA Report for Galaxy PLUS Small Turn 5", any, false},
      {"forced Galaxy Plus", header + emulator, ServerChoice::kGalaxyPlus, false},
      {"forced GalaxyNG", header + "\n", ServerChoice::kGalaxyNG, true},
      // GalaxyNG's own format is another dialect, which the choice does not change.
      {"Galaxy 3.5", g35 + emulator, any, false},
      {"Galaxy 3.5 forced", g35, ServerChoice::kGalaxyNG, false},
  };
  for (const auto& c : cases) {
    Rig r;
    // Has to be set before the recognition, which reads the choice while it works out the GalaxyNG
    // flag.
    r.p.header.Server = c.server;
    r.p.files.ReportFile = std::make_unique<TextReader>(c.report);
    // ASSERT rather than EXPECT, as the checks below rely on a finished summary line: with fewer
    // than 12 characters of output, size() - 12 would wrap around and substr would throw.
    ASSERT_EQ(ExitCodeOf([&] { RecogniseReport(r.p); }), -1) << c.what;
    EXPECT_EQ(r.p.header.GalaxyNG, c.galaxyng) << c.what;
    const std::string out = r.Out();
    // The suffix with its leading space and line end is 12 characters long. Comparing for equality
    // with the flag also checks that it is absent when the flag is false.
    EXPECT_EQ(out.substr(out.size() - 12) == " (GalaxyNG)\n", c.galaxyng) << c.what << out;
  }
  // The loop looks only at the end of the output; this pins the complete text once, with the
  // suffix after the race name.
  Recognise(header + emulator);
  EXPECT_EQ(rig.Out(), std::string(kFound) + "* G+ Small turn 5, Aurigans (GalaxyNG)\n");
}

TEST_F(RecognitionTest, GalaxyNGsReportNeedsNoVoteSection) {
  // The emulator writes none; its players' status is enough.
  struct Case {
    const char* report;
    int code;
  } cases[] = {
      {"head\n\t\tStatus of Players\n", -1},
      {"head\n\t\tYour vote:\nRace\n\n\t\tStatus of Players\n", -1},
      {"head\n\t\tStatus of Players:\n", 201},
      {"", 201},
  };
  for (const auto& c : cases) {
    Rig r;
    r.p.header.Kind = ReportKind::kGalaxyPlus;
    // This flag makes the difference: the same text with only the status title gives 200 in the
    // test of the titles and -1 here. A missing status title still gives 201.
    r.p.header.GalaxyNG = true;
    r.p.files.ReportFile = std::make_unique<TextReader>(c.report);
    EXPECT_EQ(ExitCodeOf([&] { CheckReportKind(r.p); }), c.code) << c.report;
  }
}

}  // namespace
