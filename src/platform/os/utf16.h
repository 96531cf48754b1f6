#pragma once
// UTF-8 and the UTF-16 of Windows' wide calls, for the Windows files of the build
// (utf16_windows.cpp). Names and arguments are UTF-8 everywhere else.
#include <string>
#include <string_view>

std::wstring Utf16(std::string_view utf8);
std::string Utf8(const wchar_t* utf16);
