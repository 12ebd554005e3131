// Windows bitmap files for terrains: 8-bit palette images (height maps, whose palette index is the
// height; the palette is a grey ramp) and 24-bit colour images (texture images). Pixels are given
// row by row from the top of the picture; the file stores them bottom row first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace terrain_tools {

// palette: 256 entries of blue, green, red and a zero byte; a grey ramp when null.
std::vector<uint8_t> EncodePaletteBitmap(int width, int height, const std::vector<uint8_t>& indices,
                                         const uint8_t* palette = nullptr);
// rgb holds width x height x 3 bytes: red, green, blue.
std::vector<uint8_t> EncodeColourBitmap(int width, int height, const std::vector<uint8_t>& rgb);

// An image from a function of the pixel's column and row from the top.
std::vector<uint8_t> MakePaletteImage(int width, int height, const std::function<uint8_t(int x, int y)>& index);
std::vector<uint8_t> MakeColourImage(int width, int height, const std::function<uint32_t(int x, int y)>& rgb);

}  // namespace terrain_tools
