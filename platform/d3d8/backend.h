// What a device needs from whatever draws for it: objects for its resources, clears, draws,
// presents and read-backs. The device keeps all state and memory; a backend only mirrors them.
#pragma once
#include "platform/d3d8/device_state.h"
#include "platform/d3d8/resources.h"

namespace d3d8 {

struct DrawRequest {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT elementCount;  // vertices (or indices) the primitives consume
    bool indexed;
    UINT startVertex;      // unindexed draws
    UINT startIndex;       // indexed draws
    UINT baseVertexIndex;  // indexed draws: added to every index
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    // Objects behind the implicit back buffer (and its depth surface, when there is one) of the
    // given size. Called at creation and after every reset, after the old ones were released.
    virtual bool CreateSwapChainObjects(Surface& backBuffer, Surface* depthStencil) = 0;
    virtual bool CreateBufferObject(Buffer& buffer) = 0;
    // The locked range of the buffer's memory changed; discard: its earlier contents may go.
    virtual void UploadBuffer(Buffer& buffer, UINT offset, UINT size, bool discard) = 0;
    virtual bool CreateTextureObject(Texture& texture) = 0;
    virtual void PreLoad(Texture& texture) = 0;
    virtual bool CreateDepthSurfaceObject(Surface& surface) = 0;
    virtual void ReleaseObjects(DeviceObject& object) = 0;

    // Brings the memory copy of a surface the device draws into up to date over the rectangle.
    virtual void ReadDrawnSurface(Surface& surface, const RECT& rect) = 0;
    virtual void BindRenderTarget(Surface& colour, Surface* depthStencil) = 0;
    virtual void Clear(const DeviceState& state, const StateVersions& versions, DWORD rectCount, const RECT* rects,
                       DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual void Draw(const DeviceState& state, const StateVersions& versions, const DrawRequest& request) = 0;
    // The back buffer becomes the front buffer (the back buffer keeps its pixels).
    virtual void Present(Surface& backBuffer) = 0;
    // The front buffer as A8R8G8B8 rows, top row first, width x height of the back buffer.
    virtual void ReadFrontBuffer(DWORD* argb, UINT width, UINT height) = 0;
};

}  // namespace d3d8
