#pragma once
#include <string>

#include "run/program.h"

void DrawLabel(Graphics& g, int x, int y, int font, int direction, int color, int mult_x, int div_x,
               int mult_y, int div_y, const std::string& text);
// The usual label: 8 x 8 font, horizontal, 1:1.
void DrawText(Graphics& g, int x, int y, int color, const std::string& text);
// A message of the panel's dialogs at the panel's left edge and Y, as a label. A text too long
// for the rest of the line starts further left, so that it ends at the screen's right edge.
void DrawMessage(Graphics& g, int y, int color, const std::string& text);
void RepaintField(Graphics& g, int x, int y, int color, int background, const std::string& old_text,
                  const std::string& new_text);
// The fields read their keys from the keyboard and draw on the screen.
void EditText(Services& io, int x, int y, int color, int background, int max_length,
              std::string& text);
void EditTextDefault(Services& io, int x, int y, int color, int background, int max_length,
                     std::string& text);
// A button's label (UTF-8) in the text colour with its hot LETTER drawn again over it in the
// highlight.
void HotLabel(Graphics& g, int x, int y, const char* label, const char* letter);
// Clears a rectangle of the panel: a solid Bar in the panel's colour.
void ClearArea(Graphics& g, int x1, int y1, int x2, int y2);
