// The screen in windows of any size: where the picture goes, which screen pixel a window pixel
// shows, and the pixels drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/screen_scale.h"

namespace {

// A screen of all 16 colours in blocks of different sizes, so that every edge between two
// screen pixels has different colours on its sides somewhere.
Graphics Patchwork() {
  Graphics g;
  g.InitGraph();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) g.PutPixel(x, y, (x / (1 + y % 3) + y / 2) & 15);
  return g;
}

std::uint32_t Shown(const Graphics& g, int sx, int sy) {
  const Rgb8 c = g.ShownColor(g.GetPixel(sx, sy));
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

struct Window {
  int w, h;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

Window Draw(const Graphics& g, int w, int h) {
  Window win{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xDEADBEEFu)};
  ScaleScratch scratch;
  ScaleScreen(g, FitScreen(w, h), win.pixels.data(), w, h, w, scratch);
  return win;
}

// Every window pixel off the picture is black.
void ExpectBlackBars(const Window& win, const ScreenFit& f) {
  for (int y = 0; y < win.h; ++y)
    for (int x = 0; x < win.w; ++x)
      if (x < f.x || x >= f.x + f.w || y < f.y || y >= f.y + f.h) {
        ASSERT_EQ(win.At(x, y), 0u) << x << "," << y;
      }
}

}  // namespace

TEST(FitScreen, LargestPictureOfTheScreensAspectCentred) {
  struct Case {
    int window_w, window_h;
    ScreenFit want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1920, 1440, {0, 0, 1920, 1440, 3}},
      {1930, 1440, {5, 0, 1920, 1440, 3}},  // bars left and right
      {1280, 1000, {0, 20, 1280, 960, 2}},  // bars above and below
      {1366, 768, {171, 0, 1024, 768, 1}},  // full screen on a wide laptop
      {1920, 1080, {240, 0, 1440, 1080, 2}},
      {2000, 1500, {0, 0, 2000, 1500, 3}},
      {641, 481, {0, 0, 641, 481, 1}},
      {300, 200, {16, 0, 267, 200, 1}},  // smaller than the screen: still all of it
      {1, 1, {0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h);
    const ScreenFit f = FitScreen(c.window_w, c.window_h);
    EXPECT_EQ(f.x, c.want.x);
    EXPECT_EQ(f.y, c.want.y);
    EXPECT_EQ(f.w, c.want.w);
    EXPECT_EQ(f.h, c.want.h);
    EXPECT_EQ(f.factor, c.want.factor);
  }
}

TEST(WindowToScreen, PicturePixelsAndBars) {
  const ScreenFit wide = FitScreen(1366, 768);  // the picture is x 171..1194
  const ScreenFit exact = FitScreen(1920, 1440);
  struct Case {
    const ScreenFit& fit;
    int wx, wy;
    bool inside;
    int sx, sy;
  } cases[] = {
      {exact, 0, 0, true, 0, 0},
      {exact, 5, 7, true, 1, 2},
      {exact, 1919, 1439, true, 639, 479},
      {exact, -1, 10, false, 0, 3},
      {exact, 1920, 1440, false, 639, 479},
      {wide, 171, 0, true, 0, 0},
      {wide, 1194, 767, true, 639, 479},
      {wide, 170, 300, false, 0, 187},  // the left bar
      {wide, 100, 300, false, 0, 187},
      {wide, 1195, 300, false, 639, 187},  // the right bar
      {wide, 683, 384, true, 320, 240},
  };
  for (const Case& c : cases) {
    int sx = -1, sy = -1;
    EXPECT_EQ(WindowToScreen(c.fit, c.wx, c.wy, sx, sy), c.inside) << c.wx << "," << c.wy;
    EXPECT_EQ(sx, c.sx) << c.wx << "," << c.wy;
    EXPECT_EQ(sy, c.sy) << c.wx << "," << c.wy;
  }
}

