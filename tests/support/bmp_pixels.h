// The pixels of a 24-bit BMP as the host's screenshots are written, for tests that look at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// As 0x00RRGGBB, top row first; empty when the file is not such a BMP.
inline std::vector<uint32_t> ReadBmpPixels(const std::string& file, int* width, int* height) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> pixels;
    auto u32 = [&bytes](size_t at) -> uint32_t {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) return pixels;
    *width = static_cast<int>(u32(18));
    *height = static_cast<int>(u32(22));
    size_t stride = (static_cast<size_t>(*width) * 3 + 3) / 4 * 4, offset = u32(10);
    if (*width <= 0 || *height <= 0 || offset + stride * static_cast<size_t>(*height) > bytes.size()) return pixels;
    for (int row = *height - 1; row >= 0; --row)
        for (int x = 0; x < *width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset + row * stride + x * 3;
            pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
        }
    return pixels;
}
