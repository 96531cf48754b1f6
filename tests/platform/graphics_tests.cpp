// The software raster, pixel for pixel on small cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/io_error.h"
#include "platform/raster/font_data.h"
#include "platform/raster/graphics.h"
#include "support/golden.h"

namespace {

// The pixels of a screen rectangle, a row per line: '.' for colour 0, else the hex digit.
std::string Picture(const Graphics& g, int x1, int y1, int x2, int y2) {
  std::string s;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) s += "0123456789abcdef"[g.GetPixel(x, y)];
    s += '\n';
  }
  for (char& c : s)
    if (c == '0') c = '.';
  return s;
}

int CountColor(const Graphics& g, int c) {
  int n = 0;
  for (auto p : g.Pixels()) n += p == c;
  return n;
}

Graphics Screen() {
  Graphics g;
  g.InitGraph();
  return g;
}

}  // namespace

TEST(Dac, SixBitsToEightForEveryInput) {
  EXPECT_EQ(Dac6To8(0), 0);
  EXPECT_EQ(Dac6To8(63), 255);
  EXPECT_EQ(Dac6To8(21), 85);
  EXPECT_EQ(Dac6To8(42), 170);
  for (int v = 0; v < 64; ++v) {
    SCOPED_TRACE(v);
    EXPECT_LE(std::abs(Dac6To8(static_cast<std::uint8_t>(v)) - v * 255.0 / 63), 0.5);
    if (v > 0) {
      EXPECT_GT(Dac6To8(static_cast<std::uint8_t>(v)), Dac6To8(static_cast<std::uint8_t>(v - 1)));
    }
  }
  for (int v = 64; v < 256; ++v)  // only the low six bits count
    EXPECT_EQ(Dac6To8(static_cast<std::uint8_t>(v)), Dac6To8(static_cast<std::uint8_t>(v & 63)))
        << v;
}

