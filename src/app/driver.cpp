#include "app/driver.h"

#include <exception>
#include <string>

#include "app/exit_steps.h"
#include "dispatch/order_writer.h"
#include "platform/cp866.h"
#include "platform/errors.h"
#include "report/galaxy.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "report/recognition.h"
#include "run/exit.h"
#include "session/interactive.h"

namespace {

void Say(Program& p, const std::string& cp866_line) {
  p.io.console.WriteLine(cp866_line);
}

// The caller puts the line on stderr, after everything written to the console.
void Complain(Program& p, std::string* error, const std::string& text) {
  p.io.console.Flush();
  if (error) *error = text;
}

// What the window's title names: the game, the turn and the race, as the console line of the
// report's recognition does.
std::string TitleOf(const ReportHeader& h) {
  return h.GameName + Cp866(", ход ") + std::to_string(h.TurnNumber) + ", " + h.RaceName;
}

// The rest of the run once the report is open: the reading phases, then the screen.
[[noreturn]] void ReadAndRun(Program& p) {
  RefuseForeignTemp(p);
  p.io.console.Write(Cp866("Щас проверим типа, што эта за репа такая... "));
  p.io.console.Flush();
  RunReadingPhases(p);
  p.io.display.SetTitle(TitleOf(p.header));
  ClaimOutput(p);
  RunInteractivePhase(p);
}

}  // namespace

void RunReadingPhases(Program& p) {
  RecogniseReport(p);                        // 1
  CheckOrder(p);                             // 2
  CheckVariant(p);                           // 3
  CheckReportKind(p);                        // 4
  ReadGalaxySize(p);                         // 5
  ReadPlayersStatus(p);                      // 6
  RegisterPlanets(p);                        // 7
  FlightScan(p);                             // 8
  FindMaxGroupNo(p);                         // 9
  if (p.order.OrderExists) OrderTraffic(p);  // 10
  p.io.console.Write("\n");
  p.io.console.Flush();
  CheckUnvisitedLeft(p);  // 11
  MovePlanetZero(p);      // 12
}

int RunProgram(Program& p, const std::string& report_name, const std::string& order_name,
               std::string* error) {
  Say(p, "VELTAMIR(tm)");
  Say(p, "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty");
  if (report_name.empty()) {
    Say(p, Cp866("Типа эта... Надо в командной строке репу указать!"));
    p.io.console.Flush();
    return 0;
  }
  p.order.ReportName = report_name;
  p.order.OrderName = OrderNameOrDefault(order_name);
  FileStatus status;
  try {
    p.files.ReportFile = OpenPlayerText(p.io.files, report_name, true, p.encodings.Requested,
                                        p.encodings.Report, &status);
  } catch (const IoError& e) {
    Complain(p, error, e.message);
    return 1;
  }
  // A FIFO or a device is no report; reading it might never end.
  if (status.kind == FileStatus::kNotRegular) {
    Complain(p, error, FileProblem("read", report_name, status));
    return 1;
  }
  if (!p.files.ReportFile) {
    Say(p,
        Cp866("Типа эта... Репка эта, типа ") + Cp866(report_name) + Cp866(", не нашлась аднака."));
    p.io.console.Flush();
    return 0;
  }
  try {
    try {
      ReadAndRun(p);
    } catch (const ExitRequest& e) {
      RunExitSteps(p, e.code);
      return 0;
    } catch (const QuitRequest&) {
      RunQuitSequence(p);
      return 0;
    } catch (const WindowClosed&) {
      RunQuitSequence(p);
      return 0;
    } catch (const ScriptEnded&) {
      Complain(p, error, "script ended while the program waits for input");
      RunQuitSequence(p);
      return 3;
    } catch (const NoDisplay& e) {
      Complain(p, error, e.message.empty() ? "no graphics screen could be opened" : e.message);
      RunQuitSequence(p);
      return 4;
    }
  } catch (const IoError& e) {
    // From a phase, or from the screenshot written while the screen was being left.
    CleanUpAfterIoError(p);
    Complain(p, error, e.message);
    return 1;
  } catch (const std::exception& e) {
    // A fault of the program itself: still leave the screen and the order files in order.
    CleanUpAfterIoError(p);
    Complain(p, error, std::string("internal error: ") + e.what());
    return 1;
  }
}
