// Runs of the built program through the console phase: every stop of the reading phases,
// the early failures and the command line, compared byte for byte on standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/disk.h"
#include "support/nonregular_files.h"
#include "support/rig.h"
#include "support/run_program.h"
#include "support/text.h"

namespace {

const std::string kBanner =
    "VELTAMIR(tm)\n"
    "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty\n";
// Has no line end because the verdict on the report continues the same line. kTiny and kNoReport
// are built from it, so they must stay below it: these strings are initialised in order of
// definition.
const std::string kChecking = "Щас проверим типа, што эта за репа такая... ";
const std::string kTiny = kChecking + "ну и репа... ай да репа!..\n* G+ Tiny turn 7, Вельтари\n";
const std::string kOrderCheck = "Типа эта... Щас проверим ваш ордер...\n";
const std::string kSize = "Определяем параметры галактики и карты...\n";
const std::string kEnemies = "Таперича выявляем врагов в списке рас...\n";
const std::string kPlanets = "Заносим в реестр планетки всякия...\n";
const std::string kFlights = "Типа выясняем, не летят ли куда группы разныя...\n";
const std::string kNoReport = kChecking +
                              "Никакая эта не репа...\n"
                              "Если это реп, то конвертните его плиз в кодировку ALT.\n";
// Goes with exit code 3. The pair shows that a run got past the console phase, whereas a stop
// inside it ends with code 0 and an empty stderr.
const std::string kScriptEnded = "veltamir: script ended while the program waits for input\n";

class ConsolePhase : public ::testing::Test {
 protected:
  void SetUp() override { Put("empty.script", ""); }

  void Put(const std::string& name, const std::string& bytes) { scratch_.Put(name, bytes); }
  bool Exists(const std::string& name) { return scratch_.Exists(name); }
  RunResult Run(std::vector<std::string> args) { return RunVeltamir(args, dir_); }
  // A run that passes the console phase ends at the first wait of the empty script.
  RunResult RunScripted(std::vector<std::string> args) {
    // The script option goes in front, so it still counts as an option when the test's own
    // arguments begin with "--".
    args.insert(args.begin(), {"--script", "empty.script"});
    return RunVeltamir(args, dir_);
  }

