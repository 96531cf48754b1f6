/*
 * Checks how a run ends: the line printed for a code, the steps that leave the screen, close the
 * files and erase the temporary order, the quit without a message, and the clean-up after an I/O
 * error. A Rig holds the program state in r.p next to a console, input, graphics and files that
 * the test can inspect. The tests set up r.p, call one of the ending functions on it and then look
 * at what is left. Where open files and an open screen matter, Prepare comes first, and kFlagCases
 * supplies the order flags with the expected fate of $tmp$.ord.
 */
#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/exit_steps.h"
#include "platform/files/io_error.h"
#include "support/rig.h"

namespace {

// The numbers, not the names: they are what players and the tests of the whole program see.
struct MessageCase {
  // A plain int, so that a value such as -1 can stand in the table; the test casts it to Message.
  int code;
  const char* line;  // UTF-8
};

TEST(ExitMessage, EveryCodeHasItsLine) {
  // The last four rows share one fallback line: 0 and 12 lie on either side of the run 1 to 11,
  // 254 just below 255, and -1 is negative.
  const MessageCase cases[] = {
      {1, "Дык типа не репа эта типа аднака!"},
      {2, "Типа... Либо это не реп, либо у Вас там нет планет!"},
      {3, "Эта... Похоже, нетуть неопознанных планет! Куды ж слать дронов та?"},
      {4, "Чой-то не то с поиском Ваших групп. Корабли-то есть ваще?"},
      {5, "Ну типа не хотите - не нада! Типа. До этих... до встреч! Вот."},
      {6, "Эта... левый ордер! Не ордер вовсе."},
      {7, "Ну типа планеты-то унидинтифидные есть, но на них ужо штой-та летит!"},
      {8, "Типа... что-то ордер какой-то не от той версии Galaxy, такие дела."},
      {9, "Эта... левый ордер! Не к Бета-7 аднака."},
      {10, "Эта... левый ордер! Не к тому ходу аднака."},
      {11, "Эта... левый ордер! Не той расы аднака."},
      {101, "Otladka blin 101 - Zeta292"},
      {200, "Сорри типа, но покеда мы тутава токмо G+ поддерживаем!"},
      {201, "Если это реп, то конвертните его плиз в кодировку ALT."},
      {255, "До новых встреч, ордер в филе my.ord"},
      {0, "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!.."},
      {12, "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!.."},
      {254, "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!.."},
      {-1, "Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!.."},
  };
  for (const MessageCase& c : cases) {
    // A new Rig for each code, because Out() returns all that was written so far and is compared
    // whole.
    Rig r;
    // Three lines are built from state: code 9 takes the game name, 255 the order name and 101 the
    // name of planet 292. ExitMessage returns CP866, so the Cyrillic name is stored that way; the
    // ASCII names are the same bytes in both encodings.
    r.p.header.GameName = Cp866("Бета-7");
    r.p.order.OrderName = "my.ord";
    r.p.galaxy.PlanetTable.resize(2101);
    r.p.galaxy.PlanetTable[292].Name = "Zeta292";
    const auto code = static_cast<Message>(c.code);
    EXPECT_EQ(Utf8FromCp866(ExitMessage(r.p, code)), c.line) << "code " << c.code;
    RunExitSteps(r.p, code);
    EXPECT_EQ(r.Out(), std::string(c.line) + "\n") << "code " << c.code;
  }
}

// PlanetTable stays empty here, so index 292 would be out of range; the text has to stop after the
// dash.
TEST(ExitMessage, Code101WithoutAPlanetTableNamesNothing) {
  Rig r;
  EXPECT_EQ(ExitMessage(r.p, kMessageNoFlightTarget), "Otladka blin 101 - ");
}

// The message goes on where the cursor stands: no line break before it, one after it.
TEST(ExitMessage, ContinuesTheUnfinishedConsoleLine) {
  Rig r;
  r.console.Write(Cp866("Типа то же проверяем в приказе..."));
  RunExitSteps(r.p, kMessageNotAnOrder);
  EXPECT_EQ(r.Out(), "Типа то же проверяем в приказе...Эта... левый ордер! Не ордер вовсе.\n");
}

// Puts a run in the state of the order rewrite: the screen open, both files open, and
// TempOrderFile on the disk.
void Prepare(Rig& r, bool order_exists, bool temp_in_use) {
  r.files.files["$tmp$.ord"] = "#order\r\n";
  r.files.files["game.ord"] = "#order\r\n";
  r.p.order.OrderName = "game.ord";
  r.p.order.OrderExists = order_exists;
  r.p.order.TempInUse = temp_in_use;
  r.p.files.ReportFile = std::make_unique<TextReader>("report");
  r.p.files.OrderFile = std::make_unique<TextReader>("order");
  r.p.files.Output = r.files.CreateFile("$tmp$.ord").writer;
  r.p.files.Output->WriteLine("S 1 #2 1");
  r.input.Open();
  r.gfx.InitGraph();
  // Any colour but 15 would do: the quit test then knows that the 15 it reads was set by
  // RunQuitSequence.
  r.gfx.SetColor(3);
}

struct FlagCase {
  // The expected outcome follows temp_in_use alone: rows one and two differ in order_exists, yet
  // both keep the file.
  bool order_exists, temp_in_use, temp_erased;
};
// TempInUse is only ever set for an existing order.
const FlagCase kFlagCases[] = {
    {false, false, false},
    {true, false, false},
    {true, true, true},
};

TEST(ExitSteps, LeaveTheScreenCloseTheFilesAndEraseTheTemporaryOrderOnlyWhenInUse) {
  for (const FlagCase& c : kFlagCases) {
    Rig r;
    Prepare(r, c.order_exists, c.temp_in_use);
    RunExitSteps(r.p, kMessageOrderWritten);
    EXPECT_FALSE(r.gfx.InGraphics());
    EXPECT_FALSE(r.input.Opened());
    EXPECT_EQ(r.p.files.ReportFile, nullptr);
    EXPECT_EQ(r.p.files.OrderFile, nullptr);
    EXPECT_EQ(r.p.files.Output, nullptr);
    EXPECT_EQ(r.files.Exists("$tmp$.ord"), !c.temp_erased)
        << c.order_exists << " " << c.temp_in_use;
    EXPECT_TRUE(r.files.Exists("game.ord"));
    EXPECT_EQ(r.Out(), "До новых встреч, ордер в филе game.ord\n");
  }
}

TEST(QuitSequence, ClosesEverythingSilentlyAndLeavesThePlayersOrder) {
  for (const FlagCase& c : kFlagCases) {
    Rig r;
    Prepare(r, c.order_exists, c.temp_in_use);
    RunQuitSequence(r.p);
    EXPECT_EQ(r.gfx.GetColor(), 15);
    EXPECT_FALSE(r.gfx.InGraphics());
    EXPECT_FALSE(r.input.Opened());
    EXPECT_EQ(r.p.files.ReportFile, nullptr);
    EXPECT_EQ(r.p.files.OrderFile, nullptr);
    EXPECT_EQ(r.p.files.Output, nullptr);
    EXPECT_EQ(r.files.Exists("$tmp$.ord"), !c.temp_erased);
    // Compares the contents, not just the existence, so a partly written new order copied over the
    // old one would show.
    EXPECT_EQ(r.files.files["game.ord"], "#order\r\n");
    EXPECT_EQ(r.Out(), "");
  }
}

// Without Prepare there is no open screen or file to close. The second call must also add nothing
// to the one line already printed.
TEST(ExitSteps, HarmlessBeforeTheScreenWasOpened) {
  Rig r;
  RunExitSteps(r.p, kMessageAllVisited);
  RunQuitSequence(r.p);
  EXPECT_FALSE(r.input.Opened());
  EXPECT_EQ(r.Out(), "Ну типа планеты-то унидинтифидные есть, но на них ужо штой-та летит!\n");
}

TEST(ExitSteps, AScreenshotThatCannotBeWrittenStillClosesAndPrints) {
  Rig r;
  Prepare(r, true, true);
  r.input.SetScreenshot("/no/such/dir/shot.png");
  // The folder does not exist, so saving the screenshot fails. The error must still reach the
  // caller, but only after the input and files are closed, $tmp$.ord is erased and the message is
  // printed, as the checks below show.
  EXPECT_THROW(RunExitSteps(r.p, kMessageOrderWritten), IoError);
  EXPECT_FALSE(r.input.Opened());
  EXPECT_EQ(r.p.files.Output, nullptr);
  EXPECT_FALSE(r.files.Exists("$tmp$.ord"));
  EXPECT_EQ(r.Out(), "До новых встреч, ордер в филе game.ord\n");
}

TEST(IoErrorCleanUp, ErasesTheTemporaryOrderOnlyWhenThePlayersOrderDoesNotNeedIt) {
  for (const FlagCase& c : kFlagCases) {
    Rig r;
    Prepare(r, c.order_exists, c.temp_in_use);
    CleanUpAfterIoError(r.p);
    EXPECT_FALSE(r.input.Opened());
    EXPECT_EQ(r.p.files.Output, nullptr);
    EXPECT_EQ(r.files.Exists("$tmp$.ord"), !c.temp_erased);
    EXPECT_EQ(r.Out(), "");
  }
}

}  // namespace
