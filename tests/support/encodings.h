#pragma once
// Fixtures in the encodings and e-mail forms players have: the same text written in
// another charset, base64 and quoted-printable bodies. Made with iconv and by hand, apart
// from the program's own decoding.
#include <string>

// TEXT, in the iconv charset FROM, written in the charset TO; throws when a character
// cannot be written in it.
std::string Encoded(const std::string& text, const char* to, const char* from = "UTF-8");
// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64(const std::string& bytes);
// Quoted-printable: every byte from 0x80 up, "=", CR and a blank before a line end as =XX,
// LF kept as the line end,
// and a soft line break ("=" CR LF) wherever a line would pass 76 characters.
std::string QuotedPrintable(const std::string& bytes);
