#include "platform/encoding/mail_body.h"

#include <cstddef>

#include "platform/encoding/cp866.h"

namespace {

// Fields that every saved e-mail has at least one of.
constexpr std::string_view kMailFields[] = {
    "from",       "date",         "subject",      "received",     "return-path",
    "message-id", "mime-version", "content-type", "delivered-to", "to"};

bool IsMailField(std::string_view name) {
  const std::string lower = AsciiLower(name);
  for (std::string_view f : kMailFields)
    if (lower == f) return true;
  return false;
}

// A header field's name: printable ASCII without blanks, up to the colon.
bool IsFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < 33 || c > 126) return false;
  return true;
}

}  // namespace

bool LooksLikeMail(std::string_view text) {
  text = AfterMboxLine(text);
  bool known = false;
  std::size_t fields = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return false;  // no empty line: no body
    std::string_view line = text.substr(pos, lf - pos);
    pos = lf + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return fields > 0 && known;
    if (line[0] == ' ' || line[0] == '\t') {
      if (fields == 0) return false;  // a folded line continues a field
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsFieldName(line.substr(0, colon))) return false;
    known = known || IsMailField(line.substr(0, colon));
    ++fields;
  }
  return false;
}

std::string_view AfterMboxLine(std::string_view text) {
  if (!text.starts_with("From ")) return text;
  const std::size_t lf = text.find('\n');
  return lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
}

std::string_view FirstMboxMessage(std::string_view text) {
  if (!text.starts_with("From ")) return text;
  text = AfterMboxLine(text);
  // Mbox writers quote a body line that starts with "From " (">From "): such a line is the
  // next message's, and the line end before it is no part of this one.
  std::size_t next = text.find("\nFrom ");
  if (next == std::string_view::npos) return text;
  if (next > 0 && text[next - 1] == '\r') --next;
  return text.substr(0, next);
}
