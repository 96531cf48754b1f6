#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void (*g_display_lost)() = nullptr;

extern "C" int DisplayLost(::Display*) {
  if (g_display_lost) g_display_lost();
  _exit(1);
}

constexpr const char* kXlib = "libX11.so.6";

// A function of a library that SDL has loaded itself, or nullptr; the library is not loaded
// here when SDL has not.
void* LoadedFunction(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  return handle ? dlsym(handle, name) : nullptr;
}

// Xlib's function NAME from the Xlib that SDL loaded, as a pointer of its own type.
#define VELTAMIR_XLIB(name) reinterpret_cast<decltype(&::name)>(LoadedFunction(kXlib, #name))

bool X11Window(const SdlLibrary& sdl, SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

bool WindowManagerRuns(const SdlLibrary& sdl, SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Window(sdl, window, display, xwindow)) return true;
  auto attributes = VELTAMIR_XLIB(XGetWindowAttributes);
  auto root = VELTAMIR_XLIB(XDefaultRootWindow);
  if (!attributes || !root) return true;
  // A window manager is the one client that redirects the requests of the root's children.
  XWindowAttributes a;
  if (!attributes(display, root(display), &a)) return true;
  return (a.all_event_masks & SubstructureRedirectMask) != 0;
}

void SetTitles(const SdlLibrary& sdl, SDL_Window* window, const std::string& utf8) {
  Display* display;
  Window xwindow;
  if (!X11Window(sdl, window, display, xwindow)) return;
  auto to_property = VELTAMIR_XLIB(Xutf8TextListToTextProperty);
  auto set_name = VELTAMIR_XLIB(XSetWMName);
  auto free = VELTAMIR_XLIB(XFree);
  auto atom = VELTAMIR_XLIB(XInternAtom);
  auto change = VELTAMIR_XLIB(XChangeProperty);
  if (!to_property || !set_name || !free || !atom || !change) return;
  // Xlib drops there what COMPOUND_TEXT cannot hold (a report's box drawing), and the rest
  // of the title still reads right.
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty title;
  if (to_property(display, list, 1, XStdICCTextStyle, &title) >= Success) {
    set_name(display, xwindow, &title);
    free(title.value);
  }
  const Atom net_name = atom(display, "_NET_WM_NAME", False);
  const Atom utf8_string = atom(display, "UTF8_STRING", False);
  change(display, xwindow, net_name, utf8_string, 8, PropModeReplace,
         reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void WatchDisplayLoss(const SdlLibrary& sdl, SDL_Window* window, void (*lost)()) {
  Display* display;
  Window xwindow;
  if (!X11Window(sdl, window, display, xwindow)) return;
  auto set_handler = VELTAMIR_XLIB(XSetIOErrorHandler);
  if (!set_handler) return;
  g_display_lost = lost;
  set_handler(DisplayLost);
}

#else

void WatchDisplayLoss(const SdlLibrary&, SDL_Window*, void (*)()) {}
bool WindowManagerRuns(const SdlLibrary&, SDL_Window*) {
  return true;
}
void SetTitles(const SdlLibrary&, SDL_Window*, const std::string&) {}

#endif
