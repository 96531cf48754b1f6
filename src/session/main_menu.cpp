#include "session/main_menu.h"

#include "app/exit.h"

void RunMainMenu(Program&) {
  throw QuitRequest{};
}
void DrawMainMenu(Program&) {}
