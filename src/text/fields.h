#pragma once
// Cutting a line into words, and the lenient number conversions: text that is not a
// number reads as 0, never as an error.
#include <cstdint>
#include <string>
#include <string_view>

// A line is cut into at most 17 words; words beyond are not looked at.
inline constexpr int kMaxFields = 17;

// The words of a line, F[1] .. F[17], each at most 25 characters; empty when the line has
// fewer words. The words are views into the line, so the line must outlive them: a line of
// a report or an order read as a view lives as long as its reader.
struct FieldList {
  std::string_view F[kMaxFields + 1];
  std::string_view operator[](int i) const { return F[i]; }
  std::string_view& operator[](int i) { return F[i]; }
};

FieldList SplitFields(std::string_view line);
// A temporary string would leave the words pointing at freed bytes.
FieldList SplitFields(std::string&& line) = delete;
inline FieldList SplitFields(const char* line) {
  return SplitFields(std::string_view(line));
}
// Word N (1 .. 17) of a line exactly as SplitFields cuts it, without cutting the others:
// the long tables are scanned for one or two columns.
std::string_view NthWord(std::string_view line, int n);
// The first N words of a short line (an order's command) as SplitFields cuts them, into
// WORDS[0 .. N-1], empty where the line has fewer; a byte at a time, which for a dozen bytes
// costs less than setting up the wide search.
void FirstWords(std::string_view line, std::string_view* words, int n);
// UpperCase(S) == UPPER without building the upper-cased copy: true when S, its Latin
// letters a .. z upper-cased, is UPPER; every other byte (a Cyrillic one too) must match as
// it is.
bool UpperEquals(std::string_view s, std::string_view upper);
std::int32_t StrToLong(std::string_view s);
std::string LongToStr(std::int32_t v);
double StrToReal(std::string_view s);
std::string RealToStr(double v, int width, int decimals);
std::string StripControl(std::string_view s);  // drops every byte of code 32 or less
void RemoveBlanks(std::string& s);             // drops blanks and tabs
