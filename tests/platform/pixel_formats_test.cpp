// Conversion of the colour formats to and from A8R8G8B8.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d8/pixel_formats.h"

namespace {

// Each case decodes a single pixel with no palette, and starts from argb 0 so that a decoder which
// writes nothing fails.
TEST(PixelFormats, DecodeWidensEveryChannelAndFillsWhatIsMissing) {
    struct Case {
        D3DFORMAT format;
        BYTE bytes[4];
        DWORD argb;
    };
    // Bytes stand in memory order, lowest first, so {0x21, 0x83} is the 16-bit value 0x8321; its
    // four-bit channels 8, 3, 2, 1 widen by repetition to 0x88332211. R3G3B2 0xE3 splits into red
    // 7, green 0 and blue 3, giving 0xFFFF00FF. A missing alpha reads as 0xFF, and A8, which has
    // no colour, reads as white.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0x80102030},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 0xFF102030},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {D3DFMT_R5G6B5, {0x3F, 0x00}, 0xFF0004FF},  // green 1 widens to 4, blue 31 to 255
        {D3DFMT_A1R5G5B5, {0x00, 0x80}, 0xFF000000},
        {D3DFMT_A1R5G5B5, {0xFF, 0x7F}, 0x00FFFFFF},
        {D3DFMT_X1R5G5B5, {0x00, 0x00}, 0xFF000000},
        {D3DFMT_A4R4G4B4, {0x21, 0x83}, 0x88332211},
        {D3DFMT_R3G3B2, {0xE3}, 0xFFFF00FF},
        {D3DFMT_A8, {0x40}, 0x40FFFFFF},
        {D3DFMT_L8, {0x40}, 0xFF404040},
        {D3DFMT_A8L8, {0x40, 0x80}, 0x80404040},
    };
    for (const Case& c : cases) {
        DWORD argb = 0;
        d3d8::DecodePixels(c.format, c.bytes, &argb, 1, nullptr);
        EXPECT_EQ(argb, c.argb) << "format " << c.format;
    }
}

TEST(PixelFormats, PaletteEntriesGiveColourAndFlagsGiveAlpha) {
    PALETTEENTRY palette[256] = {};
    // PALETTEENTRY holds red, green, blue and flags in that order, so the flags byte 0x44 ends up
    // on top as alpha.
    palette[7] = {0x11, 0x22, 0x33, 0x44};
    const BYTE index = 7;
    DWORD argb = 0;
    d3d8::DecodePixels(D3DFMT_P8, &index, &argb, 1, palette);
    EXPECT_EQ(argb, 0x44112233u);
}

TEST(PixelFormats, EncodeRoundsToTheNearestStep) {
    struct Case {
        D3DFORMAT format;
        DWORD argb;
        DWORD stored;
    };
    // Half-way values show the rounding: alpha 0x80 in four bits is 128 * 15 / 255 = 7.5, stored
    // as 8, where cutting off would give 7. One-bit alpha flips between 0x7F and 0x80. X8R8G8B8
    // stores 0xFF in its unused byte whatever alpha came in.
    const Case cases[] = {
        {D3DFMT_R5G6B5, 0xFFFF8000, (31u << 11) | (32u << 5)},
        {D3DFMT_A4R4G4B4, 0x80FFFFFF, 0x8FFF},
        {D3DFMT_A1R5G5B5, 0x7F0000FF, 0x001F},
        {D3DFMT_A1R5G5B5, 0x800000FF, 0x801F},
        {D3DFMT_X8R8G8B8, 0x00123456, 0xFF123456},
        {D3DFMT_R3G3B2, 0xFF00FF00, 0x1C},
        {D3DFMT_L8, 0xFFFFFFFF, 0xFF},
    };
    for (const Case& c : cases) {
        BYTE bytes[4] = {};
        ASSERT_TRUE(d3d8::EncodePixels(c.format, &c.argb, bytes, 1));
        DWORD stored = 0;
        // Only the bytes the format occupies are copied into the zeroed value, so narrow formats
        // compare without stray upper bytes.
        std::memcpy(&stored, bytes, d3d8::BytesPerPixel(c.format));
        EXPECT_EQ(stored, c.stored) << "format " << c.format;
    }
    BYTE bytes[4];
    DWORD argb = 0;
    // Encoding takes no palette, so a palettised target is refused through the return value.
    EXPECT_FALSE(d3d8::EncodePixels(D3DFMT_P8, &argb, bytes, 1));
    // DXT1, held uncompressed by a device that claims it, is laid out as A8R8G8B8.
    argb = 0x80112233;
    ASSERT_TRUE(d3d8::EncodePixels(D3DFMT_DXT1, &argb, bytes, 1));
    EXPECT_EQ(d3d8::BytesPerPixel(D3DFMT_DXT1), 4u);
    // The lowest byte is blue and the highest alpha.
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[3], 0x80);
}

}  // namespace
