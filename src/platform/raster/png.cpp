// The screen as a PNG file: 8-bit RGB, the colours the DAC shows now. The encoder is stb's
// header-only PNG writer, the same on every platform, so every build writes the same bytes.
// Its code is compiled here, private to this file; the file itself is written below.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files/io_error.h"
#include "platform/os/os_files.h"
#include "platform/raster/graphics.h"

namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

void SavePng(const Graphics& gfx, const std::string& file_name) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  Rgb8 shown[16];
  for (int c = 0; c < 16; ++c) shown[c] = gfx.ShownColor(c);
  const auto& pixels = gfx.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb8& c = shown[pixels[i] & 15];
    rgb[3 * i] = c.r, rgb[3 * i + 1] = c.g, rgb[3 * i + 2] = c.b;
  }

  std::string bytes;
  if (!stbi_write_png_to_func(Append, &bytes, kScreenWidth, kScreenHeight, 3, rgb.data(),
                              kScreenWidth * 3))
    throw IoError{"cannot encode " + file_name + ": out of memory"};

  int file = -1;
  if (int err = os_files::Create(file_name, false, file))
    throw IoError{"cannot create " + file_name + ": " + std::strerror(err)};
  int err = os_files::WriteAll(file, bytes.data(), bytes.size());
  if (int close_err = os_files::Close(file); err == 0) err = close_err;
  if (err != 0) throw IoError{"write error on " + file_name + ": " + std::strerror(err)};
}
