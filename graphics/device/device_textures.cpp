// The device's copies of the engine's textures: formats chosen per image and colour depth, sizes
// limited to the registration maximum, and the textures the scene can be drawn into.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "interfaces/image.h"
#include "platform/d3d8/d3dx8.h"

namespace {

// Dithering matters when an image with 8 bits per channel is stored in a 16-bit format, where
// plain rounding would show bands.
constexpr DWORD kRegistrationFilter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER;

// What it takes to make a render target again. Such textures live in the default pool, whose
// contents do not survive a device reset, so the request is remembered apart from the texture.
struct RenderTargetRecord {
    SHELL_ALLOCATED

    int textureId;
    // The size as requested, before the registration maximum is applied, so a remake follows the
    // maximum in force at that time.
    int width;
    int height;
    int pixelFormat;  // kept; render targets take the back buffer's format
};

D3DFORMAT _SourceFormat(int pixelFormat) {
    switch (pixelFormat) {
        case PIXEL_P8: return D3DFMT_P8;
        case PIXEL_A8: return D3DFMT_A8;
        case PIXEL_L8: return D3DFMT_L8;
        case PIXEL_R3G3B2: return D3DFMT_R3G3B2;
        case PIXEL_R5G6B5: return D3DFMT_R5G6B5;
        case PIXEL_A1R5G5B5: return D3DFMT_A1R5G5B5;
        case PIXEL_A4R4G4B4: return D3DFMT_A4R4G4B4;
        case PIXEL_A8L8: return D3DFMT_A8L8;
        case PIXEL_R8G8B8: return D3DFMT_R8G8B8;
        case PIXEL_A8R8G8B8: return D3DFMT_A8R8G8B8;
        default: return D3DFMT_UNKNOWN;
    }
}

// Picks the stored format from the image's format and the colour depth. The two 16-bit formats
// with alpha are kept as they are, and A8R8G8B8 falls to A4R4G4B4 below 32-bit colour so that it
// keeps some alpha.
D3DFORMAT _DeviceFormat(int pixelFormat, int colourDepth, bool compressing) {
    bool full = colourDepth == 32;
    switch (pixelFormat) {
        case PIXEL_A1R5G5B5: return D3DFMT_A1R5G5B5;
        case PIXEL_A4R4G4B4: return D3DFMT_A4R4G4B4;
        case PIXEL_A8R8G8B8: return full ? D3DFMT_A8R8G8B8 : D3DFMT_A4R4G4B4;
        case PIXEL_R5G6B5:
        case PIXEL_R8G8B8:
            // Compression is decided before colour depth, so R8G8B8 becomes DXT1 at either depth.
            // Without compression it becomes A8R8G8B8 at 32 bits and R5G6B5 otherwise.
            if (compressing) return D3DFMT_DXT1;
            return full ? D3DFMT_A8R8G8B8 : D3DFMT_R5G6B5;
        default: return full ? D3DFMT_A8R8G8B8 : D3DFMT_R5G6B5;
    }
}

}  // namespace

// Zero or a negative size means no limit. The value is read when a texture is created, so textures
// already made keep their size.
int RasterizerClass::SetMaxTextureSize(int size) {
    maxTextureSize = size;
    return maxTextureSize;
}

int RasterizerClass::SetTextureCompression(int enable) {
    textureCompression = enable;
    return textureCompression;
}

bool RasterizerClass::_InsideTextureTable(int textureId) const {
    return textureId >= 0 && textureId < deviceTextures.count;
}

