// The two D3DX 8 utilities the renderer uses to turn images into textures.
#pragma once
#include "platform/d3d8/d3d8.h"

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

// A texture for the device. The size is limited to the device's largest texture (0 means 256);
// levels 0 makes the full chain down to 1 x 1. A format the device cannot sample is replaced by
// the closest one it can (palettised, compressed and unknown formats become D3DFMT_A8R8G8B8).
// D3DUSAGE_RENDERTARGET needs a render-target format and D3DPOOL_DEFAULT.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// Fills (a rectangle of) a lockable surface from pixels in memory, converting the format and
// resampling the source rectangle to the destination's size. A source of another size is
// averaged over each destination pixel's footprint (D3DX_FILTER_POINT picks the nearest pixel
// instead): sizes, formats and colours come out right to within rounding, not to the bit of any
// particular filter. D3DFMT_P8 sources need the 256-entry palette (peFlags is the alpha). A
// non-zero colour key (A8R8G8B8) turns matching source pixels into transparent black.
// Dithering is not done.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter, D3DCOLOR colorKey);
