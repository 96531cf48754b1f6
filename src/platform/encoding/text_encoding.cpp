#include "platform/encoding/text_encoding.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/encoding/cp866.h"
#include "platform/encoding/uchardet_library.h"

namespace {

// The lines of TEXT that hold bytes from 0x80 up, each with its line end. The encoding
// shows only in them (a report is mostly ASCII tables), and a UTF-8 sequence never
// reaches over a line end, so they are valid UTF-8 exactly when the whole text is.
std::string NonAsciiLines(std::string_view text) {
  std::string lines;
  std::size_t pos = 0;
  std::size_t done = 0;  // where the line after the last one taken starts
  while (true) {
    pos += AsciiSpan(text.substr(pos));
    if (pos >= text.size()) return lines;
    std::size_t start = pos;
    while (start > done && text[start - 1] != '\n') --start;
    std::size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.append(text.substr(start, end - start));
    pos = done = end;
  }
}

// ---- UTF-8 ----

// Characters a Russian text in UTF-8 is made of beyond ASCII: Cyrillic, the Latin-1 signs,
// punctuation, letterlike symbols, arrows, box drawing, the byte-order mark. A text in a
// single-byte encoding that happens to be valid UTF-8 decodes mostly to other characters
// (the CP866 word "тип" reads as U+2A2F).
bool RussianTextCharacter(std::uint32_t c) {
  return (c >= 0x00A0 && c <= 0x00FF) || (c >= 0x0400 && c <= 0x04FF) ||
         (c >= 0x2000 && c <= 0x206F) || (c >= 0x2100 && c <= 0x21FF) ||
         (c >= 0x2500 && c <= 0x25FF) || c == 0xFEFF;
}

// True when TEXT is valid UTF-8 (as the conversion reads it); counts its characters beyond
// ASCII and those of them that a Russian text uses.
bool ValidUtf8(std::string_view text, std::size_t& wide, std::size_t& russian) {
  wide = russian = 0;
  for (std::size_t i = AsciiSpan(text); i < text.size(); i += AsciiSpan(text.substr(i))) {
    char32_t c = 0;
    const std::size_t len = DecodeUtf8(text, i, c);
    if (len == 0) return false;
    ++wide;
    if (RussianTextCharacter(c)) ++russian;
    i += len;
  }
  return true;
}

// ---- Cyrillic letter statistics of the single-byte encodings ----

constexpr Encoding kSingleByte[] = {Encoding::kCp866, Encoding::kKoi8r, Encoding::kCp1251};

// How often each letter occurs in Russian text, per mille: а to я, then ё.
constexpr double kLetterFrequency[33] = {80.1, 15.9, 45.4, 17.0, 29.8, 84.5,  9.4,  16.5, 73.5,
                                         12.1, 34.9, 44.0, 32.1, 67.0, 109.7, 28.1, 47.3, 54.7,
                                         62.6, 26.2, 2.6,  9.7,  4.8,  14.4,  7.3,  3.6,  0.4,
                                         19.0, 17.4, 3.2,  6.4,  20.1, 1.0};
// The log of each letter's frequency, worked out once: the same numbers as taking the log
// at every letter.
const std::array<double, 33> kLetterLog = [] {
  std::array<double, 33> logs{};
  for (std::size_t i = 0; i < logs.size(); ++i) logs[i] = std::log(kLetterFrequency[i] / 1000.0);
  return logs;
}();
// The weight of a byte that is no Russian letter, and of a small letter followed by two
// capitals within a word: both are rare in real text.
const double kNotALetter = std::log(0.0005);
const double kCaseBreak = std::log(0.01);

struct Letter {
  std::int8_t index = -1;  // 0..32 as in kLetterFrequency; -1: no Russian letter
  bool capital = false;
};

// The letter a CP866 byte is.
Letter Cp866Letter(unsigned char c) {
  Letter l;
  if (c >= 0x80 && c <= 0x9F) {
    l.index = static_cast<std::int8_t>(c - 0x80);
    l.capital = true;
  } else if (c >= 0xA0 && c <= 0xAF) {
    l.index = static_cast<std::int8_t>(c - 0xA0);
  } else if (c >= 0xE0 && c <= 0xEF) {
    l.index = static_cast<std::int8_t>(16 + c - 0xE0);
  } else if (c == 0xF0 || c == 0xF1) {
    l.index = 32;
    l.capital = c == 0xF0;
  }
  return l;
}

// The letter each byte from 0x80 up is in encoding E, found through its table.
std::array<Letter, 128> LetterTable(Encoding e) {
  std::array<Letter, 128> table;
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
  // Each byte is one character or none ('?'), so the CP866 text has one byte per byte.
  const std::string cp866 = ToCp866(bytes, e);
  if (cp866.size() != bytes.size()) return table;
  for (std::size_t i = 0; i < cp866.size(); ++i)
    table[i] = Cp866Letter(static_cast<unsigned char>(cp866[i]));
  return table;
}

// How well the text reads in one encoding: the log-likelihood of its letters, and the
// count of faults (bytes that are no letter, small letters followed by capitals).
struct Reading {
  double score = 0;
  long faults = 0;
};

// Without SCORED only the faults are counted (the score's sum is a chain of additions that
// costs more than the rest).
void ReadPiece(const unsigned char* p, std::size_t len, const std::array<Letter, 128>& table,
               bool scored, Reading& r) {
  if (len < 2) return;
  for (std::size_t k = 0; k < len; ++k) {
    const Letter l = table[p[k] - 0x80];
    if (l.index < 0) {
      if (scored) r.score += kNotALetter;
      ++r.faults;
      continue;
    }
    if (scored) r.score += kLetterLog[static_cast<std::size_t>(l.index)];
    // A small letter before two capitals: what a word in capitals and small letters turns
    // into when read with the cases swapped ("пРИВЕТ"); names joined in one word
    // ("НьюВасюки") do not look so.
    if (!l.capital && k + 2 < len) {
      const Letter a = table[p[k + 1] - 0x80], b = table[p[k + 2] - 0x80];
      if (a.index >= 0 && a.capital && b.index >= 0 && b.capital) {
        if (scored) r.score += kCaseBreak;
        ++r.faults;
      }
    }
  }
}

// Reads the pieces of the text that may be words: runs of bytes from 0x80 up, less runs of
// one byte repeated three times or more (the lines of a DOS frame) and less single bytes
// (the corners and sides of such frames, or a sign between ASCII).
Reading Read(std::string_view text, const std::array<Letter, 128>& table, bool scored = true) {
  Reading r;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < n && s[i] >= 0x80) {
      std::size_t same = i;
      while (same < n && s[same] == s[i]) ++same;
      if (same - i >= 3) {
        ReadPiece(s + start, i - start, table, scored, r);
        start = same;
      }
      i = same;
    }
    ReadPiece(s + start, i - start, table, scored, r);
  }
  return r;
}

