// Pictures drawn on the OpenGL device: Renderworks loaded into the host draws a frame through
// GFX, the frame survives the device being released and restored, and the same engine in this
// process survives a device the driver loses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/collision_mesh.h"
#include "graphics/device/rasterizer.h"
#include "interfaces/registry.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/model_fixture.h"
#include "tests/support/bmp_pixels.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kSky = 0x336699;  // the clear colour (0.2, 0.4, 0.6)

// Channels of an A8R8G8B8 pixel against 0xRRGGBB, within a tolerance.
testing::AssertionResult PixelNear(uint32_t pixel, uint32_t expected, int tolerance = 3) {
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

// The frame every test draws: a camera at the origin looking along +y, a red unlit triangle
// 10 m ahead and a white lit quad below and left of it under a directional light, with the
// frame protocol the flight uses (begin, clear, set up, lights, render, end, present).
class FrameScene {
public:
    explicit FrameScene(RenderSystemInterface* gfx) : gfx(gfx) {
        red = OpaqueMaterial();
        white = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    }

    bool Build() {
        const float sky[3] = {0.2f, 0.4f, 0.6f}, black[3] = {0, 0, 0};
        gfx->gfxSetBackgroundColor(sky);
        gfx->gfxEnableLighting(1);
        gfx->gfxSetAmbientColor(black);
        camera = gfx->gfxCreateCamera(CAMERA_PERSPECTIVE);
        sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
        triangle = gfx->gfxCreateDynamicMesh(3, 3, VERTEX_COLOURED);
        quad = gfx->gfxCreateDynamicMesh(4, 6, VERTEX_LIT);
        if (!camera || !sun || !triangle || !quad) return false;
        DeviceConfig device;
        gfx->gfxGetDeviceConfig(&device);
        AimCamera(camera, device);
        gfx->gfxSetCamera(camera);
        LightRecord* light = sun->GetRecord();
        light->colour[0] = light->colour[1] = light->colour[2] = 1.0f;
        SunFrom(60.0f);

        DynamicMeshRecord* t = triangle->GetRecord();
        const ColouredVertex corners[3] = {{-2, 0, -2, 1, 0, 0, 1, 0, 0}, {2, 0, -2, 1, 0, 0, 1, 0, 0}, {0, 0, 2, 1, 0, 0, 1, 0, 0}};
        std::memcpy(t->mesh.vertices, corners, sizeof corners);
        const uint16_t triangleIndices[3] = {0, 1, 2};
        std::memcpy(t->mesh.indices, triangleIndices, sizeof triangleIndices);
        t->mesh.material = &red;
        triangle->UpdateSphere();
        const float ahead[3] = {0, 10, 0};
        triangle->SetPosition(ahead);

        DynamicMeshRecord* q = quad->GetRecord();
        const LitVertex square[4] = {{-2, 0, -1.5f, 0, -1, 0, 0, 0}, {2, 0, -1.5f, 0, -1, 0, 1, 0},
                                     {-2, 0, 1.5f, 0, -1, 0, 0, 1}, {2, 0, 1.5f, 0, -1, 0, 1, 1}};
        std::memcpy(q->mesh.vertices, square, sizeof square);
        const uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(q->mesh.indices, quadIndices, sizeof quadIndices);
        q->mesh.material = &white;
        quad->UpdateSphere();
        const float belowLeft[3] = {-6, 10, -4.5f};
        quad->SetPosition(belowLeft);
        return true;
    }

    // The sun's rays come from the camera's side, tilted down by the angle from the quad's normal.
    void SunFrom(float degrees) {
        float radians = degrees * 3.14159265f / 180.0f;
        LightRecord* light = sun->GetRecord();
        light->direction[0] = 0.0f;
        light->direction[1] = std::cos(radians);
        light->direction[2] = -std::sin(radians);
    }

    void Draw() {
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearViewport();
        EXPECT_EQ(sun->Submit(), 1);
        EXPECT_EQ(quad->Submit(), 1);
        gfx->gfxSetupScene();
        gfx->gfxApplyLights();
        EXPECT_EQ(triangle->Queue(), 1);
        gfx->gfxRenderScene();
        gfx->gfxClearDepth();
        gfx->gfxRenderQueuedObjects();
        gfx->gfxRenderShadowOverlay();
        gfx->gfxClearStencil();
        gfx->gfxResetRenderLists();
        gfx->gfxClearClipPlane();
        gfx->gfxEndScene();
        gfx->gfxPresent();
    }

    void Destroy() {
        if (triangle) gfx->gfxDestroyDynamicMesh(&triangle);
        if (quad) gfx->gfxDestroyDynamicMesh(&quad);
        if (sun) gfx->gfxDestroyLight(&sun);
        if (camera) gfx->gfxDestroyCamera(&camera);
    }

    RenderSystemInterface* gfx;
    CameraBaseClass* camera = nullptr;
    LightClass* sun = nullptr;
    DynamicMeshClass* triangle = nullptr;
    DynamicMeshClass* quad = nullptr;
    MaterialRecord red;
    MaterialRecord white;
};

// Pixel positions: the triangle's centroid (0, 10, -2/3) and the quad's centre (-6, 10, -4.5).
constexpr int kTriangleX = 320, kTriangleY = 261;
constexpr int kQuadX = 128, kQuadY = 384;

void ExpectTheFrame(const std::vector<uint32_t>& pixels, uint32_t quadGrey) {
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
    EXPECT_TRUE(PixelNear(at(kTriangleX, kTriangleY), 0xFF0000)) << "the triangle's centre";
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(PixelNear(at(x, y), kSky)) << "corner " << x << ", " << y;
    EXPECT_TRUE(PixelNear(at(kQuadX, kQuadY), quadGrey * 0x010101)) << "the lit quad";
}

// ---- Renderworks loaded into the host -------------------------------------------------------------

class RenderworksInTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("D3D8_BACKEND");
        folder = std::make_unique<TemporaryFolder>();
        HostSettings settings = TestHostSettings();
        settings.dataRoot = folder->Path();
        host = std::make_unique<Host>(settings);
        ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
        AcquireComponentAs(&host->Registry(), "GFX", &gfx);
        ASSERT_NE(gfx, nullptr);
    }
    void TearDown() override {
        if (gfx) ReleaseComponentAs(&host->Registry(), "GFX", &gfx);
        host.reset();
        folder.reset();
    }

    // The frame the library presented, as its screenshot (of the front buffer) writes it.
    std::vector<uint32_t> PresentedFrame() {
        const std::string file = folder->Path() + "/Frame" + std::to_string(++shots) + ".bmp";
        EXPECT_EQ(gfx->gfxTakeScreenShot(file.c_str()), 1);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = ReadBmpPixels(file, &width, &height);
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }

    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<Host> host;
    RenderSystemInterface* gfx = nullptr;
    int shots = 0;
};

