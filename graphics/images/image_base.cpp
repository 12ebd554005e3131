// The pixels of an image and the copies between them and buffers of other depths.
#include "graphics/images/image_base.h"

#include <cstring>

#include "core/folders.h"
#include "core/strings.h"
#include "graphics/images/image_library.h"
#include "interfaces/fmg.h"

namespace {

// Holds an image's pixel block, copies between it and caller buffers, and gives the image formats
// their file access. Where the depths differ, a pixel is read as a little-endian number, turned
// into an RGB value through the palette or the source layout, and packed for the target; equal
// depths are copied as bytes. Derived classes set the dimensions, pitch and size, have them
// checked by _SizeFits and then allocate. ImageFile keeps a good flag that a failed transfer or
// seek clears, so a run of small reads or writes can be tested once at its end.
uint32_t _ReadPixel(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

// Low byte first, the reverse of _ReadPixel: 0x1234 in two bytes is stored as 34 12. Bits above
// the given bytes are dropped.
void _WritePixel(uint8_t* at, int bytes, uint32_t value) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// An 8-bit buffer is refused because a PixelLayout describes colour channels and carries no
// palette.
bool _SupportedBufferDepth(const PixelLayout* layout) {
    if (layout && (layout->bitsPerPixel == 16 || layout->bitsPerPixel == 24 || layout->bitsPerPixel == 32))
        return true;
    DebugTrace("...buffer color depth of %d is unsupported!", layout ? layout->bitsPerPixel : 0);
    return false;
}

}  // namespace

ImageBaseClass::~ImageBaseClass() { _FreePixels(); }

// The image must have been made with new, and the caller's pointer is dead after this call.
void ImageBaseClass::Release() { delete this; }

void ImageBaseClass::_FreePixels() {
    FreeBlockMemory(pixels);
    // A null pointer is how the copy functions recognise an image without pixels, so it must not
    // keep the freed address.
    pixels = nullptr;
}

// Tests the members width and height besides its arguments, so they must be set first. A row of
// 300 bytes and 50 rows make 15000 bytes; starting at 54, the file must have at least 15054. A
// negative fileSize skips that last test.
bool ImageBaseClass::_SizeFits(int rowBytes, int rows, long long fileSize, long long dataOffset) const {
    if (width <= 0 || height <= 0 || rowBytes <= 0 || rows <= 0) {
        DebugTrace("...image size of %d x %d is not supported!", width, height);
        return false;
    }
    long long total = static_cast<long long>(rowBytes) * rows;
    if (total > 0x7FFFFFFFLL) {
        DebugTrace("...image of %d x %d at %d bits is too large!", width, height, bitsPerPixel);
        return false;
    }
    // Testing the offset first keeps the subtraction from going negative, and subtracting avoids a
    // sum that could overflow.
    if (fileSize >= 0 && (dataOffset > fileSize || total > fileSize - dataOffset)) {
        DebugTrace("...image data of %lld bytes at %lld lies outside the file of %lld bytes!", total, dataOffset,
                   fileSize);
        return false;
    }
    return true;
}

// Allocates the member size, which must be set beforehand. The text is used as a format and gets
// that size as its one int argument.
bool ImageBaseClass::_AllocatePixels(const char* failureText) {
    _FreePixels();
    pixels = static_cast<uint8_t*>(AllocBlockMemory(size));
    if (!pixels) {
        DebugTrace(failureText, size);
        return false;
    }
    return true;
}

// srcRect is left, top, right, bottom, with right and bottom outside the copied area. It is
// clipped to the image, but cutting off a negative left or top does not shift the destination.
// Columns are limited by the destination pitch; the buffer's height is unknown here, so the caller
// must provide enough rows below destPos.
int ImageBaseClass::CopyRect(void* dest, int destPitch, const PixelLayout* destLayout, const int srcRect[4],
                             const int destPos[2]) {
    if (!pixels) {
        DebugTrace("...invalid .%s file!", _KindName());
        return 0;
    }
    if (!dest || !_SupportedBufferDepth(destLayout)) return 0;
    int left = 0, top = 0, right = width, bottom = height;
    if (srcRect) {
        left = srcRect[0] < 0 ? 0 : srcRect[0];
        top = srcRect[1] < 0 ? 0 : srcRect[1];
        right = srcRect[2] < width ? srcRect[2] : width;
        bottom = srcRect[3] < height ? srcRect[3] : height;
    }
    int x = destPos ? destPos[0] : 0, y = destPos ? destPos[1] : 0;
    if (x < 0 || y < 0 || destPitch <= 0) return 0;
    int destBytes = destLayout->bitsPerPixel / 8, sourceBytes = bitsPerPixel / 8;
    int columns = right - left;
    // Whole pixels left in the row: pitch 640, x 100 and 4 bytes give (640 - 400) / 4 = 60. An x
    // beyond the pitch makes this zero or less.
    int room = (destPitch - x * destBytes) / destBytes;
    if (columns > room) columns = room;
    // An area clipped away to nothing counts as success.
    if (columns <= 0 || top >= bottom) return 1;

    PixelLayout sourceLayout = GetPixelLayout(pixelFormat);
    const uint8_t* palette = GetPalette();
    bool sameDepth = bitsPerPixel == destLayout->bitsPerPixel;
    // The source layout is needed just for converting without a palette; a byte copy and a palette
    // lookup do without it.
    if (!sameDepth && !palette && sourceLayout.bitsPerPixel == 0) {
        DebugTrace("...converting from pixel format %d is not supported!", pixelFormat);
        return 0;
    }
    auto* out = static_cast<uint8_t*>(dest);
    for (int row = top; row < bottom; ++row) {
        const uint8_t* from = pixels + static_cast<size_t>(row) * pitch + static_cast<size_t>(left) * sourceBytes;
        uint8_t* to = out + static_cast<size_t>(y + row - top) * destPitch + static_cast<size_t>(x) * destBytes;
        // Equal depth means a plain byte copy: channel masks are not compared or converted.
        if (sameDepth) {
            std::memcpy(to, from, static_cast<size_t>(columns) * destBytes);
            continue;
        }
        for (int column = 0; column < columns; ++column) {
            uint32_t rgb;
            if (palette) {
                // Palette entries are blue, green, red and an unused byte: 10, 20, 30 become
                // 0x1E140A.
                const uint8_t* entry = palette + 4 * from[column];
                rgb = (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
            } else {
                rgb = GetPixelColor(&sourceLayout, _ReadPixel(from + column * sourceBytes, sourceBytes));
            }
            _WritePixel(to + column * destBytes, destBytes, MakePixel(destLayout, rgb));
        }
    }
    return 1;
}

int ImageBaseClass::CopyTo(void* dest, int destPitch, const PixelLayout* destLayout) {
    return CopyRect(dest, destPitch, destLayout, nullptr, nullptr);
}

// Copies the whole block with the image's own pitch and padding, so dest needs room for size
// bytes.
int ImageBaseClass::CopyRaw(void* dest) {
    if (!pixels || !dest) return 0;
    std::memcpy(dest, pixels, static_cast<size_t>(size));
    return 1;
}

// Nothing is clipped: the source must hold height rows, srcPitch bytes apart, of at least width
// pixels.
int ImageBaseClass::imgCopyBufferToImage(const void* src, int srcPitch, const PixelLayout* srcLayout) {
    if (!pixels) {
        DebugTrace("...invalid .%s file!", _KindName());
        return 0;
    }
    if (!src || !_SupportedBufferDepth(srcLayout)) return 0;
    PixelLayout imageLayout = GetPixelLayout(pixelFormat);
    int sourceBytes = srcLayout->bitsPerPixel / 8, imageBytes = bitsPerPixel / 8;
    bool sameDepth = srcLayout->bitsPerPixel == bitsPerPixel;
    const auto* in = static_cast<const uint8_t*>(src);
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = in + static_cast<size_t>(row) * srcPitch;
        uint8_t* to = pixels + static_cast<size_t>(row) * pitch;
        if (sameDepth) {
            // Copies the pixels of the row and leaves the padding up to the pitch as it was.
            std::memcpy(to, from, static_cast<size_t>(width) * imageBytes);
            continue;
        }
        for (int column = 0; column < width; ++column) {
            uint32_t rgb = GetPixelColor(srcLayout, _ReadPixel(from + column * sourceBytes, sourceBytes));
            _WritePixel(to + column * imageBytes, imageBytes, MakePixel(&imageLayout, rgb));
        }
    }
    return 1;
}

// ---- Files -----------------------------------------------------------------------------------------

bool ImageFile::Open(const char* name) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !name) return false;
    handle = files->fmgOpenFile(name, 0);
    if (handle < 0) return false;
    int bytes = files->fmgGetFileSize(name);
    // A size of -1 means unknown and turns off the end-of-file tests in SeekTo and in _SizeFits.
    fileSize = bytes < 0 ? -1 : bytes;
    position = 0;
    good = true;
    return true;
}

