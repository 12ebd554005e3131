// Opening images by extension, empty images, pixel layouts and colour packing.
#include "graphics/images/image_library.h"

#include <cstring>

#include "core/strings.h"
#include "graphics/images/bmp_image.h"
#include "graphics/images/tga_image.h"

namespace {

struct ChannelMasks {
    int format;
    int bits;
    uint32_t red, green, blue;
};

// Alpha has no mask here, so MakePixel leaves the alpha bits of a packed pixel at 0 and
// GetPixelColor ignores them.
const ChannelMasks kLayouts[] = {
    {PIXEL_R3G3B2, 8, 0xE0, 0x1C, 0x03},
    {PIXEL_R5G6B5, 16, 0xF800, 0x07E0, 0x001F},
    {PIXEL_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F},
    {PIXEL_A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F},
    {PIXEL_R8G8B8, 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {PIXEL_A8R8G8B8, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

// The position of the mask's lowest set bit: 0x07E0 gives 5. An empty mask gives 0 instead of
// looping for ever.
uint8_t _LowestBit(uint32_t mask) {
    uint8_t shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// How many low bits an 8-bit channel gives up to fit the mask: 0x07E0 has 6 set bits, so the loss
// is 2.
uint8_t _Loss(uint32_t mask) {
    int bits = 0;
    for (; mask; mask >>= 1) bits += static_cast<int>(mask & 1u);
    return static_cast<uint8_t>(bits >= 8 ? 0 : 8 - bits);
}

// The extension after the last dot of the file part.
const char* _Extension(const char* file) {
    // Cutting off the folders first keeps a dot in a folder name from passing for an extension:
    // a.b\c has none.
    const char* part = std::strrchr(file, '\\');
    part = part ? part + 1 : file;
    const char* dot = std::strrchr(part, '.');
    return dot ? dot + 1 : nullptr;
}

}  // namespace

PixelLayout GetPixelLayout(int pixelFormat) {
    PixelLayout layout;
    std::memset(&layout, 0, sizeof layout);
    for (const ChannelMasks& masks : kLayouts) {
        if (masks.format != pixelFormat) continue;
        layout.bitsPerPixel = masks.bits;
        layout.redMask = masks.red;
        layout.greenMask = masks.green;
        layout.blueMask = masks.blue;
        layout.redShift = _LowestBit(masks.red);
        layout.greenShift = _LowestBit(masks.green);
        layout.blueShift = _LowestBit(masks.blue);
        layout.redLoss = _Loss(masks.red);
        layout.greenLoss = _Loss(masks.green);
        layout.blueLoss = _Loss(masks.blue);
    }
    return layout;
}

// Each channel drops its lost low bits and then moves into place. For R5G6B5, 0xFF8040 becomes 31
// << 11, 32 << 5 and 8, together 0xFC08.
uint32_t MakePixel(const PixelLayout* layout, uint32_t rgb) {
    uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    return ((blue >> layout->blueLoss) << layout->blueShift) | ((green >> layout->greenLoss) << layout->greenShift) |
           ((red >> layout->redLoss) << layout->redShift);
}

// The reverse of MakePixel, with the dropped low bits coming back as zeros: the R5G6B5 pixel
// 0xFC08 gives 0xF88040, and full white gives 0xF8FCF8.
uint32_t GetPixelColor(const PixelLayout* layout, uint32_t pixel) {
    uint32_t red = ((pixel & layout->redMask) >> layout->redShift) << layout->redLoss;
    uint32_t green = ((pixel & layout->greenMask) >> layout->greenShift) << layout->greenLoss;
    uint32_t blue = ((pixel & layout->blueMask) >> layout->blueShift) << layout->blueLoss;
    return ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

// The index is itself an R3G3B2 pixel. Each channel is stretched so that its highest value reaches
// 255: index 0x4A holds red 2, green 2 and blue 2, stored as blue 170, green 72, red 72.
void BuildPalette332(uint8_t* entries) {
    for (int i = 0; i < 256; ++i) {
        entries[i * 4 + 0] = static_cast<uint8_t>((i & 3) * 255 / 3);
        entries[i * 4 + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        entries[i * 4 + 2] = static_cast<uint8_t>((i >> 5) * 255 / 7);
        entries[i * 4 + 3] = 0;
    }
}

// 100 gives 128, and 128 stays 128. The doubling ends at 1 << 30, since one more would not fit an
// int.
int NextPowerOfTwo(int n) {
    int power = 1;
    while (power < n && power < (1 << 30)) power <<= 1;
    return power;
}

ImageClass* OpenImage(const char* file) {
    if (!file) return nullptr;
    const char* extension = _Extension(file);
    if (!extension) return nullptr;
    if (StrCompareNoCase(extension, "BMP") == 0) {
        auto* image = new BmpImageClass;
        if (image) image->Load(file);
        return image;
    }
    if (StrCompareNoCase(extension, "TGA") == 0) {
        auto* image = new TgaImageClass;
        if (image) image->Load(file);
        return image;
    }
    return nullptr;
}

ImageClass* CreateImage(int width, int height, int bitsPerPixel) {
    auto* image = new TgaImageClass;
    if (image) image->Make(width, height, bitsPerPixel);
    return image;
}

ImageClass* CreateBmpImage(int width, int height, int bitsPerPixel) {
    auto* image = new BmpImageClass;
    if (image) image->Make(width, height, bitsPerPixel);
    return image;
}
