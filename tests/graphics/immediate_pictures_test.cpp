// Immediate drawing, render targets and screenshots on the OpenGL device, read back pixel by
// pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/device/rasterizer.h"
#include "graphics/images/image_library.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// These tests draw through the engine's gfx calls, present the frame and check the displayed
// pixels as 0xRRGGBB values. Each frame that is read back opens with a scene begin and ends with
// EndFrame, which ends the scene, presents it and returns a copy of the front buffer; PictureAt
// picks one pixel from that copy and PictureNear judges its colour. Frames are drawn over black,
// so a pixel that nothing touched reads as zero.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
const float kPictureBlack[3] = {0, 0, 0};

// Compares blue, green and red in turn (shifts 0, 8 and 16) and ignores the alpha byte, so
// expected colours can be written as 0xRRGGBB. The tolerance is inclusive: with 3, a channel of
// 0xFC still matches 0xFF, but 0xFB does not.
testing::AssertionResult PictureNear(uint32_t pixel, uint32_t expected, int tolerance = 3) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int got = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel 0x%06X, expected 0x%06X", pixel & 0xFFFFFFu, expected);
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

class ImmediatePictures : public EngineTest {
protected:
    ImmediatePictures() : EngineTest("gl") {}

    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test draws on a device
        // that did not start.
        ASSERT_TRUE(Start(SmallDeviceConfig(kPictureWidth, kPictureHeight), RenderConfig{0, 0, 0, 2, 0}));
    }

    // Returns void because ASSERT_EQ needs it; a failed assertion leaves only this helper, not the
    // test that called it.
    void BeginBlackFrame() {
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        Rasterizer()->Clear(kPictureBlack, 1.0f);
    }

    // An empty result means that the surface could not be created, filled or locked. PictureAt
    // does not check bounds, so test for emptiness before indexing.
    std::vector<uint32_t> EndFrame() {
        gfx->gfxEndScene();
        gfx->gfxPresent();
        std::vector<uint32_t> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(Device()->CreateImageSurface(kPictureWidth, kPictureHeight, D3DFMT_A8R8G8B8, &surface))) return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(Device()->GetFrontBuffer(surface)) && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(static_cast<size_t>(kPictureWidth) * kPictureHeight);
            // Rows are copied one at a time because the surface pitch may be larger than the 2560
            // bytes of a 640-pixel row, while the vector is tightly packed.
            for (int y = 0; y < kPictureHeight; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * kPictureWidth],
                            static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, kPictureWidth * 4);
            surface->UnlockRect();
        }
        // Reached whether or not the copy succeeded, so the surface is not leaked when reading or
        // locking fails.
        surface->Release();
        return pixels;
    }

    // A 4 x 4 texture: red, green, blue and white quarters.
    int QuarterTexture() {
        int id = gfx->gfxCreateTexture(4, 32, 1);
        void* pixels = nullptr;
        if (!gfx->gfxLockTexture(id, &pixels)) return -1;
        const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        // Integer division maps each 2 x 2 block to one colour: x = 3, y = 1 gives 0 * 2 + 1 = 1,
        // green, and x = 0, y = 2 gives index 2, blue.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) static_cast<uint32_t*>(pixels)[y * 4 + x] = colours[(y / 2) * 2 + x / 2];
        gfx->gfxUnlockTexture(id, &pixels);
        return id;
    }
};

uint32_t PictureAt(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * kPictureWidth + x]; }

TEST_F(ImmediatePictures, FilledRectangleCoversExactlyItsPixels) {
    BeginBlackFrame();
    // The bottom right corner is exclusive: x runs over 10 and 11, y over 20 to 22, six pixels in
    // all. The loops below also check a border two pixels wide on every side, which must stay
    // black.
    const int topLeft[2] = {10, 20}, bottomRight[2] = {12, 23};
    const float green[4] = {0, 1, 0, 1};
    EXPECT_EQ(gfx->gfxFillRectanglePixels(topLeft, bottomRight, green), 1);
    std::vector<uint32_t> pixels = EndFrame();
    ASSERT_FALSE(pixels.empty());
    for (int y = 18; y <= 24; ++y)
        for (int x = 8; x <= 13; ++x) {
            bool inside = x >= 10 && x <= 11 && y >= 20 && y <= 22;
            EXPECT_TRUE(PictureNear(PictureAt(pixels, x, y), inside ? 0x00FF00 : 0x000000)) << x << ", " << y;
        }
}

TEST_F(ImmediatePictures, TextureShowsItsImageAndAngleZeroChangesNothing) {
    int id = QuarterTexture();
    ASSERT_GE(id, 0);
    BeginBlackFrame();
    gfx->gfxDrawTexturePixels(100, 100, 40, 40, id, 0);
    std::vector<uint32_t> straight = EndFrame();
    ASSERT_FALSE(straight.empty());
    // The picture covers 100 to 139 on both axes, ten pixels per texel. The samples lie at the
    // middle of each quarter, away from colour changes; 99 and 140 are the first pixels outside.
    EXPECT_TRUE(PictureNear(PictureAt(straight, 110, 110), 0xFF0000));
    EXPECT_TRUE(PictureNear(PictureAt(straight, 130, 110), 0x00FF00));
    EXPECT_TRUE(PictureNear(PictureAt(straight, 110, 130), 0x0000FF));
    EXPECT_TRUE(PictureNear(PictureAt(straight, 130, 130), 0xFFFFFF));
    EXPECT_TRUE(PictureNear(PictureAt(straight, 99, 99), 0x000000));
    EXPECT_TRUE(PictureNear(PictureAt(straight, 140, 140), 0x000000));

    // Rotated drawing always filters: it matches the filtered straight drawing.
    BeginBlackFrame();
    gfx->gfxDrawTexturePixels(100, 100, 40, 40, id, 1);
    std::vector<uint32_t> filtered = EndFrame();
    BeginBlackFrame();
    gfx->gfxDrawRotatedTexturePixels(100, 100, 40, 40, id, 0.0f);
    std::vector<uint32_t> rotated = EndFrame();
    // Whole frames are compared exactly, without the tolerance used elsewhere.
    EXPECT_EQ(rotated, filtered);

    // A half turn puts white top left.
    BeginBlackFrame();
    // The angle is in radians, so pi swaps opposite quarters.
    gfx->gfxDrawRotatedTexturePixels(100, 100, 40, 40, id, 3.14159265f);
    std::vector<uint32_t> turned = EndFrame();
    EXPECT_TRUE(PictureNear(PictureAt(turned, 110, 110), 0xFFFFFF));
}

