/*
 * Loads an uncompressed 8-bit bitmap through the file manager and answers which palette index lies
 * at a pixel. Load drops the previous image, opens the file and leaves the checks and reads to
 * _ReadPixels, which must take the file's parts in order because it only reads forward. A refused
 * image ends with no pixels and zero sizes. GetPixel relies on the pixel pointer alone to tell
 * whether an image is loaded.
 */
#include "core/hot_spot_image.h"

#include <cstdint>

#include "core/folders.h"
#include "core/shell.h"
#include "interfaces/fmg.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 1024;
// 14 + 40 + 1024 = 1078: the pixels are read straight after a full palette of 256 four-byte
// entries.
constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

int32_t _Read32(const unsigned char* bytes) {
    // Assembles little-endian bytes one by one, so neither alignment nor host byte order matters.
    // The shifts are done unsigned because the top byte may reach the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

int _Read16(const unsigned char* bytes) { return bytes[0] | bytes[1] << 8; }

}  // namespace

void HotSpotImage::Clear() {
    // Releases nothing: when pixels are owned, Free has to run first, as in Load.
    pixels = nullptr;
    width = height = stride = 0;
}

void HotSpotImage::Free() {
    FreeBlockMemory(pixels);
    // Nulling the pointer keeps the destructor from releasing the block again and makes GetPixel
    // answer -1.
    pixels = nullptr;
}

bool HotSpotImage::Load(const char* fileName) {
    Free();
    FileManagerInterface* files = ShellFileManager();
    int handle = files ? files->fmgOpenFile(fileName, 0) : -1;
    if (handle == -1) {
        DebugTrace("...unable to open HotSpot Image file %s!", fileName ? fileName : "");
        return false;
    }
    bool loaded = _ReadPixels(files, handle, fileName ? fileName : "");
    // Closed here for every outcome, so _ReadPixels can return early without handling the file.
    files->fmgCloseFile(handle);
    // An image refused is no image: nothing of its header is left to be used.
    if (!loaded) {
        Free();
        Clear();
    }
    return loaded;
}

bool HotSpotImage::_ReadPixels(FileManagerInterface* files, int handle, const char* fileName) {
    unsigned char header[kInfoHeaderSize];
    unsigned char palette[kPaletteSize];
    if (files->fmgReadFile(handle, header, kFileHeaderSize) != kFileHeaderSize) {
        DebugTrace("...error reading HotSpot Image file header of %s!", fileName);
        return false;
    }
    // The info header overwrites the file header, which is only read to move past it.
    if (files->fmgReadFile(handle, header, kInfoHeaderSize) != kInfoHeaderSize) {
        DebugTrace("...error reading HotSpot Image file info of %s!", fileName);
        return false;
    }
    width = _Read32(header + 4);
    height = _Read32(header + 8);
    int bitCount = _Read16(header + 14);
    if (bitCount != 8) {
        DebugTrace("...HotSpot Image %s is %d-bit, it must be 8-bit!", fileName, bitCount);
        return false;
    }
    // Run-length rows would be read as indices and give garbage hot spots.
    uint32_t compression = static_cast<uint32_t>(_Read32(header + 16));
    if (compression != 0) {
        DebugTrace("...HotSpot Image %s is compressed (compression %u), it must be uncompressed!", fileName,
                   compression);
        return false;
    }
    if (files->fmgReadFile(handle, palette, kPaletteSize) != kPaletteSize) {
        DebugTrace("...error reading HotSpot Image file palette of %s!", fileName);
        return false;
    }
    // A picture without rows or columns (or one stored top-down) has nothing to look up, and pixel
    // rows the file cannot hold are refused before anything is allocated for them.
    if (width < 1 || height < 1) {
        DebugTrace("...HotSpot Image %s has an invalid size %d x %d!", fileName, width, height);
        return false;
    }
    // A width of 5 gives (5 + 3) & ~3 = 8 bytes per row. In 64 bits neither the rounding nor the
    // product with the height can overflow.
    int64_t rowStride = (static_cast<int64_t>(width) + 3) & ~int64_t(3);
    int64_t size = rowStride * height;
    int fileSize = GetFileSize(fileName);
    // Bounds size by an int, so the casts below lose nothing. A file size of -1 makes the right
    // side negative and is refused too.
    if (size > static_cast<int64_t>(fileSize) - kPixelOffset) {
        DebugTrace("...HotSpot Image %s needs %lld bytes of pixels and the file holds %d bytes!", fileName,
                   static_cast<long long>(size), fileSize);
        return false;
    }
    stride = static_cast<int>(rowStride);
    pixels = static_cast<unsigned char*>(AllocBlockMemory(static_cast<int>(size)));
    if (!pixels) {
        DebugTrace("...unable to allocate memory for HotSpot Image file %s, size = %d!", fileName,
                   static_cast<int>(size));
        return false;
    }
    if (files->fmgReadFile(handle, pixels, static_cast<int>(size)) != size) {
        DebugTrace("...error reading HotSpot Image file %s!", fileName);
        Free();
        return false;
    }
    return true;
}

int HotSpotImage::GetPixel(int x, int y) const {
    if (!pixels || x < 0 || x >= width || y < 0 || y >= height) return -1;
    // The last stored row is the top one: with height 10, y = 0 reads row 9.
    return pixels[static_cast<int64_t>(height - y - 1) * stride + x];
}
