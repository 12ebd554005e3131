// Screenshots: the displayed frame, at the display's size, written as a 24-bit BMP file.
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/images/image_library.h"

// Copies the device's front buffer into a system-memory surface, converts that into a 24-bit image
// and saves it under the given name. Each failed step is traced and leaves the result 0; otherwise
// the result is what Save returns. The surface and the image are released on every path after they
// are made.
int RasterizerClass::TakeScreenShot(const char* file) {
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    ImageClass* image = CreateBmpImage(config.displayWidth, config.displayHeight, 24);
    if (!image) return 0;
    int result = 0;
    // GetFrontBuffer delivers A8R8G8B8 whatever the display mode is, so this layout must match the
    // format of the surface made below.
    PixelLayout source = GetPixelLayout(PIXEL_A8R8G8B8);
    IDirect3DSurface8* surface = nullptr;
    // Without a device the error code is set by hand, which sends the call down the same failure
    // path as a failed creation.
    HRESULT hr = device ? device->CreateImageSurface(static_cast<UINT>(config.displayWidth),
                                                     static_cast<UINT>(config.displayHeight), D3DFMT_A8R8G8B8, &surface)
                        : D3DERR_INVALIDCALL;
    if (FAILED(hr) || !surface) {
        DebugTrace("gfxTakeScreenShot: CreateOffscreenPlainSurface Failed! <HRESULT: %d>", static_cast<int>(hr));
    } else if (FAILED(hr = device->GetFrontBuffer(surface))) {
        DebugTrace("gfxTakeScreenShot: GetFrontBufferData Failed! <HRESULT: %d>", static_cast<int>(hr));
    } else {
        D3DLOCKED_RECT locked;
        if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK))) {
            DebugTrace("gfxTakeScreenShot: LockRect Failed!");
        } else {
            int copied = image->imgCopyBufferToImage(locked.pBits, locked.Pitch, &source);
            surface->UnlockRect();
            if (!copied) DebugTrace("gfxTakeScreenShot: imgCopyBufferToImage Failed!");
            else result = image->Save(file);
        }
    }
    if (surface) surface->Release();
    image->Release();
    return result;
}
