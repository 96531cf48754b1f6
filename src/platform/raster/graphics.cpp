// The software raster: an indexed framebuffer drawn the way the Borland Graphics Interface drew
// on a VGA in its 640 x 480 x 16 mode. Where that library's behaviour matters to how the screen
// looks, the choice is noted at the code that makes it.
#include "platform/raster/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The library's line styles: solid, dotted, centre and dashed; bit 15 is the first pixel.
constexpr unsigned kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
constexpr int kUserLine = 4;

// The largest w with w * w <= v, for v >= 0.
long long ISqrt(long long v) {
  long long w = static_cast<long long>(std::sqrt(static_cast<double>(v)));
  while (w * w > v) --w;
  while ((w + 1) * (w + 1) <= v) ++w;
  return w;
}

Rgb6 Rgb(int r, int g, int b) {
  return Rgb6{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
              static_cast<std::uint8_t>(b)};
}

// The DAC as the VGA BIOS loads it for the 16-colour modes: registers 0..63 hold the 64 EGA
// colours (bits 0..2 blue, green, red at 2/3 intensity, bits 3..5 the same at 1/3); the rest
// keep the adapter's 256-colour defaults (hue wheels at three intensities and saturations,
// then black), which nothing here shows.
std::array<Rgb6, 256> DefaultDac() {
  std::array<Rgb6, 256> dac{};
  for (int i = 0; i < 64; ++i) {
    int r = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
    int g = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
    int b = (i & 1) * 42 + ((i >> 3) & 1) * 21;
    dac[i] = Rgb(r, g, b);
  }
  static const int kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int group = 0; group < 9; ++group) {
    const int* v = kLevels[group];
    for (int step = 0; step < 24; ++step) {
      // Blue -> magenta -> red -> yellow -> green -> cyan -> back towards blue.
      int phase = step / 4, k = step % 4;
      int r = 0, g = 0, b = 0;
      switch (phase) {
        case 0:
          r = v[k], g = v[0], b = v[4];
          break;
        case 1:
          r = v[4], g = v[0], b = v[4 - k];
          break;
        case 2:
          r = v[4], g = v[k], b = v[0];
          break;
        case 3:
          r = v[4 - k], g = v[4], b = v[0];
          break;
        case 4:
          r = v[0], g = v[4], b = v[k];
          break;
        default:
          r = v[0], g = v[4 - k], b = v[4];
          break;
      }
      int reg = 32 + group * 24 + step;
      if (reg >= 64) dac[reg] = Rgb(r, g, b);
    }
  }
  return dac;
}

}  // namespace

std::uint8_t Dac6To8(std::uint8_t v) {
  v &= 63;
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

int DiscHalfWidth(int radius, int dy) {
  if (radius < 0) return -1;
  if (radius == 0) return dy == 0 ? 0 : -1;
  // The pixels strictly inside the circle of radius r + 1/2, like a midpoint circle; it keeps
  // the radius-1 ring a small cross rather than a 3 x 3 square.
  long long r = radius, d = dy;
  long long limit = r * r + r - 1 - d * d;
  return limit < 0 ? -1 : static_cast<int>(ISqrt(limit));
}

Graphics::Graphics() {
  ResetState();
}

void Graphics::ResetState() {
  // Setting the mode reloads the DAC and the palette, as the BIOS mode set did.
  static const int kPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) palette_[i] = kPalette[i];
  dac_ = DefaultDac();
  vx1_ = 0, vy1_ = 0, vx2_ = kScreenWidth - 1, vy2_ = kScreenHeight - 1;
  clip_ = true;
  color_ = 15;
  fill_pattern_ = kSolidFill, fill_color_ = 15;
  line_style_ = kSolidLine, line_pattern_ = 0xFFFF;
  write_mode_ = kCopyPut;
  font_ = kDefaultFont, direction_ = 0, char_size_ = 1;
  mult_x_ = div_x_ = mult_y_ = div_y_ = 1;
  justify_h_ = kLeftText, justify_v_ = kTopText;
}

void Graphics::InitGraph() {
  ResetState();
  pixels_.fill(0);
  ++changes_;
  in_graphics_ = true;
}

