// The window at 3 x scale in the display named by DISPLAY (run it under Xvfb, see the
// README): the whole picture changes before every frame, and each iteration polls until the
// backend has presented it. The backend presents at most about 60 times a second, so the
// iteration's real time is one frame (16 ms when the renderer keeps up); its CPU time is
// what a frame costs, in all the threads of the process. Counters: fps, the frames presented a
// second (target: at least 60); peak_MB, the process's peak resident memory with the window open
// (target: under 48).
//
//   xvfb-run -s '-screen 0 2000x1500x24' build-rel/tools/window_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "platform/io/input.h"
#include "platform/raster/graphics.h"
#include "platform/sdl/screen_scale.h"
#include "platform/sdl/sdl_backend.h"

namespace {

void BM_PresentAt3x(benchmark::State& state) {
  Graphics gfx;
  gfx.InitGraph();
  SdlBackend window(gfx, 3, false, "");
  try {
    window.Open();
  } catch (const NoDisplay& e) {
    state.SkipWithError(e.message.c_str());
    return;
  }
  int colour = 0;
  for (auto _ : state) {
    gfx.SetFillStyle(kSolidFill, ++colour & 15);
    gfx.Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    const auto shown = window.FramesPresented();
    while (window.FramesPresented() == shown) window.KeyPressed();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
  window.Close();
}
BENCHMARK(BM_PresentAt3x)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(5.0);

// The picture scaled into a window of the given size, without SDL: 3 x exactly, and the
// sharp scale of full screen on the common screens.
void BM_ScaleScreen(benchmark::State& state) {
  Graphics gfx;
  gfx.InitGraph();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) gfx.PutPixel(x, y, (x ^ y) & 15);
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> window(static_cast<std::size_t>(w) * h);
  ScaleScratch scratch;
  const ScreenFit fit = FitScreen(w, h);
  for (auto _ : state) {
    ScaleScreen(gfx, fit, window.data(), w, h, w, scratch);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleScreen)
    ->Args({1920, 1440})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
