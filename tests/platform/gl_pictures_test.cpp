// Pictures drawn through the layer by the OpenGL backend (Mesa's software rasteriser), read back
// through LockRect and compared with what Direct3D draws, within a few steps of rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/d3d8/d3dx8.h"
#include "tests/platform/d3d8_drawing.h"
#include "tests/platform/d3d8_test_device.h"

using namespace d3d8_test;

namespace {

// Draws small scenes on a 64 x 64 "gl" device and compares chosen pixels with colours worked out
// by hand. The fixture clears the target to black and opens a scene; a test sets states, draws and
// calls Finish, which closes the scene and returns the back buffer for At and PixelNear. Tests
// that present or read several frames close the scene themselves. Each test has a new device, so
// states set in one do not reach the next.
constexpr UINT kSize = 64;

// Holds the device and the helpers the tests share. SetUp leaves a scene open, so each test has to
// end it, through Finish or with EndScene, before it reads or presents.
class GlPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(device.device, nullptr) << "no OpenGL device";
        // With culling off the winding of a quad does not matter; the tests about winding set
        // their own mode.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    // Ends the scene before the back buffer is locked. It does not open another, so drawing after
    // it needs a new BeginScene.
    std::vector<DWORD> Finish() {
        device->EndScene();
        return device.BackBufferPixels();
    }

    // Takes kSize as the row length and checks no bounds, so it suits only complete frames of the
    // back buffer's size.
    static DWORD At(const std::vector<DWORD>& pixels, UINT x, UINT y) { return pixels[y * kSize + x]; }

    // Makes a texture with a single level from width * height values, top row first. The caller
    // owns the reference and releases it.
    IDirect3DTexture8* Texture(UINT width, UINT height, const std::vector<DWORD>& argb) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // The rows are copied one at a time because the pitch may exceed width * 4.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &argb[y * width], width * 4);
        texture->UnlockRect(0);
        return texture;
    }

    // Orthographic camera looking down +z: x and y as given, z from 0 to 10 into 0..1.
    void OrthographicCamera() {
        D3DMATRIX identity = Identity(), projection = Identity();
        // Scales depth only: z = 5 becomes 0.5. W stays 1, so there is no perspective, and x from
        // -1 to 1 spans the viewport, x = 0.5 landing at (0.5 + 1) * 32 = 48.
        projection._33 = 0.1f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    TestDevice device{"gl", kSize, kSize};
};

TEST_F(GlPictures, ClearFillsTheViewportAndNothingElse) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Covers x 8 to 27 and y 16 to 25. The probes take the first and the last pixel inside and the
    // pixels just beyond each of the four edges.
    D3DVIEWPORT8 viewport = {8, 16, 20, 10, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
    std::vector<DWORD> pixels = Finish();
    struct Probe {
        UINT x, y;
        DWORD colour;
    };
    const Probe probes[] = {{8, 16, 0xFF8000},  {27, 25, 0xFF8000}, {7, 16, 0x0000FF},
                            {28, 20, 0x0000FF}, {8, 15, 0x0000FF},  {20, 26, 0x0000FF}};
    for (const Probe& probe : probes)
        EXPECT_TRUE(PixelNear(At(pixels, probe.x, probe.y), probe.colour, 0)) << probe.x << "," << probe.y;
}

TEST_F(GlPictures, TextureIsModulatedByTheVertexColour) {
    IDirect3DTexture8* texture = Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Point sampling makes each texel a solid block of 32 x 32 pixels, so the probes at 16 and 48
    // see unmixed colours.
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    // The vertex colour is full in red and green and 0x80 in blue. Only texels with blue change:
    // 0000FF becomes 000080 and FFFFFF becomes FFFF80.
    ASSERT_EQ(Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, kSize, 0xFFFFFF80)),
              D3D_OK);
    device->SetTexture(0, nullptr);
    texture->Release();
    std::vector<DWORD> pixels = Finish();
    EXPECT_TRUE(PixelNear(At(pixels, 16, 16), 0xFF0000, 1));
    EXPECT_TRUE(PixelNear(At(pixels, 48, 16), 0x00FF00, 1));
    EXPECT_TRUE(PixelNear(At(pixels, 16, 48), 0x000080, 1));
    EXPECT_TRUE(PixelNear(At(pixels, 48, 48), 0xFFFF80, 1));
}

