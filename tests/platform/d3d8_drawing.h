// Vertex layouts and small drawing helpers for the picture tests.
#pragma once
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d8/d3d8.h"

namespace d3d8_test {

struct ScreenVertex {  // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ColourVertex {  // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct LitVertex {  // XYZ | NORMAL
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// Draws from a fresh dynamic vertex buffer (the device keeps it bound until the next stream).
template <typename Vertex>
HRESULT Draw(IDirect3DDevice8* device, DWORD fvf, D3DPRIMITIVETYPE type, UINT primitives,
             const std::vector<Vertex>& vertices) {
    IDirect3DVertexBuffer8* buffer = nullptr;
    UINT bytes = static_cast<UINT>(sizeof(Vertex) * vertices.size());
    HRESULT hr =
        device->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, &buffer);
    if (FAILED(hr))
        return hr;
    BYTE* data = nullptr;
    buffer->Lock(0, bytes, &data, D3DLOCK_DISCARD);
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    device->SetStreamSource(0, buffer, sizeof(Vertex));
    device->SetVertexShader(fvf);
    hr = device->DrawPrimitive(type, 0, primitives);
    buffer->Release();
    return hr;
}

// A rectangle of pixels [left, right) x [top, bottom) as a two-triangle strip, edges on pixel
// boundaries (Direct3D's pixel centres are on whole coordinates).
inline std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom, D3DCOLOR colour,
                                            float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {{left - 0.5f, top - 0.5f, 0.5f, 1.0f, colour, u0, v0},
            {right - 0.5f, top - 0.5f, 0.5f, 1.0f, colour, u1, v0},
            {left - 0.5f, bottom - 0.5f, 0.5f, 1.0f, colour, u0, v1},
            {right - 0.5f, bottom - 0.5f, 0.5f, 1.0f, colour, u1, v1}};
}

inline DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Channels of an A8R8G8B8 pixel against an expected 0xRRGGBB, within the tolerance.
inline ::testing::AssertionResult PixelNear(DWORD pixel, DWORD expected, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int got = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((expected >> shift) & 0xFF);
        if (got - want > tolerance || want - got > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << (pixel & 0xFFFFFF) << " expected 0x" << (expected & 0xFFFFFF);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace d3d8_test