TEST_F(ImmediatePictures, HalfTransparentLineBlendsHalf) {
    BeginBlackFrame();
    const int a[2] = {10, 50}, b[2] = {200, 50};
    const float halfWhite[4] = {1, 1, 1, 0.5f};
    EXPECT_EQ(gfx->gfxDrawLinePixels(a, b, halfWhite), 1);
    std::vector<uint32_t> pixels = EndFrame();
    ASSERT_FALSE(pixels.empty());
    uint32_t onLine = PictureAt(pixels, 100, 50);
    if (PictureNear(onLine, 0x000000)) onLine = PictureAt(pixels, 100, 49);  // whichever row the line falls on
    // Half of 255 is 127.5, so either rounding, 127 or 128, lies within 2 of 0x80.
    EXPECT_TRUE(PictureNear(onLine, 0x808080, 2));
}

TEST_F(ImmediatePictures, RenderTargetIsDrawnIntoThenSampled) {
    int target = gfx->gfxCreateRenderTargetTexture(300, 200, 32);
    ASSERT_GE(target, 0);
    int w = 0, h = 0;
    gfx->gfxGetTextureSize(target, &w, &h);
    // The requested 300 x 200 is rounded up to powers of two, and the coordinates below use the
    // enlarged size.
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 256);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ASSERT_EQ(gfx->gfxSetRenderTarget(target), 1);
    const float red[3] = {1, 0, 0};
    Rasterizer()->Clear(red, 1.0f);
    // This is the top left quarter of the 512 x 256 target; the rest keeps the red of the clear.
    const int topLeft[2] = {0, 0}, bottomRight[2] = {256, 128};
    const float blue[4] = {0, 0, 1, 1};
    gfx->gfxFillRectanglePixels(topLeft, bottomRight, blue);
    // Drawing goes back to the frame that EndFrame reads. This has to come before the target is
    // sampled and before the black clear, which would otherwise wipe the target.
    gfx->gfxSetRenderTarget(-1);
    Rasterizer()->Clear(kPictureBlack, 1.0f);
    gfx->gfxDrawTexturePixels(0, 0, 512, 256, target, 0);
    std::vector<uint32_t> pixels = EndFrame();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(PictureNear(PictureAt(pixels, 100, 60), 0x0000FF));
    // Drawn at one texel per pixel, x = 400 is right of the blue area and also beyond the
    // requested width of 300, so the clear must have reached the enlarged part too.
    EXPECT_TRUE(PictureNear(PictureAt(pixels, 400, 60), 0xFF0000));
    EXPECT_TRUE(PictureNear(PictureAt(pixels, 100, 200), 0xFF0000));
    EXPECT_TRUE(PictureNear(PictureAt(pixels, 600, 300), 0x000000));
}

TEST_F(ImmediatePictures, ScreenshotIsTheDisplayedFrameAtDisplaySize) {
    int id = QuarterTexture();
    // The clear comes before the viewport is set because Direct3D limits a clear to the current
    // viewport.
    BeginBlackFrame();
    const int viewport[4] = {100, 100, 299, 199};
    gfx->gfxSetViewport(viewport);
    gfx->gfxDrawTexturePixels(0, 0, 640, 480, id, 1);
    std::vector<uint32_t> frame = EndFrame();
    ASSERT_FALSE(frame.empty());
    ASSERT_EQ(gfx->gfxTakeScreenShot("shot.bmp"), 1);
    ImageClass* shot = OpenImage("shot.bmp");
    ASSERT_TRUE(shot && shot->IsValid());
    EXPECT_EQ(shot->GetWidth(), kPictureWidth);
    EXPECT_EQ(shot->GetHeight(), kPictureHeight);
    EXPECT_EQ(shot->GetBitsPerPixel(), 24);
    const auto* bytes = static_cast<const uint8_t*>(shot->GetPixels());
    int differences = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const uint8_t* p = bytes + y * shot->GetPitch() + x * 3;
            // The 24-bit pixels are stored blue first, so they are reassembled into 0xRRGGBB; the
            // frame's alpha is masked off before comparing.
            uint32_t rgb = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
            if (rgb != (PictureAt(frame, x, y) & 0xFFFFFF)) ++differences;
        }
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(PictureNear(PictureAt(frame, 150, 150), 0xFF0000)) << "drawn inside the viewport";
    // The red quarter of the full-size picture reaches x = 319, y = 239, so this point would be
    // red if the viewport did not clip.
    EXPECT_TRUE(PictureNear(PictureAt(frame, 50, 50), 0x000000)) << "nothing outside it";
    shot->Release();
    // A path whose folder does not exist must be reported as 0.
    EXPECT_EQ(gfx->gfxTakeScreenShot("missing\\folder\\shot.bmp"), 0);
}

}  // namespace
