#include "session/source_groups.h"

#include <cstdint>
#include <string>

#include "platform/encoding/cp866.h"
#include "report/groups.h"
#include "report/order_check.h"
#include "run/exit.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/map.h"

namespace {

// Reads keys straight from the keyboard until one is Y or N in either case; true for Y.
bool ReadYesNoKey(Keyboard& keys) {
  for (;;) {
    std::uint8_t k = keys.ReadKey();
    if (k == 'Y' || k == 'y') return true;
    if (k == 'N' || k == 'n') return false;
  }
}

// The same through the command wait: clicks give other codes and are passed over.
bool WaitYesNoCommand(Program& p) {
  for (;;) {
    std::uint8_t k = WaitCommand(p);
    if (k == 'Y' || k == 'y') return true;
    if (k == 'N' || k == 'n') return false;
  }
}

// A message of the checks: at y 70 in the number dialog after clearing (452, 70)-(640, 90),
// at y 200 in the browser after clearing (452, 200)-(640, 220).
void CheckMessage(Services& io, CheckPlace place, const char* utf8) {
  if (place == CheckPlace::kBrowser) {
    ClearArea(io.gfx, 452, 200, 640, 220);
    DrawMessage(io.gfx, 200, kTextColor, Cp866(utf8));
  } else {
    ClearArea(io.gfx, 452, 70, 640, 90);
    DrawMessage(io.gfx, 70, kTextColor, Cp866(utf8));
  }
  WaitKeyOrClick(io);
}

// A group that is not plainly in orbit: the player may take it anyway.
bool AskStateQuestion(Services& io, CheckPlace place, const char* message, const char* question) {
  int y = 70;
  if (place == CheckPlace::kBrowser) {
    y = 200;
  } else {
    ClearArea(io.gfx, 452, 70, 640, 85);
  }
  DrawMessage(io.gfx, y, kTextColor, Cp866(message));
  DrawMessage(io.gfx, y + 10, kTextColor, Cp866(question));
  return ReadYesNoKey(io.keyboard);
}

// The first 10 characters of a location field as a planet number: "#" and a number from 0 to
// PlanetCount + 1, or the first planet of that name among 1 .. PlanetCount + 1 (the range of
// the order's look-ups); -1 for anything else, which the caller ends with ErrorExit 0.
long LocationPlanet(Program& p, std::string_view field) {
  const std::string_view loc = field.substr(0, 10);
  long last = static_cast<long>(p.galaxy.PlanetCount) + 1;
  if (!loc.empty() && loc[0] == '#') {
    long no = StrToLong(loc.substr(1));
    return no >= 0 && no <= last && p.galaxy.Planet(no) ? no : -1;
  }
  for (long i = 1; i <= last; ++i) {
    const PlanetRecord* planet = p.galaxy.Planet(i);
    if (!planet) break;
    if (planet->Name == loc) return i;
  }
  return -1;
}

}  // namespace

bool FindGroupRow(Program& p, long number, FieldList& row, bool read_next) {
  LocateGroupTable(p);
  TextReader& report = *p.files.ReportFile;
  for (;;) {
    const std::string_view line = report.ReadLine();
    if (line.empty()) return false;
    row = SplitFields(line);
    if (StrToLong(row[1]) == number) {
      if (read_next) report.ReadLine();
      return true;
    }
  }
}

bool CheckGroupRow(Program& p, FieldList& row, std::string& free_text, int slot, CheckPlace place) {
  const bool browser = place == CheckPlace::kBrowser;
  // Free ships. A group with none left after the order is refused at once; so is one
  // whose ships column reads 0 or less, which no answer to the ships question could fit.
  long free = StrToLong(row[2]);
  if (p.order.OrderExists) free = ShipsLeft(p, p.session.SourceGroups[slot].GroupNo, free);
  if (free <= 0) {
    ClearArea(p.io.gfx, 452, 70, 640, 90);
    DrawMessage(p.io.gfx, 70, kTextColor, Cp866("Проверьте приказ!"));
    WaitKeyOrClick(p.io);
    return false;
  }
  if (p.order.OrderExists) {
    free_text = LongToStr(static_cast<std::int32_t>(free));
    row[2] = free_text;
  }

  bool accepted = true;
  if (row[16] == "In_Space") {
    accepted = AskStateQuestion(p.io, place, "Группа летит.", "Пофик? (y/...)");
  } else if (row[16] == "Upgrade") {
    accepted = AskStateQuestion(p.io, place, "Группа упградится.", "Пофик? (y/n)");
  } else if (row[16] != "In_Orbit") {
    accepted = AskStateQuestion(p.io, place, "Группа не на орбите.", "Пофик? (y/n)");
  }

  if (accepted && row[2] == "1") {
    CheckMessage(p.io, place, "В группе один корабель!");
    accepted = false;
  }
  // The browser checks the speed and the earlier choices even after a refusal above.
  if ((browser || accepted) && StrToReal(row[13]) == 0.0) {
    CheckMessage(p.io, place, "Группа нелетуча!");
    accepted = false;
  }
  if ((browser || accepted) && slot > 1) {
    for (int k = 1; k < slot; ++k) {
      if (p.session.SourceGroups[k].GroupNo != p.session.SourceGroups[slot].GroupNo) continue;
      if (browser) {
        CheckMessage(p.io, place, "Эта группа ужо выбрана!");
        ClearArea(p.io.gfx, 452, 200, 640, 220);
      } else {
        ClearArea(p.io.gfx, 452, 70, 640, 85);
        DrawMessage(p.io.gfx, 70, kTextColor, Cp866("Эта группа ужо выбрана!"));
        WaitKeyOrClick(p.io);
      }
      accepted = false;
      break;
    }
  }
  return accepted;
}

