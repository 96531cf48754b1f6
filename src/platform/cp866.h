#pragma once
// The program holds every text as CP866. Its own texts are written readably in the UTF-8
// source and turned into CP866 once, here; console output goes back to UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

// The number of ASCII bytes (below 0x80) at the start of TEXT.
std::size_t AsciiSpan(std::string_view text);
// UTF-8 text as CP866 bytes; a character CP866 lacks becomes '?'.
std::string Cp866(std::string_view utf8);
// CP866 bytes as UTF-8 text.
std::string Utf8FromCp866(std::string_view cp866);
// Turns TEXT, in the charset FROM ("KOI8-R", "CP1251" or "UTF-8"), into CP866 in its
// own bytes: CP866 never takes more. A character CP866 lacks, or a byte that is no
// character of FROM, becomes '?'. Every line end and every other ASCII byte stays as it is.
void ConvertToCp866(const char* from, std::string& text);
// The same on SIZE bytes at TEXT; the size of the result.
std::size_t ConvertToCp866(const char* from, char* text, std::size_t size);