void Graphics::CloseGraph() {
  in_graphics_ = false;
}

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  // The library refused a window that does not lie on the screen and kept the old one.
  if (x1 < 0 || y1 < 0 || x2 >= kScreenWidth || y2 >= kScreenHeight || x1 > x2 || y1 > y2) return;
  vx1_ = x1, vy1_ = y1, vx2_ = x2, vy2_ = y2, clip_ = clip;
}

void Graphics::SetColor(int color) {
  color_ = color & 15;
}

void Graphics::SetFillStyle(int pattern, int color) {
  // Only the empty and the solid fill are used; other pattern numbers fill solidly.
  fill_pattern_ = pattern;
  fill_color_ = color & 15;
}

void Graphics::SetLineStyle(int style, unsigned pattern, int /*thickness*/) {
  // Lines are always one pixel wide: thick lines are not used.
  if (style < 0 || style > kUserLine) return;
  line_style_ = style;
  line_pattern_ = style == kUserLine ? (pattern & 0xFFFF) : kLinePatterns[style];
}

void Graphics::SetWriteMode(int mode) {
  write_mode_ = mode == kXorPut ? kXorPut : kCopyPut;
}

Graphics::Box Graphics::ClipBox() const {
  if (!clip_) return Box{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  return Box{vx1_, vy1_, vx2_, vy2_};
}

void Graphics::Plot(long long x, long long y, int color) {
  Box b = ClipBox();
  if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2) return;
  pixels_[y * kScreenWidth + x] = static_cast<std::uint8_t>(color & 15);
  ++changes_;
}

void Graphics::Span(long long x1, long long x2, long long y, int color) {
  Box b = ClipBox();
  if (y < b.y1 || y > b.y2) return;
  x1 = std::max<long long>(x1, b.x1);
  x2 = std::min<long long>(x2, b.x2);
  if (x1 > x2) return;
  std::memset(&pixels_[y * kScreenWidth + x1], color & 15, static_cast<std::size_t>(x2 - x1 + 1));
  ++changes_;
}

