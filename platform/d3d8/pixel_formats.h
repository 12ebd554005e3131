// Pixel layouts of the colour formats: sizes, and conversion to and from 32-bit A8R8G8B8.
#pragma once
#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// Bytes per pixel of a colour format with a plain layout; 0 for any other format (depth,
// compressed, index, unknown). DXT1, which a device claiming it holds uncompressed, is laid out
// as A8R8G8B8 here.
UINT BytesPerPixel(D3DFORMAT format);

bool IsDepthFormat(D3DFORMAT format);
bool HasStencil(D3DFORMAT format);

// Pixels of the format to A8R8G8B8. Channels a format lacks read as 255 (so alpha-only A8 is
// white with its alpha, and luminance is grey); narrower channels are widened by repeating their
// bits. P8 reads the palette, peFlags being the alpha; without a palette it reads black.
void DecodePixels(D3DFORMAT format, const BYTE* source, DWORD* argb, UINT count, const PALETTEENTRY* palette);

// A8R8G8B8 to pixels of the format, each channel rounded to the nearest step. Luminance is the
// Rec. 709 weighting of red, green and blue. Returns false for formats without a plain layout
// (and for P8: nothing here builds palettes).
bool EncodePixels(D3DFORMAT format, const DWORD* argb, BYTE* destination, UINT count);

}  // namespace d3d8
