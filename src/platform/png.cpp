// The screen as a PNG file.
#include "platform/errors.h"
#include "platform/graphics.h"

void SavePng(const Graphics&, const std::string& file_name) {
  throw IoError{"cannot write " + file_name};
}
