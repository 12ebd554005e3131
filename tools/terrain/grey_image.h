// Grey images as people paint height fields and tile maps: portable grey maps (.pgm, "P5" binary
// or "P2" text, 8 or 16 bits). The top row of the picture is the largest y of the terrain.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace terrain_tools {

struct GreyImage {
    int width = 0;
    int height = 0;
    uint32_t maximum = 0;          // the brightest level the file allows
    std::vector<uint16_t> levels;  // row by row from the top

    uint16_t At(int x, int yFromTop) const { return levels[size_t(yFromTop) * width + x]; }
};

// False (with a reason) when the file cannot be read or is not a grey map.
bool ReadGreyImage(const std::string& path, GreyImage* image, std::string* reason);

}  // namespace terrain_tools
