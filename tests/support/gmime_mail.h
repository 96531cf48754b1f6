#pragma once
// GMime, the reference the program's own mail reader is compared with on Linux (the tests'
// set of packages has it; the program no longer uses it).
#include <string_view>

#include "platform/encoding/mail_body.h"

// The body of the first text part of the message TEXT as GMime reads it, depth first, also
// in a forwarded message; an mbox (TEXT starts with "From ") read as one, its first message
// taken. False when GMime finds no message or no text part. Throws std::runtime_error when
// GMime cannot be loaded.
bool GmimeMailBody(std::string_view text, MailBody& body);
