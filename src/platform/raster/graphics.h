#pragma once
// A software raster in the manner of the Borland Graphics Interface: an indexed 640 x 480
// framebuffer of 16 colours, a palette map from the 16 colours to a 256-register DAC of
// 0..63 components, a viewport with clipping, colour, fill and line styles, write modes,
// and two fonts (the 8 x 8 CP866 bitmap font and a stroked font). Both backends show the
// same pixels; tests read them directly.
#include <array>
#include <cstdint>
#include <string>

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Rgb6 {  // a DAC register: components 0..63
  std::uint8_t r, g, b;
};
struct Rgb8 {  // a colour as the display shows it
  std::uint8_t r, g, b;
};

enum FillPattern { kEmptyFill = 0, kSolidFill = 1 };
enum LineStyle { kSolidLine = 0, kDottedLine = 1, kDashedLine = 3 };
enum WriteMode { kCopyPut = 0, kXorPut = 1 };
enum Font { kDefaultFont = 0, kTriplexFont = 1 };
enum TextJustifyH { kLeftText = 0, kCenterText = 1, kRightText = 2 };
enum TextJustifyV { kBottomText = 0, kCenterTextV = 1, kTopText = 2 };

// The 0..63 DAC component as 8 bits: 0 -> 0, 63 -> 255.
std::uint8_t Dac6To8(std::uint8_t v);

class Graphics {
 public:
  Graphics();  // standard VGA DAC, palette map, black screen, default state

  void InitGraph();   // clears the screen and resets the drawing state
  void CloseGraph();  // back to text mode; the framebuffer keeps its last picture
  bool InGraphics() const { return in_graphics_; }

  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void SetColor(int color);
  int GetColor() const { return color_; }
  void SetFillStyle(int pattern, int color);
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetWriteMode(int mode);
  struct ViewPort {
    int x1, y1, x2, y2;
    bool clip;
  };
  ViewPort GetViewPort() const { return {vx1_, vy1_, vx2_, vy2_, clip_}; }
  int GetWriteMode() const { return write_mode_; }
  unsigned GetLinePattern() const { return line_pattern_; }

  // Coordinates are relative to the viewport's corner and clipped to it when clipping is on.
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;  // absolute screen coordinates; 0 outside the screen
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);  // filled, no outline
  void Circle(int x, int y, int radius);
  void PieSlice(int x, int y, int start_angle, int end_angle, int radius);  // filled, outlined
  // One row of a Bar: x1..x2 on row y in the fill style; the fast path for span fills.
  void HLine(int x1, int x2, int y);

  void SetRGBPalette(int reg, int r, int g, int b);  // components keep their low six bits
  Rgb6 Dac(int reg) const { return dac_[reg & 255]; }
  int PaletteRegister(int color) const { return palette_[color & 15]; }
  Rgb8 ShownColor(int color) const;  // what colour index COLOR shows now

  void SetTextStyle(int font, int direction, int char_size);
  void SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y);
  void SetTextJustify(int horiz, int vert);
  void OutTextXY(int x, int y, const std::string& cp866);
  int TextWidth(const std::string& cp866) const;

  // A layer: a raster cleared to kUnpainted records which pixels a drawing paints, and
  // Overlay copies those of the absolute box X1..X2 x Y1..Y2 into this framebuffer, clipped
  // as drawing is clipped now.
  static constexpr std::uint8_t kUnpainted = 0xFF;
  void ClearToUnpainted();
  void Overlay(const Graphics& layer, int x1, int y1, int x2, int y2);

  // The framebuffer: colour indices 0..15, row after row.
  const std::array<std::uint8_t, kScreenWidth * kScreenHeight>& Pixels() const { return pixels_; }
  // Grows with every change of a pixel or of the DAC, so a backend presents only when needed.
  std::uint64_t ChangeCount() const { return changes_; }

 private:
  // Implementation state is the raster's own business; see graphics.cpp.
  struct Box {
    int x1, y1, x2, y2;
  };
  Box ClipBox() const;                             // absolute pixels drawing may touch now
  void Plot(long long x, long long y, int color);  // absolute, clipped, paints
  void Span(long long x1, long long x2, long long y, int color);  // absolute, clipped, paints
  // Absolute; PATTERN's bit 15 is the first pixel; XOR combines instead of painting.
  void Segment(long long x1, long long y1, long long x2, long long y2, int color, unsigned pattern,
               bool xor_mode);
  void DiscRows(long long x, long long y, int radius, bool fill, bool outline);
  void ResetState();
  // Text: the scale of the stroked font and the pixel size of the bitmap font now in force.
  void StrokeScale(long long& mx, long long& dx, long long& my, long long& dy) const;
  int BitmapScale() const { return char_size_ > 0 ? char_size_ : 1; }
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<Rgb6, 256> dac_{};
  std::array<int, 16> palette_{};
  bool in_graphics_ = false;
  int vx1_ = 0, vy1_ = 0, vx2_ = kScreenWidth - 1, vy2_ = kScreenHeight - 1;
  bool clip_ = true;
  int color_ = 15;
  int fill_pattern_ = kSolidFill, fill_color_ = 15;
  int line_style_ = kSolidLine;
  unsigned line_pattern_ = 0xFFFF;
  int write_mode_ = kCopyPut;
  int font_ = kDefaultFont, direction_ = 0, char_size_ = 1;
  int mult_x_ = 1, div_x_ = 1, mult_y_ = 1, div_y_ = 1;
  int justify_h_ = kLeftText, justify_v_ = kTopText;
  std::uint64_t changes_ = 0;
};

// Row DY of a disc of RADIUS around its centre spans -w..w, w = DiscHalfWidth(radius, dy);
// -1 when the row is outside the disc. Circle, PieSlice and any span fill of discs share it.
int DiscHalfWidth(int radius, int dy);

// Writes the screen as a PNG file with the colours shown now; throws IoError on failure.
void SavePng(const Graphics& gfx, const std::string& file_name);
