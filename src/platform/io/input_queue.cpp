#include "platform/io/input_queue.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/encoding/cp866.h"

namespace {

// As much as the PC's keyboard buffer and the mouse driver kept: more is dropped.
constexpr std::size_t kMaxKeys = 64;
constexpr std::size_t kMaxPresses = 8;

}  // namespace

void InputQueue::Clear() {
  input.clear();
  head_shown = hold_position = false;
}

void InputQueue::PushKey(std::uint8_t code) {
  const auto keys =
      std::count_if(input.begin(), input.end(), [](const Input& i) { return !i.press; });
  if (static_cast<std::size_t>(keys) < kMaxKeys) input.push_back({false, code, 0, 0, 0, false});
}

void InputQueue::PushText(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t n = 1;
    while (pos + n < utf8.size() && (static_cast<unsigned char>(utf8[pos + n]) & 0xC0) == 0x80) ++n;
    const std::string_view ch = utf8.substr(pos, n);
    const std::string code = Cp866(ch);
    if (code.size() == 1 && (code[0] != '?' || ch == "?"))
      PushKey(static_cast<std::uint8_t>(code[0]));
    pos += n;
  }
}

void InputQueue::PushPcKey(const PcKey& key) {
  if (key.extended) PushKey(0);
  PushKey(key.code);
}

void InputQueue::PushPress(unsigned bit, int px, int py) {
  const auto presses =
      std::count_if(input.begin(), input.end(), [](const Input& i) { return i.press; });
  if (static_cast<std::size_t>(presses) < kMaxPresses)
    input.push_back({true, 0, px, py, bit, false});
}

void InputQueue::Release(unsigned bits) {
  for (Input& i : input)
    if (i.press && (i.button & bits)) i.released = true;
}

void InputQueue::MouseAt(int px, int py) {
  mouse_x = px;
  mouse_y = py;
  if (!hold_position) {
    x = mouse_x;
    y = mouse_y;
  }
}

bool InputQueue::Waiting() const {
  if (input.empty()) return false;
  const Input& head = input.front();
  return !head.press || !head_shown || head.released;
}

bool InputQueue::KeyFirst() const {
  return !input.empty() && !input.front().press;
}

bool InputQueue::TakeKey(std::uint8_t& key) {
  while (!input.empty()) {
    const Input i = input.front();
    input.pop_front();
    head_shown = hold_position = false;
    idle_waits = 0;
    if (!i.press) {
      key = i.key;
      return true;
    }
  }
  return false;
}

InputQueue::Button InputQueue::ButtonQuery() {
  hold_position = false;
  x = mouse_x;
  y = mouse_y;
  if (input.empty() || !input.front().press) {
    // Nothing pressed, or a key comes first.
    head_shown = false;
    return {false, true};
  }
  const Input& head = input.front();
  if (!head_shown) {
    head_shown = true;
    hold_position = true;
    idle_waits = 0;
    x = head.x;
    y = head.y;
    return {true, false};
  }
  if (head.released) {
    // Let go: this query sees the button up, the next one the input behind the press.
    input.pop_front();
    head_shown = false;
    idle_waits = 0;
    return {false, false};
  }
  // Still held: the pointer is where the mouse is now, so a held button can be moved.
  return {true, true};
}
