#include "platform/encoding/text_loading.h"

#include <utility>

#include "platform/encoding/mail_body.h"

std::string OriginNote(const TextOrigin& origin) {
  if (origin.encoding == Encoding::kCp866 && !origin.from_mail) return "";
  std::string note = " (";
  if (origin.encoding != Encoding::kCp866) note += EncodingName(origin.encoding);
  if (origin.from_mail)
    note += origin.encoding != Encoding::kCp866 ? ", from an e-mail" : "from an e-mail";
  return note + ")";
}

std::unique_ptr<TextReader> OpenPlayerText(FileService& files, const std::string& name,
                                           bool may_be_mail, std::optional<Encoding> forced,
                                           TextOrigin& origin, FileStatus* status) {
  origin = TextOrigin{};
  FileBytes bytes;
  const FileStatus loaded = files.LoadFile(name, bytes);
  if (status) *status = loaded;
  if (!loaded) return nullptr;
  return DecodePlayerText(std::move(bytes), may_be_mail, forced, origin);
}

std::unique_ptr<TextReader> DecodePlayerText(FileBytes bytes, bool may_be_mail,
                                             std::optional<Encoding> forced, TextOrigin& origin) {
  origin = TextOrigin{};
  // Ctrl-Z ends a DOS text file: what follows it is no part of the text, whatever it holds.
  std::string_view text = bytes.View();
  text = text.substr(0, text.find('\x1a'));

  std::optional<Encoding> labelled;
  MailBody body;
  if (may_be_mail && LooksLikeMail(text) && ReadMailBody(text, body)) {
    origin.from_mail = true;
    labelled = EncodingNamed(body.charset);
    // The body takes the place of the file, which is let go at once.
    bytes = FileBytes(std::move(body.text));
    text = bytes.View();
  }
  origin.encoding = forced ? *forced : labelled ? *labelled : DetectEncoding(text);
  // The end of a file's text is known now; a mail's body is left to the reader to search.
  const std::size_t end = text.size();
  // CP866 straight from the file is read byte for byte as it is (Ctrl-Z and all).
  if (origin.encoding == Encoding::kCp866)
    return origin.from_mail ? std::make_unique<TextReader>(std::move(bytes))
                            : std::make_unique<TextReader>(std::move(bytes), end);
  // The text is converted in its own bytes; a file's ends at its Ctrl-Z, and no Ctrl-Z is
  // left in it.
  bytes.SetSize(ToCp866InPlace(bytes.Data(), end, origin.encoding));
  if (origin.from_mail) return std::make_unique<TextReader>(std::move(bytes));
  const std::size_t size = bytes.Size();
  return std::make_unique<TextReader>(std::move(bytes), size);
}