TEST(Dac, StartsWithTheVgaColours) {
  Graphics g;
  const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(g.PaletteRegister(c), registers[c]) << c;
  struct Case {
    int reg, r, g, b;
  } cases[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {2, 0, 42, 0},    {3, 0, 42, 42},
               {20, 42, 21, 0},  {56, 21, 21, 21}, {57, 21, 21, 63}, {60, 63, 21, 21},
               {61, 63, 21, 63}, {62, 63, 63, 21}, {63, 63, 63, 63}, {64, 63, 31, 31},
               {104, 0, 0, 28},  {255, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    EXPECT_EQ(g.Dac(c.reg).r, c.r);
    EXPECT_EQ(g.Dac(c.reg).g, c.g);
    EXPECT_EQ(g.Dac(c.reg).b, c.b);
  }
  Rgb8 white = g.ShownColor(15);
  EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
}

TEST(Dac, PaletteChangeRecoloursWhatIsDrawn) {
  Graphics g = Screen();
  g.PutPixel(5, 5, 6);
  auto pixels = g.Pixels();
  std::uint64_t before = g.ChangeCount();
  g.SetRGBPalette(20, 252, 64, 127);  // low six bits: 60, 0, 63
  EXPECT_EQ(g.Dac(20).r, 60);
  EXPECT_EQ(g.Dac(20).g, 0);
  EXPECT_EQ(g.Dac(20).b, 63);
  Rgb8 shown = g.ShownColor(6);
  EXPECT_EQ(shown.r, Dac6To8(60));
  EXPECT_EQ(shown.g, 0);
  EXPECT_EQ(shown.b, 255);
  EXPECT_EQ(g.Pixels(), pixels);  // the framebuffer keeps its indices
  EXPECT_GT(g.ChangeCount(), before);
  std::uint64_t after = g.ChangeCount();
  g.SetRGBPalette(20, 60, 0, 63);  // the same colour again: nothing to present
  EXPECT_EQ(g.ChangeCount(), after);
  g.PutPixel(6, 5, 3);
  EXPECT_GT(g.ChangeCount(), after);
  g.InitGraph();  // setting the mode again reloads the DAC
  EXPECT_EQ(g.Dac(20).r, 42);
}

TEST(Viewport, CoordinatesAreRelativeAndClipped) {
  Graphics g = Screen();
  g.SetViewPort(2, 1, 5, 3, true);
  g.SetFillStyle(kSolidFill, 3);
  g.Bar(-5, -5, 100, 100);
  g.SetColor(9);
  g.Line(-3, 1, 10, 1);
  g.PutPixel(0, 0, 12);
  g.PutPixel(-1, 0, 12);  // left of the window
  g.PutPixel(4, 0, 12);   // right of it
  EXPECT_EQ(Picture(g, 0, 0, 7, 4),
            "........\n"
            "..c333..\n"
            "..9999..\n"
            "..3333..\n"
            "........\n");
  // Without clipping the window only moves the origin.
  g.SetViewPort(2, 1, 5, 3, false);
  g.PutPixel(-1, 3, 7);
  g.PutPixel(5, 3, 7);
  g.PutPixel(-10, 0, 7);  // off the screen: nothing
  EXPECT_EQ(Picture(g, 0, 4, 7, 4), ".7.....7\n");
  // A window that does not lie on the screen is refused.
  g.SetViewPort(600, 0, 700, 10, true);
  g.PutPixel(0, 0, 1);
  EXPECT_EQ(g.GetPixel(2, 1), 1);
  EXPECT_EQ(g.GetPixel(-1, 0), 0);
  EXPECT_EQ(g.GetPixel(640, 0), 0);
}

TEST(Lines, EndpointsAndDirection) {
  struct Case {
    int x1, y1, x2, y2;
    const char* picture;  // of (0,0)-(5,3)
  } cases[] = {
      {0, 0, 5, 2, "11....\n..11..\n....11\n......\n"},
      {0, 0, 2, 3, "1.....\n.1....\n.1....\n..1...\n"},
      {4, 1, 4, 1, "......\n....1.\n......\n......\n"},
      {0, 3, 3, 0, "...1..\n..1...\n.1....\n1.....\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    Graphics a = Screen(), b = Screen();
    a.SetColor(1);
    b.SetColor(1);
    a.Line(c.x1, c.y1, c.x2, c.y2);
    b.Line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(Picture(a, 0, 0, 5, 3), c.picture);
    EXPECT_EQ(a.Pixels(), b.Pixels());  // the same pixels either way
  }
}

TEST(Lines, DottedAndDashedPatterns) {
  struct Case {
    int style;
    const char* row;
  } cases[] = {{kSolidLine, "55555555555555555555\n"},
               {kDottedLine, "55..55..55..55..55..\n"},
               {kDashedLine, "55555...55555...5555\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Graphics g = Screen();
    g.SetColor(5);
    g.SetLineStyle(c.style, 0, 1);
    g.Line(19, 0, 0, 0);  // the pattern starts at the left end
    g.Line(0, 2, 0, 21);  // and at the top end of a steep line
    EXPECT_EQ(Picture(g, 0, 0, 19, 0), c.row);
    std::string column;
    for (int y = 2; y <= 21; ++y) column += g.GetPixel(0, y) ? '5' : '.';
    EXPECT_EQ(column + "\n", c.row);
  }
}

TEST(Lines, XorTwiceLeavesTheScreenAsItWas) {
  Graphics g = Screen();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) g.PutPixel(x, y, (x * 7 + y * 3) % 16);
  const auto before = g.Pixels();
  g.SetWriteMode(kXorPut);
  g.SetColor(12);
  for (int style : {kSolidLine, kDashedLine}) {
    g.SetLineStyle(style, 0, 1);
    for (int pass = 0; pass < 2; ++pass) {
      g.Line(0, 0, 39, 17);
      g.Line(39, 0, 3, 39);
      g.Line(5, 5, 5, 30);
      g.Line(-10, 20, 60, 20);  // partly off the screen
      g.Rectangle(2, 2, 30, 20);
      g.Rectangle(8, 8, 9, 9);
    }
  }
  EXPECT_EQ(g.Pixels(), before);
  // Once: each pixel combines with the colour under it.
  g.SetLineStyle(kSolidLine, 0, 1);
  g.Line(0, 0, 3, 0);
  EXPECT_EQ(g.GetPixel(1, 0), before[1] ^ 12);
}

TEST(Lines, FarOffTheScreenAreClippedNotWalked) {
  Graphics g = Screen();
  g.SetColor(4);
  g.Line(-2000000000, -2000000000, 2000000000, 2000000000);
  for (int i = 0; i < kScreenHeight; ++i) EXPECT_EQ(g.GetPixel(i, i), 4) << i;
  EXPECT_EQ(CountColor(g, 4), kScreenHeight);
  g.Line(-2000000000, 300, 2000000000, 300);
  EXPECT_EQ(Picture(g, 0, 300, 3, 300), "4444\n");
  g.Circle(320, 240, 2000000000);  // a huge ring: only its visible part is visited
}

TEST(Rectangles, OutlineAndBar) {
  Graphics g = Screen();
  g.SetColor(6);
  g.Rectangle(4, 3, 0, 0);
  g.SetColor(5);  // Bar ignores the drawing colour: it has no outline
  g.SetFillStyle(kSolidFill, 2);
  g.Bar(7, 3, 6, 0);
  g.SetFillStyle(kEmptyFill, 9);  // the empty fill paints the background colour 0
  g.Bar(6, 1, 6, 2);
  EXPECT_EQ(Picture(g, 0, 0, 8, 4),
            "66666.22.\n"
            "6...6..2.\n"
            "6...6..2.\n"
            "66666.22.\n"
            ".........\n");
  EXPECT_EQ(CountColor(g, 5), 0);
}

TEST(Rectangles, HLineIsOneRowOfABar) {
  Graphics a = Screen(), b = Screen();
  for (Graphics* g : {&a, &b}) {
    g->SetViewPort(10, 10, 20, 20, true);
    g->SetFillStyle(kSolidFill, 11);
  }
  for (int y = -2; y <= 12; y += 3) {
    a.Bar(-5, y, 30, y);
    b.HLine(30, -5, y);
  }
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_EQ(CountColor(a, 11), 11 * 4);
}

TEST(Circles, SmallRadii) {
  struct Case {
    int radius;
    const char* picture;  // of (0,0)-(6,6), centre (3,3)
  } cases[] = {
      {0, ".......\n.......\n.......\n...f...\n.......\n.......\n.......\n"},
      {1, ".......\n.......\n...f...\n..f.f..\n...f...\n.......\n.......\n"},
      {3, "..fff..\n.f...f.\nf.....f\nf.....f\nf.....f\n.f...f.\n..fff..\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    Graphics g = Screen();
    g.SetColor(15);
    g.SetWriteMode(kXorPut);  // circles paint whatever the write mode
    g.Circle(3, 3, c.radius);
    g.Circle(3, 3, c.radius);
    EXPECT_EQ(Picture(g, 0, 0, 6, 6), c.picture);
  }
  Graphics g = Screen();
  g.Circle(3, 3, -1);
  EXPECT_EQ(CountColor(g, 0), kScreenWidth * kScreenHeight);
}

TEST(Circles, PieSliceIsAFilledOutlinedDisc) {
  Graphics g = Screen();
  g.SetColor(4);
  g.SetFillStyle(kSolidFill, 2);
  g.PieSlice(3, 3, 0, 360, 3);
  EXPECT_EQ(Picture(g, 0, 0, 6, 6),
            "..444..\n"
            ".42224.\n"
            "4222224\n"
            "4222224\n"
            "4222224\n"
            ".42224.\n"
            "..444..\n");
  // The fill covers exactly the rows DiscHalfWidth gives, whatever the radius.
  for (int r : {0, 1, 2, 5, 17, 60}) {
    Graphics d = Screen();
    d.SetColor(7);
    d.SetFillStyle(kSolidFill, 7);
    d.PieSlice(200, 200, 0, 360, r);
    int expected = 0;
    for (int dy = -r; dy <= r; ++dy) expected += 2 * DiscHalfWidth(r, dy) + 1;
    EXPECT_EQ(CountColor(d, 7), expected) << r;
  }
  // The empty fill erases inside the outline.
  g.SetFillStyle(kEmptyFill, 9);
  g.SetColor(1);
  g.PieSlice(3, 3, 0, 360, 1);
  EXPECT_EQ(Picture(g, 2, 2, 4, 4), "212\n1.1\n212\n");
}

TEST(Circles, PartPieSliceHasRadii) {
  Graphics g = Screen();
  g.SetColor(4);
  g.SetFillStyle(kSolidFill, 2);
  g.PieSlice(10, 10, 0, 90, 6);  // the upper right quarter
  EXPECT_EQ(g.GetPixel(8, 12), 0);
  EXPECT_EQ(g.GetPixel(12, 8), 2);
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(g.GetPixel(10 + i, 10), 4) << i;  // the radius along 0 degrees
    EXPECT_EQ(g.GetPixel(10, 10 - i), 4) << i;  // and along 90
  }
}

TEST(Text, BitmapGlyphPaintsOnlyItsPixels) {
  Graphics g = Screen();
  g.SetFillStyle(kSolidFill, 1);
  g.Bar(0, 0, 20, 20);
  g.SetColor(5);
  g.OutTextXY(3, 4, "A");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      bool set = kBitmapFont[int{'A'}][r] & (0x80 >> c);
      EXPECT_EQ(g.GetPixel(3 + c, 4 + r), set ? 5 : 1) << r << " " << c;
    }
  // Vertical text is turned a quarter left and reads upward from the point.
  Graphics v = Screen();
  v.SetTextStyle(kDefaultFont, 1, 0);
  v.SetColor(5);
  v.OutTextXY(30, 40, "A");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      bool set = kBitmapFont[int{'A'}][r] & (0x80 >> c);
      EXPECT_EQ(v.GetPixel(30 + r, 40 - c), set ? 5 : 0) << r << " " << c;
    }
  // Drawn again in the background colour, the text goes away exactly.
  g.SetColor(1);
  g.OutTextXY(3, 4, "A");
  EXPECT_EQ(CountColor(g, 5), 0);
  EXPECT_EQ(CountColor(g, 1), 21 * 21);
}

