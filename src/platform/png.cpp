// The screen as a PNG file: 8-bit RGB, the colours the DAC shows now.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics.h"

void SavePng(const Graphics& gfx, const std::string& file_name) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  Rgb8 shown[16];
  for (int c = 0; c < 16; ++c) shown[c] = gfx.ShownColor(c);
  const auto& pixels = gfx.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The mask keeps the index within the 16 entries of shown; kUnpainted (0xFF) would come out as
    // colour 15.
    const Rgb8& c = shown[pixels[i] & 15];
    rgb[3 * i] = c.r, rgb[3 * i + 1] = c.g, rgb[3 * i + 2] = c.b;
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // This first pass only measures the encoded size; the row stride of 0 means rows packed without
  // gaps, as rgb is.
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
    throw IoError{"cannot encode " + file_name + ": " + image.message};
  std::vector<unsigned char> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    throw IoError{"cannot encode " + file_name + ": " + image.message};

  // The file is opened only once encoding has succeeded, so an encoding error leaves an existing
  // file untouched.
  std::FILE* f = std::fopen(file_name.c_str(), "wb");
  if (!f) throw IoError{"cannot create " + file_name + ": " + std::strerror(errno)};
  bool ok = std::fwrite(bytes.data(), 1, size, f) == size;
  int saved = errno;
  // Buffered bytes may reach the disk only in fclose, so its failure counts too. An earlier write
  // error keeps its own errno, saved before fclose could change it.
  if (std::fclose(f) != 0 && ok) ok = false, saved = errno;
  if (!ok) throw IoError{"write error on " + file_name + ": " + std::strerror(saved)};
}
