#pragma once
#include <string>

#include "run/program.h"

void DrawLabel(Program& p, int x, int y, int font, int direction, int color, int mult_x, int div_x,
               int mult_y, int div_y, const std::string& text);
// The usual label: 8 x 8 font, horizontal, 1:1.
void DrawText(Program& p, int x, int y, int color, const std::string& text);
// A message of the panel's dialogs at (460, Y), as a label. A text too long for the rest of
// the line starts further left, so that it ends at the screen's right edge.
void DrawMessage(Program& p, int y, int color, const std::string& text);
void RepaintField(Program& p, int x, int y, int color, int background, const std::string& old_text,
                  const std::string& new_text);
void EditText(Program& p, int x, int y, int color, int background, int max_length,
              std::string& text);
void EditTextDefault(Program& p, int x, int y, int color, int background, int max_length,
                     std::string& text);
// Clears a rectangle of the panel: a solid Bar in colour 1.
void ClearArea(Program& p, int x1, int y1, int x2, int y2);
