#include "screen/map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kPeriod = kMapEdge;   // one galaxy period in pixels: the galaxy spans the map
constexpr int kPixLimit = 1 << 20;  // far beyond the screen; keeps wild reports in int range

void FullScreen(Graphics& g) {
  g.SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
}
void MapWindow(Graphics& g) {
  g.SetViewPort(0, 0, kMapEdge, kMapEdge, true);
}

// The source group of slot K, or nullptr outside 1..5.
const GroupRecord* Slot(const Program& p, int k) {
  return k >= 1 && k <= 5 ? &p.session.SourceGroups[k] : nullptr;
}

struct PixelPos {
  int x, y;
};

PixelPos MapPixel(const Program& p, double x, double y) {
  const MapPos m = MapPoint(p, x, y);
  return {Pix(m.x), Pix(m.y)};
}

// Discs of one radius whose centres share a row: the copies of one group side by side.
struct DiscRow {
  int cy, r;
  int count = 0;
  int cx[3] = {0, 0, 0};
};

// Whether the disc paints every pixel of the map window. Its half width shrinks away from
// the centre row, so the window's top and bottom rows decide.
bool CoversWindow(int cx, int cy, int r) {
  for (int y : {0, kMapEdge}) {
    const int half = DiscHalfWidth(r, y - cy);
    if (half < 0 || cx - half > 0 || cx + half < kMapEdge) return false;
  }
  return true;
}

// Paints the union of the discs in COLOR inside the map window, row by row: the clipped spans
// of a row are merged before painting, so every pixel of the window is written at most once,
// which gives the same pixels as painting the discs one after another in one colour.
void PaintDiscLayer(Graphics& g, const std::vector<DiscRow>& rows, int color) {
  if (rows.empty()) return;
  g.SetColor(color);
  g.SetFillStyle(kSolidFill, color);
  for (const DiscRow& d : rows)
    for (int i = 0; i < d.count; ++i)
      if (CoversWindow(d.cx[i], d.cy, d.r)) {
        g.Bar(0, 0, kMapEdge, kMapEdge);
        return;
      }
  std::vector<std::pair<int, int>> spans;
  spans.reserve(rows.size() * 3);
  for (int y = 0; y <= kMapEdge; ++y) {
    spans.clear();
    for (const DiscRow& d : rows) {
      // The raster's own disc shape, so the spans are the pixels PieSlice would paint.
      const int half = DiscHalfWidth(d.r, y - d.cy);
      if (half < 0) continue;
      for (int i = 0; i < d.count; ++i) {
        const int x1 = std::max(0, d.cx[i] - half), x2 = std::min(kMapEdge, d.cx[i] + half);
        if (x1 <= x2) spans.emplace_back(x1, x2);
      }
    }
    if (spans.empty()) continue;
    std::sort(spans.begin(), spans.end());
    int a = spans[0].first, b = spans[0].second;
    for (std::size_t s = 1; s < spans.size(); ++s) {
      if (spans[s].first <= b + 1) {
        b = std::max(b, spans[s].second);
      } else {
        g.HLine(a, b, y);
        a = spans[s].first, b = spans[s].second;
      }
    }
    g.HLine(a, b, y);
  }
}

// The nine copies of a group's disc, one galaxy period apart, as rows of copies; copies that
// lie wholly outside the map window are left out, since the window would clip them away.
void AddNineDiscs(std::vector<DiscRow>& rows, int x, int y, int r) {
  for (int j = -1; j <= 1; ++j) {
    DiscRow d{y + kPeriod * j, r};
    if (d.cy + r < 0 || d.cy - r > kMapEdge) continue;
    for (int i = -1; i <= 1; ++i) {
      const int cx = x + kPeriod * i;
      if (cx + r >= 0 && cx - r <= kMapEdge) d.cx[d.count++] = cx;
    }
    if (d.count > 0) rows.push_back(d);
  }
}

// The nine copies of a disc or ring around (X, Y), one galaxy period apart.
template <typename F>
void NineCopies(int x, int y, F&& draw) {
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) draw(x + kPeriod * i, y + kPeriod * j);
}

// Whether a circle of radius R around (CX, CY) can touch the map window: a copy whose
// outline lies wholly outside it would be clipped away entirely.
bool RingMeetsWindow(long cx, long cy, long r) {
  if (cx + r + 1 < 0 || cx - r - 1 > kMapEdge || cy + r + 1 < 0 || cy - r - 1 > kMapEdge)
    return false;
  const double fx = std::max(std::labs(cx), std::labs(cx - kMapEdge));
  const double fy = std::max(std::labs(cy), std::labs(cy - kMapEdge));
  return std::hypot(fx, fy) >= static_cast<double>(r) - 2.0;
}

}  // namespace

