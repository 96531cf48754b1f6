#pragma once
// Cutting a line into words, and the lenient number conversions: text that is not a
// number reads as 0, never as an error.
#include <cstdint>
#include <string>

// The words of a line, F[1] .. F[17], each at most 25 characters; empty when the line has
// fewer words.
struct FieldList {
  std::string F[18];
  const std::string& operator[](int i) const { return F[i]; }
  std::string& operator[](int i) { return F[i]; }
};

FieldList SplitFields(const std::string& line);
std::string UpperCase(std::string s);  // Latin letters only
std::int32_t StrToLong(const std::string& s);
std::string LongToStr(std::int32_t v);
double StrToReal(const std::string& s);
std::string RealToStr(double v, int width, int decimals);
std::string StripControl(const std::string& s);  // drops every byte of code 32 or less
void RemoveBlanks(std::string& s);               // drops blanks and tabs
