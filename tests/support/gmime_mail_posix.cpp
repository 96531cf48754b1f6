// GMime is opened when first asked for, so that only the tests that compare with it load
// it and the two dozen libraries it builds on; its headers give the types.
#include <gmime/gmime.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/os/shared_library.h"
#include "support/gmime_mail.h"

namespace {

// One list makes both the pointers in Gmime and the look-ups in Load, so a function added here
// gets its field and is searched for under the same name.
#define VELTAMIR_GMIME_FUNCTIONS(X)           \
  X(g_mime_init)                              \
  X(g_mime_stream_mem_new_with_buffer)        \
  X(g_mime_stream_mem_new)                    \
  X(g_mime_stream_mem_get_byte_array)         \
  X(g_mime_parser_new_with_stream)            \
  X(g_mime_parser_set_format)                 \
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
  X(g_object_unref)

struct Gmime {
// decltype only reads the type from GMime's header, so nothing has to be linked. The :: picks the
// global function, not the field of the same name being declared.
#define VELTAMIR_GMIME_POINTER(name) decltype(&::name) name = nullptr;
  VELTAMIR_GMIME_FUNCTIONS(VELTAMIR_GMIME_POINTER)
#undef VELTAMIR_GMIME_POINTER
};

// The functions may be used only when error is empty; otherwise some or all pointers are still
// null.
struct Loaded {
  Gmime functions;
  std::string error;
};

// A failure comes back as text instead of an exception: a throw while Library's static is being
// set up would make the next call load everything again.
Loaded Load() {
  Loaded l;
  const SharedLibrary library = OpenSharedLibrary("libgmime-3.0.so.0");
  if (!library.handle) {
    l.error = "GMime cannot be loaded: " + library.error;
    return l;
  }
// The return leaves Load itself at the first name not found, so g_mime_init runs only when the
// whole list is filled.
#define VELTAMIR_GMIME_FIND(name)                                                                 \
  l.functions.name = reinterpret_cast<decltype(l.functions.name)>(FindInLibrary(library, #name)); \
  if (!l.functions.name) {                                                                        \
    l.error = std::string("GMime lacks ") + #name;                                                \
    return l;                                                                                     \
  }
  VELTAMIR_GMIME_FUNCTIONS(VELTAMIR_GMIME_FIND)
#undef VELTAMIR_GMIME_FIND
  l.functions.g_mime_init();
  return l;
}

// Loads on the first call and keeps the outcome for the life of the process, so after a failure
// each later call throws the same message.
const Gmime& Library() {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) throw std::runtime_error(loaded.error);
  return loaded.functions;
}

// GLib's type test (what GMime's GMIME_IS_* macros do, without naming GLib's function).
bool IsA(const Gmime& g, GMimeObject* object, GType type) {
  return object && g.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(object), type);
}

// Returns a pointer borrowed from the message, with no reference added: it must not be
// unreferenced and is good only while the message lives.
GMimeObject* FirstTextPart(const Gmime& g, GMimeObject* object, int depth) {
  // Multiparts and forwarded messages both add a level. Anything nested deeper than 32 counts as
  // holding no text, which bounds the recursion.
  if (!object || depth > 32) return nullptr;
  if (IsA(g, object, g.g_mime_multipart_get_type())) {
    auto* multipart = reinterpret_cast<GMimeMultipart*>(object);
    const int n = g.g_mime_multipart_get_count(multipart);
    // A null from one child moves the search to its next sibling: with an image followed by a
    // multipart of plain text and HTML, the image gives null and the plain text is found one level
    // further down.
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
  // The "*" takes every subtype, so an HTML part that comes first wins over a plain one after it.
  GMimeContentType* type = g.g_mime_object_get_content_type(object);
  // A part without a type is plain text.
  return !type || g.g_mime_content_type_is_type(type, "text", "*") ? object : nullptr;
}

}  // namespace

bool GmimeMailBody(std::string_view text, MailBody& body) {
  const Gmime& g = Library();
  // The deleter carries the function table because g_object_unref is reached only through a loaded
  // pointer.
  struct Unref {
    const Gmime* g;
    void operator()(void* object) const {
      if (object) g->g_object_unref(object);
    }
  };
  const Unref unref{&g};
  // The stream reads the caller's bytes by pointer and length, so they need no closing zero.
  std::unique_ptr<GMimeStream, Unref> in(
      g.g_mime_stream_mem_new_with_buffer(text.data(), text.size()), unref);
  std::unique_ptr<GMimeParser, Unref> parser(g.g_mime_parser_new_with_stream(in.get()), unref);
  // The format has to be set before the message is constructed; otherwise the "From " line would
  // not be taken as an mbox separator.
  if (text.starts_with("From ")) g.g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  std::unique_ptr<GMimeMessage, Unref> message(
      g.g_mime_parser_construct_message(parser.get(), nullptr), unref);
  if (!message) return false;
  GMimeObject* part = FirstTextPart(g, g.g_mime_message_get_mime_part(message.get()), 0);
  if (!part) return false;
  // The cast holds because FirstTextPart returns only objects that passed the g_mime_part_get_type
  // test.
  GMimeDataWrapper* content = g.g_mime_part_get_content(reinterpret_cast<GMimePart*>(part));
  if (!content) return false;
  // The string belongs to the part, so it is copied into body; a part that names no charset gives
  // an empty one.
  const char* charset = g.g_mime_object_get_content_type_parameter(part, "charset");
  body.charset = charset ? charset : "";
  std::unique_ptr<GMimeStream, Unref> out(g.g_mime_stream_mem_new(), unref);
  // Undoes base64 or quoted-printable; the charset is left to the caller.
  if (g.g_mime_data_wrapper_write_to_stream(content, out.get()) < 0) return false;
  // The array still belongs to the stream, so its bytes are copied out before the stream is
  // released on return. The explicit length keeps zero bytes in the text.
  GByteArray* bytes =
      g.g_mime_stream_mem_get_byte_array(reinterpret_cast<GMimeStreamMem*>(out.get()));
  body.text.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
  return true;
}