// ---- libuchardet ----

// uchardet's answer on the lines that hold bytes from 0x80 up (the ASCII tables say nothing
// about the encoding), at most about 256 KB of them; none when the library is missing.
std::optional<Encoding> UchardetAnswer(std::string_view lines) {
  constexpr std::size_t kEnough = 256 << 10;
  const UchardetLibrary* u = Uchardet();
  if (!u) return std::nullopt;
  uchardet_t ud = u->uchardet_new();
  if (!ud) return std::nullopt;
  const std::string_view given = lines.substr(0, kEnough);
  u->uchardet_handle_data(ud, given.data(), given.size());
  u->uchardet_data_end(ud);
  const char* answer = u->uchardet_get_charset(ud);
  std::optional<Encoding> e = answer ? EncodingNamed(answer) : std::nullopt;
  u->uchardet_delete(ud);
  return e;
}

}  // namespace

const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::kKoi8r:
      return "KOI8-R";
    case Encoding::kCp1251:
      return "CP1251";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kCp866:
      break;
  }
  return "CP866";
}

std::optional<Encoding> EncodingNamed(std::string_view name) {
  static constexpr struct {
    const char* name;
    Encoding e;
  } kNames[] = {
      {"cp866", Encoding::kCp866},         {"ibm866", Encoding::kCp866},
      {"866", Encoding::kCp866},           {"csibm866", Encoding::kCp866},
      {"x-cp866", Encoding::kCp866},       {"ibm-866", Encoding::kCp866},
      {"koi8-r", Encoding::kKoi8r},        {"koi8r", Encoding::kKoi8r},
      {"cskoi8r", Encoding::kKoi8r},       {"cp1251", Encoding::kCp1251},
      {"windows-1251", Encoding::kCp1251}, {"win-1251", Encoding::kCp1251},
      {"x-cp1251", Encoding::kCp1251},     {"cp-1251", Encoding::kCp1251},
      {"utf-8", Encoding::kUtf8},          {"utf8", Encoding::kUtf8},
  };
  const std::string lower = AsciiLower(name);
  for (const auto& n : kNames)
    if (lower == n.name) return n.e;
  return std::nullopt;
}