void Graphics::Segment(long long x1, long long y1, long long x2, long long y2, int color,
                       unsigned pattern, bool xor_mode) {
  // Bresenham's pixels, each visited once, so a line drawn twice in XOR vanishes. Lines run
  // from their left (or, when steep, their upper) end whichever way they were given, so both
  // directions give the same pixels and the style pattern starts at that end. Only the steps
  // that can fall inside the clip box are visited.
  long long dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
  bool steep = dy > dx;
  if (steep ? y1 > y2 : x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  Box b = ClipBox();
  long long major = steep ? dy : dx, minor = steep ? dx : dy;
  long long start = steep ? y1 : x1, lo = steep ? b.y1 : b.x1, hi = steep ? b.y2 : b.x2;
  long long minor_start = steep ? x1 : y1;
  long long minor_step = (steep ? x2 >= x1 : y2 >= y1) ? 1 : -1;
  long long first = std::max<long long>(0, lo - start),
            last = std::min<long long>(major, hi - start);
  bool changed = false;
  // A level or upright solid line in copy mode is one run of pixels (the map's squares, the
  // frames): painted at once.
  if (minor == 0 && pattern == 0xFFFF && !xor_mode) {
    const long long fixed = minor_start;
    if (first > last || fixed < (steep ? b.x1 : b.y1) || fixed > (steep ? b.x2 : b.y2)) return;
    const auto paint = static_cast<std::uint8_t>(color & 15);
    if (steep) {
      for (long long i = first; i <= last; ++i) pixels_[(start + i) * kScreenWidth + fixed] = paint;
    } else {
      std::memset(&pixels_[fixed * kScreenWidth + start + first], paint,
                  static_cast<std::size_t>(last - first + 1));
    }
    ++changes_;
    return;
  }
  // Lines within a billion pixels (all but wild ones) need no 128-bit division.
  const bool narrow = major < (1LL << 30) && minor < (1LL << 30);
  for (long long i = first; i <= last; ++i) {
    if (!((pattern >> (15 - i % 16)) & 1)) continue;
    // The minor axis steps at the nearest pixel to the true line, halves away from the start;
    // 128 bits, since coordinates far off the screen may come in.
    long long m = major == 0 ? 0
                  : narrow   ? (2 * i * minor + major) / (2 * major)
                           : static_cast<long long>((static_cast<__int128>(2) * i * minor + major) /
                                                    (static_cast<__int128>(2) * major));
    long long px = steep ? minor_start + minor_step * m : start + i;
    long long py = steep ? start + i : minor_start + minor_step * m;
    if (px < b.x1 || px > b.x2 || py < b.y1 || py > b.y2) continue;
    std::uint8_t& p = pixels_[py * kScreenWidth + px];
    p = static_cast<std::uint8_t>(xor_mode ? (p ^ color) & 15 : color & 15);
    changed = true;
  }
  if (changed) ++changes_;
}

void Graphics::PutPixel(int x, int y, int color) {
  // A single pixel is always painted: the write mode is for lines only.
  Plot(static_cast<long long>(x) + vx1_, static_cast<long long>(y) + vy1_, color);
}

int Graphics::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return pixels_[y * kScreenWidth + x];
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  Segment(static_cast<long long>(x1) + vx1_, static_cast<long long>(y1) + vy1_,
          static_cast<long long>(x2) + vx1_, static_cast<long long>(y2) + vy1_, color_,
          line_pattern_, write_mode_ == kXorPut);
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  // Four sides meeting at corners drawn once each, so an XOR rectangle drawn twice vanishes.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  long long l = static_cast<long long>(x1) + vx1_, r = static_cast<long long>(x2) + vx1_;
  long long t = static_cast<long long>(y1) + vy1_, b = static_cast<long long>(y2) + vy1_;
  bool x = write_mode_ == kXorPut;
  Segment(l, t, r, t, color_, line_pattern_, x);
  if (b == t) return;
  Segment(l, b, r, b, color_, line_pattern_, x);
  if (b - t < 2) return;
  Segment(l, t + 1, l, b - 1, color_, line_pattern_, x);
  if (r != l) Segment(r, t + 1, r, b - 1, color_, line_pattern_, x);
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Box b = ClipBox();
  long long top = std::max<long long>(static_cast<long long>(y1) + vy1_, b.y1);
  long long bottom = std::min<long long>(static_cast<long long>(y2) + vy1_, b.y2);
  int c = fill_pattern_ == kEmptyFill ? 0 : fill_color_;
  for (long long y = top; y <= bottom; ++y)
    Span(static_cast<long long>(x1) + vx1_, static_cast<long long>(x2) + vx1_, y, c);
}

void Graphics::HLine(int x1, int x2, int y) {
  if (x1 > x2) std::swap(x1, x2);
  Span(static_cast<long long>(x1) + vx1_, static_cast<long long>(x2) + vx1_,
       static_cast<long long>(y) + vy1_, fill_pattern_ == kEmptyFill ? 0 : fill_color_);
}

void Graphics::DiscRows(long long x, long long y, int radius, bool fill, bool outline) {
  // Row by row: the fill is the whole disc, the outline those of its pixels that have a
  // neighbour (left, right, above or below) outside it. Circles paint whatever the write
  // mode, as the library's did.
  if (radius < 0) return;
  Box b = ClipBox();
  long long top = std::max<long long>(y - radius, b.y1);
  long long bottom = std::min<long long>(y + radius, b.y2);
  int fill_color = fill_pattern_ == kEmptyFill ? 0 : fill_color_;
  for (long long row = top; row <= bottom; ++row) {
    int dy = static_cast<int>(row - y);
    int w = DiscHalfWidth(radius, dy);
    if (w < 0) continue;
    if (fill) Span(x - w, x + w, row, fill_color);
    if (!outline) continue;
    int inner = std::min({w - 1, DiscHalfWidth(radius, dy - 1), DiscHalfWidth(radius, dy + 1)});
    if (inner < 0) {
      Span(x - w, x + w, row, color_);
    } else {
      Span(x - w, x - inner - 1, row, color_);
      Span(x + inner + 1, x + w, row, color_);
    }
  }
}

void Graphics::Circle(int x, int y, int radius) {
  const long long cx = static_cast<long long>(x) + vx1_, cy = static_cast<long long>(y) + vy1_;
  if (radius == 1) {
    // The ring of radius 1 (every planet on the map has one) is the four neighbours of the
    // centre, row by row as DiscRows paints it.
    Span(cx, cx, cy - 1, color_);
    Span(cx - 1, cx - 1, cy, color_);
    Span(cx + 1, cx + 1, cy, color_);
    Span(cx, cx, cy + 1, color_);
    return;
  }
  DiscRows(cx, cy, radius, false, true);
}

