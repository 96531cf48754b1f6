/*
 * Runs the menu loop on the chosen source groups. Each key is classified into a command, whose
 * handler works on the shared SourceGroups, SourceCount and MarkedGroup and repaints what it
 * changed. MarkedGroup is 0 or a slot from 1 to SourceCount, so handlers that renumber slots or
 * redraw the menu reset it. Sending first stores MaxTurns, then starts the dispatch; leaving
 * throws.
 */
#include "session/main_menu.h"

#include <cstdint>
#include <string>

#include "dispatch/planner.h"
#include "platform/encoding/cp866.h"
#include "run/exit.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/map.h"
#include "session/browser.h"
#include "session/source_groups.h"
#include "text/fields.h"

namespace {

std::uint8_t Code(const char* utf8_letter) {
  return static_cast<std::uint8_t>(Cp866(utf8_letter)[0]);
}

// Lets the player read a message: a key or a press, then the release; the keys are
// dropped (both codes of an extended key).
void WaitForPlayer(Keyboard& keys, Pointer& pointer) {
  // The release is awaited too, so that the click which dismisses a message is not still down when
  // the menu next reads input.
  pointer.Show();
  while (!keys.KeyPressed() && !pointer.AnyButton()) {
  }
  while (pointer.AnyButton()) {
  }
  pointer.Hide();
  for (int i = 0; i < 2 && keys.KeyPressed(); ++i) keys.ReadKey();
}

// CLEAR_TO_Y matches the number of lines drawn: 200 for one line, 210 when SECOND is given.
void ShowRefusal(Services& io, const char* first, const char* second, int clear_to_y) {
  DrawText(io.gfx, kPanelLeft, 190, kHighlightColor, Cp866(first));
  if (second) DrawText(io.gfx, kPanelLeft, 200, kHighlightColor, Cp866(second));
  WaitForPlayer(io.keyboard, io.pointer);
  ClearArea(io.gfx, 459, 190, 640, clear_to_y);
}

enum class MenuCommand { kNone, kSend, kRemove, kAdd, kLeave, kMark };

// The Latin letters share their keys with the Russian ones, so a command works in either keyboard
// layout. Of the S pair only the capital counts.
MenuCommand Classify(std::uint8_t k) {
  if (k == 'p' || k == 'P' || k == Code("з") || k == Code("З")) return MenuCommand::kSend;
  if (k == 'e' || k == 'E' || k == Code("у") || k == Code("У") || k == 'S')
    return MenuCommand::kRemove;
  if (k == 'l' || k == 'L' || k == Code("д") || k == Code("Д")) return MenuCommand::kAdd;
  if (k == 'j' || k == 'J' || k == Code("о") || k == Code("О") || k == kKeyEsc)
    return MenuCommand::kLeave;
  if ((k >= '0' && k <= '5') || k == ' ') return MenuCommand::kMark;
  return MenuCommand::kNone;
}

}  // namespace

void DrawMainMenu(Program& p) {
  Session& s = p.session;
  Graphics& g = p.io.gfx;
  s.ScreenMode = ScreenMode::kMenu;
  ClearArea(g, 451, 60, 640, 300);
  DrawReachZones(p, s.SourceCount);
  // The argument is one past the last chosen group, as in the browser, where it is the slot being
  // filled.
  DrawLeaderLines(p, s.SourceCount + 1);
  g.SetColor(kTextColor);
  g.Rectangle(kPanelLeft, 70, kPanelRight, 90);
  g.Rectangle(kPanelLeft, 100, kPanelRight, 120);
  g.Rectangle(kPanelLeft, 130, kPanelRight, 150);
  g.Rectangle(kPanelLeft, 160, kPanelRight, 180);
  HotLabel(g, 518, 76, "Заслать", "З");
  HotLabel(g, 523, 106, "Убрать", "У");
  HotLabel(g, 514, 136, "Добавить", "Д");
  HotLabel(g, 510, 166, "Отдохнуть", "О");
  s.MarkedGroup = 0;
}