TEST_F(RenderworksInTheHost, DrawsTheFrameAndDrawsItAgainAfterTheDeviceWasReleased) {
    DeviceConfig device = SmallDeviceConfig(kWidth, kHeight);
    RenderConfig render = PlainRenderConfig();
    ASSERT_EQ(gfx->gfxInitGraphicsSystem(&device, &render), 1);
    FrameScene scene(gfx);
    ASSERT_TRUE(scene.Build());

    scene.Draw();
    std::vector<uint32_t> before = PresentedFrame();
    ExpectTheFrame(before, 128);  // lit at 60 degrees: cos 60 = 0.5

    // The host takes the device away (the application lost focus) and gives it back.
    gfx->gfxSetDeviceActive(0);
    gfx->gfxSetDeviceActive(1);
    scene.Draw();
    EXPECT_EQ(PresentedFrame(), before);

    scene.SunFrom(0.0f);  // straight onto the quad
    scene.Draw();
    ExpectTheFrame(PresentedFrame(), 255);

    scene.Destroy();
    gfx->gfxExitGraphicsSystem();
}

TEST_F(RenderworksInTheHost, ItsCollisionMeshIsReadAndFreedByAnotherLibrary) {
    DeviceConfig device = SmallDeviceConfig(kWidth, kHeight);
    RenderConfig render = PlainRenderConfig();
    ASSERT_EQ(gfx->gfxInitGraphicsSystem(&device, &render), 1);
    WriteModel("CRATE.LOD", "lod node Body box 2 2 2");
    int type = gfx->gfxLoadModelType("CRATE", "CRATE.LOD", 0);
    ASSERT_GE(type, 0);
    const long blocksBefore = host->Memory().BlocksOf("GFX");
    CollisionMeshBuilder* built = gfx->gfxGetModelType(type)->BuildCollisionMesh();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->faceCount, 12);
    EXPECT_EQ(host->Memory().BlocksOf("GFX"), blocksBefore + 2);  // the record and its faces
    // This side's own core takes the faces over and frees them, as mission code does.
    CollisionMeshClass mesh;
    ASSERT_TRUE(mesh.TakeFaces(built));
    const Matrix3 quarterTurn = {{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    EXPECT_TRUE(mesh.HitSegmentTransformed(&quarterTurn, {-5, 0.5f, 0.5f}, {5, 0.5f, 0.5f}));
    EXPECT_FALSE(mesh.HitSegmentTransformed(&quarterTurn, {-5, 0.5f, 1.5f}, {5, 0.5f, 1.5f}));
    mesh.Free();
    EXPECT_EQ(host->Memory().BlocksOf("GFX"), blocksBefore);
    gfx->gfxReleaseModelType(type);
    gfx->gfxExitGraphicsSystem();
}

// A start that fails half way leaves the engine marked started; a caller that then unloads the
// library without shutting the graphics down must not leak the device (the leak checker of the
// test run would report it).
TEST_F(RenderworksInTheHost, UnloadingReleasesADeviceNobodyShutDown) {
    DeviceConfig device = SmallDeviceConfig(kWidth, kHeight);
    device.maxVertexCount = 0;  // no buffers can be made: the start fails after the device was created
    RenderConfig render = PlainRenderConfig();
    EXPECT_EQ(gfx->gfxInitGraphicsSystem(&device, &render), 0);
    ReleaseComponentAs(&host->Registry(), "GFX", &gfx);
    EXPECT_EQ(host->Modules().dllUnloadModule("Renderworks"), 1);

    ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
    AcquireComponentAs(&host->Registry(), "GFX", &gfx);
    device.maxVertexCount = 1024;
    EXPECT_EQ(gfx->gfxInitGraphicsSystem(&device, &render), 1) << "the next start is a fresh one";
}

// ---- The engine in this process -------------------------------------------------------------------

class OpenGlEngine : public EngineTest {
protected:
    OpenGlEngine() : EngineTest("gl") {}

    std::vector<uint32_t> FrontBuffer() const {
        std::vector<uint32_t> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(Device()->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &surface))) return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(Device()->GetFrontBuffer(surface)) &&
            SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(static_cast<size_t>(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * kWidth], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                            kWidth * 4);
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }
};

