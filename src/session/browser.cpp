#include "session/browser.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/encoding/cp866.h"
#include "report/candidates.h"
#include "report/groups.h"
#include "run/exit.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/map.h"
#include "session/source_groups.h"
#include "text/fields.h"

namespace {

void RestartWalk(Program& p) {
  LocateGroupTable(p);
  p.search.PendingLine.clear();
  p.search.FirstPass = true;
}

void DrawBrowser(Program& p, int n) {
  Graphics& g = p.io.gfx;
  ClearArea(g, 450, 60, 640, 330);
  DrawMapWithZones(p, n - 1);
  if (n > 1) DrawLeaderLines(p, n);

  GroupRecord& slot = p.session.SourceGroups[n];
  slot = p.search.CandidateGroup;
  const PlanetRecord* planet = p.galaxy.Planet(slot.PlanetNo);
  DrawText(g, kPanelLeft, 60, kTextColor,
           "#" + LongToStr(slot.PlanetNo) + ", " + (planet ? planet->Name : std::string()));
  DrawText(g, kPanelLeft, 70, kRed, slot.TypeName);
  HotLabel(g, kPanelLeft, 80, "Группа ", "Г");
  DrawText(g, 516, 80, kHighlightColor, LongToStr(slot.GroupNo));
  HotLabel(g, kPanelLeft, 90, "Кораблей ", "К");
  DrawText(g, 533, 90, kHighlightColor, LongToStr(slot.Ships));
  // The speed label starts with a Latin C, as it always has.
  DrawText(g, kPanelLeft, 100, kTextColor, "C" + Cp866("корость ") + RealToStr(slot.Speed, 1, 2));
  DrawText(g, kPanelLeft, 110, kTextColor, Cp866("Масса ") + RealToStr(slot.Mass, 1, 2));

  g.SetColor(kTextColor);
  g.Rectangle(kPanelLeft, 125, kPanelRight, 145);
  g.Rectangle(kPanelLeft, 150, kPanelRight, 170);
  g.Rectangle(kPanelLeft, 175, kPanelRight, 195);
  HotLabel(g, 508, 131, "Следующая", "С");
  HotLabel(g, 516, 156, "Выбрать", "В");
  // The hot letter is a Latin X.
  HotLabel(g, 520, 181, "Хватит", "X");

  DrawRangeRings(p, n);
  TogglePointerLine(p, slot.PlanetNo, kShownGroupPointer);
}

std::uint8_t WaitBrowserCommand(Program& p) {
  for (;;) {
    std::uint8_t k = WaitCommand(p);
    switch (k) {
      case 'C':
      case 'D':
      case 'd':
      case kKeyEsc:
      case 'U':
      case 'R':
      case '[':  // ends the wait but means nothing: the screen is drawn again
        return k;
      default:
        break;
    }
  }
}

void NextCandidate(Program& p) {
  if (NextCandidateGroup(p)) return;
  // Past the last suitable group: start again from the top of the table.
  RestartWalk(p);
  if (!NextCandidateGroup(p)) ErrorExit(kMessageTrouble);
}

// "U": type another group number. The walk's reading position is shared with this search,
// so a failed search puts it back where it was.
void TypeGroupNumber(Program& p, int n) {
  Graphics& g = p.io.gfx;
  std::string typed = LongToStr(p.search.CandidateGroup.GroupNo);
  EditTextDefault(p.io, 516, 80, kWhite, kPanelColor, 5, typed);
  GroupRecord& slot = p.session.SourceGroups[n];
  const std::uint16_t number = static_cast<std::uint16_t>(StrToLong(typed));
  if (number == 0 && typed != "0") return;

  TextReader& report = *p.files.ReportFile;
  const std::size_t walk_position = report.Position();
  slot.GroupNo = number;
  FieldList row;
  std::string free_text;
  if (FindGroupRow(p, number, row, true) &&
      CheckGroupRow(p, row, free_text, n, CheckPlace::kBrowser)) {
    AcceptGroupRow(p, row, n);
    slot.Ships = static_cast<std::uint16_t>(StrToLong(row[2]));
    p.search.CandidateGroup = slot;
    return;
  }
  ClearArea(g, 452, 200, 640, 220);
  DrawMessage(g, 200, kHighlightColor, Cp866("Инвалидная группа!"));
  WaitKeyOrClick(p.io);
  ClearArea(g, 452, 200, 640, 220);
  report.Seek(walk_position);
}

// "R": change the number of ships; the limit is the number last accepted.
void ChangeShips(Program& p, int n) {
  Graphics& g = p.io.gfx;
  GroupRecord& slot = p.session.SourceGroups[n];
  GroupRecord& shown = p.search.CandidateGroup;
  std::string typed = LongToStr(slot.Ships);
  EditTextDefault(p.io, 533, 90, kWhite, kPanelColor, 4, typed);
  slot.Ships = static_cast<std::uint16_t>(StrToLong(typed));
  if (slot.Ships > shown.Ships || slot.Ships < 1) {
    DrawText(g, kPanelLeft, 200, kHighlightColor, Cp866("Неверно однако!"));
    WaitKeyOrClick(p.io);
    ClearArea(g, 460, 200, 640, 220);
    slot.Ships = shown.Ships;
  } else {
    shown.Ships = slot.Ships;
  }
}

// "D": take the group on show into slot N; false when it was chosen before.
bool ChooseShown(Program& p, int n) {
  bool chosen = true;
  for (int k = 1; k < n; ++k) {
    if (p.session.SourceGroups[k].GroupNo != p.session.SourceGroups[n].GroupNo) continue;
    DrawMessage(p.io.gfx, 200, kHighlightColor, Cp866("Эта группа ужо выбрана!"));
    WaitKeyOrClick(p.io);
    ClearArea(p.io.gfx, 452, 200, 640, 220);
    chosen = false;
  }
  if (chosen) DrawSourceLines(p, n);
  return chosen;
}

}  // namespace

void SelectSourceGroups(Program& p) {
  if (p.session.SourceCount >= 5) return;  // the menu never asks for a sixth
  p.session.ScreenMode = ScreenMode::kGroupChoice;
  RestartWalk(p);
  if (NextCandidateGroup(p)) {
    BrowseCandidates(p);
  } else {
    EnterGroupsByNumber(p);
  }
}

void BrowseCandidates(Program& p) {
  Session& s = p.session;
  if (s.SourceCount >= 5) return;  // five slots, never a sixth
  ++s.SourceCount;
  for (;;) {
    const int n = s.SourceCount;
    DrawBrowser(p, n);
    switch (WaitBrowserCommand(p)) {
      case 'C':
        NextCandidate(p);
        break;
      case 'U':
        TypeGroupNumber(p, n);
        break;
      case 'R':
        ChangeShips(p, n);
        break;
      case 'D':
      case 'd':
        if (ChooseShown(p, n)) {
          if (n >= 5) return;
          ++s.SourceCount;
        }
        break;
      case kKeyEsc:
        s.SourceCount = static_cast<std::int16_t>(n - 1);
        if (s.SourceCount == 0) ErrorExit(kMessageGivenUp);
        return;
      default:
        break;
    }
  }
}
