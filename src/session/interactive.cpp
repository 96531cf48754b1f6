#include "session/interactive.h"

#include "app/exit.h"

void RunInteractivePhase(Program&) {
  throw QuitRequest{};
}
