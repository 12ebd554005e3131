// TGA files: the 18-byte header, the identification field and colour map it announces, then
// the rows in the order the descriptor's origin bits give.
#include "graphics/images/tga_image.h"

#include <cstring>

namespace {

constexpr uint8_t kTrueColour = 2;
constexpr int kHeaderSize = 18;

}  // namespace

// A refused depth changes nothing; an accepted one sets the depth and the pixel format together,
// so the two agree.
bool TgaImageClass::_SetDepth(int depth) {
    if (depth != 16 && depth != 24 && depth != 32) return false;
    bitsPerPixel = depth;
    pixelFormat = depth == 16 ? PIXEL_A1R5G5B5 : depth == 24 ? PIXEL_R8G8B8 : PIXEL_A8R8G8B8;
    return true;
}

bool TgaImageClass::Make(int newWidth, int newHeight, int depth) {
    if (!_SetDepth(depth)) {
        DebugTrace("...targa color depth of %d bit is not supported!!", depth);
        return false;
    }
    width = newWidth;
    height = newHeight;
    // Bit 0x20 set and 0x10 clear: top-left origin, so Save writes the rows just as they lie in
    // memory.
    descriptor = 32;
    pitch = width * (depth / 8);
    // Save stores both sides in 16-bit words, hence the limit of 65535. There is no file to
    // measure against, so the size is passed as -1, the value for unknown.
    if (width <= 0 || width > 65535 || height > 65535 || !_SizeFits(pitch, height, -1, 0)) return false;
    size = pitch * height;
    return _AllocatePixels("...unable to allocate enough memory for .TGA file (size %d)!");
}

// Swaps whole pixels from both ends inwards and keeps the byte order within each. In a row of 5,
// pixels 0 and 4 then 1 and 3 change places, and the middle one stays.
void TgaImageClass::_MirrorRow(uint8_t* row) const {
    int bytes = bitsPerPixel / 8;
    for (int left = 0, right = width - 1; left < right; ++left, --right)
        for (int i = 0; i < bytes; ++i) {
            uint8_t t = row[left * bytes + i];
            row[left * bytes + i] = row[right * bytes + i];
            row[right * bytes + i] = t;
        }
}

bool TgaImageClass::Load(const char* name) {
    // The old pixels go first, so that each early return below leaves an invalid image and not the
    // previous picture.
    _FreePixels();
    ImageFile file;
    if (!file.Open(name)) {
        DebugTrace("...unable to open .TGA file %s!", name ? name : "");
        return false;
    }
    uint8_t identificationLength = file.Byte();
    uint8_t colourMapType = file.Byte();
    uint8_t imageType = file.Byte();
    file.Word();  // first colour-map entry
    uint16_t colourMapLength = file.Word();
    uint8_t colourMapEntryBits = file.Byte();
    originX = file.Word();
    originY = file.Word();
    uint16_t fileWidth = file.Word();
    uint16_t fileHeight = file.Word();
    uint8_t depth = file.Byte();
    descriptor = file.Byte();
    // One test covers all the header reads, because ImageFile remembers a short read. None of the
    // values may be used before it.
    if (!file.Good()) {
        DebugTrace("...error reading .TGA file header for %s!", name);
        return false;
    }
    if (!_SetDepth(depth)) {
        DebugTrace("...color depth of %d bit is not supported!!", depth);
        return false;
    }
    if (imageType != kTrueColour) {
        DebugTrace("...unsupported targa image type, %d!", imageType);
        return false;
    }
    width = fileWidth;
    height = fileHeight;
    pitch = width * (depth / 8);
    // Only type 1 announces a colour map. Entry bits round up to whole bytes: 256 entries of 15
    // bits take 2 bytes each, 512 in all.
    long long colourMapBytes = colourMapType == 1 ? static_cast<long long>(colourMapLength) * ((colourMapEntryBits + 7) / 8) : 0;
    long long dataOffset = kHeaderSize + identificationLength + colourMapBytes;
    if (!_SizeFits(pitch, height, file.FileSize(), dataOffset)) return false;
    size = pitch * height;
    if (!_AllocatePixels("...unable to allocate enough memory for .TGA file (size %d)!")) return false;
    // The header's 18 bytes are already read, so only the identification field and colour map
    // remain to be passed over.
    bool read = file.Skip(dataOffset - kHeaderSize);
    for (int i = 0; read && i < height; ++i) {
        // Memory holds the top row first whatever the file's origin: in a bottom-up file of 10
        // rows, the first row read goes to row 9.
        uint8_t* row = pixels + static_cast<size_t>(_BottomUp() ? height - 1 - i : i) * pitch;
        read = file.Read(row, pitch);
        if (read && _Mirrored()) _MirrorRow(row);
    }
    // A partly read picture is dropped, as IsValid looks only at whether pixels exist.
    if (!read) {
        _FreePixels();
        DebugTrace("...error reading .TGA file!");
        return false;
    }
    return true;
}

int TgaImageClass::Save(const char* name) {
    if (!pixels) return 0;
    ImageFile file;
    if (!file.Create(name)) {
        DebugTrace("...unable to create .TGA file %s!", name ? name : "");
        return 0;
    }
    // No identification field or colour map is written, whatever the loaded file held.
    file.PutByte(0);
    file.PutByte(0);
    file.PutByte(kTrueColour);
    // Five zero bytes fill three fields: the colour map's first entry, its length and its entry
    // size.
    for (int i = 0; i < 5; ++i) file.PutByte(0);
    file.PutWord(originX);
    file.PutWord(originY);
    file.PutWord(static_cast<uint16_t>(width));
    file.PutWord(static_cast<uint16_t>(height));
    file.PutByte(static_cast<uint8_t>(bitsPerPixel));
    // The origin bits go out as they were loaded, so the rows below must be put back into that
    // order.
    file.PutByte(descriptor);
    if (!file.Good()) {
        DebugTrace("...error writing .TGA file header for %s!", name);
        return 0;
    }
    // Mirroring is done in a spare row, which leaves the image's own pixels unchanged. If that row
    // cannot be allocated, written starts false and no row is written.
    uint8_t* mirrored = _Mirrored() ? static_cast<uint8_t*>(AllocBlockMemory(pitch)) : nullptr;
    bool written = !_Mirrored() || mirrored;
    for (int i = 0; written && i < height; ++i) {
        const uint8_t* row = pixels + static_cast<size_t>(_BottomUp() ? height - 1 - i : i) * pitch;
        if (mirrored) {
            std::memcpy(mirrored, row, static_cast<size_t>(pitch));
            _MirrorRow(mirrored);
            row = mirrored;
        }
        written = file.Write(row, pitch);
    }
    FreeBlockMemory(mirrored);
    if (!written) {
        DebugTrace("...error writing .TGA file!");
        return 0;
    }
    return 1;
}
