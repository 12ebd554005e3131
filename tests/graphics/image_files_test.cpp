// BMP and TGA images read, written and converted through the host's file manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/images/image_library.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

// Low byte first, the order BMP and TGA headers use. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // The low half goes first, so 0x12345678 is written as 78 56 34 12.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The colour of a test picture's pixel: a pattern no two rows or columns share.
void Colour(int x, int y, uint8_t bgr[3]) {
    // At the default 64 by 32 size blue reaches 252 and green 248 without wrapping, so blue alone
    // tells the column and green the row. Red mixes both and may wrap. Pixel (5, 3) is 20, 24, 30.
    bgr[0] = static_cast<uint8_t>(x * 4);
    bgr[1] = static_cast<uint8_t>(y * 8);
    bgr[2] = static_cast<uint8_t>(x * 3 + y * 5);
}

// Defaults describe a well-formed picture, so a test changes just the fields it is about.
// offsetChange and rowsWritten make the header disagree with the bytes that follow.
struct BmpShape {
    int width = 64;
    int height = 32;
    int bits = 24;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    bool topDown = false;
    int64_t offsetChange = 0;  // added to the true pixel-data offset
    int rowsWritten = -1;      // -1: all
};

std::vector<uint8_t> MakeBmp(const BmpShape& s) {
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and become 12,
    // while 30 pixels of 8 bits become 32.
    int rowBytes = (s.width * s.bits / 8 + 3) / 4 * 4;
    uint32_t paletteBytes = s.bits == 8 ? 1024 : 0;
    // File header, information header, then palette: a plain 8-bit file has its pixels at 14 + 40
    // + 1024 = 1078, a 24-bit one at 54.
    uint32_t offset = 14 + s.headerSize + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // Counts the full height even when rowsWritten is smaller, so a shortened file still claims
    // its whole size.
    Put32(out, offset + rowBytes * s.height);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offset + s.offsetChange));
    Put32(out, s.headerSize);
    Put32(out, static_cast<uint32_t>(s.width));
    // A negative height marks a top-down BMP; the cast keeps its two's complement bits.
    Put32(out, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(s.bits));
    Put32(out, s.compression);
    Put32(out, static_cast<uint32_t>(rowBytes * s.height));
    // The fields above fill 38 bytes. Zeros complete the header, up to byte 54 for a 40-byte
    // information header or 122 for a 108-byte one.
    out.resize(14 + s.headerSize, 0);
    // Entries are blue, green, red and a spare byte, with red wrapping at 256: entry 10 is 10,
    // 245, 70, 0. A 24-bit file has no palette and skips the loop.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i * 7));
        out.push_back(0);
    }
    int rows = s.rowsWritten < 0 ? s.height : s.rowsWritten;
    for (int r = 0; r < rows; ++r) {
        // A bottom-up file starts with the last picture row, so with 32 rows r = 0 writes y = 31.
        int y = s.topDown ? r : s.height - 1 - r;
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < s.width; ++x) {
            uint8_t bgr[3];
            Colour(x, y, bgr);
            // The index differs from the neighbouring rows and columns: pixel (2, 1) holds 2 + 1 *
            // 3 = 5. At the default size the largest is 63 + 93 = 156, so it does not wrap.
            if (s.bits == 8) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x + y * 3);
            else std::memcpy(&row[static_cast<size_t>(x) * 3], bgr, 3);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct TgaShape {
    int width = 64;
    int height = 32;
    int bits = 24;
    // Type 2 is uncompressed true colour. MakeTga writes raw pixels whatever type is named here.
    int imageType = 2;
    int descriptor = 0;  // origin bits: 0 bottom left, 16 bottom right, 32 top left, 48 top right
    int identificationLength = 0;
};

