#include "report/own_reach.h"

#include <algorithm>
#include <cmath>

#include "report/travel_geometry.h"

namespace {

// Cell numbers are kept within this bound: the far cells of a report with huge coordinates
// share the outermost cell, which only makes it hold more points to test.
constexpr double kCellBound = 1 << 30;

std::int64_t Cell(double v, double width) {
  return static_cast<std::int64_t>(std::clamp(std::floor(v / width), -kCellBound, kCellBound));
}

std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
  const auto bias = static_cast<std::int64_t>(kCellBound);
  return static_cast<std::uint64_t>(cx + bias) << 32 | static_cast<std::uint64_t>(cy + bias);
}

// The cells a test may look at on each axis around one image of the planet; a reach radius
// wide, they are two or three.
constexpr std::int64_t kMostCells = 8;

// The exact test, the offsets first: the distance is never below either of them.
bool Reaches(const Galaxy& g, const OwnReach::Point& pt, double x, double y, double reach) {
  if (AxisOffset(g, pt.y, y) >= reach || AxisOffset(g, pt.x, x) >= reach) return false;
  return reach > GalaxyDistance(g, pt.x, pt.y, x, y);
}

}  // namespace

OwnReach::OwnReach(const Galaxy& g) : galaxy_(g), slot_(g.PlanetTable.size(), 0) {
  for (int n : g.OwnList) {
    if (slot_[n] != 0) continue;
    points_.push_back({g.PlanetTable[n].X, g.PlanetTable[n].Y});
    slot_[n] = static_cast<int>(points_.size());
  }
}

std::uint64_t OwnReach::CellOf(double x, double y) const {
  return Key(Cell(x, cell_), Cell(y, cell_));
}

void OwnReach::Build(double reach) {
  cell_ = reach;
  cells_.clear();
  cells_.reserve(points_.size());
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) Place(i);
}

void OwnReach::Place(int i) {
  const Point& pt = points_[i];
  if (cells_.empty()) {
    min_x_ = max_x_ = pt.x;
    min_y_ = max_y_ = pt.y;
  }
  // The bounds only widen, so they always hold every point.
  min_x_ = std::min(min_x_, pt.x);
  max_x_ = std::max(max_x_, pt.x);
  min_y_ = std::min(min_y_, pt.y);
  max_y_ = std::max(max_y_, pt.y);
  cells_[CellOf(pt.x, pt.y)].push_back(i);
}

void OwnReach::Unplace(int i) {
  const auto found = cells_.find(CellOf(points_[i].x, points_[i].y));
  if (found == cells_.end()) return;
  std::vector<int>& in = found->second;
  in.erase(std::remove(in.begin(), in.end(), i), in.end());
}

void OwnReach::Moved(long n) {
  const int i = slot_[n] - 1;
  if (i < 0) return;
  if (cell_ > 0.0) Unplace(i);
  points_[i] = {galaxy_.PlanetTable[n].X, galaxy_.PlanetTable[n].Y};
  if (cell_ > 0.0) Place(i);
}

bool OwnReach::InReach(double x, double y, double reach) {
  if (!(reach > 0.0) || points_.empty()) return false;
  if (reach != cell_) Build(reach);
  return Near(x, y, reach);
}

bool OwnReach::Near(double x, double y, double reach) const {
  const Galaxy& g = galaxy_;
  const double size = g.GalaxySize;
  // The exact test below decides; the cells looked at only need to hold every own planet
  // whose offset on each axis can be below REACH, so their bounds are widened beyond any
  // rounding. Across wrapping edges an own planet near the other side is near too: the
  // planet's images one galaxy width away are looked around as well, where own planets are.
  const double slack = 1e-9 * (std::fabs(x) + std::fabs(y) + std::fabs(size) + reach) + 1e-9;
  const double wide = reach + slack;
  const int images = g.Wraps ? 3 : 1;
  const double xs[3] = {x, x - size, x + size};
  const double ys[3] = {y, y - size, y + size};
  for (int ix = 0; ix < images; ++ix) {
    const double cx = xs[ix];
    if (cx + wide < min_x_ || cx - wide > max_x_) continue;
    for (int iy = 0; iy < images; ++iy) {
      const double cy = ys[iy];
      if (cy + wide < min_y_ || cy - wide > max_y_) continue;
      const std::int64_t x1 = Cell(cx - wide, cell_), x2 = Cell(cx + wide, cell_);
      const std::int64_t y1 = Cell(cy - wide, cell_), y2 = Cell(cy + wide, cell_);
      // A reach far below the coordinates' rounding spans more cells than there are own
      // planets: then every one is tested.
      if ((x2 - x1) > kMostCells || (y2 - y1) > kMostCells) {
        for (const Point& pt : points_)
          if (Reaches(g, pt, x, y, reach)) return true;
        continue;
      }
      for (std::int64_t col = x1; col <= x2; ++col) {
        for (std::int64_t row = y1; row <= y2; ++row) {
          const auto found = cells_.find(Key(col, row));
          if (found == cells_.end()) continue;
          for (int i : found->second)
            if (Reaches(g, points_[i], x, y, reach)) return true;
        }
      }
    }
  }
  return false;
}
