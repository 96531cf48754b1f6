#pragma once
// Where the parts of the 640 x 480 screen stand and the colours they are drawn in. The map
// window is the square (0, 0)-(kMapEdge, kMapEdge) in the top left corner, framed one pixel
// further out; the panel lies right of it, the statistics strip below it.
#include "run/model.h"

struct ScreenPoint {
  int x, y;
};
struct ScreenBox {
  int x1, y1, x2, y2;
};

inline constexpr int kMapEdge = 450;

// The panel's lines start at kPanelLeft, and so do its buttons' frames, which end at
// kPanelRight. A pressed button shows a frame one pixel around its own; a press counts
// between the frames' sides.
inline constexpr int kPanelLeft = 460;
inline constexpr int kPanelRight = 630;

// The sort dialog's first button is chosen until another one is pressed.
inline constexpr ScreenBox kFirstSortMark{kPanelLeft - 1, 109, kPanelRight + 1, 131};

// The list of the chosen groups at the bottom of the panel: the box of slot 1..5, frame
// included. Slot 1 is the lowest.
constexpr ScreenBox ListBox(int slot) {
  return {456, 449 - 20 * slot, 634, 468 - 20 * slot};
}

// Where the dashed line from a planet ends on the panel: at the group on show in the
// browser, and at the question about a planet that something already flies to.
inline constexpr ScreenPoint kShownGroupPointer{455, 65};
inline constexpr ScreenPoint kQuestionPointer{455, 245};

// The colours of the panel. StartScreen gives the first three their shades; the others keep
// the standard ones.
inline constexpr int kPanelColor = 1;      // dark blue: the panel and the strip, the map's frame
inline constexpr int kHighlightColor = 5;  // yellow: values, hot letters, messages, the mark
inline constexpr int kTextColor = 6;       // teal: labels and the buttons' frames
inline constexpr int kPressedColor = 14;   // light yellow: the frame of a button held or chosen
inline constexpr int kRed = 12;            // the ship type on show, the result's "press Esc"
inline constexpr int kWhite = 15;          // the browser's typing; the quit puts it back

// The colours of the map; StartScreen shades the two zones and the planets something flies
// to. A planet's dot takes the colour of its kind.
inline constexpr int kLeaderColor = 9;           // dotted: from each chosen group to the list
inline constexpr int kTwoTurnZoneColor = 10;     // dark red: the reach of two turns
inline constexpr int kOneTurnZoneColor = 11;     // a lighter red: the reach of one turn
inline constexpr int kPointerColor = kRed;       // dashed: to the planet on show or asked about
inline constexpr int kDueColor = kKindDue / 10;  // a planet something flies to: the dot alone
inline constexpr int kUnvisitedColor = kKindUnvisited / 10;  // lit while Shift is held
