// The program's own mail reader against GMime on arbitrary bytes: where both find a text
// part, it is the same text with the same charset. Headers go in front of most inputs as in
// mail_fuzz.cpp (an mbox "From " line, a multipart in a multipart and a forwarded message
// among them), so that the fuzzer reaches the bodies, the parts and the messages after the
// first.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mail_fronts.h"
#include "platform/encoding/mail_body.h"
#include "platform/files/io_error.h"
#include "support/gmime_mail.h"

namespace {

// TEXT with its control bytes and line ends shown, for the report of a difference.
std::string Shown(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, c < 32 || c > 126 ? "\\x%02x" : "%c", c);
    shown += escaped;
  }
  return shown;
}

// Whether MAIL has lines ending in CRLF and lines ending in LF alone, or a CR that ends no
// line. GMime cuts the line end before a boundary line by that line's own ending, so in
// such a mail it drops a byte of the text or keeps a CR: these mails are not compared.
bool MixesLineEnds(const std::string& mail) {
  bool crlf = false, lf = false;
  for (std::size_t i = 0; i < mail.size(); ++i) {
    if (mail[i] == '\r' && (i + 1 == mail.size() || mail[i + 1] != '\n')) return true;
    if (mail[i] == '\n') (i > 0 && mail[i - 1] == '\r' ? crlf : lf) = true;
  }
  return crlf && lf;
}

// Whether a Content-... field of MAIL, or a folded line (which may continue one), holds a
// byte that is no printable ASCII. GMime reads such fields in a charset it guesses (it
// takes "text/\xC3\xA4" for a text type, "text/\xAA" for none); the program keeps to
// ASCII, as mail headers do: these mails are not compared.
bool EightBitField(const std::string& mail) {
  for (std::size_t at = 0; at < mail.size();) {
    std::size_t end = mail.find('\n', at);
    if (end == std::string::npos) end = mail.size();
    const std::string line = mail.substr(at, end - at);
    at = end + 1;
    std::string lower;
    for (char c : line.substr(0, 8)) lower += static_cast<char>(std::tolower(c));
    if (!lower.starts_with("content-") && !line.starts_with(' ') && !line.starts_with('\t'))
      continue;
    for (unsigned char c : line)
      if ((c < 32 && c != '\t' && c != '\r') || c > 126) return true;
  }
  return false;
}

// Whether MAIL may have a uuencoded part, which GMime decodes and the program does not (no
// server sends a report so): these mails are not compared.
bool MayBeUuencoded(const std::string& mail) {
  std::string lower;
  for (char c : mail) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("x-uu") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string mail = MailWithFront(data, size);
  if (MixesLineEnds(mail) || EightBitField(mail) || MayBeUuencoded(mail)) return 0;
  MailBody own, gmime;
  try {
    if (!ReadMailBody(mail, own)) return 0;
  } catch (const IoError&) {
    return 0;  // past the limits: refused, which GMime does not do
  }
  if (!GmimeMailBody(mail, gmime)) return 0;
  // The charset too, unless it may be given in RFC 2231's form (charset*=, charset*0=),
  // which the program does not read: the letters then decide the encoding.
  const bool charsets = mail.find('*') == std::string::npos;
  if (own.text != gmime.text || (charsets && own.charset != gmime.charset)) {
    std::fprintf(stderr, "own reader: [%s] %s\nGMime:      [%s] %s\n", Shown(own.text).c_str(),
                 Shown(own.charset).c_str(), Shown(gmime.text).c_str(),
                 Shown(gmime.charset).c_str());
    std::abort();
  }
  return 0;
}
