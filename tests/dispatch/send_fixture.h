#pragma once
// Small galaxies and groups for the send phase, and a keyboard that keeps a picture of the
// screen at every key read (the planner's question reads keys straight from it).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/input.h"
#include "platform/raster/graphics.h"
#include "run/program.h"
#include "support/galaxy.h"
#include "support/rig.h"

using Screen = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

inline GroupRecord Group(int group_no, double x, double y, double speed, int ships) {
  GroupRecord g;
  g.X = x;
  g.Y = y;
  g.Speed = speed;
  g.GroupNo = static_cast<std::uint16_t>(group_no);
  g.Ships = static_cast<std::uint16_t>(ships);
  g.TypeName = "Drone";
  return g;
}

inline void SetGroups(Program& p, const std::vector<GroupRecord>& groups) {
  p.session.SourceCount = static_cast<std::int16_t>(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) p.session.SourceGroups[i + 1] = groups[i];
}

// Keys given in advance; each read keeps the screen as it was just before it.
class SpyKeys : public Keyboard {
 public:
  explicit SpyKeys(const Graphics& gfx) : gfx_(gfx) {}
  std::string keys;
  std::vector<Screen> shots;
  std::size_t read = 0;
  bool KeyPressed() override { return read < keys.size(); }
  std::uint8_t ReadKey() override {
    if (read >= keys.size()) throw ScriptEnded{};
    shots.push_back(gfx_.Pixels());
    return static_cast<std::uint8_t>(keys[read++]);
  }
  bool ShiftHeld() override { return false; }

 private:
  const Graphics& gfx_;
};

// A writer that records every line and, with each, the counters as they were when it came.
struct CounterSnapshot {
  int unvisited;
  int visit[5];
};
class SpyWriter : public TextWriter {
 public:
  explicit SpyWriter(const Program& p) : p_(p) {}
  std::vector<std::string> lines;
  std::vector<CounterSnapshot> counters;
  void Write(std::string_view line, std::string_view) override {
    lines.emplace_back(line);
    const Traffic& t = p_.traffic;
    counters.push_back({t.UnvisitedCount,
                        {0, t.VisitCount[1], t.VisitCount[2], t.VisitCount[3], t.VisitCount[4]}});
  }
  void Close() override {}

 private:
  const Program& p_;
};

// A run of the planner alone: memory files, the spy keyboard, the script backend for the
// pointer, and the output going to a SpyWriter.
struct Bench {
  MemoryFiles files;
  CaptureConsole console;
  Graphics gfx;
  SpyKeys keys{gfx};
  ScriptBackend input{gfx, {}};
  Services io{files, console, gfx, keys, input, input};
  Program p{io};
  SpyWriter* out = nullptr;

  Bench() {
    auto w = std::make_unique<SpyWriter>(p);
    out = w.get();
    p.files.Output = std::move(w);
    gfx.InitGraph();
    gfx.SetFillStyle(kSolidFill, 1);
    gfx.Bar(451, 0, 639, 479);
    gfx.Bar(0, 451, 639, 479);
  }
};

// The lines of a file written with CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start) + "<no CR LF>");
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Pixels of RECT (inclusive) that differ between two screens.
inline int DiffInRect(const Screen& a, const Screen& b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a[y * kScreenWidth + x] != b[y * kScreenWidth + x]) ++n;
  return n;
}

inline int CountColorInRect(const Screen& s, int color, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (s[y * kScreenWidth + x] == color) ++n;
  return n;
}
