#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/cp866.h"
#include "platform/errors.h"
#include "platform/pc_keys.h"

namespace {

// Presents at most about 60 times a second; a screen drawn faster shows its latest state.
constexpr std::uint32_t kPresentIntervalMs = 16;
// A keyboard buffer this long holds more than anybody types ahead.
constexpr std::size_t kMaxKeys = 64;
constexpr std::size_t kMaxPresses = 8;

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The video subsystem, shut down again when the window goes.
struct VideoSubsystem {
  bool active = false;
  VideoSubsystem() = default;
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  ~VideoSubsystem() {
    if (active) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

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

int ClampX(int x) {
  return std::clamp(x, 0, kScreenWidth - 1);
}
int ClampY(int y) {
  return std::clamp(y, 0, kScreenHeight - 1);
}

}  // namespace

struct SdlBackend::Window {
  // Declared in this order so that they are destroyed texture first, subsystem last.
  VideoSubsystem video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture;
};

SdlBackend::SdlBackend(Graphics& gfx, int scale, bool fullscreen, std::string screenshot)
    : gfx_(gfx), scale_(scale), fullscreen_(fullscreen), screenshot_(std::move(screenshot)) {}

SdlBackend::~SdlBackend() = default;

void SdlBackend::Open() {
  if (win_) return;
  auto w = std::make_unique<Window>();
  // Only drivers that show something to somebody. Wayland is tried only when a compositor is
  // announced, since its client library complains on stderr when there is none.
  if (!SDL_getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw NoDisplay{std::string("cannot open a window, no display: ") + SDL_GetError()};
  w->video.active = true;

  int scale = scale_;
  if (scale <= 0) {
    scale = 1;
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0) {
      for (int s = 3; s > 1; --s) {
        if (kScreenWidth * s <= desk.w && kScreenHeight * s <= desk.h) {
          scale = s;
          break;
        }
      }
    }
  }
  std::uint32_t flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w->window.reset(SDL_CreateWindow("Вельтамир", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * scale, kScreenHeight * scale, flags));
  if (!w->window) throw NoDisplay{std::string("cannot open a window: ") + SDL_GetError()};
  w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, 0));
  if (!w->renderer)
    w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!w->renderer) throw NoDisplay{std::string("cannot draw in the window: ") + SDL_GetError()};
  // Whole-number scaling with nearest pixels keeps every screen pixel a sharp square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(w->renderer.get(), kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(w->renderer.get(), SDL_TRUE);
  SDL_SetRenderDrawColor(w->renderer.get(), 0, 0, 0, 255);
  w->texture.reset(SDL_CreateTexture(w->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
  if (!w->texture) throw NoDisplay{std::string("cannot draw in the window: ") + SDL_GetError()};
  SDL_StartTextInput();
  SDL_ShowCursor(cursor_level_ > 0 ? SDL_ENABLE : SDL_DISABLE);

  win_ = std::move(w);
  input_.clear();
  head_shown_ = hold_position_ = false;
  shown_changes_ = ~std::uint64_t{0};
  Present(true);
}

void SdlBackend::Close() {
  if (!win_) return;
  SDL_StopTextInput();
  win_.reset();
  if (!screenshot_.empty()) SavePng(gfx_, screenshot_);
}

void SdlBackend::PushKey(std::uint8_t code) {
  const auto keys =
      std::count_if(input_.begin(), input_.end(), [](const Input& i) { return !i.press; });
  if (static_cast<std::size_t>(keys) < kMaxKeys) input_.push_back({false, code, 0, 0, 0, false});
}

void SdlBackend::PushPress(unsigned bit, int x, int y) {
  const auto presses =
      std::count_if(input_.begin(), input_.end(), [](const Input& i) { return i.press; });
  if (static_cast<std::size_t>(presses) < kMaxPresses)
    input_.push_back({true, 0, x, y, bit, false});
}

void SdlBackend::Release(unsigned bits) {
  for (Input& i : input_)
    if (i.press && (i.button & bits)) i.released = true;
}

// Returns whether any event arrived.
bool SdlBackend::Pump() {
  if (!win_) return false;
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    any = true;
    switch (e.type) {
      case SDL_QUIT:
        throw WindowClosed{};
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
        // The button-up may go to the other window; the press must not stay held forever,
        // or the keys behind it would never be read.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Release(~0u);
        redraw_ = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
          if (!e.key.repeat) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(win_->window.get(),
                                    fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            redraw_ = true;
          }
          break;
        }
        if (const PcKey* key = KeyFromEvent(k)) {
          if (key->extended) PushKey(0);
          PushKey(key->code);
        }
        break;
      }
      case SDL_TEXTINPUT: {
        // One key per character; a character CP866 lacks types nothing.
        const std::string_view text(e.text.text);
        for (std::size_t pos = 0; pos < text.size();) {
          std::size_t n = 1;
          while (pos + n < text.size() &&
                 (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
            ++n;
          std::string_view ch = text.substr(pos, n);
          std::string code = Cp866(ch);
          if (code.size() == 1 && (code[0] != '?' || ch == "?"))
            PushKey(static_cast<std::uint8_t>(code[0]));
          pos += n;
        }
        break;
      }
      case SDL_MOUSEMOTION:
        mouse_x_ = ClampX(e.motion.x);
        mouse_y_ = ClampY(e.motion.y);
        if (!hold_position_) {
          x_ = mouse_x_;
          y_ = mouse_y_;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (unsigned bit = ButtonBit(e.button.button)) {
          mouse_x_ = ClampX(e.button.x);
          mouse_y_ = ClampY(e.button.y);
          PushPress(bit, mouse_x_, mouse_y_);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        Release(ButtonBit(e.button.button));
        break;
      default:
        break;
    }
  }
  Present(false);
  return any;
}

void SdlBackend::Present(bool force) {
  if (!win_) return;
  const std::uint64_t changes = gfx_.ChangeCount();
  const bool changed = changes != shown_changes_;
  if (!changed && !redraw_ && !force) return;
  const std::uint32_t now = SDL_GetTicks();
  if (!force && now - last_present_ms_ < kPresentIntervalMs) return;
  if (changed) {
    std::uint32_t colours[16];
    for (int c = 0; c < 16; ++c) {
      Rgb8 rgb = gfx_.ShownColor(c);
      colours[c] = 0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
    }
    void* dst = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(win_->texture.get(), nullptr, &dst, &pitch) == 0) {
      const auto& pixels = gfx_.Pixels();
      for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst) + y * pitch);
        const std::uint8_t* src = pixels.data() + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[src[x] & 15];
      }
      SDL_UnlockTexture(win_->texture.get());
      shown_changes_ = changes;
    }
  }
  SDL_RenderClear(win_->renderer.get());
  SDL_RenderCopy(win_->renderer.get(), win_->texture.get(), nullptr, nullptr);
  SDL_RenderPresent(win_->renderer.get());
  last_present_ms_ = now;
  redraw_ = false;
  ++frames_;
}

