#include "text/fields.h"

FieldList SplitFields(const std::string&) {
  return {};
}
std::string UpperCase(std::string s) {
  return s;
}
std::int32_t StrToLong(const std::string&) {
  return 0;
}
std::string LongToStr(std::int32_t) {
  return {};
}
double StrToReal(const std::string&) {
  return 0.0;
}
std::string RealToStr(double, int, int) {
  return {};
}
std::string StripControl(const std::string& s) {
  return s;
}
void RemoveBlanks(std::string&) {}
