#include "platform/sdl/screen_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// The taps of a picture side of OUT pixels over a screen side of LEN pixels repeated FACTOR
// times: each picture pixel's centre is placed on the repeated side and mixes the two
// repeated pixels around it by distance (linear), which mixes two screen pixels only
// where the centre falls between two repeats of different screen pixels.
void MakeTaps(int out, int len, int factor, std::vector<ScaleScratch::Tap>& taps) {
  taps.resize(static_cast<std::size_t>(out));
  const long long repeated = static_cast<long long>(len) * factor;
  const long long twice_out = 2LL * out;
  for (int d = 0; d < out; ++d) {
    // 2 * OUT times the centre's place on the repeated side, less half a pixel.
    const long long place = (2LL * d + 1) * repeated - out;
    long long first = 0, rest = 0;
    if (place > 0) {
      first = std::min(place / twice_out, repeated - 1);
      rest = place - first * twice_out;
    }
    const long long second = std::min(first + 1, repeated - 1);
    ScaleScratch::Tap& t = taps[static_cast<std::size_t>(d)];
    t.a = static_cast<int>(first / factor);
    t.b = static_cast<int>(second / factor);
    t.weight = t.a == t.b ? 0 : static_cast<std::uint32_t>((rest * 256 + out) / twice_out);
  }
}

// A mix of two 0x00RRGGBB colours, WEIGHT 256ths of B.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t rb = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0xFF00u) * keep + (b & 0xFF00u) * weight) >> 8) & 0xFF00u;
  return rb | g;
}

// Screen row Y scaled across the picture's width, made once per frame.
const std::uint32_t* ScaledRow(const Graphics& gfx, const std::uint32_t* colours, int y,
                               ScaleScratch& s) {
  std::vector<std::uint32_t>& line = s.lines[y & 1];
  if (s.line_y[y & 1] == y) return line.data();
  line.resize(s.columns.size());
  const std::uint8_t* src = gfx.Pixels().data() + static_cast<std::size_t>(y) * kScreenWidth;
  for (std::size_t x = 0; x < s.columns.size(); ++x) {
    const ScaleScratch::Tap& t = s.columns[x];
    const std::uint32_t c = colours[src[t.a] & 15];
    line[x] = t.weight == 0 ? c : Mix(c, colours[src[t.b] & 15], t.weight);
  }
  s.line_y[y & 1] = y;
  return line.data();
}

}  // namespace

ScreenFit FitScreen(int window_w, int window_h) {
  ScreenFit f;
  const long long w = std::max(window_w, 1), h = std::max(window_h, 1);
  if (w * kScreenHeight >= h * kScreenWidth) {  // as wide as the screen's aspect, or wider
    f.h = static_cast<int>(h);
    f.w = static_cast<int>(std::min(w, (h * kScreenWidth + kScreenHeight / 2) / kScreenHeight));
  } else {
    f.w = static_cast<int>(w);
    f.h = static_cast<int>(std::min(h, (w * kScreenHeight + kScreenWidth / 2) / kScreenWidth));
  }
  f.w = std::max(f.w, 1);
  f.h = std::max(f.h, 1);
  f.x = static_cast<int>((w - f.w) / 2);
  f.y = static_cast<int>((h - f.h) / 2);
  f.factor = std::max(1, std::min(f.w / kScreenWidth, f.h / kScreenHeight));
  return f;
}

bool WindowToScreen(const ScreenFit& fit, int wx, int wy, int& sx, int& sy) {
  const long long rx = static_cast<long long>(wx) - fit.x, ry = static_cast<long long>(wy) - fit.y;
  const bool inside = rx >= 0 && rx < fit.w && ry >= 0 && ry < fit.h;
  const long long cx = std::clamp(rx, 0LL, fit.w - 1LL), cy = std::clamp(ry, 0LL, fit.h - 1LL);
  // The screen pixel under the window pixel's centre, as the picture was drawn.
  sx = static_cast<int>((2 * cx + 1) * kScreenWidth / (2LL * fit.w));
  sy = static_cast<int>((2 * cy + 1) * kScreenHeight / (2LL * fit.h));
  return inside;
}

void ScaleScreen(const Graphics& gfx, const ScreenFit& fit, std::uint32_t* dst, int window_w,
                 int window_h, int pitch, ScaleScratch& s) {
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    const Rgb8 rgb = gfx.ShownColor(c);
    colours[c] = (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
  }
  if (fit.w != s.taps_w || fit.h != s.taps_h || fit.factor != s.taps_factor) {
    MakeTaps(fit.w, kScreenWidth, fit.factor, s.columns);
    MakeTaps(fit.h, kScreenHeight, fit.factor, s.rows);
    s.taps_w = fit.w;
    s.taps_h = fit.h;
    s.taps_factor = fit.factor;
  }
  s.line_y[0] = s.line_y[1] = -1;
  const int right = std::max(window_w - fit.x - fit.w, 0);
  // A whole multiple of the screen mixes nothing: each screen pixel is a square of FACTOR x
  // FACTOR picture pixels, each row made once and copied into the rows under it.
  const bool whole = fit.w == kScreenWidth * fit.factor && fit.h == kScreenHeight * fit.factor;
  for (int y = 0; y < window_h; ++y) {
    std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * pitch;
    const int py = y - fit.y;
    if (py < 0 || py >= fit.h) {
      std::fill(row, row + window_w, 0u);
      continue;
    }
    std::fill(row, row + fit.x, 0u);
    std::fill(row + fit.x + fit.w, row + fit.x + fit.w + right, 0u);
    std::uint32_t* out = row + fit.x;
    if (whole) {
      if (py % fit.factor != 0) {
        std::memcpy(out, out - pitch, static_cast<std::size_t>(fit.w) * sizeof *out);
        continue;
      }
      const std::uint8_t* src =
          gfx.Pixels().data() + static_cast<std::size_t>(py / fit.factor) * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x)
        std::fill_n(out + static_cast<std::ptrdiff_t>(x) * fit.factor, fit.factor,
                    colours[src[x] & 15]);
      continue;
    }
    const ScaleScratch::Tap& t = s.rows[static_cast<std::size_t>(py)];
    const std::uint32_t* a = ScaledRow(gfx, colours, t.a, s);
    if (t.weight == 0) {
      std::memcpy(out, a, static_cast<std::size_t>(fit.w) * sizeof *out);
      continue;
    }
    const std::uint32_t* b = ScaledRow(gfx, colours, t.b, s);
    for (int x = 0; x < fit.w; ++x) out[x] = Mix(a[x], b[x], t.weight);
  }
}
