/*
 * Provides a backend whose creation calls report success and whose upload, draw and present calls
 * do nothing, so a device can run without a driver. The class is hidden in the unnamed namespace
 * and is reached through the factory at the end.
 */
#include "platform/d3d8/discarding_backend.h"

#include <algorithm>

namespace d3d8 {
namespace {

class DiscardingBackend final : public DeviceBackend {
public:
    bool CreateSwapChainObjects(Surface&, Surface*) override { return true; }
    bool CreateBufferObject(Buffer&) override { return true; }
    void UploadBuffer(Buffer&, UINT, UINT, bool) override {}
    bool CreateTextureObject(Texture&) override { return true; }
    void PreLoad(Texture&) override {}
    bool CreateDepthSurfaceObject(Surface&) override { return true; }
    void ReleaseObjects(DeviceObject&) override {}
    void ReadDrawnSurface(Surface&, const RECT&) override {}
    void BindRenderTarget(Surface&, Surface*) override {}
    void Clear(const DeviceState&, const StateVersions&, DWORD, const RECT*, DWORD, D3DCOLOR, float, DWORD) override {}
    void Draw(const DeviceState&, const StateVersions&, const DrawRequest&) override {}
    void Present(Surface&) override {}
    void ReadFrontBuffer(DWORD* argb, UINT width, UINT height) override {
        // Fills with opaque black, so argb must have room for width times height pixels. The cast
        // widens the product to size_t before multiplying.
        std::fill_n(argb, static_cast<size_t>(width) * height, 0xFF000000u);
    }
};

}  // namespace

std::unique_ptr<DeviceBackend> CreateDiscardingBackend() { return std::make_unique<DiscardingBackend>(); }

}  // namespace d3d8
