#pragma once
// Keys that type no text, as the PC keyboard delivers them: a code, or 0 and then the
// keyboard's scan code. Both backends and the script format use these names and codes.
#include <cstdint>
#include <string_view>

#include "platform/io/input.h"

struct PcKey {
  const char* name;
  bool extended;  // arrives as 0 and then CODE
  std::uint8_t code;
};

inline constexpr PcKey kPcKeys[] = {
    {"Enter", false, kKeyEnter},
    {"Esc", false, kKeyEsc},
    {"Backspace", false, kKeyBackspace},
    {"Tab", false, 9},
    {"Space", false, 32},
    {"Up", true, 72},
    {"Down", true, 80},
    {"Left", true, 75},
    {"Right", true, 77},
    {"Home", true, 71},
    {"End", true, 79},
    {"PageUp", true, 73},
    {"PageDown", true, 81},
    {"Insert", true, 82},
    {"Delete", true, 83},
    {"F1", true, 59},
    {"F2", true, 60},
    {"F3", true, 61},
    {"F4", true, 62},
    {"F5", true, 63},
    {"F6", true, 64},
    {"F7", true, 65},
    {"F8", true, 66},
    {"F9", true, 67},
    {"F10", true, 68},
};

// The key of that name, letter case ignored; nullptr for none.
inline const PcKey* FindPcKey(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (const PcKey& k : kPcKeys) {
    std::string_view n = k.name;
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < n.size(); ++i) same = upper(n[i]) == upper(name[i]);
    if (same) return &k;
  }
  return nullptr;
}
