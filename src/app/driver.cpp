#include "app/driver.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>

#include "app/exit_codes.h"
#include "app/exit_steps.h"
#include "dispatch/order_writer.h"
#include "platform/encoding/cp866.h"
#include "platform/files/io_error.h"
#include "platform/io/input.h"
#include "report/galaxy.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "report/recognition.h"
#include "run/exit.h"
#include "session/interactive.h"

namespace {

void Say(Console& console, const std::string& cp866_line) {
  console.WriteLine(cp866_line);
}

// The caller puts the line on stderr, after everything written to the console.
void Complain(Console& console, std::string* error, const std::string& text) {
  console.Flush();
  if (error) *error = text;
}

// What the window's title names: the game, the turn and the race, as the console line of the
// report's recognition does.
std::string TitleOf(const ReportHeader& h) {
  return h.GameName + Cp866(", ход ") + std::to_string(h.TurnNumber) + ", " + h.RaceName;
}

// The rest of the run once the report is open: the reading phases, then the screen.
[[noreturn]] void ReadAndRun(Program& p) {
  LockOrder(p);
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

namespace {

// The ways a run ends once the report is open, each by the exception that unwinds to here.
enum class Ending { kMessage, kQuit, kScriptEnded, kNoDisplay, kDisplayLost, kFailure };

struct EndingOfRun {
  Ending ending;
  Message message = kMessageTrouble;  // of kMessage
  std::string complaint;              // the line for stderr, when the ending has one
};

// What each ending does to leave the run in order, and the process's exit code.
struct EndingRule {
  Ending ending;
  void (*clean_up)(Program& p, Message message);
  ProcessExit code;
};

void ExitSteps(Program& p, Message message) {
  RunExitSteps(p, message);
}
void QuitSequence(Program& p, Message) {
  RunQuitSequence(p);
}
void AfterFailure(Program& p, Message) {
  CleanUpAfterIoError(p);
}
// As closing the window: on the result screen the order is in place, and the console says so.
void AfterLostDisplay(Program& p, Message) {
  if (p.session.ScreenMode == ScreenMode::kResult)
    RunExitSteps(p, kMessageOrderWritten);
  else
    RunQuitSequence(p);
}

constexpr EndingRule kEndingRules[] = {
    {Ending::kMessage, ExitSteps, kExitHandled},
    // The menu's quit; closing the window and a stop signal end the run the same way.
    {Ending::kQuit, QuitSequence, kExitHandled},
    {Ending::kScriptEnded, QuitSequence, kExitScriptEnded},
    {Ending::kNoDisplay, QuitSequence, kExitNoDisplay},
    // The window failed under the session (its display gone, or SDL's own error).
    {Ending::kDisplayLost, AfterLostDisplay, kExitHandled},
    // A read or write error, or a fault of the program itself: the screen and the order
    // files are still left in order.
    {Ending::kFailure, AfterFailure, kExitFileError},
};

const EndingRule& RuleOf(Ending ending) {
  for (const EndingRule& r : kEndingRules)
    if (r.ending == ending) return r;
  return kEndingRules[std::size(kEndingRules) - 1];
}

// The ending that the exception being handled stands for; anything else goes on unwinding.
EndingOfRun CurrentEnding() {
  try {
    throw;
  } catch (const ExitRequest& e) {
    return {Ending::kMessage, e.code, {}};
  } catch (const QuitRequest&) {
    return {Ending::kQuit, kMessageTrouble, {}};
  } catch (const WindowClosed&) {
    return {Ending::kQuit, kMessageTrouble, {}};
  } catch (const ScriptEnded&) {
    return {Ending::kScriptEnded, kMessageTrouble,
            "script ended while the program waits for input"};
  } catch (const NoDisplay& e) {
    return {Ending::kNoDisplay, kMessageTrouble,
            e.message.empty() ? "no graphics screen could be opened" : e.message};
  } catch (const DisplayLost& e) {
    return {Ending::kDisplayLost, kMessageTrouble, e.message};
  } catch (const IoError& e) {
    // From a phase, or from the screenshot written while the screen was being left.
    return {Ending::kFailure, kMessageTrouble, e.message};
  } catch (const std::exception& e) {
    return {Ending::kFailure, kMessageTrouble, std::string("internal error: ") + e.what()};
  }
}

// The lines for stderr about this run's temporary files that stay behind, one a file, each
// but the first after "veltamir: "; empty when none do.
std::string NotErasedLine(const Program& p) {
  std::string lines;
  for (const LeftFile& left : p.files.NotErased) {
    if (!lines.empty()) lines += "\nveltamir: ";
    if (left.status.kind == FileStatus::kExists)
      lines += left.name + " is no longer this run's temporary file (" + left.status.why +
               "); it was left as it is";
    else
      lines += "could not remove " + left.name + ", this run's temporary file (" + left.status.why +
               "); remove it by hand";
  }
  return lines;
}

// Adds those lines to ERROR, after the one there.
void SayNotErased(const Program& p, std::string* error) {
  const std::string line = NotErasedLine(p);
  if (line.empty() || !error) return;
  *error = error->empty() ? line : *error + "\nveltamir: " + line;
}

// What a run that lost its window leaves, for its line on stderr.
std::string WhatWasWritten(const Program& p) {
  return p.session.ScreenMode == ScreenMode::kResult ? "; the order is in place"
                                                     : "; nothing was written";
}

}  // namespace

void EndAfterLostDisplay(Program& p) {
  const bool written = p.session.ScreenMode == ScreenMode::kResult;
  CloseOrderFiles(p);
  if (written) p.io.console.WriteLine(ExitMessage(p, kMessageOrderWritten));
  p.io.console.Flush();
  std::fprintf(stderr, "veltamir: the connection to the display was lost%s\n",
               WhatWasWritten(p).c_str());
  const std::string left = NotErasedLine(p);
  if (!left.empty()) std::fprintf(stderr, "veltamir: %s\n", left.c_str());
  std::fflush(stderr);
  std::_Exit(kExitHandled);
}

int RunProgram(Program& p, const std::string& report_name, const std::string& order_name,
               std::string* error) {
  Console& console = p.io.console;
  Say(console, "VELTAMIR(tm)");
  Say(console, "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty");
  if (report_name.empty()) {
    Say(console, Cp866("Типа эта... Надо в командной строке репу указать!"));
    console.Flush();
    return kExitHandled;
  }
  p.order.ReportName = report_name;
  p.order.OrderName = OrderNameOrDefault(order_name);
  FileStatus status;
  try {
    p.files.ReportFile = OpenPlayerText(p.io.files, report_name, true, p.encodings.Requested,
                                        p.encodings.Report, &status);
    if (p.files.ReportFile) p.files.ReportFile->KeepUntilExit();
  } catch (const IoError& e) {
    Complain(console, error, e.message);
    return kExitFileError;
  }
  // A FIFO or a device is no report; reading it might never end. A report that is there
  // but cannot be read (no permission, held by another program) is no missing one either.
  if (status.kind == FileStatus::kNotRegular) {
    Complain(console, error, FileProblem("read", report_name, status));
    return kExitFileError;
  }
  if (status.kind == FileStatus::kFailed) {
    Complain(console, error, FileProblem("read the report", report_name, status));
    return kExitFileError;
  }
  if (!p.files.ReportFile) {
    Say(console,
        Cp866("Типа эта... Репка эта, типа ") + Cp866(report_name) + Cp866(", не нашлась аднака."));
    console.Flush();
    return kExitHandled;
  }
  EndingOfRun end{Ending::kFailure, kMessageTrouble, {}};
  try {
    ReadAndRun(p);
  } catch (...) {
    end = CurrentEnding();
  }
  if (end.ending == Ending::kDisplayLost) end.complaint += WhatWasWritten(p);
  const EndingRule& rule = RuleOf(end.ending);
  if (!end.complaint.empty()) Complain(console, error, end.complaint);
  try {
    rule.clean_up(p, end.message);
    SayNotErased(p, error);
    return rule.code;
  } catch (...) {
    // Leaving the screen failed too (its screenshot could not be written): that failure is
    // the one reported.
    const EndingOfRun failed = CurrentEnding();
    const EndingRule& after = RuleOf(Ending::kFailure);
    after.clean_up(p, failed.message);
    Complain(console, error, failed.complaint);
    SayNotErased(p, error);
    return after.code;
  }
}
