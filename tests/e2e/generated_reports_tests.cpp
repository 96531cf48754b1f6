// Reports from the generator, run through the built program: each section the generator can
// leave out stops the program at its check, and the same options give the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/disk.h"
#include "support/run_program.h"

namespace {

// Pairs two executables in a scratch folder: the generator writes a report and order there, and
// the main program then reads them by the same relative names. The first test judges that second
// run by its last console line and exit code, so the generator has to succeed before the program
// starts. The second test compares the generated files directly and never starts the main program.
class GeneratedReports : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.Put("empty.script", ""); }

  RunResult Generate(std::vector<std::string> args) {
    return RunExecutable(VELTAMIR_GENERATOR, args, dir_);
  }
  std::string Get(const std::string& name) { return scratch_.Get(name); }
  // The last line of the program's output.
  std::string LastLine(const std::string& out) {
    // Drops one final newline, so for "a\nb\n" end is 3, the search finds the newline at 1, and
    // one character from position 2 gives "b".
    std::size_t end = out.size() && out.back() == '\n' ? out.size() - 1 : out.size();
    std::size_t start = out.rfind('\n', end - 1);
    // With no earlier newline start is npos, and end - npos - 1 wraps round to end, so the whole
    // line is returned.
    return out.substr(start == std::string::npos ? 0 : start + 1, end - start - 1);
  }

  ScratchDir scratch_;
  // Must stay below scratch_: members are initialised in declaration order, and this one calls it.
  const std::string dir_ = scratch_.Dir();
};

TEST_F(GeneratedReports, EachMissingPartStopsTheProgramAtItsCheck) {
  const std::string m0 = "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!..";
  struct Case {
    std::vector<std::string> options;
    std::string last_line;
  } cases[] = {
      {{"--omit", "header"}, "Если это реп, то конвертните его плиз в кодировку ALT."},
      {{"--omit", "vote"}, "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!"},
      {{"--omit", "vote", "--omit", "status"},
       "Если это реп, то конвертните его плиз в кодировку ALT."},
      {{"--variant", "35"}, "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!"},
      {{"--omit", "size"}, "Дык типа не репа эта типа аднака!"},
      {{"--omit", "status"}, "Типа... Либо это не реп, либо у Вас там нет планет!"},
      {{"--omit", "own"}, "Типа... Либо это не реп, либо у Вас там нет планет!"},
      {{"--omit", "unidentified"},
       "Эта... Похоже, нетуть неопознанных планет! Куды ж слать дронов та?"},
      {{"--omit", "groups", "--no-battle"},
       "Чой-то не то с поиском Ваших групп. Корабли-то есть ваще?"},
      // The battle's own small groups table comes first and has another header.
      {{"--omit", "groups"}, m0},
      {{"--omit", "groups-header"}, m0},
      // The message names planet 292, which a galaxy of 200 planets does not have.
      {{"--planets", "200", "--bad-destination"}, "Otladka blin 101 - "},
      {{"--cover", "--drive", "4"},
       "Ну типа планеты-то унидинтифидные есть, но на них ужо штой-та летит!"},
      {{"--order-header", "#order Other Veltari turn 12"},
       "Эта... левый ордер! Не к Bench аднака."},
      {{"--order-header", "#order Bench Veltari turn 11"},
       "Эта... левый ордер! Не к тому ходу аднака."},
      {{"--order-header", "#galaxy Bench Veltari"},
       "Типа... что-то ордер какой-то не от той версии Galaxy, такие дела."},
      {{"--zero"}, "Dragon Galaxy must die! :)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--out", "g.rep", "--order", "g.ord"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult g = Generate(args);
    // Every case reuses g.rep and g.ord, so going on after a failed generation could test the
    // files of the case before.
    ASSERT_EQ(g.exit_code, 0) << g.err;
    RunResult r = RunVeltamir({"--script", "empty.script", "g.rep", "g.ord"}, dir_);
    // The label reads the first and last option, so a row needs at least one; the vote and status
    // row shows as "--omit status".
    EXPECT_EQ(LastLine(r.out), c.last_line) << c.options[0] << " " << c.options.back();
    // rfind from position 0 is a prefix test: only the --zero row expects 3, while a stop at a
    // check still exits with 0.
    EXPECT_EQ(r.exit_code, c.last_line.rfind("Dragon", 0) == 0 ? 3 : 0) << c.options[0];
  }
}

TEST_F(GeneratedReports, TheSameOptionsGiveTheSameBytes) {
  ASSERT_EQ(Generate({"--out", "a.rep", "--order", "a.ord", "--seed", "7", "--cyrillic"}).exit_code,
            0);
  ASSERT_EQ(Generate({"--out", "b.rep", "--order", "b.ord", "--seed", "7", "--cyrillic"}).exit_code,
            0);
  // This run differs from the first two in its seed and in leaving out --cyrillic.
  ASSERT_EQ(Generate({"--out", "c.rep", "--seed", "8"}).exit_code, 0);
  EXPECT_EQ(Get("a.rep"), Get("b.rep"));
  EXPECT_EQ(Get("a.ord"), Get("b.ord"));
  EXPECT_NE(Get("a.rep"), Get("c.rep"));
  // Two empty files would also compare equal, so the size shows that there is a real report.
  EXPECT_GT(Get("a.rep").size(), 10000u);

  RunResult bad = Generate({"--planets", "many"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--planets"), std::string::npos);
}

}  // namespace
