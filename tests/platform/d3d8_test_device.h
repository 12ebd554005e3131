// A small device for the Direct3D layer's tests, on the backend the test asks for.
#pragma once
#include <vector>

#include "platform/d3d8/d3d8.h"
#include "tests/support/scoped_environment.h"

namespace d3d8_test {

// Sets D3D8_BACKEND (unsets it for null) for the life of the object and puts the previous value back.
class BackendChoice : public ScopedEnvironment {
public:
    explicit BackendChoice(const char* backend) : ScopedEnvironment("D3D8_BACKEND", backend) {}
};

inline D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    p.AutoDepthStencilFormat = depth;
    return p;
}

// A Direct3D object and one device of the given size; both released at the end.
class TestDevice {
public:
    TestDevice(const char* backend, UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8)
        : width(width), height(height) {
        BackendChoice choice(backend);
        direct3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3d)
            return;
        D3DPRESENT_PARAMETERS p = WindowedParameters(width, height, depth);
        if (FAILED(
                direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device)))
            device = nullptr;
    }
    ~TestDevice() {
        if (device)
            device->Release();
        if (direct3d)
            direct3d->Release();
    }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    IDirect3DDevice8* operator->() const { return device; }

    // The back buffer's pixels as A8R8G8B8, top row first, read through LockRect.
    std::vector<DWORD> BackBufferPixels() const {
        std::vector<DWORD> pixels;
        IDirect3DSurface8* target = nullptr;
        if (FAILED(device->GetRenderTarget(&target)))
            return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(static_cast<size_t>(width) * height);
            for (UINT y = 0; y < height; ++y)
                for (UINT x = 0; x < width; ++x)
                    pixels[y * width + x] = static_cast<const DWORD*>(
                        static_cast<const void*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch))[x];
            target->UnlockRect();
        }
        target->Release();
        return pixels;
    }

    IDirect3D8* direct3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    UINT width;
    UINT height;
};

}  // namespace d3d8_test
