#pragma once
// Screens compared with reference pictures under tests/data. On a difference the screen is
// written as <name>-ACTUAL.png beside the reference; VELTAMIR_UPDATE_GOLDEN=1 writes the
// references anew (look at every one before committing it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/graphics.h"

// The RGB pixels of a PNG file, row after row; false when it cannot be read.
bool ReadPngRgb(const std::string& file, int& width, int& height, std::vector<std::uint8_t>& rgb);
// The screen as the display shows it, in the same layout.
std::vector<std::uint8_t> ShownRgb(const Graphics& g);
// NAME is the reference's path under tests/data without ".png", e.g. "golden/screen-field".
void ExpectGolden(const Graphics& g, const std::string& name);
