#pragma once
// Loading the files the player brings, the report and the order, as CP866 text: each in
// the encoding found for it (or the one the player named), the report also from inside a
// saved e-mail.
#include <memory>
#include <optional>
#include <string>

#include "platform/encoding/text_encoding.h"
#include "platform/files/text_file.h"

// What a file was read as.
struct TextOrigin {
  Encoding encoding = Encoding::kCp866;
  bool from_mail = false;
};

// What the console says about it after the line of the step that read it: empty for CP866
// (or ASCII) straight from the file, else " (UTF-8)", " (KOI8-R, from an e-mail)", ...
std::string OriginNote(const TextOrigin& origin);

// The bytes of a file the player brings as CP866 text. FORCED is the encoding the player
// named, or empty to find it. With MAY_BE_MAIL a file that starts like an e-mail is read as
// the body of it, in the encoding its charset names (unless FORCED says another). The text
// keeps the file's lines, one for one, except for an e-mail. A CP866 file that is no e-mail
// is read byte for byte as it is.
std::unique_ptr<TextReader> DecodePlayerText(FileBytes bytes, bool may_be_mail,
                                             std::optional<Encoding> forced, TextOrigin& origin);

// Reads NAME and decodes it as DecodePlayerText does; nullptr when it cannot be read, with
// why in STATUS. A failure while reading, or an e-mail past the mail reader's limits, throws
// IoError.
std::unique_ptr<TextReader> OpenPlayerText(FileService& files, const std::string& name,
                                           bool may_be_mail, std::optional<Encoding> forced,
                                           TextOrigin& origin, FileStatus* status = nullptr);