TEST_F(GlPictures, DirectionalLightAddsToAmbient) {
    OrthographicCamera();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    // Full ambient reflectance lets the global ambient of 0x20 through unscaled. The light has no
    // ambient part of its own, so it is added once.
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
    // This is the way the light travels, not the way to the light. A normal of (0, 0, -1)
    // therefore faces it with a cosine of 1, and (0, 0, 1) gets nothing.
    light.Direction = {0.0f, 0.0f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    // Left: facing the camera and the light. Right: turned away from both.
    std::vector<LitVertex> quads = {
        {-1, 1, 5, 0, 0, -1}, {0, 1, 5, 0, 0, -1},   {-1, -1, 5, 0, 0, -1}, {0, 1, 5, 0, 0, -1},
        {0, -1, 5, 0, 0, -1}, {-1, -1, 5, 0, 0, -1}, {0, 1, 5, 0, 0, 1},    {1, 1, 5, 0, 0, 1},
        {0, -1, 5, 0, 0, 1},  {1, 1, 5, 0, 0, 1},    {1, -1, 5, 0, 0, 1},   {0, -1, 5, 0, 0, 1},
    };
    // For the left side green is 32 + 0.5 * 0.5 * 255 = 95.75, or 0x60; red and blue follow in the
    // same way as 0xA0 and 0x40.
    ASSERT_EQ(Draw(device.device, kLitFvf, D3DPT_TRIANGLELIST, 4, quads), D3D_OK);
    std::vector<DWORD> pixels = Finish();
    // 32/255 ambient + 0.5 x (1, 0.5, 0.25) diffuse; the far side gets the ambient only.
    EXPECT_TRUE(PixelNear(At(pixels, 16, 32), 0xA06040, 2));
    EXPECT_TRUE(PixelNear(At(pixels, 48, 32), 0x202020, 2));
}

TEST_F(GlPictures, LinearFogBlendsTowardTheFogColourWithDistance) {
    OrthographicCamera();
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
    // Render states are DWORDs, so the distances are passed as the bit patterns of floats.
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(1.0f));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(3.0f));
    // A black strip over the full height of the viewport at one depth. The fog factor is (3 - z) /
    // (3 - 1): z = 1 gives 1 and stays black, z = 2 gives 0.5 and grey, z = 3.5 gives -0.25,
    // clamped to 0, and white.
    auto band = [](float left, float right, float z) {
        return std::vector<ColourVertex>{
            {left, 1, z, 0xFF000000}, {right, 1, z, 0xFF000000}, {left, -1, z, 0xFF000000}, {right, -1, z, 0xFF000000}};
    };
    // Per-vertex fog in the top half of the picture, per-pixel (table) fog in the bottom half.
    for (D3DRENDERSTATETYPE mode : {D3DRS_FOGVERTEXMODE, D3DRS_FOGTABLEMODE}) {
        // One of the two modes is linear while the other is off, so each half shows one kind of
        // fog alone.
        device->SetRenderState(D3DRS_FOGVERTEXMODE, mode == D3DRS_FOGVERTEXMODE ? D3DFOG_LINEAR : D3DFOG_NONE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, mode == D3DRS_FOGTABLEMODE ? D3DFOG_LINEAR : D3DFOG_NONE);
        // Clip space is mapped onto the half, so the same strips fill it from top to bottom, and
        // rows 16 and 48 are the middles of the two halves.
        D3DVIEWPORT8 half = {0, mode == D3DRS_FOGVERTEXMODE ? 0u : kSize / 2, kSize, kSize / 2, 0.0f, 1.0f};
        device->SetViewport(&half);
        Draw(device.device, kColourFvf, D3DPT_TRIANGLESTRIP, 2, band(-1.0f, -1.0f / 3, 1.0f));
        Draw(device.device, kColourFvf, D3DPT_TRIANGLESTRIP, 2, band(-1.0f / 3, 1.0f / 3, 2.0f));
        Draw(device.device, kColourFvf, D3DPT_TRIANGLESTRIP, 2, band(1.0f / 3, 1.0f, 3.5f));
    }
    std::vector<DWORD> pixels = Finish();
    for (UINT row : {16u, 48u}) {
        EXPECT_TRUE(PixelNear(At(pixels, 8, row), 0x000000, 1)) << "row " << row;
        EXPECT_TRUE(PixelNear(At(pixels, 32, row), 0x808080, 2)) << "row " << row;
        EXPECT_TRUE(PixelNear(At(pixels, 56, row), 0xFFFFFF, 1)) << "row " << row;
    }
}

