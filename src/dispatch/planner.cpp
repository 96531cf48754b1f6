#include "dispatch/planner.h"

#include <cmath>
#include <string>

#include "dispatch/best_plan.h"
#include "dispatch/order_writer.h"
#include "platform/encoding/cp866.h"
#include "report/travel_geometry.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/map.h"
#include "screen/statistics_strip.h"
#include "text/fields.h"

namespace {

// Moves the planet REC (of kind KIND before the drone) into the counter of arrival K and shows
// it on the map; the strip shows it when the picture can next be seen.
void CountDrone(Program& p, const PlanetRecord& rec, int kind, int k) {
  Traffic& tr = p.traffic;
  HoldCounts(p);
  if (kind == kKindUnvisited) {
    --tr.UnvisitedCount;
    ++tr.VisitCount[k];
    MapPos at = MapPoint(p, rec.X, rec.Y);
    p.io.gfx.PutPixel(Pix(at.x), Pix(at.y), kDueColor);
  } else {
    int n = kind - kKindDue;
    --tr.VisitCount[n > 4 ? 4 : n];
    ++tr.VisitCount[k];
  }
  ChooseVisitLayout(p);
}

// Shows the held strip however the passes end (an error while writing the order included).
struct ShowStripAtEnd {
  Program& p;
  ~ShowStripAtEnd() { ShowHeldCounts(p); }
};

// Something is due at PLANET (of kind 71..79) later than a drone would get there in TURNS:
// asks the player whether to send one anyway.
bool AskToSend(Program& p, int planet, int kind, int turns) {
  Graphics& g = p.io.gfx;
  ShowHeldCounts(p);
  int n = kind % 10;
  DrawText(g, kPanelLeft, 240, kTextColor,
           Cp866("На #") + LongToStr(planet) + Cp866(" что-то уже"));
  DrawText(g, kPanelLeft, 250, kTextColor, Cp866("летит и будет там"));
  DrawText(g, kPanelLeft, 260, kTextColor,
           n < 4 ? Cp866("через ") + LongToStr(n) + Cp866(" хода. Дрон")
                 : Cp866("через кучу ходов. Дрон"));
  DrawText(g, kPanelLeft, 270, kTextColor, Cp866("там будет через ") + LongToStr(turns) + ".");
  DrawText(g, kPanelLeft, 280, kTextColor, Cp866("Слать? y/n"));
  TogglePointerLine(p, planet, kQuestionPointer);
  std::uint8_t key;
  do {
    key = p.io.keyboard.ReadKey();
  } while (key != 'y' && key != 'Y' && key != 'n' && key != 'N');
  TogglePointerLine(p, planet, kQuestionPointer);
  ClearArea(g, 460, 240, 640, 300);
  return key == 'y' || key == 'Y';
}

}  // namespace

SortChoice AskSortMode(Program& p) {
  Graphics& g = p.io.gfx;
  p.session.ScreenMode = ScreenMode::kSortChoice;
  DrawText(g, kPanelLeft, 100, kTextColor, Cp866("Сортировка групп:"));
  g.SetColor(kTextColor);
  g.Rectangle(kPanelLeft, 110, kPanelRight, 130);
  g.Rectangle(kPanelLeft, 135, kPanelRight, 155);
  g.Rectangle(kPanelLeft, 160, kPanelRight, 180);
  g.SetColor(kPressedColor);
  g.Rectangle(kFirstSortMark.x1, kFirstSortMark.y1, kFirstSortMark.x2, kFirstSortMark.y2);
  // The first label starts with a Latin C; its hot letter over it is the Cyrillic one.
  HotLabel(g, 512, 116, "Cкорость", "С");
  HotLabel(g, 520, 141, "Размер", "Р");
  HotLabel(g, 512, 166, "Оставить", "О");

  SortChoice choice;
  for (;;) {
    std::uint8_t key = WaitCommand(p);
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
    if (key == 'C' || key == kKeyEnter) {
      choice.mode = SortMode::kSpeed;
      break;
    }
    if (key == 'H') {
      choice.mode = SortMode::kSize;
      break;
    }
    if (key == 'J') {
      choice.mode = SortMode::kKeep;
      break;
    }
  }

  DrawText(g, kPanelLeft, 183, kTextColor, Cp866("Допуск:"));
  // Keep leaves the text of the maximum-turns field, which can only hold the one digit
  // that set MaxTurns.
  std::string text = choice.mode == SortMode::kSpeed  ? std::string("3.0")
                     : choice.mode == SortMode::kSize ? std::string("5")
                                                      : LongToStr(p.session.MaxTurns);
  EditTextDefault(p.io, 518, 183, kHighlightColor, kPanelColor, 6, text);
  choice.tolerance = StrToReal(text);
  return choice;
}