// Builds and fills the device texture completely before it goes into the table, so a failure on
// the way returns 0 and leaves the slot as it was. The caller's image is only read. The table then
// holds the texture's reference until UnregisterTexture releases it.
int RasterizerClass::RegisterTexture(int textureId, ImageClass* image, int mipLevels) {
    if (!device || !image || !image->IsValid()) return 0;
    const void* memory = image->GetPixels();
    int pitch = image->GetPitch(), width = image->GetWidth(), height = image->GetHeight();
    int pixelFormat = image->GetPixelFormat();
    D3DFORMAT sourceFormat = _SourceFormat(pixelFormat);
    // The image's palette is blue, green, red, 0; D3DX reads red, green, blue and the alpha.
    PALETTEENTRY palette[256];
    // Stays null for an image without a palette. The converted entries sit in a local array
    // outside the branch because every mip level below reads them.
    const PALETTEENTRY* sourcePalette = nullptr;
    if (const uint8_t* entries = image->GetPalette()) {
        for (int i = 0; i < 256; ++i)
            palette[i] = {entries[i * 4 + 2], entries[i * 4 + 1], entries[i * 4], 0xFF};
        sourcePalette = palette;
    }
    UINT limitedWidth = static_cast<UINT>(width), limitedHeight = static_cast<UINT>(height);
    // Each side is limited on its own, so proportions may change: with a maximum of 256, a 1024 x
    // 128 image is stored as 256 x 128. Texture coordinates run from 0 to 1, so meshes still map
    // the whole picture.
    if (maxTextureSize > 0) {
        if (limitedWidth > static_cast<UINT>(maxTextureSize)) limitedWidth = static_cast<UINT>(maxTextureSize);
        if (limitedHeight > static_cast<UINT>(maxTextureSize)) limitedHeight = static_cast<UINT>(maxTextureSize);
    }
    bool compressing = textureCompression && capabilities.dxt1Textures;
    D3DFORMAT format = _DeviceFormat(pixelFormat, g_RenderEngine.deviceConfig.colourDepth, compressing);
    IDirect3DTexture8* texture = nullptr;
    // The managed pool keeps a system copy, so these textures survive a device reset, unlike the
    // render targets below. A mipLevels of 0 asks D3DX for the full chain.
    HRESULT hr = D3DXCreateTexture(device, limitedWidth, limitedHeight, static_cast<UINT>(mipLevels), 0, format,
                                   D3DPOOL_MANAGED, &texture);
    if (FAILED(hr) || !texture) {
        DebugTrace("Unable to RegisterTexture: failed to create texture, size %d x %d!", static_cast<int>(limitedWidth),
                   static_cast<int>(limitedHeight));
        return 0;
    }
    // The source is the full image for each level, so a small level is scaled straight from the
    // original and not from the level above it.
    RECT source = {0, 0, width, height};
    // D3DX may create a different number of levels than was asked for, so the loop goes by the
    // texture's own count.
    DWORD levels = texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(texture->GetSurfaceLevel(level, &surface)) || !surface) {
            DebugTrace("Unable to RegisterTexture: failed to get surface level %d!", static_cast<int>(level));
            texture->Release();
            return 0;
        }
        hr = D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, memory, sourceFormat, static_cast<UINT>(pitch),
                                       sourcePalette, &source, kRegistrationFilter, 0);
        // GetSurfaceLevel added a reference. It is given back before the result is tested, so the
        // failure path does not have to do it.
        surface->Release();
        if (FAILED(hr)) {
            DebugTrace("Unable to RegisterTexture: failed to load texture, surface level %d!", static_cast<int>(level));
            texture->Release();
            return 0;
        }
    }
    // An identifier outside the table leaves the finished texture without an owner, so it is
    // released here.
    if (!_InsideTextureTable(textureId)) {
        DebugTrace("Unable to RegisterTexture: Invalid Texture ID %d!", textureId);
        texture->Release();
        return 0;
    }
    // The pointer is stored without releasing what the slot held, so a slot in use has to be
    // emptied with UnregisterTexture first.
    deviceTextures.data[textureId] = texture;
    return 1;
}

// Gives up the table's reference and clears the slot, so that a second call for the same
// identifier finds null and does nothing.
void RasterizerClass::UnregisterTexture(int textureId) {
    if (!_InsideTextureTable(textureId)) {
        DebugTrace("Unable to UnregisterTexture: Invalid Texture ID %d!", textureId);
        return;
    }
    auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.data[textureId]);
    if (texture) texture->Release();
    deviceTextures.data[textureId] = nullptr;
}

// Clears the slot without calling Release, unlike UnregisterTexture. The reference the table held
// then has to be accounted for by the caller.
int RasterizerClass::ForgetTexture(int textureId) {
    if (!_InsideTextureTable(textureId)) {
        DebugTrace("Unable to RegisterTexture: Invalid Texture ID %d!", textureId);
        return 0;
    }
    deviceTextures.data[textureId] = nullptr;
    return 1;
}

int RasterizerClass::SetTexturePriority(int textureId, int priority, int preload) {
    if (!_InsideTextureTable(textureId)) {
        DebugTrace("Unable to SetTexturePriority: Invalid Texture ID %d!", textureId);
        return 0;
    }
    auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.data[textureId]);
    // An identifier inside the table may still have an empty slot, which is reported as a failure
    // without a trace.
    if (!texture) return 0;
    texture->SetPriority(static_cast<DWORD>(priority));
    if (preload) texture->PreLoad();
    return 1;
}

