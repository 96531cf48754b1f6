#pragma once
// std::from_chars and std::to_chars for a double where the C++ library has them; the browser
// build's (libc++ 14) lacks them, and there the C library converts instead: it knows no other
// locale than "C", so the decimal point is always a point, and its printf rounds exactly as
// to_chars does.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

inline std::from_chars_result RealFromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  // As from_chars: a number too large or too small for a double leaves VALUE as it was.
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
#endif
}

// VALUE in scientific notation with PRECISION digits after the point.
inline std::to_chars_result RealToScientific(char* first, char* last, double value, int precision) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
  const int n =
      std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
#endif
}
