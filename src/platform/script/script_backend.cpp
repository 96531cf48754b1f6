#include "platform/script/script_backend.h"

#include <charconv>
#include <utility>

#include "platform/encoding/cp866.h"
#include "platform/io/input.h"
#include "platform/io/pc_keys.h"
#include "platform/os/stop_signal.h"

namespace {

// A program that keeps polling while the script has nothing more for it is stuck waiting
// for input the script will never give. While polls find nothing, every answer stays the
// same (nothing but a poll or a key read moves the queue), and the program's only polls
// that do not loop until something comes are a handful in a row (a release, the second half
// of an extended key); so a run of this many idle polls is a dialog that will wait for
// ever, and ends the run exactly where a much longer run of them would.
constexpr long kMaxIdlePolls = 64;

// Length of the UTF-8 sequence starting at S[POS], 0 when it is not valid UTF-8.
std::size_t Utf8CharLength(std::string_view s, std::size_t pos) {
  unsigned char lead = static_cast<unsigned char>(s[pos]);
  std::size_t n = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (n == 0 || pos + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80) return 0;
  return n;
}

// One UTF-8 character as its CP866 code; false when CP866 has no such character.
bool CharToCp866(std::string_view utf8_char, std::uint8_t& code) {
  std::string c = Cp866(utf8_char);
  if (c.size() != 1 || (c[0] == '?' && utf8_char != "?")) return false;
  code = static_cast<std::uint8_t>(c[0]);
  return true;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParseInt(std::string_view s, int& value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// Parses one non-blank, non-comment line into EVENTS; false with a message when it is not
// understood.
bool ParseLine(std::string_view line, int line_no, std::vector<ScriptEvent>& events,
               std::string& why) {
  std::size_t blank = line.find(' ');
  std::string_view word = line.substr(0, blank);
  std::string_view arg =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  auto key = [&](std::uint8_t code) {
    ScriptEvent e;
    e.type = ScriptEvent::kKey;
    e.key = code;
    e.line = line_no;
    events.push_back(e);
  };

  if (word == "key") {
    if (!arg.empty() && Utf8CharLength(arg, 0) == arg.size()) {
      std::uint8_t code;
      if (!CharToCp866(arg, code)) {
        why = "the character has no CP866 code";
        return false;
      }
      key(code);
      return true;
    }
    std::string_view name = TrimRight(arg);
    if (const PcKey* k = FindPcKey(name)) {
      if (k->extended) key(0);
      key(k->code);
      return true;
    }
    why = "unknown key '" + std::string(arg) + "'";
    return false;
  }
  if (word == "text") {
    for (std::size_t pos = 0; pos < arg.size();) {
      std::size_t n = Utf8CharLength(arg, pos);
      if (n == 0) {
        why = "the text is not UTF-8";
        return false;
      }
      std::uint8_t code;
      if (!CharToCp866(arg.substr(pos, n), code)) {
        why = "a character of the text has no CP866 code";
        return false;
      }
      key(code);
      pos += n;
    }
    return true;
  }
  if (word == "click") {
    std::string_view rest = TrimRight(arg);
    std::size_t gap = rest.find(' ');
    int x = 0, y = 0;
    if (gap == std::string_view::npos || !ParseInt(rest.substr(0, gap), x) ||
        !ParseInt(rest.substr(rest.find_first_not_of(' ', gap)), y)) {
      why = "a click needs two numbers X Y";
      return false;
    }
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) {
      why = "the click is outside the 640 x 480 screen";
      return false;
    }
    ScriptEvent e;
    e.type = ScriptEvent::kClick;
    e.x = x;
    e.y = y;
    e.line = line_no;
    events.push_back(e);
    return true;
  }
  if (word == "shift") {
    std::string_view how = TrimRight(arg);
    if (how != "down" && how != "up") {
      why = "shift is 'down' or 'up'";
      return false;
    }
    ScriptEvent e;
    e.type = how == "down" ? ScriptEvent::kShiftDown : ScriptEvent::kShiftUp;
    e.line = line_no;
    events.push_back(e);
    return true;
  }
  if (word == "snap") {
    std::string_view file = TrimRight(arg);
    if (file.empty()) {
      why = "snap needs a file name";
      return false;
    }
    ScriptEvent e;
    e.type = ScriptEvent::kSnap;
    e.file = std::string(file);
    e.line = line_no;
    events.push_back(e);
    return true;
  }
  why = "unknown event '" + std::string(word) + "'";
  return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  std::vector<ScriptEvent> parsed;
  int line_no = 0;
  // Editors on Windows start UTF-8 files with a byte-order mark; it is no part of line 1.
  std::size_t start = std::string_view(text).starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  for (std::size_t pos = start; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::string why;
    if (!ParseLine(line.substr(first), line_no, parsed, why)) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return false;
    }
  }
  events.insert(events.end(), parsed.begin(), parsed.end());
  return true;
}

ScriptBackend::ScriptBackend(Graphics& gfx, std::vector<ScriptEvent> events)
    : gfx_(gfx), events_(std::move(events)) {}

void ScriptBackend::Add(const std::vector<ScriptEvent>& events) {
  events_.insert(events_.end(), events.begin(), events.end());
  idle_polls_ = 0;
}

// Every input query comes here first. Shift and snap lines take effect once they reach the
// head; a click at the head moves the pointer there. A poll that neither found the queue
// advanced nor was told that something happened counts as idle.
void ScriptBackend::Poll(bool something_happened) {
  CheckClosed();
  while (next_ < events_.size()) {
    const ScriptEvent& e = events_[next_];
    if (e.type == ScriptEvent::kShiftDown || e.type == ScriptEvent::kShiftUp) {
      shift_ = e.type == ScriptEvent::kShiftDown;
    } else if (e.type == ScriptEvent::kSnap) {
      SavePng(gfx_, e.file);
    } else {
      break;
    }
    ++next_;
    something_happened = true;
  }
  if (next_ < events_.size() && events_[next_].type == ScriptEvent::kClick) {
    x_ = events_[next_].x;
    y_ = events_[next_].y;
  }
  if (something_happened) {
    idle_polls_ = 0;
  } else if (++idle_polls_ >= kMaxIdlePolls) {
    throw ScriptEnded{};
  }
}

bool ScriptBackend::KeyPressed() {
  Poll(false);
  return next_ < events_.size() && events_[next_].type == ScriptEvent::kKey;
}

std::uint8_t ScriptBackend::ReadKey() {
  for (;;) {
    Poll(true);
    if (next_ >= events_.size()) throw ScriptEnded{};
    const ScriptEvent& e = events_[next_++];
    click_seen_ = false;
    // A key read ignores a press of the button, as the keyboard service does.
    if (e.type == ScriptEvent::kKey) return e.key;
  }
}

bool ScriptBackend::ShiftHeld() {
  Poll(false);
  return shift_;
}

void ScriptBackend::Reset() {
  cursor_level_ = 0;
}
void ScriptBackend::Show() {
  ++cursor_level_;
}
void ScriptBackend::Hide() {
  --cursor_level_;
}

int ScriptBackend::X() {
  Poll(false);
  return x_;
}

int ScriptBackend::Y() {
  Poll(false);
  return y_;
}

// The click at the head is held for one button query and released at the next.
bool ScriptBackend::AnyButton() {
  Poll(false);
  if (next_ >= events_.size() || events_[next_].type != ScriptEvent::kClick) return false;
  idle_polls_ = 0;
  if (!click_seen_) {
    click_seen_ = true;
    return true;
  }
  click_seen_ = false;
  ++next_;
  return false;
}

// A script run has no window; a stop signal closes it all the same.
void ScriptBackend::CheckClosed() {
  if (StopSignalled()) throw WindowClosed{};
}

void ScriptBackend::Open() {
  open_ = true;
}

void ScriptBackend::Close() {
  if (!open_) return;
  open_ = false;
  if (!screenshot_.empty()) SavePng(gfx_, screenshot_);
}