// ---- Render targets ---------------------------------------------------------------------------------

int RasterizerClass::_MakeRenderTargetTexture(int textureId, int width, int height) {
    // Render targets obey the same maximum as registered textures, again side by side.
    if (maxTextureSize > 0) {
        if (width > maxTextureSize) width = maxTextureSize;
        if (height > maxTextureSize) height = maxTextureSize;
    }
    IDirect3DTexture8* texture = nullptr;
    // Direct3D allows render targets only in the default pool. One level is enough, since the
    // scene is drawn into level 0.
    HRESULT hr = D3DXCreateTexture(device, static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                   presentParameters.BackBufferFormat, D3DPOOL_DEFAULT, &texture);
    if (FAILED(hr)) {
        DebugTrace("...failed to create RenderToSurface Texture! <HRESULT: %d>", static_cast<int>(hr));
        return 0;
    }
    if (!texture) return 0;
    // One depth surface is shared by the render targets and made with the first of them. It has
    // the size of the back buffer, and Direct3D wants depth at least as large as the target, so
    // targets have to stay within that size.
    if (!renderTargetDepthStencil)
        device->CreateDepthStencilSurface(presentParameters.BackBufferWidth, presentParameters.BackBufferHeight,
                                          _DepthFormat(), D3DMULTISAMPLE_NONE, &renderTargetDepthStencil);
    if (_InsideTextureTable(textureId)) {
        // The old texture is released only now that its replacement exists, so a failed creation
        // leaves the slot unchanged.
        auto* old = static_cast<IDirect3DTexture8*>(deviceTextures.data[textureId]);
        if (old) old->Release();
        deviceTextures.data[textureId] = texture;
    } else {
        texture->Release();
    }
    return 1;
}

// Makes the texture and remembers the request for _RemakeRenderTargets. The record is deleted
// again if the texture cannot be made, so that no remake is tried for a target that never existed.
int RasterizerClass::CreateRenderTarget(int textureId, int width, int height, int pixelFormat) {
    if (!device || !capabilities.renderTargetTextures || !_InsideTextureTable(textureId)) return 0;
    auto* record = new RenderTargetRecord;
    if (!record) return 0;
    *record = {textureId, width, height, pixelFormat};
    if (!_MakeRenderTargetTexture(textureId, width, height)) {
        delete record;
        return 0;
    }
    if (!renderTargets.data) renderTargets.Allocate(8);
    if (!renderTargets.Add(record)) delete record;
    return 1;
}

// Makes a new texture under the same identifier for each remembered target. The former picture is
// not carried over, so the scene has to be drawn into it again.
void RasterizerClass::_RemakeRenderTargets() {
    for (int i = 0; i < renderTargets.count; ++i) {
        auto* record = static_cast<RenderTargetRecord*>(renderTargets.data[i]);
        if (record && _InsideTextureTable(record->textureId))
            _MakeRenderTargetTexture(record->textureId, record->width, record->height);
    }
}

// Frees the requests alone; the textures stay in deviceTextures and are released through that
// table. The cast gives delete the real type.
void RasterizerClass::_FreeRenderTargets() {
    for (int i = 0; i < renderTargets.count; ++i) delete static_cast<RenderTargetRecord*>(renderTargets.data[i]);
    renderTargets.Free();
}

// Sends drawing to a texture, or back to the screen when the identifier lies outside the table, as
// -1 does.
HRESULT RasterizerClass::SetRenderTarget(int textureId) {
    if (!active || !device) return 0;
    // This drops our own reference to the former surface. The device holds one of its own while
    // the surface is its target, so it stays valid until the switch below.
    if (renderTargetSurface) renderTargetSurface->Release();
    renderTargetSurface = nullptr;
    if (_InsideTextureTable(textureId)) {
        auto* texture = static_cast<IDirect3DTexture8*>(deviceTextures.data[textureId]);
        if (!texture) return 0;
        texture->GetSurfaceLevel(0, &renderTargetSurface);
        HRESULT hr = device->SetRenderTarget(renderTargetSurface, renderTargetDepthStencil);
        if (FAILED(hr)) DebugTrace("...failed to set render target to texture %d!", textureId);
        return hr;
    }
    return device->SetRenderTarget(backBuffer, depthStencil);
}
