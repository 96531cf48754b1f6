// E-mails read by the program itself. On other systems GMime reads them; it builds on GLib,
// and Debian builds neither for Windows. What a saved Galaxy report needs is small: the
// header fields, a body in base64 or quoted-printable, the first text part of a multipart
// message, also inside a forwarded one.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/encoding/cp866.h"
#include "platform/encoding/mail_body.h"

namespace {

// Deeper nesting than a real mail has is taken for a hostile one.
constexpr int kMaxDepth = 32;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The next line of TEXT from POS, without its line end; POS moves past the line end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t lf = text.find('\n', pos);
  const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
  std::string_view line = text.substr(pos, end - pos);
  pos = lf == std::string_view::npos ? text.size() : lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// An entity: its header fields, folded lines joined, and its body.
struct Entity {
  std::string content_type;  // the field's value, or empty
  std::string transfer_encoding;
  std::string_view body;
};

Entity ReadEntity(std::string_view text) {
  Entity e;
  std::string* field = nullptr;  // the field the next folded line continues
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view line = NextLine(text, pos);
    if (line.empty()) break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (field) *field += " " + std::string(Trim(line));
      continue;
    }
    const std::size_t colon = line.find(':');
    field = nullptr;
    if (colon == std::string_view::npos) continue;
    const std::string name = AsciiLower(Trim(line.substr(0, colon)));
    if (name == "content-type") field = &e.content_type;
    if (name == "content-transfer-encoding") field = &e.transfer_encoding;
    if (field) *field = std::string(Trim(line.substr(colon + 1)));
  }
  e.body = text.substr(pos);
  return e;
}

// The media type of a Content-Type value ("text/plain"), lower case; text/plain without one.
std::string MediaType(std::string_view value) {
  const std::string type = AsciiLower(Trim(value.substr(0, value.find(';'))));
  return type.empty() ? "text/plain" : type;
}

// The parameter NAME of a Content-Type value, unquoted; empty when it has none.
std::string Parameter(std::string_view value, std::string_view name) {
  std::size_t pos = value.find(';');
  while (pos != std::string_view::npos && pos < value.size()) {
    ++pos;
    const std::size_t eq = value.find('=', pos);
    if (eq == std::string_view::npos) return "";
    const std::string key = AsciiLower(Trim(value.substr(pos, eq - pos)));
    std::size_t at = eq + 1;
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
    std::string v;
    if (at < value.size() && value[at] == '"') {
      for (++at; at < value.size() && value[at] != '"'; ++at) {
        if (value[at] == '\\' && at + 1 < value.size()) ++at;
        v += value[at];
      }
      pos = value.find(';', at);
    } else {
      pos = value.find(';', at);
      v = std::string(
          Trim(value.substr(at, pos == std::string_view::npos ? value.npos : pos - at)));
    }
    if (key == name) return v;
  }
  return "";
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Base64, with whatever is no part of it passed over (line ends, transport damage), up to
// the padding.
std::string FromBase64(std::string_view in) {
  std::string out;
  out.reserve(in.size() / 4 * 3 + 3);
  unsigned bits = 0;
  int count = 0;
  for (char c : in) {
    if (c == '=') break;
    const int v = Base64Value(c);
    if (v < 0) continue;
    bits = bits << 6 | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16 & 0xFF);
      out += static_cast<char>(bits >> 8 & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count >= 2) out += static_cast<char>(bits >> (count == 2 ? 4 : 10) & 0xFF);
  if (count == 3) out += static_cast<char>(bits >> 2 & 0xFF);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable: =XX is the byte, "=" before a line end joins the lines; the rest stays.
std::string FromQuotedPrintable(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == '\n') {
      ++i;
    } else if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
      i += 2;
    } else if (i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
      i += 2;
    } else {
      out += '=';
    }
  }
  return out;
}

// The first text part of the entity TEXT, depth first; false when there is none.
bool FirstTextPart(std::string_view text, int depth, MailBody& body) {
  if (depth > kMaxDepth) return false;
  const Entity e = ReadEntity(text);
  const std::string type = MediaType(e.content_type);
  if (type == "message/rfc822") return FirstTextPart(e.body, depth + 1, body);
  if (type.starts_with("multipart/")) {
    const std::string boundary = Parameter(e.content_type, "boundary");
    if (boundary.empty()) return false;
    const std::string delimiter = "--" + boundary;
    // Each part runs from the line after a delimiter line to the line end before the next.
    std::size_t pos = 0, part = std::string_view::npos;
    while (pos < e.body.size()) {
      const std::size_t start = pos;
      const std::string_view line = NextLine(e.body, pos);
      if (!line.starts_with(delimiter)) continue;
      // "--b" followed by blanks, or by "--" at the end; "--b2" is another boundary.
      const std::string_view rest = Trim(line.substr(delimiter.size()));
      if (!rest.empty() && !rest.starts_with("--")) continue;
      if (part != std::string_view::npos) {
        std::size_t end = start;
        if (end > part && e.body[end - 1] == '\n') --end;
        if (end > part && e.body[end - 1] == '\r') --end;
        if (FirstTextPart(e.body.substr(part, end - part), depth + 1, body)) return true;
      }
      if (!rest.empty()) return false;
      part = pos;
    }
    return part != std::string_view::npos && FirstTextPart(e.body.substr(part), depth + 1, body);
  }
  if (!type.starts_with("text/")) return false;
  const std::string encoding = AsciiLower(e.transfer_encoding);
  if (encoding == "base64") {
    body.text = FromBase64(e.body);
  } else if (encoding == "quoted-printable") {
    body.text = FromQuotedPrintable(e.body);
  } else {
    body.text = std::string(e.body);
  }
  body.charset = Parameter(e.content_type, "charset");
  return true;
}

}  // namespace

bool ReadMailBody(std::string_view text, MailBody& body) {
  return FirstTextPart(AfterMboxLine(text), 0, body);
}
