#pragma once
// Finding titles and table headers of a report by their blank-free form. A finder that
// fails leaves the file rewound; callers rely on that.
// The line found is a view into the file's bytes.
#include <string_view>

#include "platform/files/text_file.h"

bool FindLine(TextReader& file, std::string_view key);
bool FindLineNext(TextReader& file, std::string_view key);
bool FindLineAfter(TextReader& file, std::string_view first, std::string_view second);
bool FindLinePrefix(TextReader& file, std::string_view prefix, std::string_view& line);
bool FindLineEnding(TextReader& file, std::string_view key, bool rewind_first,
                    std::string_view& line);
// Rewinds the order and skips its lines up to and including line HEADER_LINE.
void SkipOrderHeader(TextReader& order, int header_line);