namespace {

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box Drawn(const Graphics& g) {
  Box b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (g.GetPixel(x, y)) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

}  // namespace

TEST(Text, Justification) {
  // "HH": two glyphs of 8 x 8 whose columns 1..6 and rows 0..6 are painted.
  ASSERT_EQ(kBitmapFont[int{'H'}][0], 0xC6);
  ASSERT_EQ(kBitmapFont[int{'H'}][7], 0);
  struct Case {
    int horiz, vert;
    int left, top;  // where the 16 x 8 cell lands for the point (100, 50)
  } cases[] = {{kLeftText, kTopText, 100, 50},
               {kCenterText, kTopText, 92, 50},
               {kRightText, kTopText, 84, 50},
               {kCenterText, kBottomText, 92, 43},
               {kLeftText, kCenterTextV, 100, 47}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horiz * 10 + c.vert);
    Graphics g = Screen();
    g.SetColor(3);
    g.SetTextJustify(c.horiz, c.vert);
    EXPECT_EQ(g.TextWidth("HH"), 16);
    g.OutTextXY(100, 50, "HH");
    Box b = Drawn(g);
    EXPECT_EQ(b.left, c.left);
    EXPECT_EQ(b.right, c.left + 14);
    EXPECT_EQ(b.top, c.top);
    EXPECT_EQ(b.bottom, c.top + 6);
  }
  // The stroked font: centred text has its middle at x, bottom-aligned text ends at y.
  Graphics g = Screen();
  g.SetColor(3);
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.SetUserCharSize(1, 1, 1, 1);
  g.SetTextJustify(kCenterText, kBottomText);
  g.OutTextXY(300, 200, "HOH");
  Box b = Drawn(g);
  EXPECT_NEAR((b.left + b.right) / 2.0, 300, 1.5);
  EXPECT_LE(b.bottom, 200);
  EXPECT_GE(b.bottom, 190);  // capitals stand on the baseline, above the descender line
}

