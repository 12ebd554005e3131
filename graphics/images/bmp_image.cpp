// BMP files: a 14-byte file header, an information header of at least 40 bytes, the palette of
// an 8-bit image after that header, and the rows bottom row first.
#include "graphics/images/bmp_image.h"

#include <cstring>

#include "graphics/images/image_library.h"

namespace {

// Reads and writes uncompressed bitmaps of 8 and 24 bits. Loading goes from the headers to the
// palette, checks the claimed size against the file, and then allocates and reads the rows; Make
// takes the same size check and allocation without a file. Pixels lie in memory top row first, so
// both directions walk the rows backwards. The pitch in memory equals the padded row length in the
// file, which lets a row be moved in one call.
constexpr uint32_t kInformationHeaderSize = 40;
constexpr int kFileHeaderSize = 14;

// Rounds the row up to a multiple of 4: 5 pixels of 24 bits are 15 bytes, and (15 + 3) / 4 * 4
// gives 16. The arithmetic is 64-bit so that a large width cannot wrap, and -1 for a row too long
// makes _SizeFits refuse the image.
int _RowBytes(int width, int bitsPerPixel) {
    long long bytes = (static_cast<long long>(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    return bytes > 0x7FFFFFFFLL ? -1 : static_cast<int>(bytes);
}

}  // namespace

BmpImageClass::BmpImageClass() { std::memset(palette, 0, sizeof palette); }

bool BmpImageClass::Make(int newWidth, int newHeight, int depth) {
    if (depth != 8 && depth != 24) {
        DebugTrace("....bmp color depth of %d bit is not supported!!", depth);
        return false;
    }
    width = newWidth;
    height = newHeight;
    bitsPerPixel = depth;
    pitch = _RowBytes(width, depth);
    // The members must be set before this call, because _SizeFits looks at width and height. A
    // file size of -1 leaves out the comparison with a file.
    if (!_SizeFits(pitch, height, -1, 0)) return false;
    // Cannot overflow: _SizeFits has limited the product to 0x7FFFFFFF.
    size = pitch * height;
    pixelFormat = depth == 8 ? PIXEL_P8 : PIXEL_R8G8B8;
    BuildPalette332(palette);
    if (!_AllocatePixels("...unable to allocate enough memory for .BMP file (size %d)!")) return false;
    std::memset(pixels, 0, static_cast<size_t>(size));
    return true;
}

// Takes the fields in file order, so the reads whose value is dropped are still needed to reach
// the next field. A failed read clears the file's good flag for the rest of the file, and one test
// after a group of reads covers the group.
bool BmpImageClass::_ReadHeaders(ImageFile& file, const char* name, long long* dataOffset) {
    file.Word();  // "BM"
    file.Dword(); // file size as written, not trusted
    file.Word();
    file.Word();
    *dataOffset = file.Dword();
    if (!file.Good()) {
        DebugTrace("...error reading .BMP file header for %s!", name);
        return false;
    }
    uint32_t headerSize = file.Dword();
    int32_t fileWidth = static_cast<int32_t>(file.Dword());
    int32_t fileHeight = static_cast<int32_t>(file.Dword());
    file.Word();  // planes
    uint16_t depth = file.Word();
    uint32_t compression = file.Dword();
    file.Dword();  // size of the pixel data as written
    file.Dword();
    file.Dword();
    uint32_t coloursUsed = file.Dword();
    file.Dword();
    if (!file.Good()) {
        DebugTrace("...error reading .BMP file info for %s!", name);
        return false;
    }
    // A longer header is accepted, because its first 40 bytes have the same fields. A shorter one
    // arranges them differently, so the values just read would mean nothing.
    if (headerSize < kInformationHeaderSize) {
        DebugTrace("...unsupported .BMP information header of %u bytes in %s!", headerSize, name);
        return false;
    }
    if (depth != 8 && depth != 24) {
        DebugTrace("...color depth of %d bit is not supported!!", depth);
        return false;
    }
    if (compression != 0) {
        DebugTrace("...compressed .BMP file (compression %u) is not supported: %s!", compression, name);
        return false;
    }
    // A negative height marks rows stored top first, while Load fills the image from the bottom
    // up.
    if (fileHeight < 0) {
        DebugTrace("...top-down .BMP file is not supported: %s!", name);
        return false;
    }
    width = fileWidth;
    height = fileHeight;
    bitsPerPixel = depth;
    pixelFormat = depth == 8 ? PIXEL_P8 : PIXEL_R8G8B8;
    if (depth == 24) {
        BuildPalette332(palette);
        return true;
    }
    // The palette follows the information header, whatever its size; a file may hold fewer than
    // 256 entries.
    int entries = coloursUsed >= 1 && coloursUsed <= 256 ? static_cast<int>(coloursUsed) : 256;
    // A 40-byte header puts the palette at 54, a 124-byte one at 138. Entries are 4 bytes, so 16
    // colours read 64 bytes, and the limit of 256 entries matches the 1024 bytes of the palette.
    if (!file.SeekTo(kFileHeaderSize + static_cast<long long>(headerSize)) || !file.Read(palette, entries * 4)) {
        DebugTrace("...error reading .BMP file palette!");
        return false;
    }
    return true;
}

bool BmpImageClass::Load(const char* name) {
    // The old pixels go first, so a load that fails leaves the image without pixels instead of
    // with the previous picture.
    _FreePixels();
    ImageFile file;
    if (!file.Open(name)) {
        DebugTrace("...unable to open .BMP file %s!", name ? name : "");
        return false;
    }
    long long dataOffset = 0;
    if (!_ReadHeaders(file, name, &dataOffset)) return false;
    // A width of zero or less gives pitch 0, which _SizeFits refuses and traces.
    pitch = width > 0 ? _RowBytes(width, bitsPerPixel) : 0;
    // Done before allocating, so a header claiming more pixels than the file holds costs no
    // memory.
    if (!_SizeFits(pitch, height, file.FileSize(), dataOffset)) return false;
    size = pitch * height;
    if (!_AllocatePixels("...unable to allocate enough memory for .BMP file (size %d)!")) return false;
    if (!file.SeekTo(dataOffset)) {
        _FreePixels();
        DebugTrace("...error reading .BMP file!");
        return false;
    }
    // The first row in the file is the lowest: with a height of 3 it goes to row 2, then 1, then
    // 0.
    for (int row = height - 1; row >= 0; --row) {
        if (!file.Read(pixels + static_cast<size_t>(row) * pitch, pitch)) {
            _FreePixels();
            DebugTrace("...error reading .BMP file!");
            return false;
        }
    }
    return true;
}

int BmpImageClass::Save(const char* name) {
    if (!pixels) return 0;
    ImageFile file;
    if (!file.Create(name)) {
        DebugTrace("...unable to create .BMP file %s!", name ? name : "");
        return 0;
    }
    // Pixels start at 54 for 24 bits and at 54 + 1024 = 1078 for 8 bits, where the full palette
    // comes between.
    uint32_t offset = kFileHeaderSize + kInformationHeaderSize + (bitsPerPixel == 8 ? 1024u : 0u);
    file.PutByte('B');
    file.PutByte('M');
    file.PutDword(offset + static_cast<uint32_t>(size));
    file.PutWord(0);
    file.PutWord(0);
    file.PutDword(offset);
    if (!file.Good()) {
        DebugTrace("...error writing .BMP file header for %s!", name);
        return 0;
    }
    file.PutDword(kInformationHeaderSize);
    file.PutDword(static_cast<uint32_t>(width));
    file.PutDword(static_cast<uint32_t>(height));
    file.PutWord(1);
    file.PutWord(static_cast<uint16_t>(bitsPerPixel));
    file.PutDword(0);
    file.PutDword(static_cast<uint32_t>(size));
    // The last four fields are the two resolutions and the two colour counts. A count of 0 means
    // the full 256 colours, and _ReadHeaders takes it that way too.
    for (int i = 0; i < 4; ++i) file.PutDword(0);
    if (!file.Good()) {
        DebugTrace("...error writing .BMP file info for %s!", name);
        return 0;
    }
    if (bitsPerPixel == 8 && !file.Write(palette, sizeof palette)) {
        DebugTrace("...error writeing .BMP file palette!");
        return 0;
    }
    for (int row = height - 1; row >= 0; --row) {
        if (!file.Write(pixels + static_cast<size_t>(row) * pitch, pitch)) {
            DebugTrace("...error writing .BMP file!");
            return 0;
        }
    }
    return 1;
}

int BmpImageClass::imgCopyBufferToImage(const void* src, int srcPitch, const PixelLayout* srcLayout) {
    // The pixels of an 8-bit image are palette indices, which the base copy cannot make from
    // colours. An image without pixels goes on to the base, which traces it and returns 0.
    if (pixels && bitsPerPixel != 24) {
        DebugTrace("...copying to %d bit .bmp is not supported!!", bitsPerPixel);
        return 0;
    }
    return ImageBaseClass::imgCopyBufferToImage(src, srcPitch, srcLayout);
}
