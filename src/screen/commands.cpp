#include "screen/commands.h"

#include "screen/layout.h"
#include "screen/map.h"

namespace {

// How a panel zone shows its press.
enum class Frame {
  kNone,       // no frame, the key comes at once
  kRestore,    // a frame while held, gone again after the release
  kMoveFirst,  // the sort choice: the first button's frame goes, this one's stays
};

struct Zone {
  ScreenMode mode;
  int y1, y2;
  std::uint8_t key;
  Frame frame;
  int fy1, fy2;  // the frame's top and bottom; its sides are one pixel around the buttons'
};

constexpr ScreenMode kGroups = ScreenMode::kGroupChoice;
constexpr ScreenMode kMenu = ScreenMode::kMenu;
constexpr ScreenMode kSort = ScreenMode::kSortChoice;

// Panel zones, between the buttons' sides, in lookup order. The main menu's list boxes are
// computed apart.
constexpr Zone kZones[] = {
    {kGroups, 80, 89, 'U', Frame::kRestore, 78, 88},
    {kGroups, 90, 99, 'R', Frame::kRestore, 88, 98},
    {kGroups, 126, 144, 'C', Frame::kRestore, 124, 146},
    {kGroups, 151, 169, 'D', Frame::kRestore, 149, 171},
    {kGroups, 176, 194, kKeyEsc, Frame::kRestore, 174, 196},
    {kMenu, 71, 89, 'p', Frame::kRestore, 69, 91},
    {kMenu, 101, 119, 'e', Frame::kRestore, 99, 121},
    {kMenu, 131, 149, 'l', Frame::kRestore, 129, 151},
    {kMenu, 161, 179, kKeyEsc, Frame::kRestore, 159, 181},
    {kSort, 111, 129, 'c', Frame::kNone, 0, 0},
    {kSort, 136, 154, 'h', Frame::kMoveFirst, 134, 156},
    {kSort, 161, 179, 'j', Frame::kMoveFirst, 159, 179},
};

void WaitRelease(Pointer& pointer) {
  while (pointer.AnyButton()) {
  }
}

void DrawFrame(Graphics& g, int color, ScreenBox b) {
  g.SetColor(color);
  g.Rectangle(b.x1, b.y1, b.x2, b.y2);
}

// The main menu's list: which box (1..5) a press at Y hits, 0 for none or a gap.
int ListRow(int y, int count) {
  if (y >= 350 && y <= 369 && count == 5) return 5;
  if (y >= 371 && y <= 389 && count > 3) return 4;
  if (y >= 391 && y <= 409 && count > 2) return 3;
  if (y >= 411 && y <= 429 && count > 1) return 2;
  if (y >= 431 && y <= 449) return 1;
  return 0;
}

std::uint8_t PanelCommand(Program& p, int y) {
  Graphics& g = p.io.gfx;
  const ScreenMode mode = p.session.ScreenMode;
  for (const Zone& z : kZones) {
    if (z.mode != mode || y < z.y1 || y > z.y2) continue;
    const ScreenBox frame{kPanelLeft - 1, z.fy1, kPanelRight + 1, z.fy2};
    switch (z.frame) {
      case Frame::kNone:
        break;
      case Frame::kRestore:
        DrawFrame(g, kPressedColor, frame);
        WaitRelease(p.io.pointer);
        DrawFrame(g, kPanelColor, frame);
        break;
      case Frame::kMoveFirst:
        DrawFrame(g, kPanelColor, kFirstSortMark);
        DrawFrame(g, kPressedColor, frame);
        WaitRelease(p.io.pointer);
        break;
    }
    return z.key;
  }
  if (mode == ScreenMode::kMenu && y >= 350 && y <= 449) {
    // The whole list area answers, a gap or an unused box with "0" and no frame.
    const int r = ListRow(y, p.session.SourceCount);
    if (r > 0) {
      DrawFrame(g, kPressedColor, ListBox(r));
      WaitRelease(p.io.pointer);
      DrawFrame(g, kHighlightColor, ListBox(r));
    } else {
      WaitRelease(p.io.pointer);
    }
    return static_cast<std::uint8_t>('0' + r);
  }
  return 0;
}

}  // namespace

std::uint8_t ClickToCommand(Program& p, int x, int y) {
  p.io.pointer.Hide();
  std::uint8_t key = 0;
  if (x <= kMapEdge && y <= kMapEdge) {
    // A press on the map moves the view once the button is let go; it gives no key.
    WaitRelease(p.io.pointer);
    const Session& s = p.session;
    if (s.ScreenMode == ScreenMode::kGroupChoice && s.SourceCount >= 1 && s.SourceCount <= 5)
      TogglePointerLine(p, s.SourceGroups[s.SourceCount].PlanetNo, kShownGroupPointer);
    RecentreMap(p, x, y);
    RedrawMapView(p);
  } else if (x > kPanelLeft && x < kPanelRight) {
    key = PanelCommand(p, y);
  }
  p.io.pointer.Show();
  return key;
}

std::uint8_t WaitCommand(Program& p) {
  Keyboard& keys = p.io.keyboard;
  Pointer& mouse = p.io.pointer;
  Graphics& g = p.io.gfx;
  // Shift lights up the reachable planets nothing flies to.
  const int lit = g.PaletteRegister(kUnvisitedColor);
  mouse.Show();
  std::uint8_t key = 0;
  bool shift_before = false;
  do {
    const bool shift = keys.ShiftHeld();
    if (shift != shift_before) {
      if (shift)
        g.SetRGBPalette(lit, 252, 252, 36);
      else
        g.SetRGBPalette(lit, 24, 24, 24);
      shift_before = shift;
    }
    if (mouse.AnyButton()) key = ClickToCommand(p, mouse.X(), mouse.Y());
  } while (!keys.KeyPressed() && key == 0);
  g.SetRGBPalette(lit, 24, 24, 24);
  // A zone's key wins over a keystroke of the same pass; the keystroke stays waiting.
  if (key == 0) key = keys.ReadKey();
  mouse.Hide();
  return key;
}

void WaitKeyOrClick(Services& io) {
  Keyboard& keys = io.keyboard;
  std::uint8_t k = 0;
  do {
    k = 0;
    if (keys.KeyPressed()) {
      k = keys.ReadKey();
      // The second half of an extended key goes too.
      if (keys.KeyPressed()) k = keys.ReadKey();
    }
    if (io.pointer.AnyButton()) k = 1;
  } while (k == 0);
}