TEST_F(OpenGlEngine, AFrameDrawnAfterTheDriverLostTheDeviceIsTheSame) {
    ASSERT_TRUE(Start(SmallDeviceConfig(kWidth, kHeight)));
    gfx->gfxDestroyCamera(&camera);
    FrameScene scene(gfx);
    ASSERT_TRUE(scene.Build());
    scene.Draw();
    std::vector<uint32_t> before = FrontBuffer();
    ExpectTheFrame(before, 128);

    d3d8::LoseDeviceAtNextPresent(Device(), 1);
    scene.Draw();  // its present finds the device lost and resets it
    scene.Draw();
    EXPECT_EQ(FrontBuffer(), before);
    scene.Destroy();
}

TEST_F(OpenGlEngine, ScreenMeshesAndTheTintLandOnTheirPixels) {
    ASSERT_TRUE(Start(SmallDeviceConfig(kWidth, kHeight)));
    MaterialRecord plain = OpaqueMaterial();
    plain.flags = 0;  // no depth test
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    const float black[3] = {0, 0, 0};
    Rasterizer()->Clear(black, 1.0f);
    Rasterizer()->SetMaterial(&plain);
    // One pixel's square around (10, 20): screen x from x, screen y from z.
    const ColouredVertex square[4] = {{9.5f, 99, 19.5f, 0, 1, 0, 1, 0, 0}, {10.5f, 99, 19.5f, 0, 1, 0, 1, 0, 0},
                                      {9.5f, 99, 20.5f, 0, 1, 0, 1, 0, 0}, {10.5f, 99, 20.5f, 0, 1, 0, 1, 0, 0}};
    EXPECT_EQ(Rasterizer()->DrawScreenMesh(VERTEX_COLOURED, 2, square, 4, nullptr, 0), 2);
    gfx->gfxEndScene();
    gfx->gfxPresent();
    std::vector<uint32_t> pixels = FrontBuffer();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_TRUE(PixelNear(pixels[20 * kWidth + 10], 0x00FF00));
    EXPECT_TRUE(PixelNear(pixels[20 * kWidth + 11], 0x000000));
    EXPECT_TRUE(PixelNear(pixels[21 * kWidth + 10], 0x000000));

    // A white tint at half level greys a black screen; at level 0 the screen is black whatever
    // the colour.
    const float white[4] = {1, 1, 1, 1}, grey[3] = {0.5f, 0.5f, 0.5f};
    gfx->gfxSetScreenTintColor(white);
    for (auto [level, expected] : {std::pair{50, 0x7F7F7Fu}, {0, 0x000000u}}) {
        gfx->gfxSetScreenTintLevel(level);
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        Rasterizer()->Clear(level == 0 ? grey : black, 1.0f);
        gfx->gfxEndScene();
        gfx->gfxPresent();
        pixels = FrontBuffer();
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(PixelNear(pixels[240 * kWidth + 320], expected)) << "level " << level;
    }
}

}  // namespace
