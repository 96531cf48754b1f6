#include "app/exit_steps.h"

#include "dispatch/order_writer.h"
#include "platform/encoding/cp866.h"
#include "screen/layout.h"

std::string ExitMessage(const Program& p, Message code) {
  switch (code) {
    case kMessageNoSizeLine:
      return Cp866("Дык типа не репа эта типа аднака!");
    case kMessageNoPlanets:
      return Cp866("Типа... Либо это не реп, либо у Вас там нет планет!");
    case kMessageNoUnidentified:
      return Cp866("Эта... Похоже, нетуть неопознанных планет! Куды ж слать дронов та?");
    case kMessageNoGroups:
      return Cp866("Чой-то не то с поиском Ваших групп. Корабли-то есть ваще?");
    case kMessageGivenUp:
      return Cp866("Ну типа не хотите - не нада! Типа. До этих... до встреч! Вот.");
    case kMessageNotAnOrder:
      return Cp866("Эта... левый ордер! Не ордер вовсе.");
    case kMessageAllVisited:
      return Cp866("Ну типа планеты-то унидинтифидные есть, но на них ужо штой-та летит!");
    case kMessageOtherVersion:
      return Cp866("Типа... что-то ордер какой-то не от той версии Galaxy, такие дела.");
    case kMessageOtherGame:
      return Cp866("Эта... левый ордер! Не к ") + p.header.GameName + Cp866(" аднака.");
    case kMessageOtherTurn:
      return Cp866("Эта... левый ордер! Не к тому ходу аднака.");
    case kMessageOtherRace:
      return Cp866("Эта... левый ордер! Не той расы аднака.");
    case kMessageNoFlightTarget: {
      // The message always names entry 292, whatever name failed; a table too small to
      // hold it gives an empty name.
      const auto& table = p.galaxy.PlanetTable;
      return "Otladka blin 101 - " + (table.size() > 292 ? table[292].Name : std::string());
    }
    case kMessageOnlyGalaxyPlus:
      return Cp866("Сорри типа, но покеда мы тутава токмо G+ поддерживаем!");
    case kMessageNotAlt:
      return Cp866("Если это реп, то конвертните его плиз в кодировку ALT.");
    case kMessageOrderWritten:
      // The order name is a file name of the system (UTF-8); shown as the console shows it.
      return Cp866("До новых встреч, ордер в филе ") + Cp866(p.order.OrderName);
    case kMessageTrouble:
    default:
      return Cp866("Типа эта... Случилося штойта. Я нииизяю што аднака! Ой бяда!..");
  }
}

void LeaveGraphics(Services& io) {
  if (io.gfx.InGraphics()) io.gfx.CloseGraph();
  io.display.Close();
}

namespace {

// Closing never fails the exit: the screen is left even when its screenshot cannot be
// written, and that failure is reported by the caller afterwards.
void CloseEverything(Program& p) {
  p.files.ReportFile.reset();
  CloseOrderFiles(p);
  p.files.OrderFile.reset();
}

}  // namespace

void RunExitSteps(Program& p, Message code) {
  try {
    LeaveGraphics(p.io);
  } catch (...) {
    CloseEverything(p);
    p.io.console.WriteLine(ExitMessage(p, code));
    p.io.console.Flush();
    throw;
  }
  CloseEverything(p);
  p.io.console.WriteLine(ExitMessage(p, code));
  p.io.console.Flush();
}

void RunQuitSequence(Program& p) {
  p.io.gfx.SetColor(kWhite);
  try {
    LeaveGraphics(p.io);
  } catch (...) {
    CloseEverything(p);
    throw;
  }
  CloseEverything(p);
  p.io.console.Flush();
}

void CleanUpAfterIoError(Program& p) {
  try {
    LeaveGraphics(p.io);
  } catch (...) {
    // The first failure is the one reported.
  }
  CloseEverything(p);
  p.io.console.Flush();
}
