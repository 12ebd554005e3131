// The Direct3D object: the one headless adapter, what it supports, and device creation.
#pragma once
#include "platform/d3d8/d3d8.h"

namespace d3d8 {

enum class BackendKind { OpenGL, Recording, Discarding };

// What the drawing backend can do, read once from the driver (or fixed, for the backends without one).
struct AdapterLimits {
    UINT maxTextureSize;
    UINT maxAnisotropy;
};

bool IsDisplayFormat(D3DFORMAT format);
bool IsBackBufferFormat(D3DFORMAT format);
bool IsTextureFormat(D3DFORMAT format);
bool IsRenderTargetFormat(D3DFORMAT format);
bool IsDepthStencilFormat(D3DFORMAT format);

D3DCAPS8 BuildCaps(const AdapterLimits& limits);

class Direct3D final : public IDirect3D8 {
public:
    Direct3D(BackendKind kind, const AdapterLimits& limits, UINT adapterCount, bool dxt1Claimed);

    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override { return adapterCount; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE type) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

    // Devices keep their Direct3D object alive.
    void AddDeviceReference() { ++deviceReferences; }
    void ReleaseDeviceReference();
    void SetDisplaySize(UINT width, UINT height);

    // Formats a texture of this adapter can have: the plain layouts, and DXT1 where claimed.
    bool SamplesTexture(D3DFORMAT format) const {
        return IsTextureFormat(format) || (dxt1Claimed && format == D3DFMT_DXT1);
    }

    const BackendKind kind;
    const D3DCAPS8 caps;
    const UINT adapterCount;
    // DXT1 textures are accepted and held uncompressed (as A8R8G8B8).
    const bool dxt1Claimed;

private:
    ~Direct3D() = default;

    ULONG publicReferences = 1;
    ULONG deviceReferences = 0;
    D3DDISPLAYMODE displayMode;
};

// Checks presentation parameters against what the adapter can present, filling in what a
// windowed device may leave open (size 0, D3DFMT_UNKNOWN). False: the call is invalid.
bool CompletePresentParameters(D3DPRESENT_PARAMETERS& parameters, const D3DDISPLAYMODE& display);

}  // namespace d3d8
