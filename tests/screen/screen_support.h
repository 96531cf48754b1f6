#pragma once
// Helpers of the screen tests: a galaxy filled by hand, an input fake that is driven pass by
// pass of the command wait, and reading PNG files for the golden screens.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io/input.h"
#include "run/program.h"
#include "support/galaxy.h"
#include "support/golden.h"

inline void SetSource(Program& p, int k, double x, double y, double speed, int planet = 0) {
  GroupRecord& g = p.session.SourceGroups[k];
  g.X = x, g.Y = y, g.Speed = speed;
  g.PlanetNo = static_cast<std::uint16_t>(planet);
}

// Keyboard, pointer and display whose state is set once per pass of the command wait: the
// wait asks for Shift first on every pass, and that query loads the next pass. Within a pass
// the button is seen held by the first HOLD button queries. Hooks see every query.
class PassInput : public Keyboard, public Pointer, public Display {
 public:
  struct Pass {
    bool shift = false;
    int hold = 0;
    int x = 0, y = 0;
    std::string keys;  // put into the key queue when the pass starts
  };
  std::vector<Pass> passes;
  std::deque<std::uint8_t> queue;
  std::function<void()> on_button;    // before every button query
  std::function<void()> on_key_test;  // before every key test
  std::size_t pass = 0;               // passes started so far
  int cursor = 0;

  bool ShiftHeld() override {
    if (pass >= passes.size() + 1000) throw std::runtime_error("the wait never ended");
    if (pass < passes.size()) {
      const Pass& s = passes[pass];
      shift_ = s.shift, hold_ = s.hold, x_ = s.x, y_ = s.y;
      for (char c : s.keys) queue.push_back(static_cast<std::uint8_t>(c));
    }
    ++pass;
    return shift_;
  }
  bool KeyPressed() override {
    if (on_key_test) on_key_test();
    return !queue.empty();
  }
  std::uint8_t ReadKey() override {
    if (queue.empty()) throw std::runtime_error("a key was read with none waiting");
    const std::uint8_t k = queue.front();
    queue.pop_front();
    return k;
  }
  bool AnyButton() override {
    if (on_button) on_button();
    if (hold_ > 0) {
      --hold_;
      return true;
    }
    return false;
  }
  void Reset() override {}
  void Show() override { ++cursor; }
  void Hide() override { --cursor; }
  int X() override { return x_; }
  int Y() override { return y_; }
  void Open() override {}
  void Close() override {}

 private:
  bool shift_ = false;
  int hold_ = 0;
  int x_ = 0, y_ = 0;
};

inline int CountColorOnScreen(const Graphics& g, int color) {
  int n = 0;
  for (std::uint8_t c : g.Pixels()) n += c == color;
  return n;
}
