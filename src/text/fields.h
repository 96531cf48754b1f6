#pragma once
// Cutting a line into words, and the lenient number conversions: text that is not a
// number reads as 0, never as an error.
#include <cstdint>
#include <string>
#include <string_view>

// A line is cut into at most 17 words; words beyond are not looked at.
inline constexpr int kMaxFields = 17;

// The words of a line, F[1] .. F[17], each at most 25 characters; empty when the line has
// fewer words.
struct FieldList {
  std::string F[kMaxFields + 1];
  const std::string& operator[](int i) const { return F[i]; }
  std::string& operator[](int i) { return F[i]; }
};

FieldList SplitFields(const std::string& line);
// Word N (1 .. 17) of a line exactly as SplitFields cuts it, without cutting the others:
// the long tables are scanned for one or two columns.
std::string_view NthWord(std::string_view line, int n);
std::string UpperCase(std::string s);  // Latin letters only
std::int32_t StrToLong(const std::string& s);
std::string LongToStr(std::int32_t v);
double StrToReal(const std::string& s);
std::string RealToStr(double v, int width, int decimals);
std::string StripControl(const std::string& s);  // drops every byte of code 32 or less
void RemoveBlanks(std::string& s);               // drops blanks and tabs
