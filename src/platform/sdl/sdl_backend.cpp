#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/io/input.h"
#include "platform/io/pc_keys.h"
#include "platform/os/stop_signal.h"
#include "platform/sdl/screen_scale.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/x11_window.h"

namespace {

// Presents at most about 60 times a second; a screen drawn faster shows its latest state.
constexpr std::uint32_t kPresentIntervalMs = 16;
// The polls in a row that wait at most a frame once something happened; the polls after them
// wait for the next event. A dialog makes one or two such polls right after input (is the
// second half of an extended key there?) before it draws or waits.
constexpr int kSettlingWaits = 4;
// The factor the window starts with when none is asked for, at most.
constexpr int kMaxDefaultScale = 3;
constexpr const char* kTitle = "Вельтамир";

struct WindowDeleter {
  void operator()(SDL_Window* w) const { Sdl().SDL_DestroyWindow(w); }
};

// Ends the window's wait for its next event: a stop signal came, and the poll after the
// wait acts on it. Called on the stop signals' thread; SDL takes events from any thread.
void WakeForStop() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  Sdl().SDL_PushEvent(&e);
}

// The video subsystem, shut down again when the window goes; while it runs, a stop signal
// wakes its wait.
struct VideoSubsystem {
  bool active = false;
  VideoSubsystem() = default;
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  void Start() {
    active = true;
    SetStopWake(WakeForStop);
  }
  ~VideoSubsystem() {
    if (!active) return;
    SetStopWake(nullptr);
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// The window's title: the program, and what it shows when that is known.
std::string WindowTitle(const std::string& shows_cp866) {
  if (shows_cp866.empty()) return kTitle;
  return std::string(kTitle) + " - " + Utf8FromCp866(shows_cp866);
}

// SDL's keys that type no text, by their PC key name.
struct SdlKeyName {
  SDL_Keycode sym;
  const char* name;
};

constexpr SdlKeyName kSdlKeys[] = {
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
};

// Without Num Lock the keypad is the cursor block; with it, it types digits as text.
constexpr SdlKeyName kKeypadKeys[] = {
    {SDLK_KP_8, "Up"},          {SDLK_KP_2, "Down"},     {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},       {SDLK_KP_7, "Home"},     {SDLK_KP_1, "End"},
    {SDLK_KP_9, "PageUp"},      {SDLK_KP_3, "PageDown"}, {SDLK_KP_0, "Insert"},
    {SDLK_KP_PERIOD, "Delete"},
};

// The PC key of a key event that types no text; nullptr for other keys.
const PcKey* KeyFromEvent(const SDL_Keysym& k) {
  for (const SdlKeyName& n : kSdlKeys)
    if (n.sym == k.sym) return FindPcKey(n.name);
  if ((k.mod & KMOD_NUM) == 0)
    for (const SdlKeyName& n : kKeypadKeys)
      if (n.sym == k.sym) return FindPcKey(n.name);
  return nullptr;
}

unsigned ButtonBit(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

bool HasVideoDriver(const SdlLibrary& sdl, const char* name) {
  for (int i = 0; i < sdl.SDL_GetNumVideoDrivers(); ++i)
    if (std::strcmp(name, sdl.SDL_GetVideoDriver(i)) == 0) return true;
  return false;
}

// The usable part of the first display (without panels), or an empty one when the display
// cannot tell.
SDL_Rect UsableDesktop(const SdlLibrary& sdl) {
  SDL_Rect desk{};
  if (sdl.SDL_GetDisplayUsableBounds(0, &desk) != 0) desk = SDL_Rect{};
  return desk;
}

}  // namespace

struct SdlBackend::Window {
  // Declared in this order so that the window goes before the subsystem.
  VideoSubsystem video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  // Without a window manager full screen is this window moved over the whole display; the
  // place and size to go back to.
  bool own_fullscreen = false;
  SDL_Rect windowed{};
  ScaleScratch scratch;
  std::vector<std::uint32_t> converted;  // the picture for a window of another pixel format
  // The window's size in pixels at the last present, and where the picture went.
  int pixel_w = kScreenWidth, pixel_h = kScreenHeight;
  ScreenFit fit = FitScreen(kScreenWidth, kScreenHeight);
};

SdlBackend::SdlBackend(Graphics& gfx, int scale, bool fullscreen, std::string screenshot)
    : gfx_(gfx), scale_(scale), fullscreen_(fullscreen), screenshot_(std::move(screenshot)) {}

SdlBackend::~SdlBackend() = default;

void SdlBackend::Open() {
  if (win_) return;
  const SdlLibrary& sdl = Sdl();
  auto w = std::make_unique<Window>();
  // Only drivers that show something to somebody. Wayland is tried only when a compositor is
  // announced, since its client library complains on stderr when there is none. An SDL
  // without these drivers (the Windows build) keeps its own choice.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    std::string drivers;
    for (const char* d : {"x11", "wayland", "kmsdrm"}) {
      if (std::strcmp(d, "wayland") == 0 && !std::getenv("WAYLAND_DISPLAY")) continue;
      if (HasVideoDriver(sdl, d)) drivers += (drivers.empty() ? "" : ",") + std::string(d);
    }
    if (!drivers.empty()) sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // The program has its own main; SDL needs no entry point of its own for the window.
  sdl.SDL_SetMainReady();
  // The stop signals are the program's own (platform/stop_signal.h), taken at every poll.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw NoDisplay{std::string("cannot open a window, no display: ") + sdl.SDL_GetError()};
  w->video.Start();
  // On X11 the picture goes straight into the window's shared memory. Otherwise SDL would
  // draw it through OpenGL, which in software (no GPU, or under Xvfb) costs a hundred
  // megabytes and a dozen threads to show a 2D picture.
  const char* driver = sdl.SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0)
    sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  int scale = scale_;
  const SDL_Rect desk = UsableDesktop(sdl);
  const int fits =
      desk.w > 0 ? std::max(1, std::min(desk.w / kScreenWidth, desk.h / kScreenHeight)) : 0;
  if (scale <= 0) {
    scale = fits > 0 ? std::min(fits, kMaxDefaultScale) : 1;
  } else if (fits > 0 && scale > fits) {
    // Full screen, the window's size is seen only after Alt+Enter: no need to say so.
    if (!fullscreen_) {
      std::fprintf(stderr,
                   "veltamir: --scale %d does not fit the screen (%d x %d free), using %d\n", scale,
                   desk.w, desk.h, fits);
      std::fflush(stderr);
    }
    scale = fits;
  }
  // Hidden until it is set up, so that it appears at once as it should be.
  const std::string title = WindowTitle(title_);
  w->window.reset(sdl.SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
      kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!w->window) throw NoDisplay{std::string("cannot open a window: ") + sdl.SDL_GetError()};
  sdl.SDL_SetWindowMinimumSize(w->window.get(), kScreenWidth, kScreenHeight);
  SetTitles(sdl, w->window.get(), title);
  if (display_lost_) WatchDisplayLoss(sdl, w->window.get(), display_lost_);
  win_ = std::move(w);
  if (fullscreen_) SetFullscreen(true);
  sdl.SDL_ShowWindow(win_->window.get());
  sdl.SDL_StartTextInput();
  sdl.SDL_ShowCursor(cursor_level_ > 0 ? SDL_ENABLE : SDL_DISABLE);

  queue_.Clear();
  shown_changes_ = ~std::uint64_t{0};
  Present(true);
}

void SdlBackend::Close() {
  if (!win_) return;
  Sdl().SDL_StopTextInput();
  win_.reset();
  if (!screenshot_.empty()) SavePng(gfx_, screenshot_);
}

void SdlBackend::SetTitle(const std::string& cp866) {
  title_ = cp866;
  if (!win_) return;
  const SdlLibrary& sdl = Sdl();
  const std::string title = WindowTitle(title_);
  sdl.SDL_SetWindowTitle(win_->window.get(), title.c_str());
  SetTitles(sdl, win_->window.get(), title);
}

void SdlBackend::SetFullscreen(bool on) {
  const SdlLibrary& sdl = Sdl();
  SDL_Window* window = win_->window.get();
  fullscreen_ = on;
  redraw_ = true;
  if (win_->own_fullscreen && !on) {
    win_->own_fullscreen = false;
    sdl.SDL_SetWindowSize(window, win_->windowed.w, win_->windowed.h);
    sdl.SDL_SetWindowPosition(window, win_->windowed.x, win_->windowed.y);
    return;
  }
  if (WindowManagerRuns(sdl, window)) {
    sdl.SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // Nobody would carry out SDL's request to a window manager: cover the display ourselves.
  SDL_Rect display;
  const int index = sdl.SDL_GetWindowDisplayIndex(window);
  if (!on || sdl.SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) return;
  sdl.SDL_GetWindowPosition(window, &win_->windowed.x, &win_->windowed.y);
  sdl.SDL_GetWindowSize(window, &win_->windowed.w, &win_->windowed.h);
  win_->own_fullscreen = true;
  sdl.SDL_SetWindowPosition(window, display.x, display.y);
  sdl.SDL_SetWindowSize(window, display.w, display.h);
  sdl.SDL_RaiseWindow(window);
}

// Keeps the window at least as large as the screen where no window manager does.
void SdlBackend::KeepMinimumSize(int w, int h) {
  if (w >= kScreenWidth && h >= kScreenHeight) return;
  const SdlLibrary& sdl = Sdl();
  if (WindowManagerRuns(sdl, win_->window.get())) return;
  sdl.SDL_SetWindowSize(win_->window.get(), std::max(w, kScreenWidth), std::max(h, kScreenHeight));
}

bool SdlBackend::ToScreen(int x, int y, int& sx, int& sy) const {
  int ww = 0, wh = 0;
  Sdl().SDL_GetWindowSize(win_->window.get(), &ww, &wh);
  // Mouse events come in the window's units, which are pixels except on some HiDPI screens.
  if (ww > 0 && wh > 0 && (ww != win_->pixel_w || wh != win_->pixel_h)) {
    x = static_cast<int>(static_cast<long long>(x) * win_->pixel_w / ww);
    y = static_cast<int>(static_cast<long long>(y) * win_->pixel_h / wh);
  }
  return WindowToScreen(win_->fit, x, y, sx, sy);
}

// Returns whether any event arrived or a frame was shown, that is, whether this poll did
// anything; a poll that did nothing may wait.
bool SdlBackend::Pump() {
  if (StopSignalled()) throw WindowClosed{};
  if (!win_) return false;
  const SdlLibrary& sdl = Sdl();
  bool any = false;
  SDL_Event e;
  // Not SDL_PollEvent: it stops at a mark that SDL_WaitEventTimeout leaves in the queue, so
  // the events that woke the wait would wait for the poll after this one.
  sdl.SDL_PumpEvents();
  while (sdl.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    any = true;
    switch (e.type) {
      case SDL_QUIT:
        throw WindowClosed{};
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
        // The button-up may go to the other window; the press must not stay held forever,
        // or the keys behind it would never be read.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue_.Release(~0u);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          KeepMinimumSize(e.window.data1, e.window.data2);
        redraw_ = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
          if (!e.key.repeat) SetFullscreen(!fullscreen_);
          break;
        }
        if (const PcKey* key = KeyFromEvent(k)) queue_.PushPcKey(*key);
        break;
      }
      case SDL_TEXTINPUT:
        queue_.PushText(e.text.text);
        break;
      case SDL_MOUSEMOTION: {
        int sx = queue_.mouse_x, sy = queue_.mouse_y;
        ToScreen(e.motion.x, e.motion.y, sx, sy);
        queue_.MouseAt(sx, sy);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // A press on a bar beside the picture is outside the screen: no click.
        if (unsigned bit = ButtonBit(e.button.button)) {
          int sx = queue_.mouse_x, sy = queue_.mouse_y;
          const bool on_screen = ToScreen(e.button.x, e.button.y, sx, sy);
          queue_.mouse_x = sx;
          queue_.mouse_y = sy;
          if (on_screen) queue_.PushPress(bit, sx, sy);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        queue_.Release(ButtonBit(e.button.button));
        break;
      default:
        break;
    }
  }
  const std::uint64_t frames = frames_;
  Present(false);
  if (!any && frames_ == frames) return false;
  queue_.idle_waits = 0;
  return true;
}

bool SdlBackend::PictureDue() const {
  return redraw_ || gfx_.ChangeCount() != shown_changes_;
}

void SdlBackend::Present(bool force) {
  if (!win_) return;
  if (!PictureDue() && !force) return;
  const SdlLibrary& sdl = Sdl();
  const std::uint32_t now = sdl.SDL_GetTicks();
  if (!force && static_cast<std::int32_t>(now - next_present_ms_) < 0) return;
  // The next frame is due a frame after this one was, so that a late one (the wait may
  // oversleep a little) does not slow the rate; after a pause, a frame from now.
  next_present_ms_ = now - next_present_ms_ < kPresentIntervalMs
                         ? next_present_ms_ + kPresentIntervalMs
                         : now + kPresentIntervalMs;
  SDL_Surface* surface = sdl.SDL_GetWindowSurface(win_->window.get());
  if (!surface) return PresentFailed();
  if (surface->w <= 0 || surface->h <= 0) return;  // tried again next frame
  win_->pixel_w = surface->w;
  win_->pixel_h = surface->h;
  win_->fit = FitScreen(surface->w, surface->h);
  const ScreenFit& fit = win_->fit;
  const std::uint32_t format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(surface) && sdl.SDL_LockSurface(surface) != 0) return PresentFailed();
    ScaleScreen(gfx_, fit, static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                surface->pitch / 4, win_->scratch);
    if (SDL_MUSTLOCK(surface)) sdl.SDL_UnlockSurface(surface);
  } else {
    std::vector<std::uint32_t>& picture = win_->converted;
    picture.resize(static_cast<std::size_t>(surface->w) * surface->h);
    ScaleScreen(gfx_, fit, picture.data(), surface->w, surface->h, surface->w, win_->scratch);
    if (SDL_MUSTLOCK(surface) && sdl.SDL_LockSurface(surface) != 0) return PresentFailed();
    sdl.SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, picture.data(),
                          surface->w * 4, format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) sdl.SDL_UnlockSurface(surface);
  }
  if (sdl.SDL_UpdateWindowSurface(win_->window.get()) != 0) return PresentFailed();
  shown_changes_ = gfx_.ChangeCount();
  redraw_ = false;
  failed_presents_ = 0;
  ++frames_;
}

