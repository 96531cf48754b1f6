#pragma once
// The encodings in which players keep reports and orders, and how a file's encoding is
// found. Inside the program every text is CP866; a file in another encoding is turned into
// CP866 once, as it is loaded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding/cp866.h"

// The name shown to the player: "CP866", "KOI8-R", "CP1251", "UTF-8".
const char* EncodingName(Encoding e);
// The encoding named by an option value or by an e-mail's charset parameter, in any case
// and with the usual aliases ("windows-1251", "ibm866", "koi8r", ...); empty when the name
// is none of the four.
std::optional<Encoding> EncodingNamed(std::string_view name);

// The encoding of TEXT: a text that starts with a byte-order mark is UTF-8 (its bytes that
// are no UTF-8 read as '?'); pure ASCII needs no decision and is CP866; valid UTF-8 that
// reads as Cyrillic is UTF-8; otherwise the detector of
// libuchardet and the Cyrillic letters of the text choose between CP866, KOI8-R and CP1251,
// and CP866 is the answer whenever they leave a doubt.
Encoding DetectEncoding(std::string_view text);

// TEXT in encoding FROM as CP866: a byte-order mark at the start is dropped, a character
// CP866 lacks becomes '?'. Line ends and every ASCII byte stay where they are, so the text
// keeps its lines.
std::string ToCp866(std::string_view text, Encoding from);
// The same on the SIZE bytes at TEXT in their own place, for a file of megabytes; the size
// of the result.
std::size_t ToCp866InPlace(char* text, std::size_t size, Encoding from);