TEST_F(GlPictures, HalfAlphaBlendsHalfway) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Stage 0 hands on the vertex colour and alpha unchanged, as no texture is bound. The alpha
    // has to come from the vertex, for it is the blend factor.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, 32, kSize, 0x80FF0000));
    std::vector<DWORD> pixels = Finish();
    // 0x80 / 255 is about 0.502, so red is 128 and the blue that remains is 255 * 0.498 = 127, or
    // 0x7F.
    EXPECT_TRUE(PixelNear(At(pixels, 16, 32), 0x80007F, 2));
    EXPECT_TRUE(PixelNear(At(pixels, 48, 32), 0x0000FF, 0));
}

TEST_F(GlPictures, AlphaTestPassesFromTheReferenceUp) {
    // Alpha values just below, at and just above the reference of 8, and one far above. Each texel
    // is drawn 16 pixels wide.
    IDirect3DTexture8* texture = Texture(4, 1, {0x07FFFFFF, 0x08FFFFFF, 0x09FFFFFF, 0xFFFFFFFF});
    device->SetTexture(0, texture);
    // The colour comes from the vertex and the alpha from the texture, so the texture decides only
    // which pixels pass.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, 32, 0xFFFF0000));
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 32, kSize, kSize, 0xFF00FF00));
    device->SetTexture(0, nullptr);
    texture->Release();
    std::vector<DWORD> pixels = Finish();
    // The two rows differ at texel 1 only: its alpha of 8 passes GREATEREQUAL but not GREATER.
    const DWORD greaterEqual[4] = {0x000000, 0xFF0000, 0xFF0000, 0xFF0000};
    const DWORD greater[4] = {0x000000, 0x000000, 0x00FF00, 0x00FF00};
    for (UINT texel = 0; texel < 4; ++texel) {
        EXPECT_TRUE(PixelNear(At(pixels, texel * 16 + 8, 16), greaterEqual[texel], 0)) << "texel " << texel;
        EXPECT_TRUE(PixelNear(At(pixels, texel * 16 + 8, 48), greater[texel], 0)) << "texel " << texel;
    }
}

