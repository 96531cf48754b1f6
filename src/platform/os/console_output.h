#pragma once
// Standard output for the console's text, one implementation per system
// (console_output_posix.cpp, console_output_windows.cpp). The text is UTF-8 with LF line
// ends; it may wait in a buffer until FlushOutput, which writes whole letters only, so that a
// console never gets a letter in two pieces.
#include <string_view>

void WriteOutput(std::string_view utf8);
void FlushOutput();