bool ImageFile::Create(const char* name) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !name) return false;
    handle = files->fmgCreateFile(name);
    position = 0;
    good = true;
    // A name that does not fit is not kept: cut short, it could name another file.
    bool fits = std::strlen(name) < sizeof createdName;
    // The name is kept for Close to delete by. A failed create clears it, so Close does not remove
    // a file that was not made here.
    StrCopy(createdName, handle >= 0 && fits ? name : "", sizeof createdName);
    return handle >= 0;
}

// A picture cut short (a full disk) is no picture: its file does not stay behind as if it were one.
void ImageFile::Close() {
    // The handle is closed before the removal, since Windows normally refuses to delete a file
    // that is still open.
    if (handle >= 0 && ShellFileManager()) ShellFileManager()->fmgCloseFile(handle);
    handle = -1;
    if (!good && createdName[0]) RemoveFile(createdName);
    // Clearing the name keeps a second Close from removing a file again.
    createdName[0] = 0;
}

// Succeeds just for the full count. A short read still moves position by what arrived but clears
// good, and later reads do not set it again. A count of zero succeeds without calling the file
// manager.
bool ImageFile::Read(void* buffer, int count) {
    if (handle < 0 || count < 0) return good = false;
    int got = count ? ShellFileManager()->fmgReadFile(handle, buffer, count) : 0;
    if (got > 0) position += got;
    if (got != count) good = false;
    return got == count;
}

