// Software raster: first simple version, replaced step by step.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

// Draws into an array of one colour number, 0 to 15, per screen pixel. Lines, rectangles and bars
// end in PutPixel, which shifts by the viewport's corner, and Plot, which clips and stores. Real
// colours come in only when ShownColor looks a number up, so a palette change recolours pixels
// already drawn. A shared counter, changes_, goes up when pixels or colour registers are written.
std::uint8_t Dac6To8(std::uint8_t v) {
  v &= 63;
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

Graphics::Graphics() {
  static const int kEga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) palette_[i] = kEga[i];
  for (int i = 0; i < 64; ++i) {
    // Each component takes 42 from its low bit and 21 from its high one: entry 20 (binary 010100)
    // becomes red 42, green 21, blue 0.
    int r = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
    int g = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
    int b = (i & 1) * 42 + ((i >> 3) & 1) * 21;
    dac_[i] = Rgb6{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                   static_cast<std::uint8_t>(b)};
  }
}

void Graphics::InitGraph() {
  pixels_.fill(0);
  ++changes_;
  in_graphics_ = true;
  vx1_ = 0, vy1_ = 0, vx2_ = kScreenWidth - 1, vy2_ = kScreenHeight - 1;
  clip_ = true;
  color_ = 15;
}
void Graphics::CloseGraph() {
  in_graphics_ = false;
}
void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  vx1_ = x1, vy1_ = y1, vx2_ = x2, vy2_ = y2, clip_ = clip;
}
void Graphics::SetColor(int color) {
  color_ = color & 15;
}
void Graphics::SetFillStyle(int pattern, int color) {
  fill_pattern_ = pattern;
  fill_color_ = color & 15;
}
void Graphics::SetLineStyle(int style, unsigned pattern, int) {
  line_style_ = style;
  line_pattern_ = pattern;
}
void Graphics::SetWriteMode(int mode) {
  write_mode_ = mode;
}

void Graphics::Plot(int x, int y, int color) {
  // This test holds even with clipping off, because it keeps the index inside pixels_.
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  if (clip_ && (x < vx1_ || x > vx2_ || y < vy1_ || y > vy2_)) return;
  pixels_[y * kScreenWidth + x] = static_cast<std::uint8_t>(color & 15);
  ++changes_;
}
void Graphics::PutPixel(int x, int y, int color) {
  Plot(x + vx1_, y + vy1_, color);
}
int Graphics::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return pixels_[y * kScreenWidth + x];
}
void Graphics::Line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
  for (;;) {
    PutPixel(x1, y1, color_);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    // Both tests use the e2 taken before either step, so one pass can move diagonally. From (0,0)
    // to (3,1) the pixels are (0,0), (1,0), (2,1), (3,1).
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}
void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}
void Graphics::Bar(int x1, int y1, int x2, int y2) {
  // The loops only count upwards and include both ends, so corners may come in any order and equal
  // corners paint one pixel.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // An empty fill still paints, overwriting the area with colour 0.
  int c = fill_pattern_ == kEmptyFill ? 0 : fill_color_;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PutPixel(x, y, c);
}
void Graphics::Circle(int, int, int) {}
void Graphics::PieSlice(int, int, int, int, int) {}
void Graphics::SetRGBPalette(int reg, int r, int g, int b) {
  dac_[reg & 255] = Rgb6{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                         static_cast<std::uint8_t>(b & 63)};
  // No pixel changes here, but the picture shown does.
  ++changes_;
}
Rgb8 Graphics::ShownColor(int color) const {
  // Two lookups: with the starting tables, colour 6 gives entry 20, then 42, 21, 0, widened to
  // 170, 85, 0.
  Rgb6 c = dac_[palette_[color & 15] & 255];
  return Rgb8{Dac6To8(c.r), Dac6To8(c.g), Dac6To8(c.b)};
}
void Graphics::SetTextStyle(int font, int direction, int char_size) {
  font_ = font, direction_ = direction, char_size_ = char_size;
}
void Graphics::SetUserCharSize(int mx, int dx, int my, int dy) {
  mult_x_ = mx, div_x_ = dx, mult_y_ = my, div_y_ = dy;
}
void Graphics::SetTextJustify(int h, int v) {
  justify_h_ = h, justify_v_ = v;
}
void Graphics::OutTextXY(int, int, const std::string&) {}
int Graphics::TextWidth(const std::string& s) const {
  return static_cast<int>(s.size()) * 8;
}
