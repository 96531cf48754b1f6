#pragma once
// A report that the player saved from the mail program ("save message as"): the whole
// e-mail, headers and all, with a body that may be quoted-printable or base64, or a
// multipart message whose first text part is the report. The message is read by GMime.
#include <string>
#include <string_view>

// True when TEXT starts like an RFC 5322 message: header lines (and their folded
// continuations) up to an empty line, at least one of them a field every mail has (From,
// Date, Subject, Received, Message-ID, MIME-Version, Content-Type, ...). An mbox "From "
// line may stand before them. A Galaxy report never starts so.
bool LooksLikeMail(std::string_view text);

struct MailBody {
  std::string text;     // the body with its transfer encoding undone
  std::string charset;  // the part's charset parameter; empty when it has none
};

// The body of the message TEXT, or of a multipart message its first text part (looked for
// also in a forwarded message). False when the message has no text part. Read by GMime
// (mail_reader_posix.cpp); the Windows build, which has no GMime, reads it itself
// (mail_reader_windows.cpp).
bool ReadMailBody(std::string_view text, MailBody& body);

// The text after an mbox "From " line, where there is one.
std::string_view AfterMboxLine(std::string_view text);
