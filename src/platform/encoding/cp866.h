#pragma once
// The program holds every text as CP866. Its own texts are written readably in the UTF-8
// source and turned into CP866 once, here; console output goes back to UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

// The number of ASCII bytes (below 0x80) at the start of TEXT.
std::size_t AsciiSpan(std::string_view text);
// TEXT with its Latin capitals in lower case, every other byte as it is (for the names of
// charsets and mail fields, whatever the locale).
std::string AsciiLower(std::string_view text);
// UTF-8 text as CP866 bytes; a character CP866 lacks becomes '?'.
std::string Cp866(std::string_view utf8);
// CP866 bytes as UTF-8 text.
std::string Utf8FromCp866(std::string_view cp866);
// The byte-order mark that editors on Windows put at the start of UTF-8 files.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The encodings in which players keep reports and orders.
enum class Encoding { kCp866, kKoi8r, kCp1251, kUtf8 };

// Turns the SIZE bytes at TEXT, in encoding FROM, into CP866 in their own place (CP866
// never takes more) and gives the size of the result. A character CP866 lacks, or a byte
// that is no character of FROM, becomes '?'. Every line end and every other ASCII byte
// stays as it is. CP866 is left as it is.
std::size_t ConvertToCp866(Encoding from, char* text, std::size_t size);
// The UTF-8 sequence at IN[AT] as character C: its length, or 0 when it is malformed (a
// stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view in, std::size_t at, char32_t& c);
