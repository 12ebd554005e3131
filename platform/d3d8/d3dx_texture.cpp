/*
 * Creates textures in sizes and formats the device accepts, and copies images from memory into
 * lockable surfaces. Loading runs in fixed stages: the source rectangle is decoded to packed
 * 32-bit pixels, the colour key is applied, the image is brought to the destination's size, and
 * only then is the surface locked and written in its own format. Averaging is split into a pass
 * across the rows and a pass down the columns, sharing one routine. Nothing is kept between calls.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/device.h"
#include "platform/d3d8/direct3d.h"
#include "platform/d3d8/pixel_formats.h"
#include "platform/d3d8/resources.h"

namespace {

using d3d8::BytesPerPixel;

// Channel c (alpha, red, green, blue) of pixel i: the packed source read in place, where a copy
// of it as floats was four times its size for every level of a mip chain.
struct PackedPixels {
    // Channel 0 shifts by 24 and channel 3 by 0: 0x80FF4020 reads as 128, 255, 64, 32.
    const DWORD* pixels;
    float operator()(size_t i, int c) const { return static_cast<float>((pixels[i] >> (24 - 8 * c)) & 0xFF); }
};

// Lets the second pass read the first pass's floats directly, so that values are rounded once, at
// the very end.
struct FloatPixels {
    const float* channels;
    float operator()(size_t i, int c) const { return channels[i * 4 + c]; }
};

// One axis of an area-weighted resample: each destination pixel averages the source pixels its
// footprint covers, weighted by how much of each it covers. Shrinking this way is a box filter;
// growing it degenerates into picking (and at most blending two) neighbours.
template <class Source>
void _ResampleAxis(Source source, int sourceLength, int lines, int stride, int step,
                   std::vector<float>& destination, int destinationLength, int destinationStride, int destinationStep) {
    // Source pixels per destination pixel. The stride parameters lead from line to line and the
    // step parameters from pixel to pixel along the axis, so the same loop serves rows (stride
    // width, step 1) and columns (stride 1, step width).
    double scale = static_cast<double>(sourceLength) / destinationLength;
    for (int line = 0; line < lines; ++line) {
        for (int d = 0; d < destinationLength; ++d) {
            double begin = d * scale, end = (d + 1) * scale;
            float sum[4] = {};
            double total = 0.0;
            for (int s = static_cast<int>(begin); s < sourceLength && s < end; ++s) {
                // The overlap of source pixel s with the footprint. Shrinking 3 pixels to 2 gives
                // a scale of 1.5: the first result takes pixel 0 with weight 1 and pixel 1 with
                // 0.5, the second takes pixel 1 with 0.5 and pixel 2 with 1.
                double weight = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                if (weight <= 0.0)
                    continue;
                size_t pixel = static_cast<size_t>(line * stride + s * step);
                for (int c = 0; c < 4; ++c)
                    sum[c] += static_cast<float>(weight) * source(pixel, c);
                total += weight;
            }
            float* out = &destination[static_cast<size_t>(line * destinationStride + d * destinationStep) * 4];
            // Dividing by the weight gathered, not by scale, keeps an even colour even when
            // rounding trims a footprint.
            for (int c = 0; c < 4; ++c)
                out[c] = total > 0.0 ? static_cast<float>(sum[c] / total) : 0.0f;
        }
    }
}

// Rounds to the nearest whole value, so 127.5 becomes 128, and clamps before the cast, which is
// undefined for floats out of range.
DWORD _Channel(float value) {
    float rounded = value + 0.5f;
    return rounded <= 0.0f ? 0u : rounded >= 255.0f ? 255u : static_cast<DWORD>(rounded);
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    // Each side is limited on its own, so the proportions can change: with a limit of 2048, 4096 x
    // 1024 becomes 2048 x 1024.
    width = std::min<UINT>(width ? width : 256, caps.MaxTextureWidth);
    height = std::min<UINT>(height ? height : 256, caps.MaxTextureHeight);
    // For a render target only an unknown format is replaced; another unsuitable one is refused,
    // and the pool is left for CreateTexture to check.
    if (usage & D3DUSAGE_RENDERTARGET) {
        if (format == D3DFMT_UNKNOWN)
            format = D3DFMT_X8R8G8B8;
        if (!d3d8::IsRenderTargetFormat(format))
            return D3DERR_NOTAVAILABLE;
    } else if (!static_cast<d3d8::Device*>(device)->SamplesTexture(format)) {
        format = D3DFMT_A8R8G8B8;
    }
    UINT fullChain = 1;
    for (UINT side = std::max(width, height); side > 1; side /= 2)
        ++fullChain;
    // Device::CreateTexture refuses more levels than the full chain, so larger requests,
    // D3DX_DEFAULT among them, are cut down first.
    if (mipLevels == 0 || mipLevels > fullChain)
        mipLevels = fullChain;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                  const void* srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey) {
    if (!destSurface || !srcMemory || !srcRect)
        return D3DERR_INVALIDCALL;
    UINT sourceBytes = BytesPerPixel(srcFormat);
    if (sourceBytes == 0 || (srcFormat == D3DFMT_P8 && !srcPalette))
        return D3DERR_INVALIDCALL;
    // Only sign and order can be checked: the size of the source image is not passed in, so the
    // caller must make sure that srcMemory covers the rectangle.
    if (srcRect->left < 0 || srcRect->top < 0 || srcRect->left >= srcRect->right || srcRect->top >= srcRect->bottom)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC description;
    destSurface->GetDesc(&description);
    RECT area = {0, 0, static_cast<LONG>(description.Width), static_cast<LONG>(description.Height)};
    if (destRect) {
        if (destRect->left < 0 || destRect->top < 0 || destRect->left >= destRect->right ||
            destRect->top >= destRect->bottom || destRect->right > area.right || destRect->bottom > area.bottom)
            return D3DERR_INVALIDCALL;
        area = *destRect;
    }
    if (BytesPerPixel(description.Format) == 0 || description.Format == D3DFMT_P8)
        return D3DERR_INVALIDCALL;

    int sourceWidth = srcRect->right - srcRect->left, sourceHeight = srcRect->bottom - srcRect->top;
    int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<DWORD> source(static_cast<size_t>(sourceWidth) * sourceHeight);
    const BYTE* bytes = static_cast<const BYTE*>(srcMemory);
    for (int row = 0; row < sourceHeight; ++row)
        d3d8::DecodePixels(srcFormat,
                           bytes + static_cast<size_t>(srcRect->top + row) * srcPitch +
                               static_cast<size_t>(srcRect->left) * sourceBytes,
                           &source[static_cast<size_t>(row) * sourceWidth], static_cast<UINT>(sourceWidth), srcPalette);
    // Compared after decoding, alpha included, and before resampling, so that keyed pixels blend
    // in as transparent black. A key of 0 turns this off.
    if (colorKey != 0)
        for (DWORD& pixel : source)
            if (pixel == colorKey)
                pixel = 0;

    std::vector<DWORD> result(static_cast<size_t>(width) * height, 0);
    // The mask drops the mirror and dither flags. Kinds other than none and point all end in the
    // averaging branch.
    DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (filter & 0xFF);
    if (sourceWidth == width && sourceHeight == height) {
        result = source;
    } else if (kind == D3DX_FILTER_NONE) {
        // No scaling: the overlapping upper left part is copied and the rest stays transparent
        // black.
        for (int y = 0; y < std::min(height, sourceHeight); ++y)
            for (int x = 0; x < std::min(width, sourceWidth); ++x)
                result[static_cast<size_t>(y) * width + x] = source[static_cast<size_t>(y) * sourceWidth + x];
    } else if (kind == D3DX_FILTER_POINT) {
        for (int y = 0; y < height; ++y) {
            // Samples at pixel centres: shrinking 4 rows to 2 picks rows 1 and 3.
            int sy = static_cast<int>((y + 0.5) * sourceHeight / height);
            for (int x = 0; x < width; ++x) {
                int sx = static_cast<int>((x + 0.5) * sourceWidth / width);
                result[static_cast<size_t>(y) * width + x] = source[static_cast<size_t>(sy) * sourceWidth + sx];
            }
        }
    } else {
        std::vector<float> across(static_cast<size_t>(width) * sourceHeight * 4),
            down(static_cast<size_t>(width) * height * 4);
        // The second pass reads what the first wrote, an image already of the destination's width
        // but still of the source's height.
        _ResampleAxis(PackedPixels{source.data()}, sourceWidth, sourceHeight, sourceWidth, 1, across, width, width, 1);
        _ResampleAxis(FloatPixels{across.data()}, sourceHeight, width, 1, width, down, height, 1, width);
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = (_Channel(down[i * 4]) << 24) | (_Channel(down[i * 4 + 1]) << 16) |
                        (_Channel(down[i * 4 + 2]) << 8) | _Channel(down[i * 4 + 3]);
    }

    D3DLOCKED_RECT locked;
    // Locked last, so that a refusal above leaves the surface untouched. With destRect given,
    // pBits points at the rectangle's first pixel, so rows count from 0.
    HRESULT hr = destSurface->LockRect(&locked, destRect, 0);
    if (FAILED(hr))
        return hr;
    for (int row = 0; row < height; ++row)
        d3d8::EncodePixels(
            description.Format, &result[static_cast<size_t>(row) * width],
            static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
            static_cast<UINT>(width));
    destSurface->UnlockRect();
    return D3D_OK;
}
