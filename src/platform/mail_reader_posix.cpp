// E-mails read by GMime.
#include <gmime/gmime.h>

#include <cstddef>
#include <memory>

#include "platform/mail_body.h"

namespace {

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