void Graphics::PieSlice(int x, int y, int start_angle, int end_angle, int radius) {
  long long cx = static_cast<long long>(x) + vx1_, cy = static_cast<long long>(y) + vy1_;
  if (radius < 0) return;
  if (static_cast<long long>(end_angle) - start_angle >= 360) {
    DiscRows(cx, cy, radius, true, true);  // a whole disc has no radii drawn
    return;
  }
  // A part of the disc: angles in degrees, counter-clockwise from three o'clock; the end angle
  // is reached going counter-clockwise from the start. The pixels of the disc within the
  // angle are filled, then the arc and both radii are drawn.
  int s = ((start_angle % 360) + 360) % 360, e = ((end_angle % 360) + 360) % 360;
  int sweep = e - s;
  if (sweep < 0) sweep += 360;
  auto inside = [&](int dx, int dy) {
    if (dx == 0 && dy == 0) return true;
    double a = std::atan2(-static_cast<double>(dy), dx) * 180.0 / std::numbers::pi;
    double from = a - s;
    while (from < 0) from += 360;
    while (from >= 360) from -= 360;
    return from <= sweep;
  };
  Box b = ClipBox();
  int fill_color = fill_pattern_ == kEmptyFill ? 0 : fill_color_;
  for (int pass = 0; pass < 2; ++pass) {
    for (long long row = std::max<long long>(cy - radius, b.y1);
         row <= std::min<long long>(cy + radius, b.y2); ++row) {
      int dy = static_cast<int>(row - cy);
      int w = DiscHalfWidth(radius, dy);
      int inner = std::min({w - 1, DiscHalfWidth(radius, dy - 1), DiscHalfWidth(radius, dy + 1)});
      for (int dx = -w; dx <= w; ++dx) {
        if (cx + dx < b.x1 || cx + dx > b.x2 || !inside(dx, dy)) continue;
        bool edge = std::abs(dx) > inner;
        if (pass == 0) Plot(cx + dx, row, fill_color);
        if (pass == 1 && edge) Plot(cx + dx, row, color_);
      }
    }
  }
  for (int a : {s, e}) {
    double rad = a * std::numbers::pi / 180.0;
    long long ex = cx + std::llround(radius * std::cos(rad));
    long long ey = cy - std::llround(radius * std::sin(rad));
    Segment(cx, cy, ex, ey, color_, 0xFFFF, false);
  }
}

void Graphics::ClearToUnpainted() {
  pixels_.fill(kUnpainted);
}

void Graphics::Overlay(const Graphics& layer, int x1, int y1, int x2, int y2) {
  const Box b = ClipBox();
  x1 = std::max(x1, b.x1), x2 = std::min(x2, b.x2);
  y1 = std::max(y1, b.y1), y2 = std::min(y2, b.y2);
  std::uint8_t painted = 0;
  for (int y = y1; y <= y2 && x1 <= x2; ++y) {
    const std::uint8_t* from = &layer.pixels_[y * kScreenWidth + x1];
    std::uint8_t* to = &pixels_[y * kScreenWidth + x1];
    // Masks instead of branches, so that the compiler copies many pixels a step.
    for (int i = 0, n = x2 - x1 + 1; i < n; ++i) {
      const auto mask = static_cast<std::uint8_t>(-static_cast<int>(from[i] < 16));
      to[i] = static_cast<std::uint8_t>((from[i] & mask) | (to[i] & ~mask));
      painted |= mask;
    }
  }
  if (painted) ++changes_;
}

void Graphics::SetRGBPalette(int reg, int r, int g, int b) {
  Rgb6 c = Rgb(r & 63, g & 63, b & 63);
  Rgb6& d = dac_[reg & 255];
  if (d.r == c.r && d.g == c.g && d.b == c.b) return;
  d = c;
  ++changes_;
}

Rgb8 Graphics::ShownColor(int color) const {
  Rgb6 c = dac_[palette_[color & 15] & 255];
  return Rgb8{Dac6To8(c.r), Dac6To8(c.g), Dac6To8(c.b)};
}
