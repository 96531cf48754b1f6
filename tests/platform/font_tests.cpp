// The built-in fonts: the bitmap font is in CP866 order, the stroked font has a proper glyph for
// every code the program may draw, and the texts drawn in the stroked font land where the
// screens need them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/raster/font_data.h"
#include "platform/raster/graphics.h"
#include "support/golden.h"

namespace {

struct Extent {
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
  int count = 0;
};

// The painted pixels of colour C on the screen.
Extent PixelsOf(const Graphics& g, int c) {
  Extent e;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (g.GetPixel(x, y) == c) {
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
        ++e.count;
      }
  return e;
}

// The extent of a stroked glyph's points in font units.
Extent GlyphExtent(unsigned char c) {
  Extent e;
  const StrokeGlyph& g = kStrokeGlyphs[c];
  for (int i = 0; i < g.count; ++i) {
    const StrokePoint& p = kStrokePoints[g.first + i];
    if (p.x == kPenUp) continue;
    e.left = std::min<int>(e.left, p.x), e.right = std::max<int>(e.right, p.x);
    e.top = std::min<int>(e.top, p.y), e.bottom = std::max<int>(e.bottom, p.y);
    ++e.count;
  }
  return e;
}

std::vector<StrokePoint> GlyphPoints(unsigned char c) {
  const StrokeGlyph& g = kStrokeGlyphs[c];
  return std::vector<StrokePoint>(kStrokePoints + g.first, kStrokePoints + g.first + g.count);
}

bool SamePoints(const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](StrokePoint p, StrokePoint q) { return p.x == q.x && p.y == q.y; });
}

unsigned char Code(const char* utf8) {
  return static_cast<unsigned char>(Cp866(utf8)[0]);
}

}  // namespace

TEST(BitmapFont, HasDistinctLettersAndBoxPieces) {
  // The order itself is checked against the font's Unicode table when it is generated.
  // Letters of one alphabet differ from each other (lookalikes across alphabets may share).
  const std::string alphabets[] = {
      Cp866("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"};
  for (const std::string& letters : alphabets)
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const std::uint8_t* a = kBitmapFont[static_cast<unsigned char>(letters[i])];
      EXPECT_TRUE(std::any_of(a, a + 8, [](int r) { return r != 0; })) << i;
      for (std::size_t j = i + 1; j < letters.size(); ++j)
        EXPECT_FALSE(std::equal(a, a + 8, kBitmapFont[static_cast<unsigned char>(letters[j])]))
            << Utf8FromCp866(letters.substr(i, 1)) << " " << Utf8FromCp866(letters.substr(j, 1));
    }
  // Box drawing: ─ is a full-width line, │ a full-height one.
  unsigned char h = Code("─"), v = Code("│");
  EXPECT_TRUE(std::any_of(kBitmapFont[h], kBitmapFont[h] + 8, [](int r) { return r == 0xFF; }));
  EXPECT_TRUE(std::all_of(kBitmapFont[v], kBitmapFont[v] + 8, [](int r) { return r != 0; }));
  EXPECT_TRUE(
      std::all_of(kBitmapFont[int{' '}], kBitmapFont[int{' '}] + 8, [](int r) { return r == 0; }));
}

TEST(StrokedFont, EveryCodeTheProgramDrawsHasAGlyph) {
  for (int c = 33; c <= 241; ++c) {
    SCOPED_TRACE(c);
    const StrokeGlyph& g = kStrokeGlyphs[c];
    EXPECT_GT(g.right - g.left, 0);
    EXPECT_GT(GlyphExtent(static_cast<unsigned char>(c)).count, 0);
  }
  EXPECT_GT(kStrokeGlyphs[int{' '}].right - kStrokeGlyphs[int{' '}].left, 0);
  EXPECT_EQ(kStrokeGlyphs[int{' '}].count, 0);
}

TEST(StrokedFont, CyrillicLettersAreDistinctAndSized) {
  const std::string upper = Cp866("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  const std::string lower = Cp866("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  ASSERT_EQ(upper.size(), 33u);
  ASSERT_EQ(lower.size(), 33u);
  std::string all = upper + lower;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      SCOPED_TRACE(Utf8FromCp866(all.substr(i, 1)) + " " + Utf8FromCp866(all.substr(j, 1)));
      EXPECT_FALSE(SamePoints(GlyphPoints(all[i]), GlyphPoints(all[j])));
    }
  for (std::size_t i = 0; i < upper.size(); ++i) {
    SCOPED_TRACE(Utf8FromCp866(upper.substr(i, 1)));
    unsigned char up = upper[i], low = lower[i];
    Extent u = GlyphExtent(up), l = GlyphExtent(low);
    // Capitals stand on the baseline and reach the capitals' line (Ё's dots above it).
    EXPECT_LE(u.top, kStrokeCapTop);
    EXPECT_GE(u.bottom, kStrokeBaseline);
    // Small letters are lower, except б and ф, which have ascenders.
    if (low != Code("б") && low != Code("ф")) {
      EXPECT_GT(l.top, u.top);
    }
  }
  // Ё and ё are Е and е with two dots over them.
  EXPECT_GT(GlyphPoints(Code("Ё")).size(), GlyphPoints(Code("Е")).size());
  EXPECT_LT(GlyphExtent(Code("ё")).top, GlyphExtent(Code("е")).top);
}

