// What the BMP and TGA images share: their size, depth and pixels, and the copies between their
// pixels and buffers of other depths.
#pragma once
#include "core/shell.h"
#include "interfaces/image.h"

class ImageBaseClass : public ImageClass {
public:
    SHELL_ALLOCATED

    virtual ~ImageBaseClass();

    int IsValid() override { return pixels != nullptr; }
    void Release() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int GetBitsPerPixel() override { return bitsPerPixel; }
    int GetPitch() override { return pitch; }
    int GetSize() override { return size; }
    int GetPixelFormat() override { return pixelFormat; }
    int CopyRect(void* dest, int destPitch, const PixelLayout* destLayout, const int srcRect[4],
                 const int destPos[2]) override;
    int CopyTo(void* dest, int destPitch, const PixelLayout* destLayout) override;
    int CopyRaw(void* dest) override;
    int imgCopyBufferToImage(const void* src, int srcPitch, const PixelLayout* srcLayout) override;
    void* GetPixels() override { return pixels; }
    uint8_t* GetPalette() override { return nullptr; }

protected:
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pitch = 0;
    int size = 0;
    int pixelFormat = PIXEL_FORMAT_NONE;
    uint8_t* pixels = nullptr;

    // The text naming the kind of file in the copy traces ("bmp", "tga").
    virtual const char* _KindName() const = 0;
    // Checks the header's numbers before anything is allocated: sides above 0, and a row size
    // times height that fits 32 bits and the bytes the file still holds after dataOffset.
    bool _SizeFits(int rowBytes, int rows, long long fileSize, long long dataOffset) const;
    // Allocates size bytes of pixels; false (traced with the text given) without memory.
    bool _AllocatePixels(const char* failureText);
    void _FreePixels();
};

// Reads and writes one file through FMG, field by field, little-endian. Every short read or
// write is remembered; the file is closed by the destructor.
class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile() { Close(); }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    bool Open(const char* name);
    bool Create(const char* name);
    void Close();
    // The open file's size in bytes, -1 when unknown.
    long long FileSize() const { return fileSize; }
    long long Position() const { return position; }

    uint8_t Byte();
    uint16_t Word();
    uint32_t Dword();
    bool Read(void* buffer, int count);
    bool Skip(long long count);
    bool SeekTo(long long offset);
    void PutByte(uint8_t value);
    void PutWord(uint16_t value);
    void PutDword(uint32_t value);
    bool Write(const void* data, int count);
    // False once any read or write came up short.
    bool Good() const { return good; }

private:
    int handle = -1;
    bool good = true;
    // The name of a file this object created, removed at the close when a write came up short.
    char createdName[260] = "";
    long long fileSize = -1;
    long long position = 0;
};