uint8_t ImageFile::Byte() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

uint16_t ImageFile::Word() {
    // Starting from zero gives missing bytes the value 0 when the read falls short; the caller
    // learns of it through the good flag.
    uint8_t b[2] = {};
    Read(b, 2);
    // Low byte first whatever the machine's own order: 42 4D gives 0x4D42.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ImageFile::Dword() {
    uint8_t b[4] = {};
    Read(b, 4);
    // The bytes are widened before shifting, because a high byte shifted by 24 as an int could run
    // into the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

bool ImageFile::SeekTo(long long offset) {
    // The file manager takes an int offset, hence the upper limit. The exact end of the file is a
    // valid target; the next read there then fails.
    if (handle < 0 || offset < 0 || offset > 0x7FFFFFFFLL || (fileSize >= 0 && offset > fileSize)) return good = false;
    ShellFileManager()->fmgSeekFile(handle, static_cast<int>(offset), 0);
    position = offset;
    return true;
}

// Relative to position, which is why Read, Write and SeekTo keep it up to date. A count of zero
// succeeds even without an open file.
bool ImageFile::Skip(long long count) { return count == 0 || SeekTo(position + count); }

// A short write clears good, and Close then deletes the file if it was made by Create.
bool ImageFile::Write(const void* data, int count) {
    if (handle < 0 || count < 0) return good = false;
    int put = count ? ShellFileManager()->fmgWriteFile(handle, data, count) : 0;
    if (put != count) good = false;
    position += put > 0 ? put : 0;
    return put == count;
}

void ImageFile::PutByte(uint8_t value) { Write(&value, 1); }

void ImageFile::PutWord(uint16_t value) {
    // Split low byte first, so that Word reads the same value back on any machine.
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(b, 2);
}

void ImageFile::PutDword(uint32_t value) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)};
    Write(b, 4);
}
