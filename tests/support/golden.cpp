/*
 * Brings PNG files and the live screen to the same flat layout of three bytes per pixel, so that a
 * screen test comes down to comparing two byte vectors. In update mode nothing is compared: the
 * screen becomes the reference and the test goes on.
 */
#include "support/golden.h"

#include <gtest/gtest.h>
// stb's PNG reader, compiled here for the tests alone.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdlib>

bool ReadPngRgb(const std::string& file, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  int channels = 0;
  // The last argument asks for three channels whatever the file holds; channels only receives the
  // file's own count.
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
  if (!pixels) return false;
  rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

std::vector<std::uint8_t> ShownRgb(const Graphics& g) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kScreenWidth * kScreenHeight * 3);
  for (std::uint8_t c : g.Pixels()) {
    const Rgb8 s = g.ShownColor(c);
    rgb.push_back(s.r), rgb.push_back(s.g), rgb.push_back(s.b);
  }
  return rgb;
}

void ExpectGolden(const Graphics& g, const std::string& name) {
  const std::string base = std::string(VELTAMIR_TEST_DATA) + "/" + name;
  if (const char* update = std::getenv("VELTAMIR_UPDATE_GOLDEN"); update && *update == '1') {
    SavePng(g, base + ".png");
    return;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> want;
  // A reference of another size counts as none, which also keeps the indexing of want below in
  // bounds.
  const bool have =
      ReadPngRgb(base + ".png", w, h, want) && w == kScreenWidth && h == kScreenHeight;
  const std::vector<std::uint8_t> got = ShownRgb(g);
  long differ = 0;
  if (have) {
    // A pixel counts once, however many of its channels differ.
    for (std::size_t i = 0; i < got.size(); i += 3)
      differ += got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2];
  }
  if (!have || differ > 0) {
    SavePng(g, base + "-ACTUAL.png");
    ADD_FAILURE() << name << ": "
                  << (have ? std::to_string(differ) + " pixels differ" : "no reference")
                  << "; the screen is in " << base << "-ACTUAL.png";
  }
}
