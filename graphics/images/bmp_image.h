// Windows bitmap files of 8 bits (palettised) and 24 bits, rows padded to 4 bytes.
#pragma once
#include "graphics/images/image_base.h"

class BmpImageClass final : public ImageBaseClass {
public:
    BmpImageClass();
    // Loads the file; the image stays invalid (traced) when it cannot be read.
    bool Load(const char* file);
    // An empty image of 8 or 24 bits, pixels cleared.
    bool Make(int width, int height, int bitsPerPixel);

    int Save(const char* file) override;
    int imgCopyBufferToImage(const void* src, int srcPitch, const PixelLayout* srcLayout) override;
    uint8_t* GetPalette() override { return bitsPerPixel == 8 ? palette : nullptr; }

private:
    uint8_t palette[1024];

    const char* _KindName() const override { return "bmp"; }
    bool _ReadHeaders(ImageFile& file, const char* name, long long* dataOffset);
};