void AskMaxTurns(Program& p) {
  Graphics& g = p.io.gfx;
  ClearArea(g, 455, 70, 640, 300);
  DrawText(g, kPanelLeft, 70, kTextColor, Cp866("Макс. расстояние,"));
  DrawText(g, kPanelLeft, 80, kTextColor, Cp866("ходов:"));
  std::string answer = "2";
  EditTextDefault(p.io, 510, 80, kHighlightColor, kPanelColor, 1, answer);
  const std::int32_t turns = StrToLong(answer);
  // An answer that converts to 0 ends the run here, so the dispatch never starts with zero turns.
  if (turns == 0) ErrorExit(kMessageGivenUp);
  p.session.MaxTurns = static_cast<std::uint8_t>(turns);
}

void RemoveMarkedGroup(Program& p) {
  Session& s = p.session;
  const int n = s.SourceCount;
  const int m = s.MarkedGroup;
  // Tested before the mark, so a lone group is refused whether or not it is marked, and
  // SourceCount stays at least 1.
  if (n == 1) {
    ShowRefusal(p.io, "Единственную группу", "нельзя! Проще выйти.", 210);
    return;
  }
  if (m < 1 || m > n) {
    ShowRefusal(p.io, "Сперва надо выбрать", "группу.", 210);
    return;
  }
  // The groups above the removed one move down and close the gap.
  for (int k = m; k < n; ++k) {
    // With n = 4 and m = 2, slots 3 and 4 move to 2 and 3, each box is redrawn, then box 4 is
    // cleared.
    s.SourceGroups[k] = s.SourceGroups[k + 1];
    ClearListBox(p.io.gfx, k);
    DrawSourceLines(p, k);
  }
  ClearListBox(p.io.gfx, n);
  s.SourceCount = static_cast<std::int16_t>(n - 1);
  DrawReachZones(p, n - 1);
  DrawLeaderLines(p, n);
  s.MarkedGroup = 0;
}

void AddGroups(Program& p) {
  // SelectSourceGroups would return silently at five, so the refusal is shown here.
  if (p.session.SourceCount >= 5) {
    ShowRefusal(p.io, "Больше пяти низзя!", nullptr, 200);
    return;
  }
  SelectSourceGroups(p);
  // The selection changed ScreenMode and drew over the panel; this restores both.
  DrawMainMenu(p);
}

void MarkGroupLine(Program& p, int k) {
  Session& s = p.session;
  const int n = s.SourceCount;
  const int m = s.MarkedGroup;
  // Digits beyond the last group are ignored, as is marking the same group again; k = 0 removes
  // the mark.
  if (k == m || k > n) return;
  if (m > 0) FrameListBox(p.io.gfx, m, kPanelColor);
  DrawReachZones(p, n);
  DrawLeaderLines(p, n + 1);
  if (k > 0) {
    DrawRangeRings(p, k);
    s.MarkedGroup = static_cast<std::int16_t>(k);
    FrameListBox(p.io.gfx, k, kHighlightColor);
  } else {
    s.MarkedGroup = 0;
  }
}

void LeaveProgram(Graphics& g) {
  // The driver's quit leaves graphics and closes what is open; nothing is written.
  g.SetColor(kWhite);
  // The exception also ends RunMainMenu's endless loop.
  throw QuitRequest{};
}

void RunMainMenu(Program& p) {
  DrawMainMenu(p);
  for (;;) {
    const std::uint8_t k = WaitCommand(p);
    switch (Classify(k)) {
      case MenuCommand::kSend:
        AskMaxTurns(p);
        RunDispatch(p);
      case MenuCommand::kRemove:
        RemoveMarkedGroup(p);
        break;
      case MenuCommand::kAdd:
        AddGroups(p);
        break;
      case MenuCommand::kLeave:
        LeaveProgram(p.io.gfx);
      case MenuCommand::kMark:
        MarkGroupLine(p, k == ' ' ? 0 : k - '0');
        break;
      case MenuCommand::kNone:
        break;
    }
  }
}
