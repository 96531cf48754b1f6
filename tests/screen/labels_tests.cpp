/*
 * Drives the panel's text fields with scripted keys and checks both the string they return and the
 * pixels they leave. The expected picture is made on a second screen, where the final text is
 * drawn once on the same background, so any trace of erased characters shows as a difference. The
 * script is queued before the edit call, which takes its keys from it.
 */
#include <gtest/gtest.h>

#include "screen/labels.h"
#include "screen_support.h"
#include "support/rig.h"

namespace {

// The pixels of the rectangle (x1, y1)-(x2, y2) as colour indices.
std::vector<std::uint8_t> Area(const Graphics& g, int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> out;
  // Both corners are inclusive: 451..639 by 50..80 gives 189 * 31 = 5859 entries, row by row.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<std::uint8_t>(g.GetPixel(x, y)));
  return out;
}

struct FieldCase {
  const char* what;
  // True keeps start as the text to edit; false begins empty, so "99" and a lone Enter give "".
  bool with_default;
  const char* start;  // the variable's content before the call (UTF-8)
  int max_length;
  const char* script;
  const char* result;
};

// With a limit of 5 the sixth digit is dropped, not stored: after 123456 one Backspace removes the
// 5 and leaves 1234. Left arrives as a zero and then scan code 75, which is the letter K.
const FieldCase kFieldCases[] = {
    {"six digits into five keep five", false, "", 5, "text 123456\nkey Enter", "12345"},
    {"backspace after the limit leaves four", false, "", 5, "text 123456\nkey Backspace\nkey Enter",
     "1234"},
    {"esc empties, enter returns empty", false, "", 5, "text 12\nkey Esc\nkey Enter", ""},
    {"an empty field starts empty", false, "99", 5, "key Enter", ""},
    {"enter on a default returns it", true, "42", 5, "key Enter", "42"},
    {"enter on a long default cuts it", true, "1234567", 5, "key Enter", "12345"},
    {"typing goes after the default", true, "42", 5, "key 7\nkey Enter", "427"},
    {"backspace then typing replaces", true, "2", 1, "key Backspace\nkey 5\nkey Enter", "5"},
    // The whole default is the text being edited until the first key, so one Backspace
    // takes its hidden last character first.
    {"backspace on a cut default", true, "12345", 4, "key Backspace\nkey Enter", "1234"},
    {"backspace in an empty field", false, "", 5, "key Backspace\nkey Backspace\nkey 3\nkey Enter",
     "3"},
    {"cyrillic, above z and control codes are ignored", false, "", 5,
     "key з\nkey Я\nkey {\nkey ~\nkey Tab\nkey 1\nkey Enter", "1"},
    {"space and z are typed", false, "", 5, "key Space\nkey z\nkey Enter", " z"},
    {"an extended key types its scan code", false, "", 5, "key Left\nkey Enter", "K"},
    {"a field of length zero stays empty", true, "", 0, "key 1\nkey Enter", ""},
};

TEST(Fields, EditingTable) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case keeps keys and pixels of one case out of the next.
    Rig r;
    r.gfx.InitGraph();
    ClearArea(r.gfx, 451, 0, 639, 479);
    // The label's 13 characters of 8 pixels fill x 460 to 563, just short of the field at 565.
    DrawText(r.gfx, 460, 60, 6, Cp866("Номер группы:"));
    r.Script(c.script);
    std::string text = Cp866(c.start);
    if (c.with_default)
      EditTextDefault(r.io, 565, 60, 5, 1, c.max_length, text);
    else
      EditText(r.io, 565, 60, 5, 1, c.max_length, text);
    EXPECT_EQ(text, Cp866(c.result));
    EXPECT_EQ(r.input.EventsLeft(), 0u) << "every key is read, Enter last";

    // The field shows exactly the result, however it got there.
    Graphics fresh;
    fresh.InitGraph();
    ClearArea(fresh, 451, 0, 639, 479);
    DrawText(fresh, 460, 60, 6, Cp866("Номер группы:"));
    DrawText(fresh, 565, 60, 5, text);
    EXPECT_EQ(Area(r.gfx, 451, 50, 639, 80), Area(fresh, 451, 50, 639, 80));
  }
}

TEST(Fields, DefaultIsShownBeforeTheFirstKey) {
  Rig r;
  r.gfx.InitGraph();
  ClearArea(r.gfx, 451, 0, 639, 479);
  // The snap is taken when the field asks for its first key.
  const std::string snap = ::testing::TempDir() + "screen-field-default.png";
  r.Script("snap " + snap + "\nkey Enter");
  std::string text = "2";
  // The limit is 1, so the default already fills the field.
  EditTextDefault(r.io, 510, 80, 5, 1, 1, text);
  EXPECT_EQ(text, "2");

  Graphics fresh;
  fresh.InitGraph();
  ClearArea(fresh, 451, 0, 639, 479);
  DrawText(fresh, 510, 80, 5, "2");
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  ASSERT_TRUE(ReadPngRgb(snap, w, h, rgb));
  EXPECT_EQ(rgb, ShownRgb(fresh));
  std::remove(snap.c_str());
}

TEST(Labels, RepaintRemovesExactlyTheOldText) {
  Graphics g, fresh;
  // Both screens start alike, so only the way "17" got there can make them differ.
  for (Graphics* x : {&g, &fresh}) {
    x->InitGraph();
    ClearArea(*x, 451, 0, 639, 479);
    DrawText(*x, 460, 100, 6, Cp866("Отправить штук:"));
  }
  DrawText(g, 580, 100, 5, "88");
  RepaintField(g, 580, 100, 5, 1, "88", "17");
  DrawText(fresh, 580, 100, 5, "17");
  // The area takes in the label too, so a repaint that reached too far left would fail.
  EXPECT_EQ(Area(g, 451, 90, 639, 115), Area(fresh, 451, 90, 639, 115));
}

TEST(Labels, LabelDrawsInItsColourAndClearAreaPaintsColourOne) {
  Graphics g;
  g.InitGraph();
  ClearArea(g, 451, 0, 639, 479);
  EXPECT_EQ(g.GetPixel(451, 0), 1);
  EXPECT_EQ(g.GetPixel(639, 479), 1);
  // Column 450 is just outside the cleared area and keeps colour 0.
  EXPECT_EQ(g.GetPixel(450, 0), 0);
  DrawLabel(g, 460, 200, kDefaultFont, 0, 12, 1, 1, 1, 1, "W");
  int lit = 0;
  for (int y = 200; y < 208; ++y)
    for (int x = 460; x < 468; ++x) {
      const int c = g.GetPixel(x, y);
      EXPECT_TRUE(c == 12 || c == 1);
      lit += c == 12;
    }
  // Without this a label that drew nothing would pass, since colour 1 is accepted in the loop.
  EXPECT_GT(lit, 0);
  // Columns 459 and 468 border the 8-pixel cell 460..467, so the letter must not spill sideways.
  EXPECT_EQ(g.GetPixel(459, 204), 1);
  EXPECT_EQ(g.GetPixel(468, 204), 1);
}

}  // namespace