TEST(Text, ClippedAtTheWindow) {
  // A bitmap character that would be cut is left out; stroked text is cut pixel by pixel.
  Graphics g = Screen();
  g.SetViewPort(0, 0, 19, 100, true);
  g.SetColor(2);
  g.OutTextXY(0, 0, "HHH");
  EXPECT_EQ(Drawn(g).right, 14);
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.OutTextXY(0, 30, "HHH");
  int right = Drawn(g).right;
  EXPECT_GT(right, 14);  // the second H shows in part
  EXPECT_LE(right, 19);
}

TEST(Text, ColoursFollowSetColor) {
  Graphics g = Screen();
  for (int font : {kDefaultFont, kTriplexFont}) {
    g.InitGraph();
    g.SetTextStyle(font, 0, 0);
    g.SetColor(13);
    g.SetWriteMode(kXorPut);  // text paints whatever the write mode
    g.SetLineStyle(kDottedLine, 0, 1);
    g.OutTextXY(10, 10, "Wx");
    int n = CountColor(g, 13);
    EXPECT_GT(n, 10);
    EXPECT_EQ(n + CountColor(g, 0), kScreenWidth * kScreenHeight);
  }
}

TEST(Png, WritesTheColoursShownNow) {
  Graphics g = Screen();
  g.SetFillStyle(kSolidFill, 6);
  g.Bar(10, 10, 20, 20);
  g.PutPixel(0, 479, 15);
  g.SetRGBPalette(20, 1, 2, 3);
  const std::string name = ::testing::TempDir() + "graphics-test.png";
  SavePng(g, name);
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  ASSERT_TRUE(ReadPngRgb(name, w, h, rgb));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(rgb == ShownRgb(g));
  EXPECT_EQ(rgb[3 * (15 * 640 + 15) + 2], Dac6To8(3));
  std::remove(name.c_str());
  EXPECT_THROW(SavePng(g, "no-such-directory/shot.png"), IoError);
}
