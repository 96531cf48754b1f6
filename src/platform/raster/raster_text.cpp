// Text on the raster: the 8 x 8 bitmap font and the stroked font (see font_data.h).
#include <algorithm>

#include "platform/raster/font_data.h"
#include "platform/raster/graphics.h"

namespace {

// v * m / d rounded to the nearest integer (halves up), for d > 0.
long long Scaled(long long v, long long m, long long d) {
  long long n = 2 * v * m + d, q = 2 * d;
  return n >= 0 ? n / q : -((-n + q - 1) / q);
}

}  // namespace

void Graphics::SetTextStyle(int font, int direction, int char_size) {
  font_ = font == kTriplexFont ? kTriplexFont : kDefaultFont;
  direction_ = direction == 1 ? 1 : 0;
  char_size_ = std::clamp(char_size, 0, 10);
}

void Graphics::SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y) {
  // A zero or negative factor would fold the text away; such a call keeps the scale 1/1.
  if (mult_x <= 0 || div_x <= 0 || mult_y <= 0 || div_y <= 0) mult_x = div_x = mult_y = div_y = 1;
  mult_x_ = mult_x, div_x_ = div_x, mult_y_ = mult_y, div_y_ = div_y;
}

void Graphics::SetTextJustify(int horiz, int vert) {
  if (horiz < kLeftText || horiz > kRightText || vert < kBottomText || vert > kTopText) return;
  justify_h_ = horiz, justify_v_ = vert;
}

void Graphics::StrokeScale(long long& mx, long long& dx, long long& my, long long& dy) const {
  // Size 0 takes the user scale; sizes 1 to 10 are quarters of the font's own size, so that
  // size 4 draws it as designed, like the library's stroked fonts.
  if (char_size_ == 0) {
    mx = mult_x_, dx = div_x_, my = mult_y_, dy = div_y_;
  } else {
    mx = my = char_size_;
    dx = dy = 4;
  }
  mx *= kStrokePixels, my *= kStrokePixels;
  dx *= kStrokeUnits, dy *= kStrokeUnits;
}

int Graphics::TextWidth(const std::string& cp866) const {
  if (font_ == kDefaultFont) return static_cast<int>(cp866.size()) * 8 * BitmapScale();
  long long units = 0;
  for (unsigned char c : cp866) units += kStrokeGlyphs[c].right - kStrokeGlyphs[c].left;
  long long mx, dx, my, dy;
  StrokeScale(mx, dx, my, dy);
  return static_cast<int>(Scaled(units, mx, dx));
}

void Graphics::OutTextXY(int x, int y, const std::string& cp866) {
  // Positions along the text (u) and across it, downward (v), are turned into the screen's:
  // horizontal text as it stands, vertical text turned a quarter left, reading upward.
  long long ox = static_cast<long long>(x) + vx1_, oy = static_cast<long long>(y) + vy1_;
  bool vertical = direction_ == 1;
  auto screen_x = [&](long long u, long long v) { return vertical ? ox + v : ox + u; };
  auto screen_y = [&](long long u, long long v) { return vertical ? oy - u : oy + v; };

  // The reference point is the text's left, centre or right end, and its top line, middle or
  // bottom line: the bitmap font's top and bottom rows; for the stroked font its tall top
  // line (font_data.h) and the line under its descenders.
  long long mx = 1, dx = 1, my = 1, dy = 1;
  if (font_ == kTriplexFont) StrokeScale(mx, dx, my, dy);
  int n = BitmapScale();
  long long width = TextWidth(cp866);
  long long height =
      font_ == kDefaultFont ? 8 * n - 1 : Scaled(kStrokeDescent - kStrokeTop, my, dy);
  long long u0 = justify_h_ == kLeftText ? 0 : justify_h_ == kCenterText ? -width / 2 : -width;
  long long v0 = justify_v_ == kTopText ? 0 : justify_v_ == kCenterTextV ? -height / 2 : -height;

  if (font_ == kDefaultFont) {
    // A glyph paints only its set pixels. As with the library's bitmap font, a character that
    // would not fit wholly inside the clip box is left out rather than cut.
    Box b = ClipBox();
    long long u = u0;
    for (unsigned char c : cp866) {
      long long ax = screen_x(u, v0), ay = screen_y(u, v0);
      long long bx = screen_x(u + 8 * n - 1, v0 + 8 * n - 1);
      long long by = screen_y(u + 8 * n - 1, v0 + 8 * n - 1);
      bool fits = std::min(ax, bx) >= b.x1 && std::max(ax, bx) <= b.x2 &&
                  std::min(ay, by) >= b.y1 && std::max(ay, by) <= b.y2;
      if (fits && !vertical && n == 1) {
        // The common case (every label and number of the panel): the glyph's rows straight
        // into the screen, already known to lie inside the clip box.
        const auto paint = static_cast<std::uint8_t>(color_ & 15);
        for (int r = 0; r < 8; ++r) {
          const unsigned bits = kBitmapFont[c][r];
          std::uint8_t* row = &pixels_[static_cast<std::size_t>((ay + r) * kScreenWidth + ax)];
          for (int col = 0; col < 8; ++col)
            if (bits & (0x80u >> col)) {
              row[col] = paint;
              ++changes_;
            }
        }
      } else if (fits) {
        for (int r = 0; r < 8 * n; ++r) {
          unsigned bits = kBitmapFont[c][r / n];
          for (int col = 0; col < 8 * n; ++col)
            if (bits & (0x80u >> (col / n)))
              Plot(screen_x(u + col, v0 + r), screen_y(u + col, v0 + r), color_);
        }
      }
      u += 8 * n;
    }
    return;
  }

  // Stroked glyphs are cut at the clip box pixel by pixel; their strokes are always painted
  // solid, whatever the line style and the write mode.
  long long pen = 0;
  for (unsigned char c : cp866) {
    const StrokeGlyph& g = kStrokeGlyphs[c];
    int points = 0;  // in the stroke being drawn
    long long px = 0, py = 0;
    for (int i = 0; i <= g.count; ++i) {
      bool pen_up = i == g.count || kStrokePoints[g.first + i].x == kPenUp;
      if (pen_up) {
        if (points == 1) Segment(px, py, px, py, color_, 0xFFFF, false);  // a lone dot
        points = 0;
        continue;
      }
      const StrokePoint& p = kStrokePoints[g.first + i];
      long long u = u0 + Scaled(pen + p.x - g.left, mx, dx);
      long long v = v0 + Scaled(p.y - kStrokeTop, my, dy);
      long long qx = screen_x(u, v), qy = screen_y(u, v);
      if (points > 0) Segment(px, py, qx, qy, color_, 0xFFFF, false);
      px = qx, py = qy;
      ++points;
    }
    pen += g.right - g.left;
  }
}
