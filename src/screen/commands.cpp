#include "screen/commands.h"

std::uint8_t WaitCommand(Program&) {
  return 27;
}
std::uint8_t ClickToCommand(Program&, int, int) {
  return 0;
}
void WaitKeyOrClick(Program&) {}
