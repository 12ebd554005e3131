// The pixels of an uncompressed BMP, for tests that look at the pictures the host's screenshots
// and the tools write: 24-bit, or 8-bit through its palette; rows bottom-up or top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

// As 0x00RRGGBB, top row first; empty when the file is not such a BMP. bitsPerPixel, when given,
// receives the file's depth (24 or 8).
inline std::vector<uint32_t> ReadBmpPixels(const std::string& file, int* width, int* height, int* bitsPerPixel = nullptr) {
    std::string bytes = TemporaryFolder::Read(file);
    std::vector<uint32_t> pixels;
    auto u32 = [&bytes](size_t at) -> uint32_t {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    auto byte = [&bytes](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])); };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || u32(30) != 0) return pixels;
    const uint32_t bits = byte(28) | byte(29) << 8;
    if (bits != 24 && bits != 8) return pixels;
    const int w = static_cast<int>(u32(18)), rows = static_cast<int>(u32(22));
    const bool topDown = rows < 0;
    const int h = topDown ? -rows : rows;
    if (w <= 0 || h <= 0 || w > 1 << 16 || h > 1 << 16) return pixels;
    const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) / 4 * 4, offset = u32(10);
    const size_t palette = 14 + static_cast<size_t>(u32(14));
    if (offset > bytes.size() || bytes.size() - offset < stride * static_cast<size_t>(h)) return pixels;
    const size_t colours = palette <= offset ? (offset - palette) / 4 : 0;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const size_t row = offset + static_cast<size_t>(topDown ? y : h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            size_t at = row + static_cast<size_t>(x) * 3;
            if (bits == 8) {
                if (byte(row + x) >= colours) return {};
                at = palette + byte(row + x) * 4;
            }
            pixels.push_back(byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at));
        }
    }
    *width = w;
    *height = h;
    if (bitsPerPixel) *bitsPerPixel = static_cast<int>(bits);
    return pixels;
}
