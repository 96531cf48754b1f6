// Build-time tool: draws the program's icon with its own raster, fonts and colours, and writes
// it as a Windows icon file, so that no picture is kept in the source tree.
//
//   veltamir_icongen OUT.ico
//
// The picture is the game's screen in small: a piece of the black map with a reach zone, a
// ring and planets, on the panel's dark blue, under a bold stroked "В" in the yellow of the
// result screen. It is drawn once at 256 x 256 and shrunk for the smaller sizes, each pixel
// the mean of those it covers, so that the edges and strokes stay smooth.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/raster/graphics.h"

namespace {

constexpr int kSide = 256;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // r, g, b premultiplied by a
};
using Image = std::vector<Rgba>;  // kSide or fewer pixels a side, row after row

// Inside the square with rounded corners that the icon fills.
bool InsideRounded(int x, int y) {
  constexpr int kCorner = 44;
  const int cx = x < kCorner ? kCorner : x >= kSide - kCorner ? kSide - 1 - kCorner : x;
  const int cy = y < kCorner ? kCorner : y >= kSide - kCorner ? kSide - 1 - kCorner : y;
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= kCorner * kCorner;
}

Image Draw() {
  Graphics g;
  g.InitGraph();
  g.SetFillStyle(kSolidFill, 1);  // the panel
  g.Bar(0, 0, kSide - 1, kSide - 1);
  g.SetColor(0);  // the map
  g.SetFillStyle(kSolidFill, 0);
  g.PieSlice(128, 128, 0, 360, 108);
  g.SetColor(4);  // a reach zone
  g.SetFillStyle(kSolidFill, 4);
  g.PieSlice(150, 150, 0, 360, 62);
  g.SetColor(3);  // a ring of reach
  for (int r = 88; r < 96; ++r) g.Circle(118, 122, r);
  const struct {
    int x, y, color;
  } planets[] = {{58, 92, 10},   {196, 70, 12},  {84, 190, 14}, {176, 196, 15},
                 {150, 150, 15}, {206, 132, 10}, {110, 58, 11}};
  for (const auto& p : planets) {
    g.SetFillStyle(kSolidFill, p.color);
    g.Bar(p.x - 6, p.y - 6, p.x + 6, p.y + 6);
  }
  // The letter, bold: drawn again at every offset of a small disc.
  g.SetColor(14);
  g.SetTextStyle(kTriplexFont, 0, 0);
  g.SetUserCharSize(6, 1, 6, 1);
  g.SetTextJustify(kCenterText, kCenterTextV);
  const std::string letter = Cp866("В");
  for (int dy = -7; dy <= 7; ++dy)
    for (int dx = -7; dx <= 7; ++dx)
      if (dx * dx + dy * dy <= 49) g.OutTextXY(128 + dx, 76 + dy, letter);

  Image image(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (!InsideRounded(x, y)) continue;
      const Rgb8 c = g.ShownColor(g.GetPixel(x, y));
      image[y * kSide + x] = {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1};
    }
  return image;
}

// The picture at SIZE pixels a side.
Image Shrink(const Image& big, int size) {
  Image small(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      int n = 0;
      for (int sy = y * kSide / size; sy < (y + 1) * kSide / size; ++sy)
        for (int sx = x * kSide / size; sx < (x + 1) * kSide / size; ++sx, ++n) {
          const Rgba& p = big[sy * kSide + sx];
          sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
        }
      small[y * size + x] = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
    }
  return small;
}

// One pixel as straight (not premultiplied) 8-bit blue, green, red and alpha.
void Straight(const Rgba& p, std::uint8_t out[4]) {
  const auto byte = [](double v) { return static_cast<std::uint8_t>(v * 255 + 0.5); };
  const double a = p.a > 0 ? p.a : 1;
  out[0] = byte(p.b / a), out[1] = byte(p.g / a), out[2] = byte(p.r / a), out[3] = byte(p.a);
}

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 255), s += static_cast<char>(v >> 8 & 255);
}
void Put32(std::string& s, unsigned v) {
  Put16(s, v & 0xFFFF), Put16(s, v >> 16);
}

// A bitmap entry: the header, the pixels from the bottom row up, and an empty mask (the
// alpha says what shows).
std::string Bitmap(const Image& image, int size) {
  std::string s;
  const unsigned mask_row = (static_cast<unsigned>(size) + 31) / 32 * 4;
  Put32(s, 40), Put32(s, size), Put32(s, 2 * size), Put16(s, 1), Put16(s, 32), Put32(s, 0);
  Put32(s, size * size * 4 + mask_row * size), Put32(s, 0), Put32(s, 0), Put32(s, 0), Put32(s, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t px[4];
      Straight(image[y * size + x], px);
      s.append(reinterpret_cast<const char*>(px), 4);
    }
  s.append(mask_row * size, '\0');
  return s;
}

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// The largest size as PNG, as Windows keeps it.
std::string Png(const Image& image, int size) {
  std::vector<std::uint8_t> rgba;
  for (const Rgba& p : image) {
    std::uint8_t px[4];
    Straight(p, px);
    rgba.insert(rgba.end(), {px[2], px[1], px[0], px[3]});
  }
  std::string s;
  stbi_write_png_to_func(Append, &s, size, size, 4, rgba.data(), size * 4);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: veltamir_icongen OUT.ico\n", stderr);
    return 2;
  }
  const Image big = Draw();
  const int sizes[] = {16, 24, 32, 48, 64, 256};
  std::vector<std::string> entries;
  for (int size : sizes)
    entries.push_back(size == kSide ? Png(big, size) : Bitmap(Shrink(big, size), size));
  std::string ico;
  Put16(ico, 0), Put16(ico, 1), Put16(ico, static_cast<unsigned>(entries.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unsigned side = sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]);
    ico += static_cast<char>(side), ico += static_cast<char>(side), ico += '\0', ico += '\0';
    Put16(ico, 1), Put16(ico, 32), Put32(ico, static_cast<unsigned>(entries[i].size()));
    Put32(ico, offset);
    offset += static_cast<unsigned>(entries[i].size());
  }
  for (const std::string& e : entries) ico += e;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(ico.data(), 1, ico.size(), out) != ico.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "veltamir_icongen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
