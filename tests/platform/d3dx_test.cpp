// D3DX: textures made to the device's measure, and images loaded into their levels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/d3dx8.h"
#include "tests/platform/d3d8_test_device.h"

using d3d8_test::TestDevice;

namespace {

// Checks how D3DXCreateTexture adjusts what it is asked for and how D3DXLoadSurfaceFromMemory
// converts images, on a 32 x 32 device of the "record" backend. The fixture gives each test a
// device of its own. The tests make textures or image surfaces on it, load small images from
// memory and look at single pixels through a read-only lock. Whatever a test creates or gets from
// a texture it releases itself, while the fixture's device is still alive.
constexpr DWORD kFilter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER;

// Steps through the locked bits in DWORDs, so it suits only 32-bit formats. The pitch is in bytes,
// hence the division: with a pitch of 64, pixel (3, 2) is DWORD 2 * 64 / 4 + 3 = 35.
DWORD ReadArgb(IDirect3DSurface8* surface, UINT x, UINT y) {
    D3DLOCKED_RECT locked;
    surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    DWORD value = static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x];
    surface->UnlockRect();
    return value;
}

class D3dx : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use the device
    // without checking it again.
    void SetUp() override { ASSERT_NE(device.device, nullptr); }
    TestDevice device{"record", 32, 32};
};

TEST_F(D3dx, CreateTextureFillsInSizeLevelsAndFormat) {
    struct Case {
        UINT width, height, levels;
        D3DFORMAT format;
        UINT wantWidth, wantLevels;
        D3DFORMAT wantFormat;
    };
    // A size of 0 x 0 becomes 256. Zero levels means the full chain, 64, 32, 16, 8, 4, 2, 1 for a
    // width of 64, which makes 7, and a request for 20 is cut to the same 7. The palettised and
    // the compressed format are both replaced by A8R8G8B8.
    const Case cases[] = {
        {0, 0, 1, D3DFMT_A8R8G8B8, 256, 1, D3DFMT_A8R8G8B8},   {64, 16, 0, D3DFMT_R5G6B5, 64, 7, D3DFMT_R5G6B5},
        {64, 64, 20, D3DFMT_A4R4G4B4, 64, 7, D3DFMT_A4R4G4B4}, {8, 8, 1, D3DFMT_P8, 8, 1, D3DFMT_A8R8G8B8},
        {8, 8, 1, D3DFMT_DXT1, 8, 1, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(D3DXCreateTexture(device.device, c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DSURFACE_DESC description;
        texture->GetLevelDesc(0, &description);
        EXPECT_EQ(description.Width, c.wantWidth);
        EXPECT_EQ(description.Format, c.wantFormat);
        EXPECT_EQ(texture->GetLevelCount(), c.wantLevels);
        texture->Release();
    }
    IDirect3DTexture8* texture = nullptr;
    // For a render target the format is not replaced by another: the call fails, so there is no
    // texture to release.
    EXPECT_EQ(
        D3DXCreateTexture(device.device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A4R4G4B4, D3DPOOL_DEFAULT, &texture),
        D3DERR_NOTAVAILABLE);
}

// Every level is filtered down from the whole image, and converted to the texture's format.
TEST_F(D3dx, EveryLevelIsFilteredFromTheWholeImage) {
    // Twice the texture's side, so that even level 0 has to be filtered down.
    const UINT side = 32;
    std::vector<BYTE> image(side * side * 3);
    for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x) {
            BYTE* p = &image[(y * side + x) * 3];  // quadrants red, green / blue, white (bytes blue, green, red)
            bool right = x >= side / 2, bottom = y >= side / 2;
            // Each channel is 255 in exactly two of the four quadrants, which is what makes the
            // average of the whole image grey.
            p[2] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[0] = bottom ? 255 : 0;
        }
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device.device, 16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    RECT whole = {0, 0, static_cast<LONG>(side), static_cast<LONG>(side)};
    // Five levels: 16, 8, 4, 2 and 1. Each is loaded from the full image and not from the level
    // above it.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        IDirect3DSurface8* surface = nullptr;
        texture->GetSurfaceLevel(level, &surface);
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, image.data(), D3DFMT_R8G8B8, side * 3, nullptr,
                                            &whole, kFilter, 0),
                  D3D_OK);
        D3DSURFACE_DESC description;
        surface->GetDesc(&description);
        // Down to 2 x 2 a corner pixel still lies within one quadrant, so its colour is expected
        // exactly. The alpha of FF is filled in, as the source has none.
        if (description.Width >= 2) {
            EXPECT_EQ(ReadArgb(surface, 0, 0), 0xFFFF0000u) << "level " << level;
            EXPECT_EQ(ReadArgb(surface, description.Width - 1, 0), 0xFF00FF00u) << "level " << level;
            EXPECT_EQ(ReadArgb(surface, 0, description.Height - 1), 0xFF0000FFu) << "level " << level;
        } else {
            // The single pixel mixes all quadrants: 255 * 2 / 4 = 127.5 per channel, so rounding
            // either way is accepted.
            DWORD average = ReadArgb(surface, 0, 0);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((average >> shift) & 0xFF), 128, 1);
        }
        surface->Release();
    }
    texture->Release();
}

