/*
 * Finds the report's header line, takes the game, turn and race from it into the program's header
 * record, and ends the run through ErrorExit when the report is of no usable kind. RecogniseReport
 * must run first, since CheckVariant and CheckReportKind decide by the Kind and GalaxyNG it sets.
 */
#include "report/recognition.h"

#include <cstdint>

#include "platform/encoding/cp866.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

namespace {

constexpr std::size_t kGameNameLength = 10;
constexpr std::size_t kRaceNameLength = 20;

// The dereference relies on ErrorExit not returning when no report is open.
TextReader& Report(Program& p) {
  if (!p.files.ReportFile) ErrorExit(kMessageTrouble);
  return *p.files.ReportFile;
}

// GalaxyNG's emulator of Galaxy Plus writes this line right after the header.
bool EmulatorVersionLine(std::string_view line) {
  const FieldList f = SplitFields(line);
  return f[1] == "Galaxy" && f[2] == "PLUS" && f[3] == "version" &&
         f[4] == "1.0-NG-GPLUS-Emulator" && f[5].empty();
}

}  // namespace

void RecogniseReport(Program& p) {
  TextReader& report = Report(p);
  Console& console = p.io.console;
  report.Rewind();
  ReportHeader& h = p.header;
  h.Kind = ReportKind::kNone;
  h.GalaxyNG = false;
  // Declared outside the loop because the matching line's fields are read again below for the
  // names and the turn.
  FieldList f;
  do {
    f = SplitFields(report.ReadLine());
    if (f[2] == "Report" && f[4] == "Galaxy" && f[5] == "PLUS") {
      h.Kind = ReportKind::kGalaxyPlus;
    } else if (f[1] == "Galaxy" && f[6] == "Report" && f[4] == "Turn") {
      h.Kind = ReportKind::kGalaxy35;
    }
  } while (h.Kind == ReportKind::kNone && !report.AtEnd());

  if (h.Kind == ReportKind::kNone) {
    console.WriteLine(Cp866("Никакая эта не репа..."));
    ErrorExit(kMessageNotAlt);
  }
  console.WriteLine(Cp866("ну и репа... ай да репа!.."));

  const bool plus = h.Kind == ReportKind::kGalaxyPlus;
  // Fields count from 1: a Galaxy Plus header has the race in 1, the game in 6 and the turn in 8;
  // the other form has them in 8, 3 and 5.
  h.GameName = f[plus ? 6 : 3].substr(0, kGameNameLength);
  // The turn keeps the low 16 bits of the number, as the header's field holds it.
  h.TurnNumber = static_cast<std::uint16_t>(StrToLong(f[plus ? 8 : 5]));
  h.RaceName = f[plus ? 1 : 8].substr(0, kRaceNameLength);
  if (plus && h.Server != ServerChoice::kGalaxyPlus) {
    // A server choice of GalaxyNG settles it without reading on; otherwise the line after the
    // header is consumed to look for the emulator's mark.
    h.GalaxyNG = h.Server == ServerChoice::kGalaxyNG || EmulatorVersionLine(report.ReadLine());
  }
  console.WriteLine((plus ? "* G+ " : "* Galaxy v3.5+ ") + h.GameName + " turn " +
                    std::to_string(h.TurnNumber) + ", " + h.RaceName +
                    (h.GalaxyNG ? " (GalaxyNG)" : "") + OriginNote(p.encodings.Report));
}

void CheckVariant(Program& p) {
  if (p.header.Kind == ReportKind::kGalaxy35) ErrorExit(kMessageOnlyGalaxyPlus);
}

void CheckReportKind(Program& p) {
  TextReader& report = Report(p);
  if (FindLine(report, "Yourvote:")) return;
  if (FindLine(report, "StatusofPlayers")) {
    // GalaxyNG's emulator writes no vote section.
    if (p.header.GalaxyNG) return;
    ErrorExit(kMessageOnlyGalaxyPlus);
  }
  ErrorExit(kMessageNotAlt);
}