void SdlBackend::IdleSleep() {
  SDL_Delay(1);
}

bool SdlBackend::KeyPressed() {
  bool any = Pump();
  if (!input_.empty() && !input_.front().press) return true;
  if (!any) IdleSleep();
  return false;
}

std::uint8_t SdlBackend::ReadKey() {
  for (;;) {
    Pump();
    // A key read ignores the presses before the key, as it ignores a real press.
    while (!input_.empty()) {
      const Input i = input_.front();
      input_.pop_front();
      head_shown_ = hold_position_ = false;
      if (!i.press) return i.key;
    }
    // No window, no keyboard: leave as closing the window does rather than wait forever.
    if (!win_) throw WindowClosed{};
    SDL_WaitEventTimeout(nullptr, static_cast<int>(kPresentIntervalMs));
  }
}

bool SdlBackend::ShiftHeld() {
  if (!win_) return false;
  Pump();
  return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

void SdlBackend::Reset() {
  cursor_level_ = 0;
  if (win_) SDL_ShowCursor(SDL_DISABLE);
}

void SdlBackend::Show() {
  if (++cursor_level_ == 1 && win_) SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::Hide() {
  if (--cursor_level_ == 0 && win_) SDL_ShowCursor(SDL_DISABLE);
}

int SdlBackend::X() {
  Pump();
  return x_;
}

int SdlBackend::Y() {
  Pump();
  return y_;
}

bool SdlBackend::AnyButton() {
  bool any = Pump();
  hold_position_ = false;
  x_ = mouse_x_;
  y_ = mouse_y_;
  if (input_.empty() || !input_.front().press) {
    // Nothing pressed, or a key comes first.
    head_shown_ = false;
    if (!any) IdleSleep();
    return false;
  }
  const Input& head = input_.front();
  if (!head_shown_) {
    head_shown_ = true;
    hold_position_ = true;
    x_ = head.x;
    y_ = head.y;
    return true;
  }
  if (head.released) {
    // Let go: this query sees the button up, the next one the input behind the press.
    input_.pop_front();
    head_shown_ = false;
    return false;
  }
  // Still held: the pointer is where the mouse is now, so a held button can be moved.
  if (!any) IdleSleep();
  return true;
}