int Pix(double v) {
  if (std::isnan(v)) return 0;
  // nearbyint rounds in the current mode, which is to nearest with halves to even.
  const double r = std::nearbyint(
      std::clamp(v, -static_cast<double>(kPixLimit), static_cast<double>(kPixLimit)));
  return static_cast<int>(r);
}

void OpenGraphicsScreen(Services& io) {
  io.display.Open();
  io.gfx.InitGraph();
}

MapPos MapPoint(const Program& p, double x, double y) {
  const Galaxy& g = p.galaxy;
  const double size = g.GalaxySize;
  auto axis = [&](double v) {
    if (v < 0) v += size;
    if (v > size) v -= size;  // exactly GalaxySize stays: pixel 450
    return v * g.MapScale;
  };
  return {axis(x + g.MapShiftX), axis(y + g.MapShiftY)};
}

namespace {

// Every planet's dot, ring and square as the galaxy is now, in the colour of its kind.
void PaintPlanets(const Program& p, Graphics& g) {
  const int count = p.galaxy.PlanetCount;
  for (int i = 1; i <= count && i < static_cast<int>(p.galaxy.PlanetTable.size()); ++i) {
    const PlanetRecord& planet = p.galaxy.PlanetTable[i];
    const MapPos m = MapPoint(p, planet.X, planet.Y);
    const int color = (planet.PlanetKind / 10) & 15;
    const int detail = planet.PlanetKind % 10;
    const int x = Pix(m.x), y = Pix(m.y);
    g.SetColor(color);
    g.PutPixel(x, y, color);
    // Something is due at the planet; its dot stays bare.
    if (color == kDueColor) continue;
    if (detail >= 1) g.Circle(x, y, 1);
    // The square's corners are rounded on their own, so a dot at 12.5 (pixel 12) gets the
    // square 12..14.
    if (detail >= 2) g.Rectangle(Pix(m.x - 1), Pix(m.y - 1), Pix(m.x + 1), Pix(m.y + 1));
  }
}

// What PaintPlanets paints, kept while nothing it is drawn from changes: the map is drawn
// many times over while the player browses groups, and with tens of thousands of planets
// painting them is most of the work. Drawn unclipped, since clipping each pixel on its own
// gives the same pixels as clipping the layer.
struct PlanetLayer {
  bool valid = false;
  double shift_x = 0, shift_y = 0, scale = 0;
  int size = 0, origin_x = 0, origin_y = 0;
  struct Planet {
    std::uint64_t x, y;  // the coordinates' bits
    std::uint8_t kind;
  };
  std::vector<Planet> planets;
  Graphics pixels;
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // the painted pixels' bounds
};

// The planets PaintPlanets draws: 1 .. PlanetCount as far as the table goes.
std::size_t DrawnPlanets(const Galaxy& g) {
  const long last = std::min<long>(g.PlanetCount, static_cast<long>(g.PlanetTable.size()) - 1);
  return last > 0 ? static_cast<std::size_t>(last) : 0;
}

// (memcpy, not std::bit_cast: the browser build's library has none.)
std::uint64_t Bits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

bool SameBits(double a, double b) {
  return Bits(a) == Bits(b);
}

bool LayerFits(const PlanetLayer& l, const Program& p, const Graphics::ViewPort& v) {
  const Galaxy& gx = p.galaxy;
  if (!l.valid || v.x1 != l.origin_x || v.y1 != l.origin_y || gx.GalaxySize != l.size ||
      !SameBits(gx.MapShiftX, l.shift_x) || !SameBits(gx.MapShiftY, l.shift_y) ||
      !SameBits(gx.MapScale, l.scale))
    return false;
  const std::size_t count = DrawnPlanets(gx);
  if (l.planets.size() != count) return false;
  // The differences of every planet's three values together, with no test on the way: the
  // layer nearly always fits.
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PlanetRecord& now = gx.PlanetTable[i + 1];
    const PlanetLayer::Planet& then = l.planets[i];
    differ |= (Bits(now.X) ^ then.x) | (Bits(now.Y) ^ then.y) | (now.PlanetKind ^ then.kind);
  }
  return differ == 0;
}