TEST(StrokedFont, TitleLandsInTheTitleArea) {
  // The title is drawn top-aligned at a negative y; it must show whole between the top of the
  // screen and the second title line at y 37, inside the panel.
  Graphics g;
  g.InitGraph();
  g.SetColor(6);
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.SetUserCharSize(1, 1, 1, 1);
  g.OutTextXY(463, -20, Cp866("Вельтамир"));
  Extent e = PixelsOf(g, 6);
  EXPECT_GT(e.count, 200);
  EXPECT_GE(e.top, 1);
  EXPECT_LE(e.bottom, 36);
  EXPECT_GE(e.left, 463);
  EXPECT_LE(e.right, 637);
  EXPECT_GE(e.bottom - e.top, 20);  // capitals and the descender of р
}

TEST(StrokedFont, ClosingWordsSitOnTheirLines) {
  // Centred and bottom-aligned: x is the middle of the text, y its bottom line.
  Graphics g;
  g.InitGraph();
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.SetUserCharSize(1, 1, 1, 1);
  g.SetTextJustify(kCenterText, kBottomText);
  g.SetColor(5);
  g.OutTextXY(545, 100, Cp866("Все"));
  g.SetColor(12);
  g.OutTextXY(545, 120, Cp866("посланы!"));
  Extent first = PixelsOf(g, 5), second = PixelsOf(g, 12);
  EXPECT_LE(first.bottom, 100);
  EXPECT_LE(second.bottom, 120);
  EXPECT_LT(first.bottom, second.top);  // the lines do not touch
  EXPECT_GE(second.left, 452);          // both stay in the panel
  EXPECT_LE(second.right, 639);
  EXPECT_NEAR((first.left + first.right) / 2, 545, 3);
  EXPECT_NEAR((second.left + second.right) / 2, 545, 3);
}

TEST(StrokedFont, ScalesWithTheUserCharSize) {
  Graphics g;
  g.SetTextStyle(kTriplexFont, 0, 0);
  const std::string text = Cp866("Жмите ESC");
  g.SetUserCharSize(1, 1, 1, 1);
  int w = g.TextWidth(text);
  g.SetUserCharSize(2, 1, 1, 1);
  EXPECT_NEAR(g.TextWidth(text), 2 * w, 1);
  g.SetUserCharSize(1, 2, 1, 1);
  EXPECT_NEAR(g.TextWidth(text), w / 2, 1);
  g.SetTextStyle(kDefaultFont, 0, 0);
  EXPECT_EQ(g.TextWidth(text), 9 * 8);
}

namespace {

// Every CP866 code in both fonts: the bitmap font in 8 rows of 32, then the stroked font from
// code 32 in rows of 20.
void DrawFontSheet(Graphics& g) {
  g.InitGraph();
  g.SetFillStyle(kSolidFill, 1);
  g.Bar(0, 0, 639, 479);
  for (int c = 0; c < 256; ++c) {
    g.SetColor(c % 2 ? 15 : 14);
    g.SetTextStyle(kDefaultFont, 0, 0);
    g.OutTextXY(8 + (c % 32) * 20, 4 + (c / 32) * 10, std::string(1, static_cast<char>(c)));
  }
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.SetUserCharSize(1, 1, 1, 1);
  for (int c = 32; c < 256; ++c) {
    int i = c - 32;
    g.SetColor(c % 2 ? 15 : 14);
    g.OutTextXY(8 + (i % 20) * 32, 92 + (i / 20) * 32 - (kStrokeCapTop - kStrokeTop) * 4 / 5,
                std::string(1, static_cast<char>(c)));
  }
}

}  // namespace

TEST(Fonts, SheetMatchesTheGoldenImage) {
  // A change of the font data or of the text raster shows here.
  Graphics g;
  DrawFontSheet(g);
  ExpectGolden(g, "platform/fonts");
}
