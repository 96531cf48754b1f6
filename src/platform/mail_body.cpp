#include "platform/mail_body.h"

#include <gmime/gmime.h>

#include <cstddef>
#include <memory>

namespace {

// Fields that every saved e-mail has at least one of.
constexpr std::string_view kMailFields[] = {
    "from",       "date",         "subject",      "received",     "return-path",
    "message-id", "mime-version", "content-type", "delivered-to", "to"};

bool IsMailField(std::string_view name) {
  for (std::string_view f : kMailFields) {
    if (f.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < f.size() && same; ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == f[i];
    }
    if (same) return true;
  }
  return false;
}

// A header field's name: printable ASCII without blanks, up to the colon.
bool IsFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < 33 || c > 126) return false;
  return true;
}

// The text after an mbox "From " line, where there is one.
std::string_view AfterMboxLine(std::string_view text) {
  if (!text.starts_with("From ")) return text;
  const std::size_t lf = text.find('\n');
  return lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
}

struct Unref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};

void InitGmimeOnce() {
  static const bool ready = [] {
    g_mime_init();
    return true;
  }();
  (void)ready;
}

// The first text part, depth first; DEPTH keeps a hostile nesting from going deep.
GMimeObject* FirstTextPart(GMimeObject* object, int depth) {
  if (!object || depth > 32) return nullptr;
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    const int n = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < n; ++i) {
      if (GMimeObject* found = FirstTextPart(g_mime_multipart_get_part(multipart, i), depth + 1))
        return found;
    }
    return nullptr;
  }
  if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    return inner ? FirstTextPart(g_mime_message_get_mime_part(inner), depth + 1) : nullptr;
  }
  if (!GMIME_IS_PART(object)) return nullptr;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  // A part without a type is plain text.
  return !type || g_mime_content_type_is_type(type, "text", "*") ? object : nullptr;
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

bool ReadMailBody(std::string_view text, MailBody& body) {
  InitGmimeOnce();
  text = AfterMboxLine(text);
  std::unique_ptr<GMimeStream, Unref> in(
      g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
  std::unique_ptr<GMimeParser, Unref> parser(g_mime_parser_new_with_stream(in.get()));
  std::unique_ptr<GMimeMessage, Unref> message(
      g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) return false;
  GMimeObject* part = FirstTextPart(g_mime_message_get_mime_part(message.get()), 0);
  if (!part) return false;
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
  if (!content) return false;
  const char* charset = g_mime_object_get_content_type_parameter(part, "charset");
  body.charset = charset ? charset : "";
  // The decoded body is never larger than the message: room for it at once, and the
  // message let go before the body is copied out, so that the file is held at most about
  // three times.
  std::unique_ptr<GMimeStream, Unref> out(
      g_mime_stream_mem_new_with_byte_array(g_byte_array_sized_new(text.size())));
  // Undoes base64 or quoted-printable (joining soft line breaks); the charset is left to
  // the caller.
  if (g_mime_data_wrapper_write_to_stream(content, out.get()) < 0) return false;
  message.reset();
  parser.reset();
  in.reset();
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  body.text.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
  return true;
}
