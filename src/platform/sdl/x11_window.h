#pragma once
// What SDL leaves undone for a window on an X11 display. Both do nothing on other displays.
#include <string>

#include "platform/sdl/sdl_library.h"

// Whether a window manager runs on the window's display: SDL's full screen and the minimum
// size are requests to one, so without it the backend does them itself. True where unknown.
bool WindowManagerRuns(const SdlLibrary& sdl, SDL_Window* window);

// Writes the title, UTF-8, into both title properties: the older one (WM_NAME) as window
// managers that read only that one expect it, Latin-1 text as STRING, other text as
// COMPOUND_TEXT; the newer one (_NET_WM_NAME) as it is. (SDL goes through the encoding of the
// C locale: a Cyrillic title arrives garbled in the one, and a character that the locale
// lacks leaves the other unset.)
void SetTitles(const SdlLibrary& sdl, SDL_Window* window, const std::string& utf8);

// Xlib ends the process at once when the connection to the display breaks (the X server gone):
// LOST is called instead, in the place of Xlib's own handler. It must not return into Xlib;
// when it does, the process ends with exit code 1, as Xlib would end it.
void WatchDisplayLoss(const SdlLibrary& sdl, SDL_Window* window, void (*lost)());
