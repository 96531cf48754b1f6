#pragma once
// Finding titles and table headers of a report by their blank-free form. A finder that
// fails leaves the file rewound; callers rely on that.
#include <string>

#include "platform/text_file.h"

bool FindLine(TextReader& file, const std::string& key);
bool FindLineNext(TextReader& file, const std::string& key);
bool FindLineAfter(TextReader& file, const std::string& first, const std::string& second);
bool FindLinePrefix(TextReader& file, const std::string& prefix, std::string& line);
bool FindLineEnding(TextReader& file, const std::string& key, bool rewind_first, std::string& line);
// Rewinds the order and skips its lines up to and including line HEADER_LINE.
void SkipOrderHeader(TextReader& order, int header_line);
