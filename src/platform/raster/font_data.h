#pragma once
// The two built-in fonts, generated at build time from the Debian font packages
// (tools/fontgen): the 8 x 8 CP866 bitmap font and the stroked font.
#include <cstdint>

// Row after row, bit 7 the leftmost pixel.
extern const std::uint8_t kBitmapFont[256][8];

// Stroked glyphs in font units: x to the right of the glyph's centre, y downward with the
// baseline at 9 and the capitals' top at -12. A point with x == kPenUp lifts the pen.
constexpr int kPenUp = -128;
struct StrokePoint {
  std::int8_t x, y;
};
struct StrokeGlyph {
  std::int8_t left, right;     // the advance is right - left; the glyph's centre is at -left
  std::uint16_t first, count;  // its points in kStrokePoints
};
extern const StrokePoint kStrokePoints[];
extern const StrokeGlyph kStrokeGlyphs[256];

// Vertical metrics of the stroked font in font units.
constexpr int kStrokeBaseline = 9;
constexpr int kStrokeCapTop = -12;
constexpr int kStrokeDescent = 16;  // the lowest point of p, q, y
// The line's top lies far above the capitals, as the stroked fonts of the old graphics library
// did; programs of that time therefore placed their top-aligned titles at a negative y.
constexpr int kStrokeTop = -42;
// At the scale 1/1 five font units make four pixels: capitals 17 pixels high, about the size
// of the old library's stroked font at its own size.
constexpr int kStrokePixels = 4, kStrokeUnits = 5;