// Two shadow volumes, counted as the renderer counts them: front faces (clockwise on screen,
// kept by D3DCULL_CCW) increment, back faces decrement, both only where they pass the depth
// test against a wall; then the counts are shown by stencil-tested overlays.
TEST_F(GlPictures, StencilCountsOverlappingVolumesWithWrappingOperations) {
    OrthographicCamera();
    // Builds two triangles that run clockwise on the screen with y pointing up. Swapping the last
    // two vertices of each turns the winding round without moving the rectangle.
    auto rectangle = [](float left, float top, float right, float bottom, float z, D3DCOLOR colour, bool clockwise) {
        std::vector<ColourVertex> v = {{left, top, z, colour},  {right, top, z, colour},    {left, bottom, z, colour},
                                       {right, top, z, colour}, {right, bottom, z, colour}, {left, bottom, z, colour}};
        if (!clockwise) {
            std::swap(v[1], v[2]);
            std::swap(v[4], v[5]);
        }
        return v;
    };
    // The wall lies at depth 0.8 and must be drawn before depth writes are switched off, since the
    // volumes are tested against it.
    Draw(device.device, kColourFvf, D3DPT_TRIANGLELIST, 2, rectangle(-1, 1, 1, -1, 8.0f, 0xFF404040, true));

    // Without depth writes the volumes are compared with the wall alone and never hide one
    // another.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Zero times the source plus one times the target leaves the colours as they are, so these
    // draws change only the stencil.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Volume A covers x -0.75..0.25, volume B -0.25..0.75; each runs from z 2 to z 9.5, through the wall.
    std::vector<ColourVertex> volumes;
    // The near face at z 2 is in front of the wall at 8 and passes the depth test; the far face at
    // 9.5 is behind it and fails.
    for (float left : {-0.75f, -0.25f}) {
        std::vector<ColourVertex> front = rectangle(left, 0.5f, left + 1.0f, -0.5f, 2.0f, 0, true);
        std::vector<ColourVertex> back = rectangle(left, 0.5f, left + 1.0f, -0.5f, 9.5f, 0, false);
        volumes.insert(volumes.end(), front.begin(), front.end());
        volumes.insert(volumes.end(), back.begin(), back.end());
    }
    // Counts the near faces: 1 where one volume covers the wall and 2 where they overlap.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    Draw(device.device, kColourFvf, D3DPT_TRIANGLELIST, 8, volumes);
    // The far faces would take the count down again, but the wall hides them and STENCILPASS
    // applies only where the depth test passes. The counts stay, which marks the wall as inside
    // the volumes.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    Draw(device.device, kColourFvf, D3DPT_TRIANGLELIST, 8, volumes);
    // A strip along the top decrements a zero count: the wrapping operation gives 255.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The strip covers rows 0 to 3. The volumes reach only from row 16 to 47, so the count here is
    // still 0 before the decrement.
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, 4, 0));

    // The overlays must cover the wall whatever its depth. KEEP leaves the counts alone, so all
    // three overlays are compared with the same values.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    const struct {
        DWORD count;
        D3DCOLOR colour;
    } overlays[] = {{1, 0xFFFF0000}, {2, 0xFF00FF00}, {255, 0xFF0000FF}};
    // Each overlay colours only the pixels whose count equals its reference. A count of 0 matches
    // none of them and keeps the wall's grey.
    for (const auto& overlay : overlays) {
        device->SetRenderState(D3DRS_STENCILREF, overlay.count);
        Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, kSize, overlay.colour));
    }
    std::vector<DWORD> pixels = Finish();
    // On the screen volume A covers x 8 to 39 and volume B x 24 to 55, so they share 24 to 39.
    EXPECT_TRUE(PixelNear(At(pixels, 10, 32), 0xFF0000, 0)) << "volume A only";
    EXPECT_TRUE(PixelNear(At(pixels, 32, 32), 0x00FF00, 0)) << "both volumes";
    EXPECT_TRUE(PixelNear(At(pixels, 54, 32), 0xFF0000, 0)) << "volume B only";
    EXPECT_TRUE(PixelNear(At(pixels, 4, 32), 0x404040, 0)) << "no volume";
    EXPECT_TRUE(PixelNear(At(pixels, 32, 2), 0x0000FF, 0)) << "wrapped below zero";
}