std::vector<uint8_t> MakeTga(const TgaShape& s) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(s.identificationLength));
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(s.imageType));
    // These are the five colour map bytes, left at zero. With the fields around them the header
    // comes to 18 bytes, width at byte 12, height at 14 and depth at 16.
    for (int i = 0; i < 5; ++i) out.push_back(0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(s.width));
    Put16(out, static_cast<uint32_t>(s.height));
    out.push_back(static_cast<uint8_t>(s.bits));
    out.push_back(static_cast<uint8_t>(s.descriptor));
    // The identification field sits between header and pixels; its non-zero bytes would show up in
    // the picture if a loader failed to skip them.
    for (int i = 0; i < s.identificationLength; ++i) out.push_back(static_cast<uint8_t>(0xA0 + i));
    // The file order changes with the origin bits but Colour is still asked for picture
    // coordinates, so each origin describes the same picture.
    bool bottomUp = (s.descriptor & 32) == 0, mirrored = (s.descriptor & 16) != 0;
    int bytes = s.bits / 8;
    for (int r = 0; r < s.height; ++r) {
        int y = bottomUp ? s.height - 1 - r : r;
        for (int c = 0; c < s.width; ++c) {
            int x = mirrored ? s.width - 1 - c : c;
            uint8_t bgr[3];
            Colour(x, y, bgr);
            uint8_t pixel[4] = {bgr[0], bgr[1], bgr[2], static_cast<uint8_t>(x ^ y)};
            if (bytes == 2) {
                // Five bits a channel with red highest, and the top bit set in odd columns. Pixel
                // (5, 3) has 20, 24, 30 and gives 3, 3, 2 for red, green, blue, so v is 0x8C62,
                // stored as 62 8C.
                uint32_t v = ((bgr[2] >> 3) << 10) | ((bgr[1] >> 3) << 5) | (bgr[0] >> 3) | ((x & 1) << 15);
                pixel[0] = static_cast<uint8_t>(v);
                pixel[1] = static_cast<uint8_t>(v >> 8);
            }
            // Copies as many bytes as the depth needs: the fourth, x ^ y, reaches the file at 32
            // bits, and at 8 bits just the first is written.
            out.insert(out.end(), pixel, pixel + bytes);
        }
    }
    return out;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream file(name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& name) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream file(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Needs a valid image, since a refused one has null pixels. The copy includes any row padding.
std::vector<uint8_t> PixelsOf(ImageClass* image) {
    auto* bytes = static_cast<uint8_t*>(image->GetPixels());
    return std::vector<uint8_t>(bytes, bytes + image->GetSize());
}

// Images load through FMG, so the host runs (the recording device is not needed).
class ImageFileTest : public RecordingEngineTest {
protected:
    // The image of a file written with the bytes; released by the fixture.
    ImageClass* Load(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFile(name, bytes);
        ImageClass* image = OpenImage(name.c_str());
        // A refused file still yields an object, which is kept for release as well. Null is not.
        if (image) m_images.push_back(image);
        return image;
    }
    ImageClass* Keep(ImageClass* image) {
        if (image) m_images.push_back(image);
        return image;
    }
    void TearDown() override {
        // Images are released before the base class takes the host down, as they were loaded
        // through its file manager.
        for (ImageClass* image : m_images) image->Release();
        RecordingEngineTest::TearDown();
    }

private:
    std::vector<ImageClass*> m_images;
};

TEST_F(ImageFileTest, OnePictureInEveryLayoutLoadsToTheSameMemory) {
    ImageClass* bmp = Load("picture.bmp", MakeBmp({}));
    ASSERT_TRUE(bmp && bmp->IsValid());
    EXPECT_EQ(bmp->GetPixelFormat(), PIXEL_R8G8B8);
    // 64 pixels of 3 bytes make 192, already a multiple of four.
    EXPECT_EQ(bmp->GetPitch(), 192);
    std::vector<uint8_t> expected = PixelsOf(bmp);
    uint8_t corner[3];
    Colour(5, 3, corner);
    // Row 3, column 5 starts at byte 591 and must hold 20, 24, 30. The file was written bottom row
    // first, so the loader has to turn it over.
    EXPECT_EQ(0, std::memcmp(&expected[3 * 192 + 5 * 3], corner, 3)) << "rows must be top row first";
    // Bottom left, top left and bottom right origins store the bytes in different orders, so
    // equality with the BMP shows that rows and columns are both put right.
    for (int descriptor : {0, 32, 16}) {
        TgaShape shape;
        shape.descriptor = descriptor;
        ImageClass* tga = Load("picture" + std::to_string(descriptor) + ".tga", MakeTga(shape));
        ASSERT_TRUE(tga && tga->IsValid()) << descriptor;
        EXPECT_EQ(PixelsOf(tga), expected) << "origin bits " << descriptor;
    }
}

TEST_F(ImageFileTest, BmpRowsArePaddedToFourBytes) {
    BmpShape narrow;
    narrow.width = 3;
    narrow.height = 2;
    ImageClass* image = Load("narrow.BMP", MakeBmp(narrow));
    ASSERT_TRUE(image && image->IsValid());
    // Three pixels take 9 bytes, padded to 12, and two rows make 24. The capital extension must be
    // recognised too.
    EXPECT_EQ(image->GetPitch(), 12);
    EXPECT_EQ(image->GetSize(), 24);
}

TEST_F(ImageFileTest, SavedImagesLoadBackUnchanged) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    BmpShape palettised;
    palettised.bits = 8;
    palettised.width = 30;  // rows padded
    TgaShape tga16, tga24, tga32;
    tga16.bits = 16;
    tga32.bits = 32;
    tga32.descriptor = 48;  // saved in the origin it was read in
    const Case cases[] = {{"eight.bmp", MakeBmp(palettised)},
                          {"twentyfour.bmp", MakeBmp({})},
                          {"sixteen.tga", MakeTga(tga16)},
                          {"twentyfour.tga", MakeTga(tga24)},
                          {"thirtytwo.tga", MakeTga(tga32)}};
    for (const Case& c : cases) {
        ImageClass* original = Load(c.name, c.bytes);
        ASSERT_TRUE(original && original->IsValid()) << c.name;
        std::string copy = std::string("copy-") + c.name;
        ASSERT_EQ(original->Save(copy.c_str()), 1) << c.name;
        ImageClass* again = Keep(OpenImage(copy.c_str()));
        ASSERT_TRUE(again && again->IsValid()) << c.name;
        EXPECT_EQ(again->GetPixelFormat(), original->GetPixelFormat()) << c.name;
        EXPECT_EQ(PixelsOf(again), PixelsOf(original)) << c.name;
        // Whole files can be compared because these inputs already have the headers Save writes: a
        // 40-byte information header for BMP and no identification field for TGA.
        EXPECT_EQ(ReadFile(copy), c.bytes) << c.name;
        // Images without a palette return null here. A palette is 256 entries of 4 bytes.
        if (original->GetPalette()) {
            EXPECT_EQ(0, std::memcmp(again->GetPalette(), original->GetPalette(), 1024));
        }
    }
}

