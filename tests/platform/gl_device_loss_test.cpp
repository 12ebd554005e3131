// A lost OpenGL device is recovered the way the renderer recovers it, and draws the same frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/d3d8_testing.h"
#include "tests/platform/d3d8_drawing.h"
#include "tests/platform/d3d8_test_device.h"

using namespace d3d8_test;

namespace {

// Takes a "gl" device through loss and Reset and compares what it shows before and after. The
// first test draws a textured quad, forces a loss at Present, follows the cooperative level until
// the device can be reset, releases what stands in the way, resets, rebuilds the vertex buffer and
// draws again. The second test resets a working device to another size and reads the presented
// frame from the front buffer. In both, Reset succeeds only with no default-pool object held.
constexpr UINT kLossSize = 32;

// Plain pointers without a destructor: the test releases both, and MakeVertices overwrites
// vertices, so the old buffer has to be released before the call.
struct Scene {
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vertices = nullptr;
};

// The frame's resources: a managed texture (survives a reset) and a default-pool buffer (does not).
void MakeVertices(IDirect3DDevice8* device, Scene& scene) {
    // The quad leaves a border of 4 pixels on each side of the 32 x 32 target, so the compared
    // frames hold background as well as texture.
    std::vector<ScreenVertex> quad = ScreenQuad(4, 4, 28, 28, 0xFFFFFFFF);
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(quad.size() * sizeof(ScreenVertex)), D3DUSAGE_DYNAMIC,
                                         kScreenFvf, D3DPOOL_DEFAULT, &scene.vertices),
              D3D_OK);
    BYTE* data = nullptr;
    scene.vertices->Lock(0, 0, &data, D3DLOCK_DISCARD);
    std::memcpy(data, quad.data(), quad.size() * sizeof(ScreenVertex));
    scene.vertices->Unlock();
}

// Sets every state the picture needs on each call, because Reset puts the device's states and
// bindings back to their defaults. The pixels are read before any Present, as the discard swap
// effect does not keep the back buffer's contents.
std::vector<DWORD> DrawFrame(TestDevice& device, Scene& scene) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, scene.texture);
    device->SetStreamSource(0, scene.vertices, sizeof(ScreenVertex));
    device->SetVertexShader(kScreenFvf);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->EndScene();
    return device.BackBufferPixels();
}

TEST(GlDeviceLoss, RecoveredDeviceDrawsTheSameFrame) {
    TestDevice device("gl", kLossSize, kLossSize);
    ASSERT_NE(device.device, nullptr);
    Scene scene;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &scene.texture), D3D_OK);
    D3DLOCKED_RECT locked;
    scene.texture->LockRect(0, &locked, nullptr, 0);
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    // Copies row by row, 8 bytes for two texels, because the pitch may be larger than that.
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, texels + row * 2, 8);
    scene.texture->UnlockRect(0);
    MakeVertices(device.device, scene);
    std::vector<DWORD> before = DrawFrame(device, scene);
    ASSERT_EQ(before.size(), kLossSize * kLossSize);

    d3d8::LoseDeviceAtNextPresent(device.device, 1);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // The loss goes through two stages: first the device is still lost and cannot be reset, then
    // the next query says that it is ready for Reset.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // What a recovery does before Reset: unbind, release the default-pool objects.
    D3DPRESENT_PARAMETERS p = WindowedParameters(kLossSize, kLossSize);
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL) << "the default-pool vertex buffer is still held";
    device->SetStreamSource(0, nullptr, 0);
    // The managed texture is only unbound. Its pointer stays valid over the Reset and is used
    // again without being refilled.
    device->SetTexture(0, nullptr);
    scene.vertices->Release();
    scene.vertices = nullptr;
    // The refused attempt above changes nothing for this one; with the buffer gone the same
    // parameters are accepted.
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    MakeVertices(device.device, scene);
    std::vector<DWORD> after = DrawFrame(device, scene);
    // An exact comparison of the whole frame, which also shows that the managed texture kept its
    // texels.
    EXPECT_EQ(after, before);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    scene.vertices->Release();
    scene.texture->Release();
}

// The front buffer follows the back buffer to its new size: the frame presented after the reset
// is read back whole, its last row and column included.
TEST(GlDeviceLoss, AResetToAnotherSizePresentsFramesOfTheNewSize) {
    TestDevice device("gl", kLossSize, kLossSize);
    ASSERT_NE(device.device, nullptr);
    // A red frame of the old size goes to the front buffer first, so that anything left over from
    // it would stand out against blue and green.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // One side grows and the other shrinks, so both directions are covered by a single reset.
    const UINT width = 48, height = 24;
    D3DPRESENT_PARAMETERS p = WindowedParameters(width, height);
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // The right and bottom edges are exclusive: the square covers x 44 to 47 and y 20 to 23.
    const RECT corner = {width - 4, height - 4, width, height};
    device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    IDirect3DSurface8* shot = nullptr;
    ASSERT_EQ(device->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &shot), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(shot), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto at = [&](UINT x, UINT y) { return static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x]; };
    // (43, 23) is the last blue pixel before the square in the bottom row, (44, 20) the square's
    // first pixel and (47, 23) the very last pixel of the frame.
    const struct {
        UINT x, y;
        DWORD argb;
    } expected[] = {{0, 0, 0xFF0000FF},
                    {width - 5, height - 1, 0xFF0000FF},
                    {width - 4, height - 4, 0xFF00FF00},
                    {width - 1, height - 1, 0xFF00FF00}};
    for (const auto& pixel : expected)
        EXPECT_EQ(at(pixel.x, pixel.y), pixel.argb) << pixel.x << "," << pixel.y;
    shot->UnlockRect();
    shot->Release();
}

}  // namespace