void BuildLayer(PlanetLayer& l, const Program& p, const Graphics::ViewPort& v) {
  const Galaxy& gx = p.galaxy;
  l.valid = true;
  l.origin_x = v.x1, l.origin_y = v.y1, l.size = gx.GalaxySize;
  l.shift_x = gx.MapShiftX, l.shift_y = gx.MapShiftY, l.scale = gx.MapScale;
  const std::size_t count = DrawnPlanets(gx);
  l.planets.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PlanetRecord& now = gx.PlanetTable[i + 1];
    l.planets[i] = {Bits(now.X), Bits(now.Y), now.PlanetKind};
  }
  Graphics& g = l.pixels;
  g.ClearToUnpainted();
  g.SetViewPort(v.x1, v.y1, kScreenWidth - 1, kScreenHeight - 1, false);
  PaintPlanets(p, g);
  l.x1 = kScreenWidth, l.y1 = kScreenHeight, l.x2 = -1, l.y2 = -1;
  static const std::vector<std::uint8_t> bare(kScreenWidth, Graphics::kUnpainted);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* row = &g.Pixels()[y * kScreenWidth];
    if (std::memcmp(row, bare.data(), kScreenWidth) == 0) continue;
    int a = 0, b = kScreenWidth - 1;
    while (row[a] == Graphics::kUnpainted) ++a;
    while (row[b] == Graphics::kUnpainted) --b;
    l.x1 = std::min(l.x1, a), l.x2 = std::max(l.x2, b);
    l.y1 = std::min(l.y1, y), l.y2 = y;
  }
}

}  // namespace

void DrawGalaxyMap(Program& p) {
  Graphics& g = p.io.gfx;
  // The squares follow the write mode and the line style; the layer is painted in copy mode
  // with solid lines, so any other drawing goes the long way.
  if (g.GetWriteMode() == kCopyPut && g.GetLinePattern() == 0xFFFF) {
    // One for the process: every draw checks all that the layer was drawn from, so it serves
    // any program's map and can never show an old one.
    static PlanetLayer layer;
    const Graphics::ViewPort v = g.GetViewPort();
    if (!LayerFits(layer, p, v)) BuildLayer(layer, p, v);
    g.Overlay(layer.pixels, layer.x1, layer.y1, layer.x2, layer.y2);
  } else {
    PaintPlanets(p, g);
  }
  g.SetColor(kPanelColor);
  g.Rectangle(0, 0, kMapEdge + 1, kMapEdge + 1);
}

void FillDisc(Graphics& g, int x, int y, int radius, int pattern, int color) {
  g.SetColor(color);
  g.SetFillStyle(pattern, color);
  g.PieSlice(x, y, 0, 360, radius);
}

namespace {

// The map window cleared and the reach zones of groups 1..N painted in it; the viewport is
// left on the window.
void PaintReachZones(Program& p, int n) {
  Graphics& g = p.io.gfx;
  n = std::clamp(n, 0, 5);
  MapWindow(g);
  g.SetFillStyle(kEmptyFill, 0);
  g.Bar(0, 0, kMapEdge, kMapEdge);
  // Every two-turn disc lies under every one-turn disc, so each colour is one layer; the
  // nine copies of all groups are merged row by row and only the visible spans are painted.
  for (int layer = 0; layer < 2; ++layer) {
    std::vector<DiscRow> rows;
    for (int k = 1; k <= n; ++k) {
      const GroupRecord& s = p.session.SourceGroups[k];
      const PixelPos c = MapPixel(p, s.X, s.Y);
      const double reach = ReachDistance(p.galaxy, s.Speed, layer == 0 ? 2 : 1) * p.galaxy.MapScale;
      const int r = Pix(reach);
      if (r >= 0) AddNineDiscs(rows, c.x, c.y, r);
    }
    PaintDiscLayer(g, rows, layer == 0 ? kTwoTurnZoneColor : kOneTurnZoneColor);
  }
}

}  // namespace

void DrawReachZones(Program& p, int n) {
  Graphics& g = p.io.gfx;
  PaintReachZones(p, n);
  DrawGalaxyMap(p);
  FullScreen(g);
  g.SetFillStyle(kSolidFill, kPanelColor);
}

void DrawMapWithZones(Program& p, int n) {
  Graphics& g = p.io.gfx;
  const Graphics::ViewPort v = g.GetViewPort();
  const bool whole_screen =
      v.x1 == 0 && v.y1 == 0 && v.x2 == kScreenWidth - 1 && v.y2 == kScreenHeight - 1;
  if (n < 1 || !whole_screen) {
    g.SetFillStyle(kEmptyFill, 0);
    g.Bar(1, 1, kMapEdge, kMapEdge);
    g.SetFillStyle(kSolidFill, kPanelColor);
    DrawGalaxyMap(p);
    if (n >= 1) DrawReachZones(p, n);
    return;
  }
  // The zones clear the whole window, so of a map drawn before them only what lies beyond
  // the window would stay; drawn once after them over the whole screen, the map gives those
  // pixels and the window's alike, since clipping keeps each pixel or drops it on its own.
  PaintReachZones(p, n);
  FullScreen(g);
  DrawGalaxyMap(p);
  g.SetFillStyle(kSolidFill, kPanelColor);
}

