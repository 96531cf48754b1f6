// E-mails read by GMime. GMime builds on GLib, GIO and GPGME, two dozen libraries whose
// loading would cost every run more than reading a whole report: the program opens GMime
// only when a file looks like an e-mail, and takes the few functions it uses from it. The
// headers give the types; nothing here calls GMime or GLib by name (the program does not
// link them, so the linker would refuse it).
#include <gmime/gmime.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/encoding/mail_body.h"
#include "platform/files/io_error.h"
#include "platform/os/shared_library.h"

namespace {

constexpr const char* kGmimeFile = "libgmime-3.0.so.0";

// Every GMime, GObject and GLib function used; found through GMime, which links the others.
#define VELTAMIR_GMIME_FUNCTIONS(X)           \
  X(g_mime_init)                              \
  X(g_mime_stream_mem_new_with_buffer)        \
  X(g_mime_stream_mem_new_with_byte_array)    \
  X(g_mime_stream_mem_get_byte_array)         \
  X(g_mime_parser_new_with_stream)            \
  X(g_mime_parser_construct_message)          \
  X(g_mime_message_get_mime_part)             \
  X(g_mime_message_part_get_message)          \
  X(g_mime_multipart_get_count)               \
  X(g_mime_multipart_get_part)                \
  X(g_mime_object_get_content_type)           \
  X(g_mime_object_get_content_type_parameter) \
  X(g_mime_content_type_is_type)              \
  X(g_mime_part_get_content)                  \
  X(g_mime_data_wrapper_write_to_stream)      \
  X(g_mime_multipart_get_type)                \
  X(g_mime_message_part_get_type)             \
  X(g_mime_part_get_type)                     \
  X(g_type_check_instance_is_a)               \
  X(g_object_unref)                           \
  X(g_byte_array_sized_new)

struct Gmime {
#define VELTAMIR_GMIME_POINTER(name) decltype(&::name) name = nullptr;
  VELTAMIR_GMIME_FUNCTIONS(VELTAMIR_GMIME_POINTER)
#undef VELTAMIR_GMIME_POINTER
};

struct Loaded {
  Gmime functions;
  std::string error;
};

Loaded Load() {
  Loaded l;
  const SharedLibrary library = OpenSharedLibrary(kGmimeFile);
  if (!library.handle) {
    l.error = "cannot read an e-mail without GMime: " + library.error;
    return l;
  }
#define VELTAMIR_GMIME_FIND(name)                                                                 \
  l.functions.name = reinterpret_cast<decltype(l.functions.name)>(FindInLibrary(library, #name)); \
  if (!l.functions.name) {                                                                        \
    l.error = std::string("cannot read an e-mail: ") + kGmimeFile + " lacks " + #name;            \
    return l;                                                                                     \
  }
  VELTAMIR_GMIME_FUNCTIONS(VELTAMIR_GMIME_FIND)
#undef VELTAMIR_GMIME_FIND
  l.functions.g_mime_init();
  return l;
}

// GMime, loaded and set up on the first call and kept until the program ends; a missing
// library is a failure to read the file.
const Gmime& Library() {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) throw IoError{loaded.error};
  return loaded.functions;
}

// GLib's type test (what GMime's GMIME_IS_* macros do, without naming GLib's function).
bool IsA(const Gmime& g, GMimeObject* object, GType type) {
  return object && g.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(object), type);
}

// The first text part, depth first; DEPTH keeps a hostile nesting from going deep.
GMimeObject* FirstTextPart(const Gmime& g, GMimeObject* object, int depth) {
  if (!object || depth > 32) return nullptr;
  if (IsA(g, object, g.g_mime_multipart_get_type())) {
    auto* multipart = reinterpret_cast<GMimeMultipart*>(object);
    const int n = g.g_mime_multipart_get_count(multipart);
    for (int i = 0; i < n; ++i) {
      if (GMimeObject* found =
              FirstTextPart(g, g.g_mime_multipart_get_part(multipart, i), depth + 1))
        return found;
    }
    return nullptr;
  }
  if (IsA(g, object, g.g_mime_message_part_get_type())) {
    GMimeMessage* inner =
        g.g_mime_message_part_get_message(reinterpret_cast<GMimeMessagePart*>(object));
    return inner ? FirstTextPart(g, g.g_mime_message_get_mime_part(inner), depth + 1) : nullptr;
  }
  if (!IsA(g, object, g.g_mime_part_get_type())) return nullptr;
  GMimeContentType* type = g.g_mime_object_get_content_type(object);
  // A part without a type is plain text.
  return !type || g.g_mime_content_type_is_type(type, "text", "*") ? object : nullptr;
}

}  // namespace

bool ReadMailBody(std::string_view text, MailBody& body) {
  const Gmime& g = Library();
  struct Unref {
    const Gmime* g;
    void operator()(void* object) const {
      if (object) g->g_object_unref(object);
    }
  };
  const Unref unref{&g};
  text = AfterMboxLine(text);
  std::unique_ptr<GMimeStream, Unref> in(
      g.g_mime_stream_mem_new_with_buffer(text.data(), text.size()), unref);
  std::unique_ptr<GMimeParser, Unref> parser(g.g_mime_parser_new_with_stream(in.get()), unref);
  std::unique_ptr<GMimeMessage, Unref> message(
      g.g_mime_parser_construct_message(parser.get(), nullptr), unref);
  if (!message) return false;
  GMimeObject* part = FirstTextPart(g, g.g_mime_message_get_mime_part(message.get()), 0);
  if (!part) return false;
  GMimeDataWrapper* content = g.g_mime_part_get_content(reinterpret_cast<GMimePart*>(part));
  if (!content) return false;
  const char* charset = g.g_mime_object_get_content_type_parameter(part, "charset");
  body.charset = charset ? charset : "";
  // The decoded body is never larger than the message: room for it at once, and the
  // message let go before the body is copied out, so that the file is held at most about
  // three times.
  std::unique_ptr<GMimeStream, Unref> out(
      g.g_mime_stream_mem_new_with_byte_array(g.g_byte_array_sized_new(text.size())), unref);
  // Undoes base64 or quoted-printable (joining soft line breaks); the charset is left to
  // the caller.
  if (g.g_mime_data_wrapper_write_to_stream(content, out.get()) < 0) return false;
  message.reset();
  parser.reset();
  in.reset();
  GByteArray* bytes =
      g.g_mime_stream_mem_get_byte_array(reinterpret_cast<GMimeStreamMem*>(out.get()));
  body.text.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
  return true;
}
