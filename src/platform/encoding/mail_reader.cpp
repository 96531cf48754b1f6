// E-mails read by the program itself, the same on every system. What a saved Galaxy report
// needs is small: the header fields, a body in base64 or quoted-printable, the first text
// part of a multipart message, also inside a forwarded one, the first message of an mbox.
// A message past the limits below is refused whole: memory stays bounded by the file (the
// file and the body it gives, a few fields beside them), and so does the time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/encoding/mail_body.h"
#include "platform/files/io_error.h"

namespace {

// Deeper nesting, longer headers and more parts than a real mail has are taken for a
// hostile message.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxHeaderLines = 10000;  // in one part's header
constexpr std::size_t kMaxFieldSize = 16384;    // a field that is kept, its folds joined
constexpr std::size_t kMaxParts = 10000;        // passed over before the text part

[[noreturn]] void Refuse(const std::string& why) {
  throw IoError{"cannot read the report's e-mail: " + why};
}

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

// The message being read, the delimiter lines of the multiparts the reading is inside, and
// what the reading has met. Each line is looked at once, by the innermost part it is in,
// against those delimiters: the time stays bounded by the file, however deep the nesting.
struct Walk {
  std::string_view text;
  std::vector<std::string> delimiters;  // "--" and the boundary, the outermost first
  std::size_t parts = 0;                // passed on the way to the first text part
  MailBody& body;
};

// Where an entity ended: at the delimiter line of one of the multiparts around it, or at the
// end of the text (LEVEL npos, LINE and NEXT the text's size).
struct End {
  std::size_t line = 0;                        // where the delimiter line starts
  std::size_t next = 0;                        // where the line after it starts
  std::size_t level = std::string_view::npos;  // the multipart's index in the delimiters
  bool closing = false;                        // "--b--"
};

// Whether LINE (from START to NEXT) is the delimiter line of a multipart around: "--b" or
// the closing "--b--", either followed by blanks ("--b2" is another boundary, "--b--x"
// none). The outermost multipart's delimiters come first.
bool IsDelimiter(const Walk& w, std::string_view line, std::size_t start, std::size_t next,
                 End& end) {
  if (!line.starts_with("--")) return false;
  for (std::size_t level = 0; level < w.delimiters.size(); ++level) {
    if (!line.starts_with(w.delimiters[level])) continue;
    std::string_view rest = line.substr(w.delimiters[level].size());
    const bool closing = rest.starts_with("--");
    if (closing) rest.remove_prefix(2);
    if (!Trim(rest).empty()) continue;
    end = {start, next, level, closing};
    return true;
  }
  return false;
}

// The first delimiter line of the multiparts around at or after POS.
End NextDelimiter(const Walk& w, std::size_t pos) {
  End end;
  while (!w.delimiters.empty() && pos < w.text.size()) {
    const std::size_t start = pos;
    const std::string_view line = NextLine(w.text, pos);
    if (IsDelimiter(w, line, start, pos, end)) return end;
  }
  end.line = end.next = w.text.size();
  return end;
}

// An entity's header fields, folded lines joined.
struct Entity {
  bool typed = false;        // whether it has a Content-Type field
  std::string content_type;  // that field's value
  std::string transfer_encoding;
  bool ended = false;  // whether an empty line ends the header
};

// Adds PIECE to FIELD, which may grow no longer than a real one.
void Keep(std::string& field, std::string_view piece) {
  if (field.size() + piece.size() > kMaxFieldSize)
    Refuse("a field of its header is longer than " + std::to_string(kMaxFieldSize) + " bytes");
  field += piece;
}

// The header from POS, which moves to the body. True when a delimiter line of the
// multiparts around ends the entity inside its header; END is then that line.
bool ReadHeader(const Walk& w, std::size_t& pos, Entity& e, End& end) {
  std::string* field = nullptr;  // the field the next folded line continues
  for (std::size_t lines = 1; pos < w.text.size(); ++lines) {
    const std::size_t start = pos;
    const std::string_view line = NextLine(w.text, pos);
    if (line.empty()) {
      e.ended = true;
      return false;
    }
    if (IsDelimiter(w, line, start, pos, end)) {
      pos = start;
      return true;
    }
    if (lines > kMaxHeaderLines)
      Refuse("a header has more than " + std::to_string(kMaxHeaderLines) + " lines");
    // A folded line goes on the field as it is: only the line end goes.
    if (line.front() == ' ' || line.front() == '\t') {
      if (field) Keep(*field, line);
      continue;
    }
    const std::size_t colon = line.find(':');
    field = nullptr;
    if (colon == std::string_view::npos) continue;
    // Blanks may stand before the colon; nothing else may.
    std::string_view name = line.substr(0, colon);
    while (name.ends_with(' ') || name.ends_with('\t')) name.remove_suffix(1);
    // Only the two fields read are compared; a long name is neither.
    if (name.size() > 32) continue;
    const std::string lower = AsciiLower(name);
    if (lower == "content-type") {
      field = &e.content_type;
      e.typed = true;
    }
    if (lower == "content-transfer-encoding") field = &e.transfer_encoding;
    if (field) {
      std::string_view value = line.substr(colon + 1);
      while (value.starts_with(' ') || value.starts_with('\t')) value.remove_prefix(1);
      field->clear();
      Keep(*field, value);
    }
  }
  return false;
}

// Passes over blanks and (comments), which may stand between the words of a field; a
// comment that is never closed is no comment.
void SkipBlanks(std::string_view value, std::size_t& at) {
  while (at < value.size()) {
    if (value[at] == ' ' || value[at] == '\t') {
      ++at;
      continue;
    }
    if (value[at] != '(') return;
    std::size_t close = at;
    for (int depth = 0; close < value.size(); ++close) {
      if (value[close] == '\\') {
        ++close;  // a quoted character
      } else if (value[close] == '(') {
        ++depth;
      } else if (value[close] == ')' && --depth == 0) {
        break;
      }
    }
    if (close >= value.size()) return;
    at = close + 1;
  }
}

// A word of a Content-Type value ("text", "plain"): printable ASCII without the separators.
std::string_view Token(std::string_view value, std::size_t& at) {
  const std::size_t start = at;
  while (at < value.size() && value[at] > 32 && value[at] < 127 &&
         std::string_view("()<>@,;:\\\"/[]?=").find(value[at]) == std::string_view::npos)
    ++at;
  return value.substr(start, at - start);
}

// The type and subtype a Content-Type VALUE starts with, AT then after them; false when it
// names none.
bool TypeAndSubtype(std::string_view value, std::size_t& at, std::string_view& type,
                    std::string_view& subtype) {
  at = 0;
  SkipBlanks(value, at);
  type = Token(value, at);
  SkipBlanks(value, at);
  if (type.empty() || at >= value.size() || value[at] != '/') return false;
  SkipBlanks(value, ++at);
  subtype = Token(value, at);
  return !subtype.empty();
}

// The media type of the entity E ("text/plain"), lower case: text/plain without the field,
// application/octet-stream for a value that names none.
std::string MediaType(const Entity& e) {
  if (!e.typed) return "text/plain";
  std::size_t at = 0;
  std::string_view type, subtype;
  if (!TypeAndSubtype(e.content_type, at, type, subtype)) return "application/octet-stream";
  return AsciiLower(type) + "/" + AsciiLower(subtype);
}

// The parameter NAME of a Content-Type value, unquoted; empty when it has none. An empty
// piece between two ";" is passed over; a piece that is no parameter (no "=", a key that
// is no word, no value) ends them, as in GMime.
std::string Parameter(std::string_view value, std::string_view name) {
  std::size_t pos = value.find(';');
  // Where the value names its type, the parameters come after it: a ";" inside a comment
  // is no separator.
  std::size_t at = 0;
  std::string_view type, subtype;
  if (TypeAndSubtype(value, at, type, subtype)) {
    while (at < value.size() && value[at] != ';') {
      const std::size_t from = at;
      SkipBlanks(value, at);  // blanks and closed comments
      if (at == from) ++at;   // any other byte, or a comment never closed
    }
    pos = at < value.size() ? at : std::string_view::npos;
  }
  while (pos != std::string_view::npos && pos < value.size()) {
    SkipBlanks(value, ++pos);
    if (pos < value.size() && value[pos] == ';') continue;
    const std::string key = AsciiLower(Token(value, pos));
    SkipBlanks(value, pos);
    if (key.empty() || pos >= value.size() || value[pos] != '=') return "";
    SkipBlanks(value, ++pos);
    std::string v;
    if (pos < value.size() && value[pos] == '"') {
      for (++pos; pos < value.size() && value[pos] != '"'; ++pos) {
        if (value[pos] == '\\' && pos + 1 < value.size()) ++pos;
        v += value[pos];
      }
      // No closing quote: the value is the rest, after the quote that opened it.
      if (pos == value.size()) {
        const std::string rest = "\"" + v;
        return key == name ? std::string(Trim(rest)) : "";
      }
      // Anything but blanks after the closing quote ends the parameters after this one.
      for (++pos; pos < value.size() && (value[pos] == ' ' || value[pos] == '\t');) ++pos;
      if (pos < value.size() && value[pos] != ';') return key == name ? v : "";
    } else {
      const std::size_t start = pos;
      pos = value.find(';', pos);
      v = std::string(
          Trim(value.substr(start, pos == std::string_view::npos ? value.npos : pos - start)));
      if (v.empty()) return "";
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
// the padding. A last group cut short counts only when padding ends it (as in GMime).
std::string FromBase64(std::string_view in) {
  std::string out;
  out.reserve(in.size() / 4 * 3 + 3);
  unsigned bits = 0;
  int count = 0;
  bool padded = false;
  for (char c : in) {
    if (c == '=') {
      padded = true;
      break;
    }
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
  if (padded && count >= 2) out += static_cast<char>(bits >> (count == 2 ? 4 : 10) & 0xFF);
  if (padded && count == 3) out += static_cast<char>(bits >> 2 & 0xFF);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable: =XX is the byte, "=" before a line end joins the lines. Any other "="
// stays, with the two characters it was read with (as in GMime); one cut off by the end of
// the body is dropped.
std::string FromQuotedPrintable(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
      continue;
    }
    const std::string_view rest = in.substr(i + 1);
    if (rest.starts_with('\n')) {
      i += 1;
      continue;
    }
    if (rest.size() < 2) break;
    if (HexValue(rest[0]) >= 0 && HexValue(rest[1]) >= 0)
      out += static_cast<char>(HexValue(rest[0]) * 16 + HexValue(rest[1]));
    else if (!rest.starts_with("\r\n"))
      out += in.substr(i, 3);
    i += 2;
  }
  return out;
}

// The entity from POS, depth first: true when it holds the first text part, which is
// then the walk's body. END is where the entity ended. The line end before a delimiter
// line is the delimiter's. A part of a multipart message (IN_PART) without an empty line
// after its header has no body (GMime passes over it too).
bool ReadEntity(Walk& w, std::size_t pos, bool in_part, int depth, End& end) {
  if (depth > kMaxDepth)
    Refuse("its parts are nested more than " + std::to_string(kMaxDepth) + " deep");
  Entity e;
  const bool cut = ReadHeader(w, pos, e, end);
  if (in_part && !e.ended) {
    if (!cut) end = NextDelimiter(w, pos);  // the header ran to the end of the text
    return false;
  }
  const std::string type = MediaType(e);
  // The transfer encoding is the field's first word.
  std::string_view first = Trim(e.transfer_encoding);
  first = first.substr(0, first.find_first_of(" \t"));
  const std::string encoding = AsciiLower(first);
  // A forwarded message may not be encoded; one that is counts as an attachment (as in
  // GMime).
  const bool encoded = encoding == "base64" || encoding == "quoted-printable" ||
                       encoding == "x-uuencode" || encoding == "x-uue";
  if (type == "message/rfc822" && !encoded) {
    // A forwarded message: an empty one has no text.
    if (cut) return false;
    if (pos == w.text.size()) {
      end = NextDelimiter(w, pos);
      return false;
    }
    std::size_t after = pos;
    if (IsDelimiter(w, NextLine(w.text, after), pos, after, end)) return false;
    return ReadEntity(w, pos, false, depth + 1, end);
  }
  if (type.starts_with("multipart/")) {
    const std::string boundary = Parameter(e.content_type, "boundary");
    if (boundary.empty()) {
      if (!cut) end = NextDelimiter(w, pos);
      return false;
    }
    const std::size_t level = w.delimiters.size();
    w.delimiters.push_back("--" + boundary);
    // The preamble, then each part from the line after a delimiter line.
    if (!cut) end = NextDelimiter(w, pos);
    while (end.level == level && !end.closing) {
      if (++w.parts > kMaxParts) Refuse("it has more than " + std::to_string(kMaxParts) + " parts");
      if (ReadEntity(w, end.next, true, depth + 1, end)) return true;
    }
    w.delimiters.pop_back();
    // After the closing delimiter, the epilogue.
    if (end.level == level) end = NextDelimiter(w, end.next);
    return false;
  }
  if (!cut) end = NextDelimiter(w, pos);
  if (!type.starts_with("text/")) return false;
  std::string_view body = w.text.substr(pos, end.line - pos);
  if (end.level != std::string_view::npos && body.ends_with('\n')) body.remove_suffix(1);
  if (end.level != std::string_view::npos && body.ends_with('\r')) body.remove_suffix(1);
  if (encoding == "base64") {
    w.body.text = FromBase64(body);
  } else if (encoding == "quoted-printable") {
    w.body.text = FromQuotedPrintable(body);
  } else {
    w.body.text = std::string(body);
  }
  w.body.charset = Parameter(e.content_type, "charset");
  return true;
}

}  // namespace

bool ReadMailBody(std::string_view text, MailBody& body) {
  Walk walk{FirstMboxMessage(text), {}, 0, body};
  End end;
  return ReadEntity(walk, 0, false, 0, end);
}