void SdlBackend::PresentFailed() {
  // Tried again a frame later: only a window that keeps failing is given up.
  redraw_ = true;
  if (++failed_presents_ < kFailedPresentsToGiveUp) return;
  throw DisplayLost{std::string("the window failed: ") + Sdl().SDL_GetError()};
}

void SdlBackend::CheckClosed() {
  Pump();
}

void SdlBackend::IdleWait() {
  // Without a window there is nothing to wait for, and SDL is not loaded or already shut down.
  if (!win_) return;
  // Input that came with an earlier poll's events is for the next query, not for a wait.
  if (queue_.Waiting()) return;
  const SdlLibrary& sdl = Sdl();
  // A picture waiting to be shown is shown on time.
  if (PictureDue()) {
    const auto until = static_cast<std::int32_t>(next_present_ms_ - sdl.SDL_GetTicks());
    const int wait = std::clamp<std::int32_t>(until, 0, kPresentIntervalMs);
    if (wait > 0) sdl.SDL_WaitEventTimeout(nullptr, wait);
    return;
  }
  // Right after something happened, at most a frame.
  if (queue_.idle_waits < kSettlingWaits) {
    ++queue_.idle_waits;
    sdl.SDL_WaitEventTimeout(nullptr, kPresentIntervalMs);
    return;
  }
  // A dialog that waits: nothing on the screen changes by itself, so until the next event (a
  // stop signal pushes one, WakeForStop).
  sdl.SDL_WaitEvent(nullptr);
}

