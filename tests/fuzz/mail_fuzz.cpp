// Reports inside e-mails on arbitrary bytes: the test for an e-mail, the body found by the
// program's reader and the whole loading of a report. Most inputs get headers in front (a plain
// body, base64, quoted-printable, a multipart message), so that the fuzzer reaches the bodies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/encoding/mail_body.h"
#include "platform/encoding/text_loading.h"
#include "platform/files/io_error.h"
#include "support/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kHeaders[] = {
      "",
      "From: a\nContent-Type: text/plain; charset=koi8-r\n\n",
      "From: a\r\nContent-Transfer-Encoding: base64\r\n\r\n",
      "Subject: s\nContent-Transfer-Encoding: quoted-printable\n\n",
      "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\n",
  };
  const std::string mail = std::string(kHeaders[data[0] % 5]) +
                           std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  LooksLikeMail(mail);
  MailBody body;
  try {
    // Undoing a transfer encoding never makes the body larger than the message.
    if (ReadMailBody(mail, body) && body.text.size() > mail.size()) std::abort();
  } catch (const IoError&) {
    // Past the reader's limits; the loading below refuses it the same way.
  }
  MemoryFiles files;
  files.files["r.rep"] = mail;
  TextOrigin origin;
  try {
    if (!OpenPlayerText(files, "r.rep", true, std::nullopt, origin)) std::abort();
  } catch (const IoError& e) {
    if (!e.message.starts_with("cannot read the report's e-mail: ")) std::abort();
  }
  return 0;
}