Encoding DetectEncoding(std::string_view text) {
  // The mark says UTF-8 whatever follows it: a stray byte that is no UTF-8 (in a comment,
  // say) becomes '?' as the conversion reads it, while the mark read in another encoding
  // would spoil the first line.
  if (text.starts_with(kUtf8Bom)) return Encoding::kUtf8;
  const std::string lines = NonAsciiLines(text);
  if (lines.empty()) return Encoding::kCp866;
  std::size_t wide = 0, russian = 0;
  if (ValidUtf8(lines, wide, russian) && russian * 2 > wide) return Encoding::kUtf8;

  // The tables depend on the encodings alone: made once.
  static const std::array<Letter, 128> kTables[3] = {
      LetterTable(kSingleByte[0]), LetterTable(kSingleByte[1]), LetterTable(kSingleByte[2])};
  // CP866 is left only when its reading is plainly wrong (faults), the candidate's reading
  // has at most a quarter of those faults, and its letters are far more likely (by e^10):
  // a reading with fewer than two faults is kept without scoring it or reading the others.
  constexpr double kMargin = 10;
  if (Read(lines, kTables[0], false).faults < 2) return Encoding::kCp866;
  Reading reading[3];
  for (int i = 0; i < 3; ++i) reading[i] = Read(lines, kTables[i]);
  const Reading& cp866 = reading[0];
  bool beats[3] = {false, false, false};
  for (int i = 1; i < 3; ++i)
    beats[i] = cp866.faults >= 2 && reading[i].faults * 4 <= cp866.faults &&
               reading[i].score - cp866.score >= kMargin;
  // When neither would win, uchardet's word cannot change the answer, and it is not asked
  // (a CP866 report with a few Russian lines, the usual case).
  if (!beats[1] && !beats[2]) return Encoding::kCp866;
  const std::optional<Encoding> told = UchardetAnswer(lines);
  if (told == Encoding::kCp866) return Encoding::kCp866;
  // The candidate is uchardet's answer when it names KOI8-R or CP1251, else the better of
  // the two by the letters.
  int c = reading[1].score >= reading[2].score ? 1 : 2;
  if (told == Encoding::kKoi8r) c = 1;
  if (told == Encoding::kCp1251) c = 2;
  return beats[c] ? kSingleByte[c] : Encoding::kCp866;
}

std::string ToCp866(std::string_view text, Encoding from) {
  std::string cp866(text);
  cp866.resize(ToCp866InPlace(cp866.data(), cp866.size(), from));
  return cp866;
}

std::size_t ToCp866InPlace(char* text, std::size_t size, Encoding from) {
  if (from == Encoding::kUtf8 && std::string_view(text, size).starts_with(kUtf8Bom)) {
    std::memmove(text, text + kUtf8Bom.size(), size - kUtf8Bom.size());
    size -= kUtf8Bom.size();
  }
  return ConvertToCp866(from, text, size);
}