TEST_F(D3dx, LoadConvertsPalettesAlphaOnlyImagesAndColourKeys) {
    IDirect3DSurface8* argb = nullptr;
    IDirect3DSurface8* rgb16 = nullptr;
    device->CreateImageSurface(2, 1, D3DFMT_A8R8G8B8, &argb);
    device->CreateImageSurface(2, 1, D3DFMT_R5G6B5, &rgb16);
    RECT two = {0, 0, 2, 1};

    PALETTEENTRY palette[256] = {};
    // The fourth member of a palette entry serves as alpha: 200 is 0xC8, which gives 0xC8FF8000.
    palette[1] = {255, 128, 0, 200};
    palette[2] = {0, 0, 255, 255};
    const BYTE indices[2] = {1, 2};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(argb, nullptr, nullptr, indices, D3DFMT_P8, 2, nullptr, &two, kFilter, 0),
              D3DERR_INVALIDCALL)
        << "a palettised image needs its palette";
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(argb, nullptr, nullptr, indices, D3DFMT_P8, 2, palette, &two, kFilter, 0),
              D3D_OK);
    EXPECT_EQ(ReadArgb(argb, 0, 0), 0xC8FF8000u);
    EXPECT_EQ(ReadArgb(argb, 1, 0), 0xFF0000FFu);

    // The key is compared with the colour after the palette lookup: index 2 becomes 0xFF0000FF,
    // which equals the key. The key of 0 in the other calls turns keying off.
    ASSERT_EQ(
        D3DXLoadSurfaceFromMemory(argb, nullptr, nullptr, indices, D3DFMT_P8, 2, palette, &two, kFilter, 0xFF0000FF),
        D3D_OK);
    EXPECT_EQ(ReadArgb(argb, 1, 0), 0u) << "the colour key turns into transparent black";

    const BYTE alpha[2] = {0x00, 0xFF};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(rgb16, nullptr, nullptr, alpha, D3DFMT_A8, 2, nullptr, &two, kFilter, 0),
              D3D_OK);
    // Locked here directly because the pixels are 16 bits wide and ReadArgb steps in DWORDs. The
    // first pixel has alpha 0 and still comes out white, 0xFFFF.
    D3DLOCKED_RECT locked;
    rgb16->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<const uint16_t*>(locked.pBits)[0], 0xFFFF) << "alpha is lost, the colour is white";
    rgb16->UnlockRect();

    // The source rectangle is required, while the destination rectangle may be null, as in the
    // calls above.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(argb, nullptr, nullptr, alpha, D3DFMT_A8, 2, nullptr, nullptr, kFilter, 0),
              D3DERR_INVALIDCALL);
    argb->Release();
    rgb16->Release();
}

TEST_F(D3dx, SurfacesTheDeviceDrawsCannotBeLoaded) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        D3DXCreateTexture(device.device, 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface8* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    const DWORD pixels[16] = {};
    RECT whole = {0, 0, 4, 4};
    // Image, pitch (4 pixels of 4 bytes) and rectangle are all in order, so the refusal comes from
    // the destination being a render target.
    EXPECT_EQ(
        D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, pixels, D3DFMT_A8R8G8B8, 16, nullptr, &whole, kFilter, 0),
        D3DERR_INVALIDCALL);
    level->Release();
    target->Release();
}

}  // namespace
