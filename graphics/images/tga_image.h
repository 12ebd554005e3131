// Targa files: uncompressed true colour of 16, 24 and 32 bits, rows unpadded, in any of the
// four origins.
#pragma once
#include "graphics/images/image_base.h"

class TgaImageClass final : public ImageBaseClass {
public:
    // Loads the file; the image stays invalid (traced) when it cannot be read.
    bool Load(const char* file);
    // An empty top-left image of 16, 24 or 32 bits, pixels not cleared.
    bool Make(int width, int height, int bitsPerPixel);

    int Save(const char* file) override;

private:
    uint16_t originX = 0;
    uint16_t originY = 0;
    uint8_t descriptor = 32;

    const char* _KindName() const override { return "tga"; }
    bool _SetDepth(int depth);
    bool _BottomUp() const { return (descriptor & 0x20) == 0; }
    bool _Mirrored() const { return (descriptor & 0x10) != 0; }
    void _MirrorRow(uint8_t* row) const;
};
