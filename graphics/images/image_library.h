// The small image library: opening a picture file by its extension, empty images, the pixel
// layouts of the pixel formats with packing and unpacking of colours, the 3-3-2 palette and the
// next power of two.
#pragma once
#include <cstdint>

#include "interfaces/image.h"

// "BMP" or "TGA" after the file part's last dot, in any letter case; null for any other
// extension. The image may be invalid (a failed load): callers test IsValid.
ImageClass* OpenImage(const char* file);
// An empty top-left TGA image of 16, 24 or 32 bits, pixels not cleared (traced and without
// pixels for other depths or without memory).
ImageClass* CreateImage(int width, int height, int bitsPerPixel);
// An empty bottom-up BMP image of 8 or 24 bits with the 3-3-2 palette.
ImageClass* CreateBmpImage(int width, int height, int bitsPerPixel);

// The layout of a PixelFormat; all zero for formats without colour channels.
PixelLayout GetPixelLayout(int pixelFormat);
uint32_t MakePixel(const PixelLayout* layout, uint32_t rgb);
// 0x00RRGGBB of a pixel value.
uint32_t GetPixelColor(const PixelLayout* layout, uint32_t pixel);
// 256 entries of blue, green, red, 0.
void BuildPalette332(uint8_t* entries);
// The smallest power of two not below n; 1 for n below 2.
int NextPowerOfTwo(int n);