TEST(WindowToScreen, TheMiddleOfEachScreenPixelMapsBackToIt) {
  for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1366, 768}, {2000, 1500}, {1100, 900}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const ScreenFit f = FitScreen(w, h);
    for (int s = 0; s < kScreenWidth; ++s) {
      const int wx = f.x + static_cast<int>((2LL * s + 1) * f.w / (2 * kScreenWidth));
      const int wy =
          f.y + static_cast<int>((2LL * (s % kScreenHeight) + 1) * f.h / (2 * kScreenHeight));
      int sx, sy;
      ASSERT_TRUE(WindowToScreen(f, wx, wy, sx, sy));
      ASSERT_EQ(sx, s);
      ASSERT_EQ(sy, s % kScreenHeight);
    }
  }
}

TEST(ScaleScreen, WholeFactorsRepeatEachPixel) {
  const Graphics g = Patchwork();
  for (auto [w, h] : {std::pair{640, 480}, {1290, 960}, {1920, 1500}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const ScreenFit f = FitScreen(w, h);
    ASSERT_TRUE(f.w == kScreenWidth * f.factor && f.h == kScreenHeight * f.factor);
    const Window win = Draw(g, w, h);
    ExpectBlackBars(win, f);
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        ASSERT_EQ(win.At(f.x + x, f.y + y), Shown(g, x / f.factor, y / f.factor)) << x << "," << y;
      }
    }
  }
}

TEST(ScaleScreen, OtherSizesBlurOnlyTheEdgesBetweenScreenPixels) {
  const Graphics g = Patchwork();
  for (auto [w, h] : {std::pair{1366, 768}, {2000, 1500}, {1920, 1080}, {700, 500}, {400, 300}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const ScreenFit f = FitScreen(w, h);
    const Window win = Draw(g, w, h);
    ExpectBlackBars(win, f);
    int sharp = 0;
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        int sx, sy;
        WindowToScreen(f, f.x + x, f.y + y, sx, sy);
        const std::uint32_t got = win.At(f.x + x, f.y + y);
        if (got == Shown(g, sx, sy)) {
          ++sharp;
          continue;
        }
        // A mix: each channel lies between those of the screen pixels around it.
        for (int shift : {0, 8, 16}) {
          int lo = 255, hi = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int c = static_cast<int>(Shown(g, std::clamp(sx + dx, 0, kScreenWidth - 1),
                                                   std::clamp(sy + dy, 0, kScreenHeight - 1)) >>
                                                 shift &
                                             255);
              lo = std::min(lo, c);
              hi = std::max(hi, c);
            }
          const int c = static_cast<int>(got >> shift & 255);
          ASSERT_TRUE(c >= lo && c <= hi) << x << "," << y << " channel " << shift;
        }
      }
    }
    // Upscaled by a factor of F, only about 1 / F of the pixels lie on an edge.
    if (f.w >= 2 * kScreenWidth) {
      EXPECT_GT(sharp, f.w * f.h / 4);
    }
  }
}

TEST(ScaleScreen, AnEvenColourStaysEvenToTheEdges) {
  Graphics g;
  g.InitGraph();
  g.SetRGBPalette(g.PaletteRegister(9), 63, 21, 1);  // the DAC's colour, not the VGA default
  g.SetFillStyle(kSolidFill, 9);
  g.Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  for (auto [w, h] : {std::pair{1366, 768}, {2000, 1500}, {650, 490}, {300, 200}}) {
    const ScreenFit f = FitScreen(w, h);
    const Window win = Draw(g, w, h);
    ExpectBlackBars(win, f);
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        ASSERT_EQ(win.At(f.x + x, f.y + y), 0xFF5504u) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST(ScaleScreen, AScratchKeptBetweenFramesDrawsAsAFreshOne) {
  // The window keeps one scratch for all its frames, through changes of the picture and of
  // the window's size (700 x 900 to 700 x 1000 moves the picture but keeps its size).
  Graphics g = Patchwork();
  ScaleScratch kept;
  int frame = 0;
  const std::pair<int, int> sizes[] = {{640, 480},  {1366, 768}, {1366, 768}, {700, 900},
                                       {700, 1000}, {1280, 960}, {400, 300},  {640, 480}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", " << w << "x" << h);
    g.PutPixel(frame, frame, 15 - g.GetPixel(frame, frame));
    ++frame;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xDEADBEEFu);
    ScaleScreen(g, FitScreen(w, h), pixels.data(), w, h, w, kept);
    ASSERT_TRUE(pixels == Draw(g, w, h).pixels);
  }
}
