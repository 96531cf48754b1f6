#pragma once
// A report that the player saved from the mail program ("save message as"): the whole
// e-mail, headers and all, with a body that may be quoted-printable or base64, or a
// multipart message whose first text part is the report; an mbox file of such messages,
// the first of which is the report. The program reads them itself (mail_reader.cpp).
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

// The body of the message TEXT (of an mbox, its first message), or of a multipart message
// its first text part (looked for also in a forwarded message). False when the message has
// no text part. Throws IoError for a message past the limits of headers, parts or nesting
// that real mails keep to.
bool ReadMailBody(std::string_view text, MailBody& body);

// The text after an mbox "From " line, where there is one.
std::string_view AfterMboxLine(std::string_view text);

// Of an mbox (TEXT starts with a "From " line), the first message: what follows that line
// up to the line end before the next "From " line. Any other TEXT is itself.
std::string_view FirstMboxMessage(std::string_view text);