TEST_F(ImageFileTest, SaveWritesItsOwnHeaders) {
    // A 108-byte information header and a 10-byte identification field are not written back.
    BmpShape large;
    large.headerSize = 108;
    large.bits = 8;
    ImageClass* bmp = Load("large.bmp", MakeBmp(large));
    ASSERT_TRUE(bmp && bmp->IsValid());
    ASSERT_EQ(bmp->Save("plain.bmp"), 1);
    BmpShape plain;
    plain.bits = 8;
    // The pixel offset must shrink with the header, from 14 + 108 + 1024 = 1146 to 1078; a header
    // copied through would fail the comparison.
    EXPECT_EQ(ReadFile("plain.bmp"), MakeBmp(plain));
    TgaShape named;
    named.identificationLength = 10;
    ImageClass* tga = Load("named.tga", MakeTga(named));
    ASSERT_TRUE(tga && tga->IsValid());
    ASSERT_EQ(tga->Save("unnamed.tga"), 1);
    EXPECT_EQ(ReadFile("unnamed.tga"), MakeTga({}));
}

// A picture the disk fills up under (a screenshot at the end of a long flight) reports failure
// and leaves no file cut short behind; with room for all of it, it is written whole.
TEST_F(ImageFileTest, APictureCutShortByAFullDiskFailsAndLeavesNoFile) {
    for (int bits : {24, 32}) {
        ImageClass* picture = Keep(bits == 24 ? CreateBmpImage(64, 48, 24) : CreateImage(64, 48, 32));
        ASSERT_TRUE(picture && picture->IsValid()) << bits;
        const char* name = bits == 24 ? "Shot001.bmp" : "Shot001.tga";
        // Header plus pixels: 54 + 9216 = 9270 bytes for the BMP and 18 + 12288 = 12306 for the
        // TGA. Rows of 192 bytes need no padding.
        const long long whole = bits == 24 ? 54 + 64 * 48 * 3 : 18 + 64 * 48 * 4;
        // The limits cut the file inside its header, in the middle of the pixels and one byte
        // before the end, and the last one just fits.
        for (long long room : {10LL, whole / 2, whole - 1, whole}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, room for " << room << " bytes");
            // Removes the previous round's file, so the checks below speak of this Save alone.
            std::remove(name);
            int saved = RunWithFileSizeLimit(room, [&] { return picture->Save(name); });
            EXPECT_EQ(saved, room == whole ? 1 : 0);
            EXPECT_EQ(static_cast<long long>(ReadFile(name).size()), room == whole ? whole : 0);
            // ReadFile gives size 0 for a missing and for an empty file alike, so existence is
            // checked separately.
            std::ifstream exists(name);
            EXPECT_EQ(exists.good(), room == whole);
        }
    }
}

