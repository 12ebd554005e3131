// ImageClass: a picture in memory, top row first, in one of the engine's pixel formats, as the
// graphics engine loads it from BMP and TGA files and as callers hand it to gfxCreateTextureFromImage.
// PixelLayout describes a pixel format's colour channels for packing and unpacking colours.
#pragma once
#include <cstdint>

enum PixelFormat : int32_t {
    PIXEL_FORMAT_NONE = 0,
    PIXEL_P8 = 1,        // indices into a 256-entry palette
    PIXEL_A8 = 2,
    PIXEL_L8 = 3,
    PIXEL_R3G3B2 = 4,
    PIXEL_R5G6B5 = 5,
    PIXEL_A1R5G5B5 = 6,
    PIXEL_A4R4G4B4 = 7,
    PIXEL_A8L8 = 8,
    PIXEL_R8G8B8 = 9,    // bytes blue, green, red
    PIXEL_A8R8G8B8 = 10,
};

// A format's colour channels: loss is 8 minus the channel's bits, shift its lowest bit. All zero
// for formats without colour channels (P8, A8, L8, A8L8). Alpha has no entry.
struct PixelLayout {
    int32_t bitsPerPixel;
    uint8_t blueLoss, greenLoss, redLoss;
    uint8_t blueShift, greenShift, redShift;
    uint32_t redMask, greenMask, blueMask;
};

class ImageClass {
public:
    // 1 when the image holds pixels.
    virtual int IsValid() = 0;
    // Frees the pixels and deletes the image.
    virtual void Release() = 0;
    // 1 when the whole file was written.
    virtual int Save(const char* file) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetBitsPerPixel() = 0;
    // Bytes per row in memory.
    virtual int GetPitch() = 0;
    // Bytes of pixel data.
    virtual int GetSize() = 0;
    // PixelFormat, 0 for none.
    virtual int GetPixelFormat() = 0;
    // Copies the source rectangle (left, top, right, bottom; null: the whole image) to a buffer
    // of 16, 24 or 32 bits at destPos (x, y; null: 0, 0), converting colours between depths
    // (alpha is not carried across depths). 1 ok, 0 refused.
    virtual int CopyRect(void* dest, int destPitch, const PixelLayout* destLayout, const int srcRect[4],
                         const int destPos[2]) = 0;
    // CopyRect of the whole image to 0, 0.
    virtual int CopyTo(void* dest, int destPitch, const PixelLayout* destLayout) = 0;
    // All pixel bytes as they are (GetSize bytes).
    virtual int CopyRaw(void* dest) = 0;
    // Fills the image from a buffer of its size in the layout given (16, 24 or 32 bits).
    virtual int imgCopyBufferToImage(const void* src, int srcPitch, const PixelLayout* srcLayout) = 0;
    virtual void* GetPixels() = 0;
    // 256 entries of blue, green, red, 0 for an 8-bit bitmap; null otherwise.
    virtual uint8_t* GetPalette() = 0;

protected:
    // Images are deleted through Release.
    ~ImageClass() = default;
};
