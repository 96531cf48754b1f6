#pragma once
// The 640 x 480 screen in a window of any size: the largest picture of the screen's aspect
// that fits, centred between black bars. A window a whole multiple of the screen shows it
// with sharp square pixels; any other size is scaled sharply: each screen pixel is first
// repeated by the largest whole factor that fits, and only that picture is smoothed down or
// up to the final size, so only the edges between screen pixels blur, by at most a pixel.
#include <cstdint>
#include <vector>

#include "platform/raster/graphics.h"

struct ScreenFit {
  int x = 0, y = 0;                         // the picture's top left corner in the window
  int w = kScreenWidth, h = kScreenHeight;  // the picture's size
  int factor = 1;                           // the whole factor of the first, sharp step
};

// Where the screen goes in a window of WINDOW_W x WINDOW_H pixels (each at least 1).
ScreenFit FitScreen(int window_w, int window_h);

// The screen pixel shown at window pixel (WX, WY) into SX, SY. On a bar, or outside the window,
// it returns false and SX, SY are the nearest screen pixel.
bool WindowToScreen(const ScreenFit& fit, int wx, int wy, int& sx, int& sy);

// ScaleScreen's working memory, kept by the caller between frames so that a frame allocates
// nothing: where each picture column and row samples the screen (worked out again only when
// the picture's size changes), and two scaled screen rows.
struct ScaleScratch {
  struct Tap {
    int a, b;              // the screen pixels mixed (the same one where nothing is mixed)
    std::uint32_t weight;  // B's share in 256ths
  };
  std::vector<Tap> columns, rows;
  int taps_w = 0, taps_h = 0, taps_factor = 0;  // the picture the taps were made for
  std::vector<std::uint32_t> lines[2];          // screen row Y scaled across, in lines[Y & 1]
  int line_y[2] = {-1, -1};
};

// Draws the screen with the colours it shows now into a window's pixels: DST holds rows of
// PITCH pixels of 0x00RRGGBB, WINDOW_W x WINDOW_H of them, and FIT is FitScreen's for that
// size; the bars are black.
void ScaleScreen(const Graphics& gfx, const ScreenFit& fit, std::uint32_t* dst, int window_w,
                 int window_h, int pitch, ScaleScratch& scratch);