TEST_F(ImageFileTest, PaletteIsReadAfterTheInformationHeader) {
    BmpShape large;
    large.headerSize = 124;
    large.bits = 8;
    ImageClass* image = Load("palette.bmp", MakeBmp(large));
    ASSERT_TRUE(image && image->IsValid());
    const uint8_t* palette = image->GetPalette();
    ASSERT_NE(palette, nullptr);
    // With a 124-byte header the palette starts at byte 138. A loader assuming 40 bytes would look
    // for entry 10 at byte 94, among the header's zeros, and not find 10, 245, 70.
    EXPECT_EQ(palette[4 * 10 + 0], 10);
    EXPECT_EQ(palette[4 * 10 + 1], 245);
    EXPECT_EQ(palette[4 * 10 + 2], 70);
    EXPECT_EQ(static_cast<uint8_t*>(image->GetPixels())[1 * image->GetPitch() + 2], 2 + 1 * 3);
}

TEST_F(ImageFileTest, IdentificationFieldIsSkipped) {
    TgaShape named;
    named.identificationLength = 10;
    ImageClass* plain = Load("plain.tga", MakeTga({}));
    ImageClass* withName = Load("withname.tga", MakeTga(named));
    ASSERT_TRUE(plain && plain->IsValid() && withName && withName->IsValid());
    // If the ten bytes were taken as pixels, the whole picture would shift by them.
    EXPECT_EQ(PixelsOf(withName), PixelsOf(plain));
}

TEST_F(ImageFileTest, BadHeadersAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    BmpShape topDown, compressed, pastEnd, shortRows, zeroWidth, rle8;
    topDown.topDown = true;
    compressed.compression = 3;  // bit fields
    rle8.bits = 8;
    rle8.compression = 1;
    // Puts the pixels at 100054 in a file of 6198 bytes.
    pastEnd.offsetChange = 100000;
    // One row of the 32 is missing, so the file ends 192 bytes early.
    shortRows.rowsWritten = 31;
    zeroWidth.width = 0;
    TgaShape runLength, huge, depth8;
    // Type 10 is run-length encoded true colour.
    runLength.imageType = 10;
    huge.width = huge.height = 65535;
    huge.bits = 32;
    depth8.bits = 8;
    std::vector<uint8_t> hugeBytes = MakeTga(TgaShape{});
    // The header now claims about 17 GB of pixels, more than 32 bits can count, while the file
    // keeps its 6162 bytes.
    hugeBytes[12] = hugeBytes[13] = hugeBytes[14] = hugeBytes[15] = 0xFF;  // 65535 x 65535
    hugeBytes[16] = 32;
    std::vector<uint8_t> overflow = MakeBmp({});
    overflow[18] = overflow[19] = 0xFF;  // width 65535
    // The true product is 12884705280. Cut to 32 bits it would be -196608, so the size check has
    // to use wider arithmetic.
    overflow[22] = overflow[23] = 0xFF;  // height 65535: 196608 x 65535 bytes
    const Case cases[] = {{"topdown.bmp", MakeBmp(topDown)},       {"bitfields.bmp", MakeBmp(compressed)},
                          {"rle8.bmp", MakeBmp(rle8)},             {"pastend.bmp", MakeBmp(pastEnd)},
                          {"shortrows.bmp", MakeBmp(shortRows)},   {"zerowidth.bmp", MakeBmp(zeroWidth)},
                          {"overflow.bmp", overflow},              {"runlength.tga", MakeTga(runLength)},
                          {"huge.tga", hugeBytes},                 {"depth8.tga", MakeTga(depth8)},
                          {"empty.tga", {}},                       {"header.bmp", {'B', 'M', 0, 0}}};
    for (const Case& c : cases) {
        ImageClass* image = Load(c.name, c.bytes);
        // A known extension gives an object that reports itself invalid, even for an empty or
        // missing file. An unknown one, like .png below, gives null.
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->IsValid(), 0) << c.name;
        EXPECT_EQ(image->GetPixels(), nullptr) << c.name;
    }
    EXPECT_EQ(OpenImage("picture.png"), nullptr);
    ImageClass* missing = Keep(OpenImage("missing.tga"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->IsValid(), 0);
}

