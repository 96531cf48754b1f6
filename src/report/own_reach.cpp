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

// The cells a test may look at on each axis around one image of the planet; a quarter of a
// reach radius wide, they are eight or nine.
constexpr std::int64_t kMostCells = 20;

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
  reach_ = reach;
  cell_ = reach / 4;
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
  cells_[CellOf(pt.x, pt.y)].push_back({pt, i});
}

void OwnReach::Unplace(int i) {
  const auto found = cells_.find(CellOf(points_[i].x, points_[i].y));
  if (found == cells_.end()) return;
  std::vector<Entry>& in = found->second;
  in.erase(std::remove_if(in.begin(), in.end(), [i](const Entry& e) { return e.index == i; }),
           in.end());
}

void OwnReach::Moved(long n) {
  const int i = slot_[n] - 1;
  if (i < 0) return;
  if (reach_ > 0.0) Unplace(i);
  points_[i] = {galaxy_.PlanetTable[n].X, galaxy_.PlanetTable[n].Y};
  if (reach_ > 0.0) Place(i);
}

bool OwnReach::InReach(double x, double y, double reach) {
  if (!(reach > 0.0) || points_.empty()) return false;
  if (reach != reach_) Build(reach);
  return Near(x, y, reach);
}

// How far the points of cell (COL, ROW) can lie from (X, Y) on the plane: -1 when the whole
// cell is farther than WIDE, 1 when it is wholly closer than REACH, 0 when it may be either;
// each by a margin beyond any rounding. The outermost cells, which hold everything beyond
// them, are always 0.
int OwnReach::CellSide(std::int64_t col, std::int64_t row, double x, double y, double reach,
                       double wide) const {
  const auto bound = static_cast<std::int64_t>(kCellBound);
  if (col <= -bound || col >= bound || row <= -bound || row >= bound) return 0;
  const double x1 = static_cast<double>(col) * cell_, x2 = x1 + cell_;
  const double y1 = static_cast<double>(row) * cell_, y2 = y1 + cell_;
  const double nx = std::max({0.0, x1 - x, x - x2}), ny = std::max({0.0, y1 - y, y - y2});
  if (nx * nx + ny * ny > wide * wide * (1.0 + 1e-6)) return -1;
  const double fx = std::max(std::fabs(x1 - x), std::fabs(x2 - x));
  const double fy = std::max(std::fabs(y1 - y), std::fabs(y2 - y));
  const double near = reach - 2 * (wide - reach);
  return near > 0.0 && fx * fx + fy * fy < near * near * (1.0 - 1e-6) ? 1 : 0;
}

bool OwnReach::InCell(std::int64_t col, std::int64_t row, double x, double y, double reach) const {
  const auto found = cells_.find(Key(col, row));
  if (found == cells_.end()) return false;
  for (const Entry& e : found->second)
    if (Reaches(galaxy_, e.at, x, y, reach)) return true;
  return false;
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
      // Only the cells where own planets are.
      const std::int64_t x1 = std::max(Cell(cx - wide, cell_), Cell(min_x_, cell_));
      const std::int64_t x2 = std::min(Cell(cx + wide, cell_), Cell(max_x_, cell_));
      const std::int64_t y1 = std::max(Cell(cy - wide, cell_), Cell(min_y_, cell_));
      const std::int64_t y2 = std::min(Cell(cy + wide, cell_), Cell(max_y_, cell_));
      // A reach far below the coordinates' rounding spans more cells than there are own
      // planets: then every one is tested.
      if ((x2 - x1) > kMostCells || (y2 - y1) > kMostCells) {
        for (const Point& pt : points_)
          if (Reaches(g, pt, x, y, reach)) return true;
        continue;
      }
      // The cells wholly within the reach first: the first planet tested there is in it.
      std::int64_t edge[(kMostCells + 1) * (kMostCells + 1)][2];
      int edges = 0;
      for (std::int64_t col = x1; col <= x2; ++col) {
        for (std::int64_t row = y1; row <= y2; ++row) {
          // A cell wholly farther than the reach from this image holds no planet in reach
          // seen from it (one seen closer across an edge is found from another image).
          const int side = CellSide(col, row, cx, cy, reach, wide);
          if (side < 0) continue;
          if (side == 0) {
            edge[edges][0] = col;
            edge[edges++][1] = row;
            continue;
          }
          if (InCell(col, row, x, y, reach)) return true;
        }
      }
      for (int e = 0; e < edges; ++e)
        if (InCell(edge[e][0], edge[e][1], x, y, reach)) return true;
    }
  }
  return false;
}