void AcceptGroupRow(Program& p, const FieldList& row, int slot) {
  long planet_no = LocationPlanet(p, row[10]);
  if (planet_no < 0) ErrorExit(kMessageTrouble);
  const PlanetRecord& planet = *p.galaxy.Planet(planet_no);
  GroupRecord& g = p.session.SourceGroups[slot];
  g.PlanetNo = static_cast<std::uint16_t>(planet_no);
  g.Speed = GroupSpeedAfterOrder(p, g.GroupNo, StrToReal(row[13]));
  g.X = planet.X;
  g.Y = planet.Y;
  g.Mass = StrToReal(row[14]);
  g.TypeName = row[3].substr(0, 10);
}

void DrawSourceLines(Program& p, int slot) {
  Graphics& g = p.io.gfx;
  const GroupRecord& group = p.session.SourceGroups[slot];
  const int top = ListBox(slot).y1;
  DrawText(g, kPanelLeft, top + 1, kHighlightColor,
           LongToStr(group.Ships) + " " + group.TypeName + " (" + LongToStr(group.GroupNo) + ")");
  DrawText(g, kPanelLeft, top + 11, kTextColor,
           "Speed=" + RealToStr(group.Speed, 3, 2) + " M=" + RealToStr(group.Mass, 4, 2));
}

void ClearListBox(Graphics& g, int slot) {
  const ScreenBox b = ListBox(slot);
  ClearArea(g, b.x1, b.y1, b.x2, b.y2);
}

void FrameListBox(Graphics& g, int slot, int color) {
  const ScreenBox b = ListBox(slot);
  g.SetColor(color);
  g.Rectangle(b.x1, b.y1, b.x2, b.y2);
}

void EnterGroupsByNumber(Program& p) {
  Graphics& g = p.io.gfx;
  Session& s = p.session;
  if (s.SourceCount >= 5) return;  // five slots, never a sixth
  for (;;) {
    // A new slot.
    ++s.SourceCount;
    const int n = s.SourceCount;
    GroupRecord& slot = s.SourceGroups[n];
    FieldList row;
    std::string free_text;
    for (;;) {
      ClearArea(g, 451, 60, 640, 200);
      DrawText(g, kPanelLeft, 60, kTextColor, Cp866("Номер группы:"));
      std::string typed;
      EditText(p.io, 565, 60, kHighlightColor, kPanelColor, 5, typed);
      slot.GroupNo = static_cast<std::uint16_t>(StrToLong(typed));
      if (slot.GroupNo == 0 && typed != "0") {
        // The player gives up.
        if (n == 1) ErrorExit(kMessageGivenUp);
        s.SourceCount = static_cast<std::int16_t>(n - 1);
        return;
      }
      DrawText(g, kPanelLeft, 70, kTextColor, Cp866("Идет поиск группы..."));
      if (FindGroupRow(p, slot.GroupNo, row, false) &&
          CheckGroupRow(p, row, free_text, n, CheckPlace::kNumberDialog))
        break;
      ClearArea(g, 452, 70, 640, 185);
      DrawMessage(g, 70, kHighlightColor, Cp866("Инвалидная группа!"));
      WaitKeyOrClick(p.io);
    }
    AcceptGroupRow(p, row, n);

    DrawReachZones(p, n);
    DrawRangeRings(p, n);
    if (n > 1) DrawLeaderLines(p, n);

    ClearArea(g, 451, 70, 640, 125);
    DrawText(g, kPanelLeft, 70, kHighlightColor, std::string(row[3]));
    DrawText(g, kPanelLeft, 80, kTextColor, Cp866("Масса:").append(row[14]));
    DrawText(g, kPanelLeft, 90, kTextColor, Cp866("Скорость:") + RealToStr(slot.Speed, 3, 2));

    // How many ships to send; field 2 holds the free ships now.
    const long free = StrToLong(row[2]);
    for (;;) {
      ClearArea(g, 455, 100, 640, 110);
      DrawText(g, kPanelLeft, 100, kTextColor, Cp866("Отправить штук:"));
      std::string answer(row[2]);
      EditTextDefault(p.io, 580, 100, kHighlightColor, kPanelColor, static_cast<int>(row[2].size()),
                      answer);
      slot.Ships = static_cast<std::uint16_t>(StrToLong(answer));
      if (slot.Ships <= free) break;
      ClearArea(g, 455, 100, 640, 110);
      DrawText(g, kPanelLeft, 100, kHighlightColor, Cp866("Неверно однако!"));
      WaitKeyOrClick(p.io);
    }

    if (slot.Ships == 0) {
      // The slot is given up; the map is left bare until the next group is taken.
      s.SourceCount = static_cast<std::int16_t>(n - 1);
      g.SetFillStyle(kEmptyFill, 0);
      g.Bar(0, 0, kMapEdge, kMapEdge);
      DrawGalaxyMap(p);
      g.SetFillStyle(kSolidFill, kPanelColor);
      continue;
    }

    DrawSourceLines(p, n);
    if (n >= 5) return;
    DrawText(g, kPanelLeft, 120, kHighlightColor, Cp866("Добавить еще? (y/n)"));
    if (!WaitYesNoCommand(p)) return;
  }
}