TEST_F(GlPictures, RenderTargetTextureIsDrawnIntoThenSampledTheRightWayUp) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        D3DXCreateTexture(device.device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface8 *level = nullptr, *backBuffer = nullptr, *depth = nullptr;
    target->GetSurfaceLevel(0, &level);
    // Both getters add a reference. The surfaces are needed to switch back to the window's target
    // and are released at the end.
    device->GetRenderTarget(&backBuffer);
    device->GetDepthStencilSurface(&depth);
    // The depth surface is 64 x 64 and may be used with the 16 x 16 target because it is no
    // smaller.
    ASSERT_EQ(device->SetRenderTarget(level, depth), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    // Rows 0 to 7 of 16 turn green. Enlarged four times, they must fill rows 0 to 31 of the back
    // buffer; a flipped texture would show red there.
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, 16, 8, 0xFF00FF00));
    ASSERT_EQ(device->SetRenderTarget(backBuffer, depth), D3D_OK);
    D3DVIEWPORT8 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kSize) << "the viewport follows the target";

    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFF));
    // Unbound before the level is locked and the texture released.
    device->SetTexture(0, nullptr);
    std::vector<DWORD> pixels = Finish();
    EXPECT_TRUE(PixelNear(At(pixels, 32, 8), 0x00FF00, 0)) << "top half was drawn green";
    EXPECT_TRUE(PixelNear(At(pixels, 32, 56), 0xFF0000, 0)) << "bottom half kept the clear";

    D3DLOCKED_RECT locked;
    EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "render targets lock read-only";
    ASSERT_EQ(level->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The top byte of X8R8G8B8 carries no defined value, so it is masked out.
    EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[0] & 0xFFFFFF, 0x00FF00u);
    level->UnlockRect();
    level->Release();
    depth->Release();
    backBuffer->Release();
    target->Release();
}

TEST_F(GlPictures, PretransformedVerticesLandOnExactPixels) {
    // Covers x 10 to 13 and y 20 to 22. The loop below looks at a wider area around it, so a shift
    // by one pixel in any direction shows.
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(10, 20, 14, 23, 0xFFFFFFFF));
    std::vector<ScreenVertex> point = {{5.0f, 7.0f, 0.5f, 1.0f, 0xFF00FF00, 0, 0}};
    Draw(device.device, kScreenFvf, D3DPT_POINTLIST, 1, point);
    // Texels of a 4 x 4 texture mapped one to one: bilinear filtering must not blend neighbours.
    std::vector<DWORD> texels(16);
    for (UINT i = 0; i < 16; ++i)
        texels[i] = 0xFF000000 | (i * 16) << 16 | (255 - i * 16);
    IDirect3DTexture8* texture = Texture(4, 4, texels);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Linear filtering returns a texel unmixed only when it is sampled at its centre, so an offset
    // of half a pixel would show up as blended colours.
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(40, 40, 44, 44, 0xFFFFFFFF));
    device->SetTexture(0, nullptr);
    texture->Release();
    std::vector<DWORD> pixels = Finish();

    for (UINT y = 18; y < 26; ++y)
        for (UINT x = 8; x < 16; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
            EXPECT_TRUE(PixelNear(At(pixels, x, y), inside ? 0xFFFFFF : 0x000000, 0)) << x << "," << y;
        }
    EXPECT_TRUE(PixelNear(At(pixels, 5, 7), 0x00FF00, 0));
    EXPECT_TRUE(PixelNear(At(pixels, 6, 7), 0x000000, 0));
    EXPECT_TRUE(PixelNear(At(pixels, 5, 8), 0x000000, 0));
    for (UINT i = 0; i < 16; ++i)
        EXPECT_TRUE(PixelNear(At(pixels, 40 + i % 4, 40 + i / 4), texels[i], 0)) << "texel " << i;
}

