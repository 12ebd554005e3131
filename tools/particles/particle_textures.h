// The demo particle textures: soft puffs, a flame sheet, glows, rain streaks and debris chunks,
// each computed from a simple shape so the data set carries nothing made elsewhere.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace particle_tools {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top-down, red, green, blue, alpha
};

// An uncompressed 32-bit TGA (type 2, origin top-left): the 18-byte header, then blue, green,
// red, alpha bytes, written field by field little-endian.
std::vector<uint8_t> EncodeTga(const RgbaImage& image);

struct NamedTexture {
    std::string fileName;
    RgbaImage image;
};

// Every demo particle texture with its file name.
std::vector<NamedTexture> DemoParticleTextures();

}  // namespace particle_tools
