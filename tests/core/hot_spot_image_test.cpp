// Hot-spot images: 8-bit bitmaps whose palette indices name screen areas; anything whose size does
// not add up is refused before a byte is allocated or read for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/hot_spot_image.h"
#include "tests/core/core_fixture.h"
#include "tests/support/trace_capture.h"

namespace {

void _Put32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// A bitmap file with the given header fields; pixel byte i (stored order) is i % 251.
std::string _Bitmap(int32_t width, int32_t height, int bitCount, size_t pixelBytes) {
    std::string bytes(14 + 40 + 1024, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    _Put32(bytes, 14 + 4, width);
    _Put32(bytes, 14 + 8, height);
    bytes[14 + 14] = static_cast<char>(bitCount);
    for (size_t i = 0; i < pixelBytes; ++i) bytes.push_back(static_cast<char>(i % 251));
    return bytes;
}

using HotSpotImageTest = CoreHostTest;

TEST_F(HotSpotImageTest, PixelsAreReadBottomUpWithPaddedRows) {
    folder->Write("Map.bmp", _Bitmap(10, 3, 8, 12 * 3));
    HotSpotImage image;
    EXPECT_EQ(image.GetPixel(0, 0), -1) << "not loaded";
    ASSERT_TRUE(image.Load("MAP.BMP"));
    EXPECT_EQ(image.stride, 12);
    EXPECT_EQ(image.GetPixel(0, 0), 24) << "the first byte of the last stored row";
    EXPECT_EQ(image.GetPixel(9, 2), 9);
    EXPECT_EQ(image.GetPixel(3, 1), 15);
    const int outside[][2] = {{10, 0}, {0, 3}, {-1, 0}, {0, -1}};
    for (const auto& p : outside) EXPECT_EQ(image.GetPixel(p[0], p[1]), -1) << p[0] << "," << p[1];
    image.Free();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.GetPixel(0, 0), -1);
}

TEST_F(HotSpotImageTest, BitmapsThatDoNotAddUpAreRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"24-bit", _Bitmap(4, 4, 24, 48)},
        {"zero width", _Bitmap(0, 4, 8, 16)},
        {"the most negative width", _Bitmap(INT32_MIN, 64, 8, 16)},
        {"negative height", _Bitmap(4, -4, 8, 16)},
        {"rows beyond the file", _Bitmap(4, 5, 8, 16)},
        {"a stride times height past 32 bits", _Bitmap(0x7FFFFFFF, 0x7FFFFFFF, 8, 16)},
        {"a width whose stride overflows", _Bitmap(0x7FFFFFFE, 1, 8, 16)},
        {"a short header", std::string("BM\0\0", 4)},
        {"a short palette", _Bitmap(4, 4, 8, 0).substr(0, 14 + 40 + 100)},
    };
    for (const auto& c : cases) {
        folder->Write("bad.bmp", c.bytes);
        long blocks = host->Memory().BlocksOf("HOST");
        TraceCapture traces(host->Debug());
        HotSpotImage image;
        EXPECT_FALSE(image.Load("bad.bmp")) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
        // a refused image is no image: no size of the damaged header is left for a user to scale by
        EXPECT_EQ(image.width, 0) << c.what;
        EXPECT_EQ(image.height, 0) << c.what;
        EXPECT_EQ(image.stride, 0) << c.what;
        EXPECT_NE(traces.Text().find("bad.bmp"), std::string::npos) << c.what << ": the refusal names its file\n"
                                                                      << traces.Text();
        EXPECT_EQ(image.GetPixel(0, 0), -1) << c.what;
        EXPECT_EQ(host->Memory().BlocksOf("HOST"), blocks) << c.what;
        EXPECT_EQ(host->Files().OpenHandles(), 0) << c.what << ": the file is closed";
    }
    HotSpotImage missing;
    EXPECT_FALSE(missing.Load("none.bmp"));
}

// Run-length rows read as indices would name the wrong areas: a compressed bitmap is refused and
// the trace says which file and why.
TEST_F(HotSpotImageTest, ACompressedBitmapIsRefusedWithItsName) {
    std::string bytes = _Bitmap(4, 2, 8, 8);
    _Put32(bytes, 14 + 16, 1);
    folder->Write("Packed.bmp", bytes);
    TraceCapture traces(host->Debug());
    HotSpotImage image;
    EXPECT_FALSE(image.Load("Packed.bmp"));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.GetPixel(0, 0), -1);
    EXPECT_NE(traces.Text().find("HotSpot Image Packed.bmp is compressed (compression 1)"), std::string::npos)
        << traces.Text();
    EXPECT_EQ(host->Files().OpenHandles(), 0);
}

TEST_F(HotSpotImageTest, ALoadThatCannotGetMemoryLeavesTheImageEmpty) {
    folder->Write("Map.bmp", _Bitmap(4, 2, 8, 8));
    HotSpotImage image;
    host->Memory().FailNextAllocations(1);
    EXPECT_FALSE(image.Load("Map.bmp"));
    EXPECT_EQ(image.GetPixel(0, 0), -1);
    EXPECT_TRUE(image.Load("Map.bmp"));
}

}  // namespace