TEST_F(GlPictures, CullModesFollowTheWindingOnScreen) {
    OrthographicCamera();
    // Left triangle clockwise on the screen, right one counter-clockwise.
    std::vector<ColourVertex> both = {
        {-1, 1, 5, 0xFFFFFFFF}, {0, 1, 5, 0xFFFFFFFF},  {-1, -1, 5, 0xFFFFFFFF},
        {0, 1, 5, 0xFFFFFFFF},  {1, -1, 5, 0xFFFFFFFF}, {1, 1, 5, 0xFFFFFFFF},
    };
    // The mode names the winding that is dropped: D3DCULL_CCW keeps the clockwise triangle on the
    // left.
    const struct {
        D3DCULL mode;
        bool left, right;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const auto& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, c.mode);
        Draw(device.device, kColourFvf, D3DPT_TRIANGLELIST, 2, both);
        // The scene is closed for reading and opened again for the next mode, so Finish is not
        // used here. The EndScene after the loop closes the last one.
        device->EndScene();
        std::vector<DWORD> pixels = device.BackBufferPixels();
        device->BeginScene();
        EXPECT_TRUE(PixelNear(At(pixels, 8, 8), c.left ? 0xFFFFFF : 0, 0)) << "mode " << c.mode;
        EXPECT_TRUE(PixelNear(At(pixels, 56, 8), c.right ? 0xFFFFFF : 0, 0)) << "mode " << c.mode;
    }
    device->EndScene();
}

TEST_F(GlPictures, FlatShadingTakesTheFirstVertexColour) {
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    std::vector<ScreenVertex> triangle = {
        {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {0, 64, 0.5f, 1, 0xFF0000FF, 0, 0}};
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLELIST, 1, triangle);
    std::vector<DWORD> pixels = Finish();
    // The probes lie towards each of the three corners. With smooth shading the second would lean
    // to green and the third to blue.
    EXPECT_TRUE(PixelNear(At(pixels, 2, 2), 0xFF0000, 0));
    EXPECT_TRUE(PixelNear(At(pixels, 40, 4), 0xFF0000, 0));
    EXPECT_TRUE(PixelNear(At(pixels, 4, 40), 0xFF0000, 0));
}

// Each probe is a small triangle shaded flat, so its pixels carry the lighting computed at its
// first vertex, the probe point, exactly.
TEST_F(GlPictures, PointLightsEndAtTheirRangeAndSpotLightsFadeBetweenTheirCones) {
    OrthographicCamera();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    D3DMATERIAL8 material{};
    // The material reflects no ambient light and the lights have none, so what is seen is the
    // diffuse term alone.
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    // The triangle reaches 0.15, or 4.8 pixels, to the right of the point and down from it.
    auto probe = [](float x, float y) {
        return std::vector<LitVertex>{{x, y, 5, 0, 0, -1}, {x + 0.15f, y, 5, 0, 0, -1}, {x, y - 0.15f, 5, 0, 0, -1}};
    };
    // Goes one pixel right and down from the probe point, which lies inside the triangle. For
    // (0.8, 0.5) that is 57 + 1 = 58 and 16 + 1 = 17.
    auto pixelOf = [](float x, float y) {
        return std::pair<UINT, UINT>(static_cast<UINT>((x + 1) * 32) + 1, static_cast<UINT>((1 - y) * 32) + 1);
    };
    struct Probe {
        float x, y;
        DWORD expected;
    };
    // A point light one unit in front of the plane, falling off with the square of the distance.
    D3DLIGHT8 point{};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    point.Position = {0.0f, 0.5f, 4.0f};
    // The probe at (0.8, -0.3) is sqrt(0.64 + 0.64 + 1) = 1.51 away, beyond the range, while (0.8,
    // 0.5) at 1.28 is within it.
    point.Range = 1.4f;
    // The constant and linear terms stay 0, which leaves 1 / d^2.
    point.Attenuation2 = 1.0f;
    device->SetLight(0, &point);
    device->LightEnable(0, TRUE);
    // 1 / d^2 x cos: 1 at the centre; at d = 1.28, 0.61 x 0.78; past the range nothing.
    const Probe pointProbes[] = {
        {0.0f, 0.5f, 0xFFFFFF}, {0.8f, 0.5f, 0x797979}, {-0.8f, 0.5f, 0x797979}, {0.8f, -0.3f, 0x000000}};
    // A spot light one unit in front, inner cone 2 atan(0.25), outer cone 2 atan(0.75), falloff 1.
    D3DLIGHT8 spot{};
    spot.Type = D3DLIGHT_SPOT;
    spot.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    spot.Position = {0.0f, -0.5f, 4.0f};
    spot.Direction = {0.0f, 0.0f, 1.0f};
    spot.Range = 100.0f;
    spot.Attenuation0 = 1.0f;
    // Theta and Phi are whole cone angles, so the half angles are atan(0.25) and atan(0.75), with
    // cosines 0.970 and 0.8. The probe 0.9 to the side has a cosine of 0.743 and lies outside
    // both.
    spot.Theta = 2.0f * std::atan(0.25f);
    spot.Phi = 2.0f * std::atan(0.75f);
    spot.Falloff = 1.0f;
    // Inside the inner cone: cos only. At 26.6 degrees: (0.894 - 0.8) / (0.970 - 0.8) x 0.894.
    const Probe spotProbes[] = {{0.1f, -0.5f, 0xFDFDFD}, {0.5f, -0.5f, 0x7E7E7E}, {-0.9f, -0.5f, 0x000000}};
    for (const Probe& p : pointProbes)
        Draw(device.device, kLitFvf, D3DPT_TRIANGLELIST, 1, probe(p.x, p.y));
    // Replaces the point light in slot 0, which stays enabled. The point light's probes have to be
    // drawn before this line.
    device->SetLight(0, &spot);
    for (const Probe& p : spotProbes)
        Draw(device.device, kLitFvf, D3DPT_TRIANGLELIST, 1, probe(p.x, p.y));
    std::vector<DWORD> pixels = Finish();
    for (const Probe& p : pointProbes) {
        auto [x, y] = pixelOf(p.x, p.y);
        EXPECT_TRUE(PixelNear(At(pixels, x, y), p.expected, 2)) << "point light probe " << p.x << "," << p.y;
    }
    for (const Probe& p : spotProbes) {
        auto [x, y] = pixelOf(p.x, p.y);
        EXPECT_TRUE(PixelNear(At(pixels, x, y), p.expected, 2)) << "spot light probe " << p.x << "," << p.y;
    }
}