void DrawRangeRings(Program& p, int k) {
  const GroupRecord* s = Slot(p, k);
  if (!s) return;
  Graphics& g = p.io.gfx;
  const PixelPos c = MapPixel(p, s->X, s->Y);
  const double one_turn = ReachDistance(p.galaxy, s->Speed, 1) * p.galaxy.MapScale;
  const double two_turns = ReachDistance(p.galaxy, s->Speed, 2) * p.galaxy.MapScale;
  MapWindow(g);
  g.SetWriteMode(kXorPut);
  auto rings = [&](int color, int r) {
    g.SetColor(color);
    NineCopies(c.x, c.y, [&](int x, int y) {
      if (RingMeetsWindow(x, y, r)) g.Circle(x, y, r);
    });
  };
  // Two turns in the text colour, one turn in the highlight.
  rings(kTextColor, Pix(two_turns));
  rings(kHighlightColor, Pix(one_turn));
  g.SetWriteMode(kCopyPut);
  FullScreen(g);
}

void DrawLeaderLines(Program& p, int n) {
  Graphics& g = p.io.gfx;
  g.SetFillStyle(kSolidFill, kPanelColor);
  // The lines' ends between the map and the list.
  g.Bar(kMapEdge + 1, 200, 455, kMapEdge);
  g.SetColor(kLeaderColor);
  g.SetLineStyle(kDottedLine, 0, 1);
  for (int k = 1; k <= std::min(n - 1, 5); ++k) {
    const GroupRecord& s = p.session.SourceGroups[k];
    const PixelPos c = MapPixel(p, s.X, s.Y);
    g.Line(c.x, c.y, 455, 455 - 20 * k);
  }
  g.SetLineStyle(kSolidLine, 0, 1);
}

void TogglePointerLine(Program& p, int planet, ScreenPoint end) {
  const PlanetRecord* rec = p.galaxy.Planet(planet);
  if (!rec) return;
  Graphics& g = p.io.gfx;
  const PixelPos c = MapPixel(p, rec->X, rec->Y);
  g.SetWriteMode(kXorPut);
  g.SetColor(kPointerColor);
  g.SetLineStyle(kDashedLine, 0, 1);
  g.Line(c.x, c.y, end.x, end.y);
  g.SetWriteMode(kCopyPut);
  g.SetLineStyle(kSolidLine, 0, 1);
}

void RecentreMap(Program& p, int x, int y) {
  Galaxy& g = p.galaxy;
  if (g.MapScale == 0 || g.GalaxySize <= 0) return;
  const double size = g.GalaxySize;
  double gx = x / g.MapScale + size - g.MapShiftX;
  double gy = y / g.MapScale + size - g.MapShiftY;
  if (gx < 0) gx += size;
  if (gy < 0) gy += size;
  for (int pass = 0; pass < 2; ++pass) {
    if (gx > size) gx -= size;
    if (gy > size) gy -= size;
  }
  g.MapShiftX = size / 2 - gx;
  g.MapShiftY = size / 2 - gy;
}

void RedrawMapView(Program& p) {
  Graphics& g = p.io.gfx;
  Session& s = p.session;
  if (s.ScreenMode == ScreenMode::kGroupChoice) {
    DrawMapWithZones(p, s.SourceCount > 1 ? s.SourceCount - 1 : 0);
    if (s.SourceCount > 1) DrawLeaderLines(p, s.SourceCount);
    if (const GroupRecord* shown = Slot(p, s.SourceCount)) {
      DrawRangeRings(p, s.SourceCount);
      TogglePointerLine(p, shown->PlanetNo, kShownGroupPointer);
    }
    g.SetFillStyle(kSolidFill, kPanelColor);
    return;
  }
  if (s.SourceCount > 0) DrawReachZones(p, s.SourceCount);
  if (s.MarkedGroup > 0) DrawRangeRings(p, s.MarkedGroup);
  if (s.SourceCount > 0) DrawLeaderLines(p, s.SourceCount + 1);
}

void StartScreen(Program& p) {
  Graphics& g = p.io.gfx;
  OpenGraphicsScreen(p.io);
  p.io.pointer.Reset();
  DrawGalaxyMap(p);
  // The colours of this screen, each through the palette register it shows.
  auto shade = [&g](int color, int r, int green, int b) {
    g.SetRGBPalette(g.PaletteRegister(color), r, green, b);
  };
  shade(kTwoTurnZoneColor, 5, 0, 0);
  shade(kOneTurnZoneColor, 10, 0, 0);
  shade(kKindFar / 10, 39, 0, 0);  // the planets out of reach
  g.SetFillStyle(kSolidFill, kPanelColor);
  shade(kPanelColor, 0, 0, 20);
  shade(kTextColor, 6, 40, 40);
  shade(kHighlightColor, 50, 50, 10);
  shade(kDueColor, 50, 0, 50);
  p.session.SourceCount = 0;
  // The parts beyond the screen's edge are clipped.
  g.Bar(0, kMapEdge + 1, kScreenWidth, kScreenHeight);
  g.Bar(kMapEdge + 1, 0, kScreenWidth, kScreenHeight);
}