  ScratchDir scratch_;
  const std::string dir_ = scratch_.Dir();
};

// The tiny report (CP866) with one piece replaced; the pieces are written in UTF-8.
std::string Edited(const std::string& from, const std::string& to,
                   std::string rep = ReadTestData("e2e/tiny.rep")) {
  // Both pieces are converted because the report is searched and changed as CP866 bytes. Passing
  // the result of one Edited call as rep stacks two edits, the inner one applied first.
  return Replaced(std::move(rep), Cp866(from), Cp866(to));
}

// The report is kept as CP866 bytes ready for the disk, while the expected output is UTF-8, as the
// program prints it.
struct StopCase {
  const char* what;
  std::string report;
  std::string out;  // after the banner
};

TEST_F(ConsolePhase, EveryReadingPhaseStopsWithItsMessage) {
  const std::string m0 = "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!..\n";
  // Each expected output repeats the messages of the phases already passed, so the table also
  // fixes their order: size, enemies, planets, flights. Many edits are tiny on purpose. One colon
  // after "Your Planets" is enough to lose that section, and a small r in "report for" loses the
  // header. In the case where every planet is targeted, only planet 7 is left unidentified, and
  // the report already has a flight to #7.
  const StopCase cases[] = {
      {"no size line", Edited("                Size: 100  Planets: 10  Players: 2\n", ""),
       kTiny + kSize + "Дык типа не репа эта типа аднака!\n"},
      {"no players' status", Edited("\t\tStatus of Players", "\t\tPlayers"),
       kTiny + kSize + kEnemies + "Типа... Либо это не реп, либо у Вас там нет планет!\n"},
      {"players' status without its table", Edited("N          D    W    S    C", "N D X"),
       kTiny + kSize + kEnemies + m0},
      {"no own planets", Edited("\t\tYour Planets", "\t\tYour Planets:"),
       kTiny + kSize + kEnemies + kPlanets +
           "Типа... Либо это не реп, либо у Вас там нет планет!\n"},
      {"no unidentified planets", Edited("\t\tUnidentified Planets", "\t\tUnknown Worlds"),
       kTiny + kSize + kEnemies + kPlanets +
           "Эта... Похоже, нетуть неопознанных планет! Куды ж слать дронов та?\n"},
      {"no groups", Edited("\t\tYour Groups", "\t\tYour Fleet"),
       kTiny + kSize + kEnemies + kPlanets + kFlights +
           "Чой-то не то с поиском Ваших групп. Корабли-то есть ваще?\n"},
      {"groups without their table", Edited("G  #  T       D", "X  #  T       D"),
       kTiny + kSize + kEnemies + kPlanets + kFlights + m0},
      {"a flight to a name that is no planet", Edited("#7     Home", "Nowhere Home"),
       kTiny + kSize + kEnemies + kPlanets + kFlights + "Otladka blin 101 - \n"},
      {"every unidentified planet already targeted",
       Edited(" 5 40.00 30.00 \n 6 10.00 90.00 \n 7 60.00 50.00 \n 8 95.00 15.00 \n",
              " 7 60.00 50.00 \n"),
       kTiny + kSize + kEnemies + kPlanets + kFlights + "\n" +
           "Ну типа планеты-то унидинтифидные есть, но на них ужо штой-та летит!\n"},
      {"a Galaxy 3.5 header",
       Edited("Вельтари Report for Galaxy PLUS Tiny Turn 7",
              "Galaxy Game Tiny Turn 7 Report for Zed"),
       kChecking + "ну и репа... ай да репа!..\n* Galaxy v3.5+ Tiny turn 7, Zed\n" +
           "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!\n"},
      {"no vote but a players' status", Edited("\t\tYour vote:", "\t\tYour choice:"),
       kTiny + "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!\n"},
      {"no header line", Edited("Report for Galaxy PLUS", "report for Galaxy PLUS"), kNoReport},
      {"neither vote nor players' status",
       Edited("\t\tStatus of", "\t\tState of", Edited("\t\tYour vote:", "")),
       kTiny + "Если это реп, то конвертните его плиз в кодировку ALT.\n"},
  };
  // The cases share one directory and overwrite r.rep in turn. If a phase failed to stop, the
  // empty script would end that run with code 3, and the check on the exit code would show it.
  for (const StopCase& c : cases) {
    Put("r.rep", c.report);
    RunResult r = RunScripted({"r.rep"});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, kBanner + c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    // A stop in the reading phases must leave no order file behind, not even under the default
    // name.
    EXPECT_FALSE(Exists("veltam.ord")) << c.what;
  }
}

TEST_F(ConsolePhase, EveryOrderCheckStopsWithItsMessage) {
  // With a Galaxy 3.5 header the program stops at the variant in the end, but it checks the order
  // first. That is how the race check can be reached, and why the last case gets both messages.
  const std::string rep35 = Edited("Вельтари Report for Galaxy PLUS Tiny Turn 7",
                                   "Galaxy Game Tiny Turn 7 Report for Zed");
  const std::string header35 =
      kChecking + "ну и репа... ай да репа!..\n* Galaxy v3.5+ Tiny turn 7, Zed\n";
  const std::string rep = ReadTestData("e2e/tiny.rep");
  // Header words match in either case, as "#ORDER Tiny x TURN 8" shows: it is refused for its turn
  // and not as a file without a header. In the send to Nowhere, the text before the error ends in
  // two dots, one for "s 1 #5 2" and one for the failing line, so "k 2" is never reached.
  struct OrderCase {
    const char* what;
    std::string report, order, out;
  } cases[] = {
      {"no header line", rep, "s 1 #5 2\r\n#end\r\n",
       kTiny + kOrderCheck + "Эта... левый ордер! Не ордер вовсе.\n"},
      {"an order of the other variant", rep, "#GALAXY Tiny Zed pw 7\r\n#end\r\n",
       kTiny + kOrderCheck +
           "Типа... что-то ордер какой-то не от той версии Galaxy, такие дела.\n"},
      {"another game", rep, "#order Tinier x turn 7\r\n#end\r\n",
       kTiny + kOrderCheck + "Эта... левый ордер! Не к Tiny аднака.\n"},
      {"another turn", rep, "#ORDER Tiny x TURN 8\r\n#end\r\n",
       kTiny + kOrderCheck + "Эта... левый ордер! Не к тому ходу аднака.\n"},
      {"another race, Galaxy 3.5", rep35, "#galaxy Tiny Zork pw\r\n#end\r\n",
       header35 + kOrderCheck + "Эта... левый ордер! Не той расы аднака.\n"},
      {"a send to a planet name that does not exist", rep,
       "#order Tiny x turn 7\r\ns 1 #5 2\r\ns 1 Nowhere 1\r\nk 2\r\n#end\r\n",
       kTiny + kOrderCheck + kSize + kEnemies + kPlanets + kFlights +
           "Типа то же проверяем в приказе..Типа эта... Случилося штойта. Я нииизяю што аднака! "
           "Ой бяда!..\n"},
      {"a good Galaxy 3.5 order still stops at the variant", rep35, "#GALAXY Tiny Zed pw\r\n",
       header35 + kOrderCheck + "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!\n"},
  };
  for (const OrderCase& c : cases) {
    Put("r.rep", c.report);
    Put("my.ord", c.order);
    RunResult r = RunScripted({"r.rep", "my.ord"});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, kBanner + c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

TEST_F(ConsolePhase, AReportThatPassesEveryPhaseReachesTheScreen) {
  const std::string passed = kTiny + kSize + kEnemies + kPlanets + kFlights;
  Put("r.rep", ReadTestData("e2e/tiny.rep"));
  Put("my.ord", ReadTestData("e2e/tiny.ord"));

  // Without an order, an empty line stands where the order's line of dots would be.
  RunResult r = RunScripted({"r.rep"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, kBanner + passed + "\n");
  EXPECT_EQ(r.err, kScriptEnded);

  // With the order: one dot for each of its three command lines, on one line.
  r = RunScripted({"r.rep", "my.ord"});
  EXPECT_EQ(r.exit_code, 3);
  // The order is handled in two steps. Its header is checked straight after the report's, but its
  // commands wait until the planets and flights have been read.
  EXPECT_EQ(r.out, kBanner + kTiny + kOrderCheck + kSize + kEnemies + kPlanets + kFlights +
                       "Типа то же проверяем в приказе...\n");
  EXPECT_EQ(r.err, kScriptEnded);

  // The default order name is never checked as an existing order.
  Put("veltam.ord", ReadTestData("e2e/tiny.ord"));
  // veltam.ord now holds a valid order, so a missing kOrderCheck and missing dots prove that it
  // was not read. Naming it on the command line makes no difference.
  r = RunScripted({"r.rep"});
  EXPECT_EQ(r.out, kBanner + passed + "\n");
  r = RunScripted({"r.rep", "veltam.ord"});
  EXPECT_EQ(r.out, kBanner + passed + "\n");

  // A galaxy numbered from 0.
  Put("zero.rep", Edited("10 25.00 60.00 10 ", " 0 25.00 60.00 0  "));
  r = RunScripted({"zero.rep"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, kBanner + passed + "\nDragon Galaxy must die! :)\n");
}

TEST_F(ConsolePhase, BadFilesGetTheirMessageAndNeverACrash) {
  std::string binary;
  // 7919 is odd, so every run of 256 steps goes through all byte values once, and the 4096 bytes
  // hold each value 16 times, zero and Ctrl-Z among them. The content is the same on every run.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  Put("binary.rep", binary);
  Put("empty.rep", "");
  // Ten megabytes in a single line without a line end.
  Put("long.rep", std::string(10 << 20, 'x'));
  Put("ctrlz.rep", "\x1a" + ReadTestData("e2e/tiny.rep"));
  std::filesystem::create_directory(dir_ + "/folder.rep");
  // What is not a file at all is refused with one line on stderr, before anything is
  // opened for reading: a FIFO with no writer never blocks the program.
  struct FileCase {
    std::string name;
    std::string out;
    // Code 0 and an empty stderr are the defaults because a report that is missing or unreadable
    // as a report is an ordinary stop with a message. Only what is not a regular file sets both.
    int code = 0;
    std::string err = "";
  };
  std::vector<FileCase> cases = {
      {"binary.rep", kNoReport},
      {"empty.rep", kNoReport},
      {"long.rep", kNoReport},
      {"ctrlz.rep", kNoReport},  // Ctrl-Z ends the file before the report starts
      {"missing.rep", "Типа эта... Репка эта, типа missing.rep, не нашлась аднака.\n"},
      {"folder.rep", "", 1, "veltamir: folder.rep is a directory, not a file\n"},
  };
  for (const NonRegularFile& f : MakeNonRegularFiles(dir_))
    cases.push_back({f.name, "", 1, "veltamir: " + f.name + " is " + f.kind + ", not a file\n"});
  for (const FileCase& c : cases) {
    RunResult r = RunScripted({c.name});
    EXPECT_EQ(r.exit_code, c.code) << c.name;
    // The banner is expected in the refused cases too, since it is printed before the file is
    // looked at.
    EXPECT_EQ(r.out, kBanner + c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST_F(ConsolePhase, TheCommandLine) {
  RunResult r = Run({});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kBanner + "Типа эта... Надо в командной строке репу указать!\n");
  // An empty argument counts as no report given, not as a file with an empty name.
  r = Run({""});
  EXPECT_EQ(r.out, kBanner + "Типа эта... Надо в командной строке репу указать!\n");

  r = Run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the help text free to change.
  EXPECT_EQ(r.out.rfind("Usage: veltamir [options] REPORT [ORDER]\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");

  r = Run({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "veltamir 1.21\n");

  // This test never creates r.rep. Getting code 2 and not the message about a missing report shows
  // that the options are judged before the report is looked for.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus", "r.rep"},
                                       {"-z"},
                                       {"--scale", "many", "r.rep"},
                                       {"--script"},
                                       {"--script", "no-such.script", "r.rep"}}) {
    r = Run(bad);
    EXPECT_EQ(r.exit_code, 2) << bad[0];
    // Not even the banner comes out, and the usage text goes to stderr here, while --help puts it
    // on stdout and ends with 0.
    EXPECT_EQ(r.out, "") << bad[0];
    EXPECT_EQ(r.err.rfind("veltamir: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Usage: veltamir"), std::string::npos) << r.err;
  }

  // A script that is not understood is a bad invocation too, named with its line.
  Put("bad.script", "key Enter\nfly away\n");
  // The first line is valid, so the number in the message has to come from counting lines and not
  // from a fixed text.
  r = Run({"--script", "bad.script", "r.rep"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;

  // "--" ends the options: a report may be named like one.
  Put("--odd.rep", ReadTestData("e2e/tiny.rep"));
  // Exit code 3 shows that the report was really read through, and the prefix check that it was
  // the tiny one.
  r = RunScripted({"--", "--odd.rep"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out.rfind(kBanner + kTiny, 0), 0u) << r.out;
}

TEST_F(ConsolePhase, ALargeGeneratedGameWithALongOrder) {
  RunResult g =
      RunExecutable(VELTAMIR_GENERATOR,
                    {"--out",     "big.rep", "--order",       "big.ord", "--race",   "Вельтари",
                     "--planets", "6000",    "--own",         "300",     "--races",  "60",
                     "--wars",    "10",      "--size",        "800",     "--groups", "40000",
                     "--flights", "2000",    "--order-lines", "1500",    "--sends",  "1000"},
                    dir_);
  ASSERT_EQ(g.exit_code, 0) << g.err;
  RunResult r = RunScripted({"big.rep", "big.ord"});
  EXPECT_EQ(r.exit_code, 3) << r.out;
  // Each of the 1500 order lines gives one dot, whether or not it is a send, and the dots stay on
  // one line however many there are. The race name, passed to the generator as UTF-8, has to come
  // back unchanged in the report's title line.
  EXPECT_EQ(r.out, kBanner + kChecking +
                       "ну и репа... ай да репа!..\n* G+ Bench turn 12, Вельтари\n" + kOrderCheck +
                       kSize + kEnemies + kPlanets + kFlights + "Типа то же проверяем в приказе" +
                       std::string(1500, '.') + "\n");
  EXPECT_EQ(r.err, kScriptEnded);
}

}  // namespace