TEST_F(GlPictures, SpecularIsACombinerArgumentAndBumpMappingPassesThrough) {
    // The members must follow the order the vertex format prescribes: position, diffuse, specular,
    // texture coordinates.
    struct SpecularVertex {  // XYZRHW | DIFFUSE | SPECULAR | TEX1
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
        float u, v;
    };
    const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    // Moving the corners by half a pixel makes the quad cover exactly the columns left to right -
    // 1. Its diffuse colour is red and its specular green, so a probe shows which of them was
    // used.
    auto quad = [](float left, float right) {
        return std::vector<SpecularVertex>{{left - 0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0xFF00FF00, 0, 0},
                                           {right - 0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0xFF00FF00, 1, 0},
                                           {left - 0.5f, 63.5f, 0.5f, 1, 0xFFFF0000, 0xFF00FF00, 0, 1},
                                           {right - 0.5f, 63.5f, 0.5f, 1, 0xFFFF0000, 0xFF00FF00, 1, 1}};
    };
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    Draw(device.device, fvf, D3DPT_TRIANGLESTRIP, 2, quad(0, 16));

    IDirect3DTexture8* texture = Texture(1, 1, {0xFF0000FF});
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTexture(1, texture);
    // Stage 0 now yields the red diffuse colour. If stage 1 took its own texture instead of
    // passing the colour on, the quad would be blue.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BUMPENVMAPLUMINANCE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    Draw(device.device, fvf, D3DPT_TRIANGLESTRIP, 2, quad(16, 32));

    // Stage 1 is switched off again so that the third quad shows stage 0 and the added specular
    // only.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
    texture->Release();
    // The specular is added after the texture stages: red FF0000 plus green 00FF00 gives FFFF00.
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    Draw(device.device, fvf, D3DPT_TRIANGLESTRIP, 2, quad(32, 48));
    std::vector<DWORD> pixels = Finish();
    EXPECT_TRUE(PixelNear(At(pixels, 8, 32), 0x00FF00, 0)) << "D3DTA_SPECULAR reads the vertex specular";
    EXPECT_TRUE(PixelNear(At(pixels, 24, 32), 0xFF0000, 0)) << "the bump stage leaves the colour alone";
    EXPECT_TRUE(PixelNear(At(pixels, 40, 32), 0xFFFF00, 0)) << "SPECULARENABLE adds the specular";
}

