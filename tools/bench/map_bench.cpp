// The full map redraw: reach zones of five groups whose discs cover the whole map, over
// 6 000 planets, measured against writing every pixel of the map once in the same run. The
// "writes" counter is the redraw's time in units of that single write of the map.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/files/disk_files.h"
#include "platform/io/stdout_console.h"
#include "platform/script/script_backend.h"
#include "run/program.h"
#include "screen/map.h"

namespace {

struct BenchRun {
  DiskFiles files;
  StdoutConsole console;
  Graphics gfx;
  ScriptBackend input{gfx, {}};
  Services io{files, console, gfx, input, input, input};
  Program p{io};

  BenchRun() {
    gfx.InitGraph();
    Galaxy& g = p.galaxy;
    g.GalaxySize = 800;
    g.MapScale = 450.0 / g.GalaxySize;
    g.MapShiftX = 37;
    g.MapShiftY = -120;
    g.PlanetCount = 6000;
    g.PlanetTable.assign(g.PlanetCount + 2, PlanetRecord{});
    unsigned seed = 12345;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0xFFFF;
    };
    const int kinds[] = {150, 151, 152, 30, 31, 120, 122, 20, 21, 22, 80, 40, 73, 71};
    for (int i = 1; i <= g.PlanetCount; ++i) {
      PlanetRecord& r = g.PlanetTable[i];
      r.X = next() % 8000 / 10.0;
      r.Y = next() % 8000 / 10.0;
      r.PlanetKind = static_cast<std::uint8_t>(kinds[next() % 14]);
    }
    // Five groups whose one-turn discs alone cover the map.
    const double spots[5][2] = {{100, 100}, {700, 120}, {400, 400}, {150, 650}, {600, 700}};
    for (int k = 1; k <= 5; ++k) {
      GroupRecord& s = p.session.SourceGroups[k];
      s.X = spots[k - 1][0];
      s.Y = spots[k - 1][1];
      s.Speed = 500 + 40 * k;
    }
    p.session.SourceCount = 5;
  }
};

// Every map pixel written once through the raster, the way a plain loop over the map would.
void WriteEveryMapPixel(Graphics& g, int color) {
  for (int y = 0; y <= 450; ++y)
    for (int x = 0; x <= 450; ++x) g.PutPixel(x, y, color);
}

double SecondsPer(int repeats, const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) work(i);
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  return d.count() / repeats;
}

void BM_FullMapRedraw(benchmark::State& state) {
  BenchRun run;
  const double write_once = SecondsPer(50, [&](int i) { WriteEveryMapPixel(run.gfx, i & 15); });
  const double bar_once = SecondsPer(200, [&](int i) {
    run.gfx.SetFillStyle(kSolidFill, i & 15);
    run.gfx.Bar(0, 0, 450, 450);
  });
  std::int64_t redraws = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawReachZones(run.p, 5);
    benchmark::DoNotOptimize(run.gfx.Pixels().data());
    ++redraws;
  }
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
  const double redraw = d.count() / static_cast<double>(redraws);
  state.counters["writes"] = redraw / write_once;    // in pixel-by-pixel writes of the map
  state.counters["bar_writes"] = redraw / bar_once;  // in Bar fills of the map
}
BENCHMARK(BM_FullMapRedraw)->Unit(benchmark::kMicrosecond);

// For comparison: the same picture painted disc after disc, nine copies each.
void BM_FullMapRedrawDiscByDisc(benchmark::State& state) {
  BenchRun run;
  Program& p = run.p;
  for (auto _ : state) {
    run.gfx.SetViewPort(0, 0, 450, 450, true);
    run.gfx.SetFillStyle(kEmptyFill, 0);
    run.gfx.Bar(0, 0, 450, 450);
    for (int layer = 0; layer < 2; ++layer)
      for (int k = 1; k <= 5; ++k) {
        const GroupRecord& s = p.session.SourceGroups[k];
        const MapPos m = MapPoint(p, s.X, s.Y);
        const double reach = s.Speed * p.galaxy.MapScale;
        const int r = Pix(layer == 0 ? 2 * reach : reach);
        for (int i = -1; i <= 1; ++i)
          for (int j = -1; j <= 1; ++j)
            FillDisc(run.gfx, Pix(m.x) + 450 * i, Pix(m.y) + 450 * j, r, kSolidFill, 10 + layer);
      }
    DrawGalaxyMap(p);
    run.gfx.SetViewPort(0, 0, 639, 479, true);
    benchmark::DoNotOptimize(run.gfx.Pixels().data());
  }
}
BENCHMARK(BM_FullMapRedrawDiscByDisc)->Unit(benchmark::kMicrosecond);

void BM_WriteEveryMapPixel(benchmark::State& state) {
  BenchRun run;
  int i = 0;
  for (auto _ : state) {
    WriteEveryMapPixel(run.gfx, ++i & 15);
    benchmark::DoNotOptimize(run.gfx.Pixels().data());
  }
}
BENCHMARK(BM_WriteEveryMapPixel)->Unit(benchmark::kMicrosecond);

void BM_GalaxyMapOnly(benchmark::State& state) {
  BenchRun run;
  for (auto _ : state) {
    DrawGalaxyMap(run.p);
    benchmark::DoNotOptimize(run.gfx.Pixels().data());
  }
}
BENCHMARK(BM_GalaxyMapOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