bool SdlBackend::KeyPressed() {
  bool any = Pump();
  if (queue_.KeyFirst()) return true;
  if (!any) IdleWait();
  return false;
}

std::uint8_t SdlBackend::ReadKey() {
  for (;;) {
    Pump();
    // A key read ignores the presses before the key, as it ignores a real press.
    if (std::uint8_t key = 0; queue_.TakeKey(key)) return key;
    // No window, no keyboard: leave as closing the window does rather than wait forever.
    if (!win_) throw WindowClosed{};
    IdleWait();
  }
}

bool SdlBackend::ShiftHeld() {
  if (!win_) return false;
  Pump();
  return (Sdl().SDL_GetModState() & KMOD_SHIFT) != 0;
}

void SdlBackend::Reset() {
  cursor_level_ = 0;
  if (win_) Sdl().SDL_ShowCursor(SDL_DISABLE);
}

void SdlBackend::Show() {
  if (++cursor_level_ == 1 && win_) Sdl().SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::Hide() {
  if (--cursor_level_ == 0 && win_) Sdl().SDL_ShowCursor(SDL_DISABLE);
}

int SdlBackend::X() {
  Pump();
  return queue_.x;
}

int SdlBackend::Y() {
  Pump();
  return queue_.y;
}

bool SdlBackend::AnyButton() {
  const bool any = Pump();
  const InputQueue::Button answer = queue_.ButtonQuery();
  if (answer.may_wait && !any) IdleWait();
  return answer.down;
}
