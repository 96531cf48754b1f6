// Reports inside e-mails on arbitrary bytes: the test for an e-mail, the body found by the
// program's reader and the whole loading of a report. Most inputs get headers in front
// (mail_fronts.h), so that the fuzzer reaches the bodies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mail_fronts.h"
#include "platform/encoding/mail_body.h"
#include "platform/encoding/text_loading.h"
#include "platform/files/io_error.h"
#include "support/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string mail = MailWithFront(data, size);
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