TEST_F(GlPictures, FrontBufferHoldsThePresentedFrameTopRowFirst) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
    D3DVIEWPORT8 top = {0, 0, kSize, 8, 0.0f, 1.0f};
    // Limits the next clear to the top 8 rows, which makes top and bottom of the frame different.
    device->SetViewport(&top);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF654321, 1.0f, 0);  // after the present: not shown
    IDirect3DSurface8* shot = nullptr;
    ASSERT_EQ(device->CreateImageSurface(kSize, kSize, D3DFMT_A8R8G8B8, &shot), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(shot), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK), D3D_OK);
    const DWORD* rows = static_cast<const DWORD*>(locked.pBits);
    EXPECT_TRUE(PixelNear(rows[0], 0xFF0000, 0));
    // The last pixel of row 7 and the first of row 8 pin the border between the colours to the
    // exact row; a flipped frame would fail here.
    EXPECT_TRUE(PixelNear(rows[7 * locked.Pitch / 4 + kSize - 1], 0xFF0000, 0));
    EXPECT_TRUE(PixelNear(rows[8 * locked.Pitch / 4], 0x123456, 0));
    EXPECT_TRUE(PixelNear(rows[(kSize - 1) * locked.Pitch / 4 + kSize - 1], 0x123456, 0));
    shot->UnlockRect();
    shot->Release();
}

// Every pixel of the back buffer distinct: the presented frame is the same value in every one,
// no row or column moved.
TEST_F(GlPictures, PresentCopiesEveryPixelUnchanged) {
    std::vector<DWORD> texels(kSize * kSize);
    // Red carries x, green y and blue a mix of both, so no two pixels are equal. At (5, 3) red is
    // 21, green 14 and blue 6 * 4 + 3 = 27, which gives 0xFF150E1B. With x and y below 64 no
    // channel exceeds 255.
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x)
            texels[y * kSize + x] = 0xFF000000 | (x * 4 + 1) << 16 | (y * 4 + 2) << 8 | ((x ^ y) * 4 + 3);
    IDirect3DTexture8* texture = Texture(kSize, kSize, texels);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Draw(device.device, kScreenFvf, D3DPT_TRIANGLESTRIP, 2, ScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFF));
    device->SetTexture(0, nullptr);
    texture->Release();
    // The back buffer is kept as well, so that a fault in drawing can be told from one in
    // presenting.
    std::vector<DWORD> drawn = Finish();
    ASSERT_EQ(drawn.size(), texels.size());
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    IDirect3DSurface8* shot = nullptr;
    ASSERT_EQ(device->CreateImageSurface(kSize, kSize, D3DFMT_A8R8G8B8, &shot), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(shot), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int differing = 0;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            DWORD front = static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x];
            EXPECT_EQ(drawn[y * kSize + x] & 0xFFFFFF, texels[y * kSize + x] & 0xFFFFFF) << x << "," << y;
            // The alpha of the front buffer's copy must be FF, while the line above leaves out the
            // back buffer's. The counter goes up for each differing pixel, but only the first 8
            // are reported.
            if (front != (0xFF000000 | texels[y * kSize + x]) && differing++ < 8)
                ADD_FAILURE() << "front buffer at " << x << "," << y << ": " << std::hex << front;
        }
    EXPECT_EQ(differing, 0);
    shot->UnlockRect();
    shot->Release();
}

}  // namespace
