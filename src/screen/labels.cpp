#include "screen/labels.h"

void DrawLabel(Program&, int, int, int, int, int, int, int, int, int, const std::string&) {}
void DrawText(Program&, int, int, int, const std::string&) {}
void RepaintField(Program&, int, int, int, int, const std::string&, const std::string&) {}
void EditText(Program&, int, int, int, int, int, std::string& text) {
  text.clear();
}
void EditTextDefault(Program&, int, int, int, int, int, std::string&) {}
void ClearArea(Program&, int, int, int, int) {}
