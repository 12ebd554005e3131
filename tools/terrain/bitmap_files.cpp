/*
 * Builds Windows bitmap files in memory, and makes the pixel arrays they are built from. An image
 * usually starts as a function of column and row, which MakePaletteImage or MakeColourImage
 * samples into a tightly packed array with the top row first. The matching encoder then writes the
 * headers through _Headers, the palette if there is one, and the rows from the bottom up, each
 * padded to a multiple of four bytes. Array sizes are not compared with the width and height, so
 * callers must pass the same dimensions to both steps.
 */
#include "tools/terrain/bitmap_files.h"

namespace terrain_tools {

namespace {

// The casts keep the low 8 bits, so the low byte comes first and anything above 16 bits is
// dropped.
void _U16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void _U32(std::vector<uint8_t>& out, uint32_t v) {
    _U16(out, v & 0xFFFF);
    _U16(out, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header. A 64 x 64 image of 24 bits has a
// stride of 192, 12288 image bytes, its pixels at offset 54 and a file size of 12342. With 8 bits
// the 1024 palette bytes move the pixels to offset 1078, and the file has 1078 + 4096 = 5174
// bytes.
std::vector<uint8_t> _Headers(int width, int height, int bitCount, uint32_t paletteBytes, uint32_t stride) {
    std::vector<uint8_t> out;
    uint32_t pixelOffset = 14 + 40 + paletteBytes;
    uint32_t imageBytes = stride * static_cast<uint32_t>(height);
    out.push_back('B');
    out.push_back('M');
    _U32(out, pixelOffset + imageBytes);
    _U32(out, 0);
    _U32(out, pixelOffset);
    _U32(out, 40);
    _U32(out, static_cast<uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, which is why both encoders
    // walk the rows backwards. A negative one would mean top row first.
    _U32(out, static_cast<uint32_t>(height));
    _U16(out, 1);
    _U16(out, static_cast<uint32_t>(bitCount));
    // Zero stands for uncompressed pixels; the image size after it includes the row padding.
    _U32(out, 0);
    _U32(out, imageBytes);
    // Pixels per metre across and up, about 72 to the inch.
    _U32(out, 2835);
    _U32(out, 2835);
    // The number of palette entries, which has to agree with the palette bytes that the caller
    // appends: 256 entries of 4 bytes are 1024. An image of 24 bits has no palette.
    _U32(out, bitCount == 8 ? 256 : 0);
    _U32(out, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePaletteBitmap(int width, int height, const std::vector<uint8_t>& indices,
                                         const uint8_t* palette) {
    // Rounds the row up to a multiple of four bytes, as the format requires: a width of 5 gives 8,
    // a width of 64 stays 64.
    uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
    std::vector<uint8_t> out = _Headers(width, height, 8, 1024, stride);
    // A given palette is copied as it is and must hold 1024 bytes; its length cannot be checked
    // through the pointer.
    if (palette) {
        out.insert(out.end(), palette, palette + 1024);
    } else {
        // Equal blue, green and red make entry i the grey of brightness i, so a height map looks
        // brighter where it is higher.
        for (int i = 0; i < 256; ++i) {
            for (int channel = 0; channel < 3; ++channel) out.push_back(static_cast<uint8_t>(i));
            out.push_back(0);
        }
    }
    // Row 0 is the top of the picture and is written last. The signed counter lets the loop end
    // below zero, and a height of 0 writes no rows.
    for (int row = height - 1; row >= 0; --row) {
        // The row is widened to size_t before multiplying, so the offset of a large image is not
        // computed in int.
        for (int x = 0; x < width; ++x) out.push_back(indices[size_t(row) * width + x]);
        for (uint32_t pad = width; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeColourBitmap(int width, int height, const std::vector<uint8_t>& rgb) {
    // Three bytes a pixel, rounded up the same way: a width of 5 takes 15 bytes and is padded to
    // 16.
    uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> out = _Headers(width, height, 24, 0, stride);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            // The array holds red, green, blue but the file wants blue first, so the three bytes
            // are written in reverse.
            const uint8_t* pixel = &rgb[(size_t(row) * width + x) * 3];
            out.push_back(pixel[2]);
            out.push_back(pixel[1]);
            out.push_back(pixel[0]);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

// Calls the function once for each pixel, left to right and from the top row down. The result fits
// EncodePaletteBitmap called with the same width and height.
std::vector<uint8_t> MakePaletteImage(int width, int height, const std::function<uint8_t(int x, int y)>& index) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = index(x, y);
    return pixels;
}

std::vector<uint8_t> MakeColourImage(int width, int height, const std::function<uint32_t(int x, int y)>& rgb) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The colour is packed as 0xRRGGBB, so 0x1A4073 is stored as 1A, 40, 73. The top 8
            // bits are ignored.
            uint32_t colour = rgb(x, y);
            uint8_t* pixel = &pixels[(size_t(y) * width + x) * 3];
            pixel[0] = static_cast<uint8_t>(colour >> 16);
            pixel[1] = static_cast<uint8_t>(colour >> 8);
            pixel[2] = static_cast<uint8_t>(colour);
        }
    }
    return pixels;
}

}  // namespace terrain_tools
