// Without a display (X11 or Wayland) the window cannot open, and says so. (A Windows
// desktop is always there.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/io/input.h"
#include "platform/sdl/sdl_backend.h"
#include "support/environment.h"

namespace {

TEST(SdlBackendNoDisplay, OpenSaysSo) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  UnsetEnv("SDL_VIDEODRIVER");
  UnsetEnv("DISPLAY");
  UnsetEnv("WAYLAND_DISPLAY");
  Graphics gfx;
  SdlBackend b(gfx, 0, false, "");
  EXPECT_THROW(b.Open(), NoDisplay);
  if (display) SetEnv("DISPLAY", saved);
  SetEnv("SDL_VIDEODRIVER", "dummy");
}

}  // namespace
