#pragma once
// The reach test of the drone targets: is some own planet closer than the reach radius? The
// own planets are kept in a grid of square cells a quarter of a reach radius wide, so that a test
// looks at the few cells around the planet (and around its images one galaxy width away when the
// edges wrap) instead of every own planet: the time grows with the planets, not with planets times
// own planets. The answer is the exact distance test's, whatever the layout.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "run/model.h"

class OwnReach {
 public:
  // The own planets of G (its OwnList) where the table has them now.
  explicit OwnReach(const Galaxy& g);
  bool IsOwn(long n) const { return slot_[n] != 0; }
  // Own planet N's entry has been written over: it is looked for at its new place.
  void Moved(long n);
  // True when some own planet lies closer than REACH to (x, y).
  bool InReach(double x, double y, double reach);

  struct Point {
    double x, y;
  };

 private:
  std::uint64_t CellOf(double x, double y) const;
  void Build(double reach);
  void Place(int i);
  void Unplace(int i);
  int CellSide(std::int64_t col, std::int64_t row, double x, double y, double reach,
               double wide) const;
  bool InCell(std::int64_t col, std::int64_t row, double x, double y, double reach) const;
  bool Near(double x, double y, double reach) const;

  const Galaxy& galaxy_;
  std::vector<int> slot_;      // by planet number: 1 + its index in points_, 0 for none
  std::vector<Point> points_;  // one for each own planet number
  double reach_ = 0.0;         // the reach the grid is built for; 0 before the first test
  double cell_ = 0.0;          // the width of its cells
  double min_x_ = 0.0, max_x_ = 0.0, min_y_ = 0.0, max_y_ = 0.0;  // the points' bounds
  struct Entry {
    Point at;
    int index;  // in points_
  };
  std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};