TEST(ImageLibraryTest, PacksAndUnpacksColours) {
    PixelLayout r5g6b5 = GetPixelLayout(PIXEL_R5G6B5);
    // Green 0x80 loses two bits and becomes 32, red 0xFF becomes 31, so the pixel is 0xFC00.
    uint32_t pixel = MakePixel(&r5g6b5, 0xFF8000);
    EXPECT_EQ(pixel >> 11, 31u);
    EXPECT_EQ((pixel >> 5) & 0x3F, 32u);
    EXPECT_EQ(pixel & 0x1F, 0u);
    // Unpacking shifts the bits back and leaves the low ones zero, so red returns as 0xF8 and not
    // 0xFF.
    EXPECT_EQ(GetPixelColor(&r5g6b5, pixel), 0xF88000u);
    PixelLayout argb = GetPixelLayout(PIXEL_A8R8G8B8);
    EXPECT_EQ(MakePixel(&argb, 0x123456), 0x123456u);
    EXPECT_EQ(GetPixelColor(&argb, 0xFF123456u), 0x123456u);
    // A format without a layout here is reported by a depth of 0.
    PixelLayout none = GetPixelLayout(PIXEL_A8L8);
    EXPECT_EQ(none.bitsPerPixel, 0);

    uint8_t palette[1024];
    BuildPalette332(palette);
    EXPECT_EQ(palette[255 * 4 + 0], 255);
    EXPECT_EQ(palette[255 * 4 + 1], 255);
    EXPECT_EQ(palette[255 * 4 + 2], 255);
    // Index 0x1C is 000 111 00 in bits: red none, green full, blue none. Entries are stored blue,
    // green, red.
    EXPECT_EQ(palette[0x1C * 4 + 0], 0);
    EXPECT_EQ(palette[0x1C * 4 + 1], 255);
    EXPECT_EQ(palette[0x1C * 4 + 2], 0);

    EXPECT_EQ(NextPowerOfTwo(300), 512);
    EXPECT_EQ(NextPowerOfTwo(512), 512);
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(1), 1);
}

TEST_F(ImageFileTest, CopiesConvertBetweenDepths) {
    ImageClass* image = Keep(CreateImage(4, 2, 24));
    ASSERT_TRUE(image && image->IsValid());
    auto* pixels = static_cast<uint8_t*>(image->GetPixels());
    // Rows of 4 pixels take 12 bytes and need no padding, so one running index covers both rows.
    for (int i = 0; i < 8; ++i) {
        pixels[i * 3 + 0] = static_cast<uint8_t>(i * 30);  // blue
        pixels[i * 3 + 1] = 0x80;
        pixels[i * 3 + 2] = 0xFF;
    }
    PixelLayout r5g6b5 = GetPixelLayout(PIXEL_R5G6B5);
    uint16_t out[3 * 4] = {};
    const int rect[4] = {1, 0, 10, 10};  // right and bottom limited to the image
    const int at[2] = {1, 1};
    // A destination of 3 pixels a row: one pixel after x = 1 fits only two.
    ASSERT_EQ(image->CopyRect(out, 3 * 2, &r5g6b5, rect, at), 1);
    // The copy starts at column 1 of row 1, so the first destination row stays as it was.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3 + 1], MakePixel(&r5g6b5, 0xFF801E));
    EXPECT_EQ(out[3 + 2], MakePixel(&r5g6b5, 0xFF803C));
    // Source pixel (1, 1) is number 5, with blue 5 * 30 = 150 = 0x96. It lands in the third
    // destination row.
    EXPECT_EQ(out[6 + 1], MakePixel(&r5g6b5, 0xFF8096));
    PixelLayout eight = GetPixelLayout(PIXEL_P8);
    // Copying to an 8-bit palette format is refused with 0.
    EXPECT_EQ(image->CopyTo(out, 8, &eight), 0);

    ImageClass* bmp = Keep(CreateBmpImage(2, 2, 8));
    PixelLayout argb = GetPixelLayout(PIXEL_A8R8G8B8);
    uint32_t buffer[4] = {};
    EXPECT_EQ(bmp->imgCopyBufferToImage(buffer, 8, &argb), 0) << "an 8-bit bitmap takes no buffer";
    ASSERT_EQ(bmp->CopyTo(buffer, 8, &argb), 1);
    EXPECT_EQ(buffer[0], 0u) << "index 0 of the 3-3-2 palette is black";
}

}  // namespace
