#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/encoding/cp866.h"
#include "platform/io/pc_keys.h"

namespace {

// As the window: at most about 60 frames a second, a few short waits after something happened.
constexpr double kPresentIntervalMs = 16;
constexpr int kSettlingWaits = 4;

// What the page's next event is (web/page.js, nextEvent).
enum EventType {
  kNoEvent = 0,
  kText = 1,     // a character typed, UTF-8 in the text
  kKeyName = 2,  // a key that types nothing, by its PC key name in the text
  kPress = 3,    // values: x, y (screen pixels), the button's bit
  kRelease = 4,  // values: the buttons' bits
  kMotion = 5,   // values: x, y
  kStop = 6,     // the page's stop button
  kShift = 7,    // Shift went down or up: the poll after the wait asks for it
};

constexpr int kEventText = 16;

// The page's names are quoted: the program's JavaScript is minified (closure compiler) and
// the page's is not.
// clang-format off
EM_JS(int, web_next_event, (int* values, char* text, int text_size), {
  var e = Module["page"]["nextEvent"]();
  if (!e) return 0;
  HEAP32[(values >> 2) + 0] = e["x"] | 0;
  HEAP32[(values >> 2) + 1] = e["y"] | 0;
  HEAP32[(values >> 2) + 2] = e["button"] | 0;
  stringToUTF8(e["text"] || "", text, text_size);
  return e["type"];
});
EM_JS(int, web_shift_held, (), { return Module["page"]["shiftHeld"]() ? 1 : 0; });
EM_JS(void, web_present, (const void* rgba, int size), {
  Module["page"]["present"](HEAPU8.subarray(rgba, rgba + size));
});
EM_JS(void, web_open, (), { Module["page"]["open"](); });
EM_JS(void, web_close, (), { Module["page"]["close"](); });
EM_JS(void, web_cursor, (int visible), { Module["page"]["cursor"](visible != 0); });
EM_JS(void, web_title, (const char* utf8), { Module["page"]["title"](UTF8ToString(utf8)); });
// Gives the browser its thread back until the page's next event, or at most MS
// milliseconds when MS is not negative. With JSPI the page makes this import one that
// suspends the program until the promise it returns settles; without, Asyncify does.
#ifdef VELTAMIR_WEB_ASYNCIFY
EM_ASYNC_JS(void, web_wait, (int ms), { await Module["page"]["wait"](ms); });
#else
EM_JS(void, web_wait, (int ms), { return Module["page"]["wait"](ms); });
#endif
// clang-format on

}  // namespace

WebBackend::WebBackend(Graphics& gfx, int, bool, std::string screenshot)
    : gfx_(gfx), screenshot_(std::move(screenshot)) {}

void WebBackend::Open() {
  if (open_) return;
  web_open();
  open_ = true;
  web_cursor(cursor_level_ > 0);
  queue_.Clear();
  shown_changes_ = ~std::uint64_t{0};
  Present(true);
}

void WebBackend::Close() {
  if (!open_) return;
  // The last picture is drawn, and stays on the page as a closed window's would not.
  Present(true);
  web_close();
  open_ = false;
  if (!screenshot_.empty()) SavePng(gfx_, screenshot_);
}

void WebBackend::SetTitle(const std::string& cp866) {
  web_title(Utf8FromCp866(cp866).c_str());
}

bool WebBackend::Pump() {
  if (!open_) return false;
  bool any = false;
  int values[3];
  char text[kEventText];
  for (;;) {
    const int type = web_next_event(values, text, kEventText);
    if (type == kNoEvent) break;
    any = true;
    switch (type) {
      case kText:
        queue_.PushText(text);
        break;
      case kKeyName:
        if (const PcKey* key = FindPcKey(text)) queue_.PushPcKey(*key);
        break;
      case kPress:
        queue_.MouseAt(std::clamp(values[0], 0, kScreenWidth - 1),
                       std::clamp(values[1], 0, kScreenHeight - 1));
        queue_.PushPress(static_cast<unsigned>(values[2]), queue_.mouse_x, queue_.mouse_y);
        break;
      case kRelease:
        queue_.Release(static_cast<unsigned>(values[0]));
        break;
      case kMotion:
        queue_.MouseAt(std::clamp(values[0], 0, kScreenWidth - 1),
                       std::clamp(values[1], 0, kScreenHeight - 1));
        break;
      case kStop:
        throw WindowClosed{};
      default:
        break;
    }
  }
  const double now = emscripten_get_now();
  const bool presented = PictureDue() && now >= next_present_ms_;
  if (presented) Present(false);
  if (!any && !presented) return false;
  queue_.idle_waits = 0;
  return true;
}

bool WebBackend::PictureDue() const {
  return gfx_.ChangeCount() != shown_changes_;
}

void WebBackend::Present(bool force) {
  if (!open_) return;
  if (!PictureDue() && !force) return;
  const double now = emscripten_get_now();
  next_present_ms_ = now - next_present_ms_ < kPresentIntervalMs
                         ? next_present_ms_ + kPresentIntervalMs
                         : now + kPresentIntervalMs;
  // The canvas takes bytes R, G, B, A: on this little-endian machine 0xAABBGGRR.
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    const Rgb8 rgb = gfx_.ShownColor(c);
    colours[c] = 0xFF000000u | std::uint32_t{rgb.b} << 16 | std::uint32_t{rgb.g} << 8 | rgb.r;
  }
  const auto& pixels = gfx_.Pixels();
  rgba_.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) rgba_[i] = colours[pixels[i] & 15];
  web_present(rgba_.data(), static_cast<int>(rgba_.size() * 4));
  shown_changes_ = gfx_.ChangeCount();
}

void WebBackend::CheckClosed() {
  Pump();
}

void WebBackend::IdleWait() {
  if (!open_ || queue_.Waiting()) return;
  if (PictureDue()) {
    const double until = next_present_ms_ - emscripten_get_now();
    const int wait = static_cast<int>(std::clamp(std::ceil(until), 0.0, kPresentIntervalMs));
    if (wait > 0) web_wait(wait);
    return;
  }
  if (queue_.idle_waits < kSettlingWaits) {
    ++queue_.idle_waits;
    web_wait(static_cast<int>(kPresentIntervalMs));
    return;
  }
  // A dialog that waits: nothing on the screen changes by itself.
  web_wait(-1);
}

bool WebBackend::KeyPressed() {
  bool any = Pump();
  if (queue_.KeyFirst()) return true;
  if (!any) IdleWait();
  return false;
}

std::uint8_t WebBackend::ReadKey() {
  for (;;) {
    Pump();
    if (std::uint8_t key = 0; queue_.TakeKey(key)) return key;
    // No screen, no keyboard: leave as closing the window does rather than wait forever.
    if (!open_) throw WindowClosed{};
    IdleWait();
  }
}

bool WebBackend::ShiftHeld() {
  if (!open_) return false;
  Pump();
  return web_shift_held() != 0;
}

void WebBackend::Reset() {
  cursor_level_ = 0;
  if (open_) web_cursor(false);
}

void WebBackend::Show() {
  if (++cursor_level_ == 1 && open_) web_cursor(true);
}

void WebBackend::Hide() {
  if (--cursor_level_ == 0 && open_) web_cursor(false);
}

int WebBackend::X() {
  Pump();
  return queue_.x;
}

int WebBackend::Y() {
  Pump();
  return queue_.y;
}

bool WebBackend::AnyButton() {
  const bool any = Pump();
  const InputQueue::Button answer = queue_.ButtonQuery();
  if (answer.may_wait && !any) IdleWait();
  return answer.down;
}
