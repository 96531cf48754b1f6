#include "screen/statistics_strip.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/encoding/cp866.h"
#include "screen/labels.h"
#include "screen/layout.h"

namespace {

constexpr int kCharWidth = 8;
constexpr int kUnvisitedX = 167, kUnvisitedY = 455;
constexpr int kVisitY = 465;

// Characters of a UTF-8 text, one byte each in CP866.
constexpr int Characters(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// [1..4], each ending in the blank that its number covers.
constexpr std::string_view kVisitLabels[5] = {
    "", "Будут посещены через ход: ", "через два: ", "через три: ", "позже: "};

struct VisitLine {
  int label_x[5];
  int count_x[5];
};

// The second line with ROOM characters for each of the first three numbers and a blank after
// them. Room 0 is the first layout: three digits end one pixel before the next label.
constexpr VisitLine LineFor(int room) {
  VisitLine line{{0, 5, 230, 335, 440}, {0, 205, 310, 415, 488}};
  if (room == 0) return line;
  for (int i = 2; i <= 4; ++i) {
    line.label_x[i] = line.count_x[i - 1] + kCharWidth * (room + 1);
    line.count_x[i] = line.label_x[i] + kCharWidth * (Characters(kVisitLabels[i]) - 1);
  }
  return line;
}

// The counts are 16-bit: "-32768" is the widest, and in the layout made for it the last
// number still ends inside the screen.
constexpr int kWidestCount = 6;
static_assert(LineFor(kWidestCount).count_x[4] + kCharWidth * kWidestCount <= kScreenWidth);
static_assert(LineFor(0).count_x[1] == 5 + kCharWidth * (Characters(kVisitLabels[1]) - 1));

// Every layout the strip can take, worked out once: the send asks for one at every drone.
constexpr auto kLines = [] {
  std::array<VisitLine, kWidestCount + 1> lines{};
  for (int room = 0; room <= kWidestCount; ++room) lines[room] = LineFor(room);
  return lines;
}();

// ROOM is the strip's CountRoom, which stays within 0 .. kWidestCount.
VisitLine Line(int room) {
  return kLines[static_cast<std::size_t>(room)];
}

// The characters of std::to_string(COUNT), counted without making it: the send asks for
// every drone.
int Length(int count) {
  long long v = count;
  int n = v < 0 ? 2 : 1;
  for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
  return n;
}

// The counts that can stand in place I of the layout of ROOM, as a range: a count fits when
// it ends a column or more before the next label, the last one inside the screen. The send
// asks at every drone, so the ranges are worked out once.
struct CountRange {
  long long low, high;
};
constexpr CountRange FittingCounts(int room, int i) {
  const VisitLine line = LineFor(room);
  const int limit = i < 4 ? line.label_x[i + 1] - 1 : kScreenWidth;
  const int chars = (limit - line.count_x[i]) / kCharWidth;  // at most this many characters
  if (limit < line.count_x[i] || chars < 1) return {1, 0};
  long long high = 0, low = 0;  // "9..9" of CHARS digits, "-9..9" of CHARS - 1
  for (int c = 0; c < chars && c < 12; ++c) high = high * 10 + 9;
  for (int c = 1; c < chars && c < 12; ++c) low = low * 10 - 9;
  return {low, high};
}
constexpr auto kFitting = [] {
  std::array<std::array<CountRange, 5>, kWidestCount + 1> fit{};
  for (int room = 0; room <= kWidestCount; ++room)
    for (int i = 1; i <= 4; ++i) fit[room][i] = FittingCounts(room, i);
  return fit;
}();

bool CountsFit(const Program& p) {
  const int room = p.strip.CountRoom;
  for (int i = 1; i <= 4; ++i) {
    const CountRange r = kFitting[room][i];
    const int count = p.traffic.VisitCount[i];
    if (count < r.low || count > r.high) return false;
  }
  return true;
}

// The planets the second line's counts can hold between them: those something is due at and
// those in reach that nothing flies to yet, which the send phase moves into the counts. Each
// planet is in one count at a time.
int CountablePlanets(const Galaxy& g) {
  int n = 0;
  for (const PlanetRecord& planet : g.PlanetTable)
    n += planet.PlanetKind > kKindDue && planet.PlanetKind <= kKindUnvisited;
  return n;
}

}  // namespace

void DrawUnvisitedCount(Program& p, int color) {
  DrawText(p.io.gfx, kUnvisitedX, kUnvisitedY, color, std::to_string(p.traffic.UnvisitedCount));
}

namespace {

void DrawLabels(Graphics& g, int room, int color) {
  const VisitLine line = Line(room);
  for (int i = 1; i <= 4; ++i)
    DrawText(g, line.label_x[i], kVisitY, color, Cp866(std::string(kVisitLabels[i])));
}

void DrawCounts(Graphics& g, int room, int color, const std::int16_t (&counts)[5]) {
  const VisitLine line = Line(room);
  for (int i = 1; i <= 4; ++i)
    DrawText(g, line.count_x[i], kVisitY, color, std::to_string(counts[i]));
}

}  // namespace

void DrawVisitLabels(Program& p, int color) {
  DrawLabels(p.io.gfx, p.strip.CountRoom, color);
}

void DrawVisitCounts(Program& p, int color) {
  DrawCounts(p.io.gfx, p.strip.CountRoom, color, p.traffic.VisitCount);
}

void ChooseVisitLayout(Program& p) {
  if (CountsFit(p)) return;
  // Room for every planet that can be counted, so that the labels move once; a count set
  // beyond that (no report gives one) still gets its room.
  int room = std::max(p.strip.CountRoom, Length(CountablePlanets(p.galaxy)));
  for (int i = 1; i <= 3; ++i) room = std::max(room, Length(p.traffic.VisitCount[i]));
  p.strip.CountRoom = std::min(room, kWidestCount);
}

void HoldCounts(Program& p) {
  StatisticsStrip& s = p.strip;
  if (s.Held) return;
  s.Held = true;
  s.ShownRoom = s.CountRoom;
  s.ShownUnvisited = p.traffic.UnvisitedCount;
  for (int i = 1; i <= 4; ++i) s.ShownVisit[i] = p.traffic.VisitCount[i];
}

void ShowHeldCounts(Program& p) {
  StatisticsStrip& s = p.strip;
  if (!s.Held) return;
  s.Held = false;
  Graphics& g = p.io.gfx;
  DrawText(g, kUnvisitedX, kUnvisitedY, kPanelColor, std::to_string(s.ShownUnvisited));
  DrawCounts(g, s.ShownRoom, kPanelColor, s.ShownVisit);
  if (s.CountRoom != s.ShownRoom) {
    DrawLabels(g, s.ShownRoom, kPanelColor);
    DrawLabels(g, s.CountRoom, kTextColor);
  }
  DrawUnvisitedCount(p, kHighlightColor);
  DrawVisitCounts(p, kHighlightColor);
}
