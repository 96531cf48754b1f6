#include "screen/labels.h"

#include <algorithm>

#include "platform/encoding/cp866.h"
#include "screen/layout.h"

void DrawLabel(Graphics& g, int x, int y, int font, int direction, int color, int mult_x, int div_x,
               int mult_y, int div_y, const std::string& text) {
  g.SetColor(color);
  g.SetTextStyle(font, direction, 0);
  g.SetUserCharSize(mult_x, div_x, mult_y, div_y);
  g.OutTextXY(x, y, text);
}

void DrawText(Graphics& g, int x, int y, int color, const std::string& text) {
  DrawLabel(g, x, y, kDefaultFont, 0, color, 1, 1, 1, 1, text);
}

void DrawMessage(Graphics& g, int y, int color, const std::string& text) {
  const int width = 8 * static_cast<int>(text.size());
  DrawText(g, std::min(kPanelLeft, kScreenWidth - width), y, color, text);
}

void HotLabel(Graphics& g, int x, int y, const char* label, const char* letter) {
  DrawText(g, x, y, kTextColor, Cp866(label));
  DrawText(g, x, y, kHighlightColor, Cp866(letter));
}

void RepaintField(Graphics& g, int x, int y, int color, int background, const std::string& old_text,
                  const std::string& new_text) {
  // A glyph paints only its own pixels, so the old text in the background colour removes
  // exactly what was there.
  g.SetColor(background);
  g.OutTextXY(x, y, old_text);
  g.SetColor(color);
  g.OutTextXY(x, y, new_text);
}

namespace {

// The common loop of both fields: SHOWN is already on screen.
void EditLoop(Services& io, int x, int y, int color, int background, int max_length,
              std::string shown, std::string& text) {
  const std::size_t limit = static_cast<std::size_t>(std::clamp(max_length, 0, 255));
  for (;;) {
    const std::uint8_t key = io.keyboard.ReadKey();
    std::string work = shown;
    if (key >= 32 && key <= 122) {
      work = shown + static_cast<char>(key);
    } else if (key == kKeyEsc) {
      work.clear();
    } else if (key == kKeyBackspace) {
      if (!work.empty()) work.pop_back();
    }
    // Every key repaints, even one that changes nothing.
    const std::string next = work.substr(0, limit);
    RepaintField(io.gfx, x, y, color, background, shown, next);
    shown = next;
    if (key == kKeyEnter) break;
  }
  text = shown;
}

}  // namespace

void EditText(Services& io, int x, int y, int color, int background, int max_length,
              std::string& text) {
  EditLoop(io, x, y, color, background, max_length, std::string(), text);
}

void EditTextDefault(Services& io, int x, int y, int color, int background, int max_length,
                     std::string& text) {
  const std::size_t limit = static_cast<std::size_t>(std::clamp(max_length, 0, 255));
  // The default stays whole as the text being edited until the first key, even where only
  // its first LIMIT characters are shown.
  const std::string shown = text;
  RepaintField(io.gfx, x, y, color, background, shown, shown.substr(0, limit));
  EditLoop(io, x, y, color, background, max_length, shown, text);
}

void ClearArea(Graphics& g, int x1, int y1, int x2, int y2) {
  g.SetFillStyle(kSolidFill, kPanelColor);
  g.Bar(x1, y1, x2, y2);
}