void OrderSourceGroups(Program& p, SortMode mode, double tolerance, double scores[6]) {
  const int n = GroupCount(p);
  GroupRecord* gr = p.session.SourceGroups;
  for (int i = 0; i <= 5; ++i) scores[i] = 0.0;
  if (mode == SortMode::kKeep) return;
  if (mode == SortMode::kSpeed) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        if (gr[j].Speed > gr[i].Speed && gr[j].Speed - gr[i].Speed > tolerance) scores[i] += 1.0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        if (gr[i].Ships > gr[j].Ships && gr[i].Ships - gr[j].Ships > 10) scores[i] += 0.1;
  } else {
    tolerance = std::trunc(tolerance);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        if (gr[j].Speed > gr[i].Speed && gr[j].Speed - gr[i].Speed > 3.0) scores[i] += 0.1;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        if (gr[i].Ships > gr[j].Ships && gr[i].Ships - gr[j].Ships > tolerance) scores[i] += 1.0;
  }
  // Stable sort by falling score: ties keep the order of choice. (Counting only the lower
  // scores would give tied groups the same place and drop one of them.)
  GroupRecord work[6];
  for (int i = 1; i <= n; ++i) {
    int pos = 1;
    for (int j = 1; j <= n; ++j)
      if (scores[j] > scores[i] || (scores[j] == scores[i] && j < i)) ++pos;
    work[pos] = gr[i];
  }
  for (int i = 1; i <= n; ++i) gr[i] = work[i];
}

namespace {

// Whether a planet of KIND can be sent to in pass TURNS: nothing flies to it, or what does
// arrives later than a drone could.
bool OpenInPass(int kind, int turns) {
  return kKindDue + turns < kind && kind <= kKindUnvisited;
}

// Planet PLANET (REC, open in the pass) in the turn of source group GROUP_INDEX in pass
// TURNS (SendDrones). Inlined: the greedy calls it for every planet of every pass.
[[gnu::always_inline]] inline void SendToPlanet(Program& p, int group_index, int turns,
                                                BestPlan* plan, int planet, PlanetRecord* rec) {
  GroupRecord& group = p.session.SourceGroups[group_index];
  const int kind = rec->PlanetKind;
  const double v = group.Speed;
  double d = GalaxyDistance(p.galaxy, rec->X, rec->Y, group.X, group.Y);
  if (!ReachableWithin(p.galaxy, d, v, turns)) return;
  // Below v * (t - 1) the planet was already in reach in the previous pass, where the
  // player was asked about it.
  bool send;
  // The plan gives each planet nothing flies to one group and one pass, in which that group
  // reaches it (with a plan the passes bring only those and the planets something is due at).
  if (kind == kKindUnvisited)
    send = !plan || (plan->group[planet] == group_index && plan->turns[planet] == turns);
  else
    send = (!plan || group.Ships > plan->drones[group_index]) &&
           NotReachableWithin(p.galaxy, d, v, turns - 1) && AskToSend(p, planet, kind, turns);
  if (!send) return;
  if (plan && kind == kKindUnvisited) --plan->drones[group_index];
  --group.Ships;
  WriteSendCommand(p, group.GroupNo, planet);
  CountDrone(p, *rec, kind, turns > 4 ? 4 : turns);
  rec->PlanetKind = static_cast<std::uint8_t>(kKindDue + turns);
}

}  // namespace

void SendDrones(Program& p, int group_index, int turns, BestPlan* plan) {
  if (group_index < 1 || group_index > GroupCount(p)) return;
  const GroupRecord& group = p.session.SourceGroups[group_index];
  auto done = [&] { return group.Ships == 0 || p.traffic.UnvisitedCount <= 0; };
  if (done()) return;
  if (!plan) {
    for (int planet = p.galaxy.PlanetCount; planet >= 1; --planet) {
      PlanetRecord* rec = p.galaxy.Planet(planet);
      if (!rec || !OpenInPass(rec->PlanetKind, turns)) continue;
      SendToPlanet(p, group_index, turns, nullptr, planet, rec);
      if (done()) return;
    }
    return;
  }
  // By the plan only its planets for the group and pass, and those something flew to, can
  // be sent to: the two lists, merged highest number first, stand for the whole table.
  static const std::vector<int> none;
  const std::vector<int>& mine = turns >= 1 && turns <= 9 ? plan->sends[group_index][turns] : none;
  const std::vector<int>& due = plan->due;
  std::size_t i = 0, j = 0;
  while (i < mine.size() || j < due.size()) {
    const bool from_mine = j == due.size() || (i < mine.size() && mine[i] > due[j]);
    const int planet = from_mine ? mine[i++] : due[j++];
    PlanetRecord* rec = p.galaxy.Planet(planet);
    if (!rec || !OpenInPass(rec->PlanetKind, turns)) continue;
    SendToPlanet(p, group_index, turns, plan, planet, rec);
    if (done()) return;
  }
}

void RunPasses(Program& p, BestPlan* plan) {
  const int n = GroupCount(p);
  ShowStripAtEnd shown{p};
  for (int t = 1; t <= p.session.MaxTurns; ++t) {
    WriteHeading(p, t, n >= 2);
    for (int g = 1; g <= n; ++g) SendDrones(p, g, t, plan);
  }
}

void RunDispatch(Program& p) {
  OpenOutput(p);
  if (GroupCount(p) >= 2) {
    SortChoice choice = AskSortMode(p);
    double scores[6];
    OrderSourceGroups(p, choice.mode, choice.tolerance, scores);
  }
  // The plan is made for the groups in the order the sort dialog gave them.
  const bool best = p.session.Plan == SendPlan::kBest;
  BestPlan plan;
  if (best) plan = PlanBestSends(p);
  RunPasses(p, best ? &plan : nullptr);
  FinishOutput(p);
}
