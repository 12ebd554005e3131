// Models drawn on the OpenGL device: a box's stencil shadow darkens the ground under it by the
// overlay's alpha and nothing else, and the demo jet on the runway matches its reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/device/rasterizer.h"
#include "tests/graphics/model_fixture.h"

namespace {

constexpr int kModelPictureWidth = 320;
constexpr int kModelPictureHeight = 240;
const char kReference[] = ENGINE_SOURCE_DIR "/tests/data/graphics/demo_jet_on_runway.tga";

class ModelPictures : public EngineTest {
protected:
    ModelPictures() : EngineTest("gl") {}

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Start(SmallDeviceConfig(kModelPictureWidth, kModelPictureHeight), RenderConfig{256, 0, 0, objectDetail, 1}));
        gfx->gfxEnableShadows(1);
        gfx->gfxEnableLighting(1);
        const float sky[3] = {0.5f, 0.65f, 0.85f}, ambient[3] = {0.35f, 0.35f, 0.35f};
        gfx->gfxSetBackgroundColor(sky);
        gfx->gfxSetAmbientColor(ambient);
        sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
        LightRecord* light = sun->GetRecord();
        light->colour[0] = light->colour[1] = light->colour[2] = 0.8f;
    }
    void TearDown() override {
        if (sun) gfx->gfxDestroyLight(&sun);
        EngineTest::TearDown();
    }
    void SunDirection(float x, float y, float z) {
        float length = std::sqrt(x * x + y * y + z * z);
        LightRecord* light = sun->GetRecord();
        light->direction[0] = x / length;
        light->direction[1] = y / length;
        light->direction[2] = z / length;
    }

    // One frame as the flight draws it, with the models and meshes submitted before the set-up.
    void DrawFrame(const std::vector<ModelClass*>& models, const std::vector<const float*>& places,
                   DynamicMeshClass* ground = nullptr) {
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxClearViewport();
        EXPECT_EQ(sun->Submit(), 1);
        if (ground) {
            EXPECT_EQ(ground->Submit(), 1);
        }
        for (size_t i = 0; i < models.size(); ++i) models[i]->SubmitAtPosition(places[i]);
        gfx->gfxSetupScene();
        gfx->gfxApplyLights();
        gfx->gfxRenderScene();
        gfx->gfxClearDepth();
        gfx->gfxRenderQueuedObjects();
        gfx->gfxRenderShadowOverlay();
        gfx->gfxClearStencil();
        gfx->gfxResetRenderLists();
        gfx->gfxEndScene();
        gfx->gfxPresent();
    }

    std::vector<uint32_t> FrontBuffer() const {
        std::vector<uint32_t> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(Device()->CreateImageSurface(kModelPictureWidth, kModelPictureHeight, D3DFMT_A8R8G8B8, &surface))) return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(Device()->GetFrontBuffer(surface)) &&
            SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(static_cast<size_t>(kModelPictureWidth) * kModelPictureHeight);
            for (int y = 0; y < kModelPictureHeight; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * kModelPictureWidth],
                            static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, kModelPictureWidth * 4);
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }
    // The pixel a camera-relative point lands on.
    uint32_t PixelAt(const std::vector<uint32_t>& pixels, float x, float y, float z) const {
        const float point[3] = {x, y, z};
        float projected[3];
        camera->ProjectRelative(projected, point);
        int column = static_cast<int>(projected[0]), row = static_cast<int>(projected[2]);
        EXPECT_TRUE(column >= 0 && column < kModelPictureWidth && row >= 0 && row < kModelPictureHeight);
        return pixels.at(static_cast<size_t>(row) * kModelPictureWidth + column);
    }

    LightClass* sun = nullptr;
    int objectDetail = 2;
};

// Medium detail: the paint scheme's reflection stage (which needs reflection maps) is left out.
class DemoPicture : public ModelPictures {
protected:
    DemoPicture() { objectDetail = 1; }
};

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST_F(ModelPictures, AShadowDarkensOnlyTheGroundUnderTheCaster) {
    WriteText("BLOCK.INI", "[LOD001]\nFilename=BLOCK.LOD\nDistance=1000\n[Shadow]\nCastShadow=1\n"
                           "MaxVisibleDistance=1000\nShadowLOD=BLOCK.SHD\nShadowType=1\nShadowCastDist=20\n");
    WriteModel("BLOCK.LOD", "lod node Body box 4 4 4");
    WriteModel("BLOCK.SHD", "shadow node Body box 4 4 4");
    ModelClass* block = gfx->gfxCreateModel(gfx->gfxLoadModelType("BLOCK", nullptr, 0));
    ASSERT_NE(block, nullptr);
    block->EnableShadow(1);
    SunDirection(0, 0, -1);

    MaterialRecord grass = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    grass.diffuse[0] = 0.4f, grass.diffuse[1] = 0.7f, grass.diffuse[2] = 0.3f;
    grass.ambient[0] = 0.4f, grass.ambient[1] = 0.7f, grass.ambient[2] = 0.3f;
    DynamicMeshClass* ground = gfx->gfxCreateDynamicMesh(4, 6, VERTEX_LIT);
    DynamicMeshRecord* g = ground->GetRecord();
    const LitVertex square[4] = {{-30, -30, 0, 0, 0, 1, 0, 0}, {30, -30, 0, 0, 0, 1, 1, 0},
                                 {-30, 30, 0, 0, 0, 1, 0, 1}, {30, 30, 0, 0, 0, 1, 1, 1}};
    std::memcpy(g->mesh.vertices, square, sizeof square);
    const uint16_t corners[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(g->mesh.indices, corners, sizeof corners);
    g->mesh.material = &grass;
    ground->UpdateSphere();
    const float groundAt[3] = {0, 40, -10};
    ground->SetPosition(groundAt);

    const float above[3] = {0, 40, -5};
    block->EnableShadow(0);
    DrawFrame({block}, {above}, ground);
    std::vector<uint32_t> unshadowed = FrontBuffer();
    block->EnableShadow(1);
    DrawFrame({block}, {above}, ground);
    std::vector<uint32_t> shadowed = FrontBuffer();
    ASSERT_FALSE(shadowed.empty());

    uint32_t lit = PixelAt(unshadowed, 0, 40, -10), dark = PixelAt(shadowed, 0, 40, -10);
    EXPECT_GT(Channel(lit, 8), 100) << "the lit grass";
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(dark, shift), Channel(lit, shift) * (255 - 51) / 255.0, 1.5) << "channel " << shift;
    EXPECT_EQ(PixelAt(shadowed, 10, 40, -10), PixelAt(unshadowed, 10, 40, -10)) << "the ground beside the shadow";
    EXPECT_EQ(shadowed.front(), unshadowed.front()) << "the sky";
    gfx->gfxDestroyDynamicMesh(&ground);
    gfx->gfxDestroyModel(&block);
}

// 24-bit TGA, bottom row first.
void WritePicture(const std::string& file, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = kModelPictureWidth & 0xFF, bytes[13] = kModelPictureWidth >> 8;
    bytes[14] = kModelPictureHeight & 0xFF, bytes[15] = kModelPictureHeight >> 8;
    bytes[16] = 24;
    for (int y = kModelPictureHeight - 1; y >= 0; --y)
        for (int x = 0; x < kModelPictureWidth; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * kModelPictureWidth + x];
            bytes.push_back(static_cast<uint8_t>(p));
            bytes.push_back(static_cast<uint8_t>(p >> 8));
            bytes.push_back(static_cast<uint8_t>(p >> 16));
        }
    WriteBytes(file, bytes);
}

std::vector<uint32_t> ReadPicture(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> pixels;
    if (bytes.size() != 18 + static_cast<size_t>(kModelPictureWidth) * kModelPictureHeight * 3) return pixels;
    pixels.resize(static_cast<size_t>(kModelPictureWidth) * kModelPictureHeight);
    size_t at = 18;
    for (int y = kModelPictureHeight - 1; y >= 0; --y)
        for (int x = 0; x < kModelPictureWidth; ++x, at += 3)
            pixels[static_cast<size_t>(y) * kModelPictureWidth + x] =
                bytes[at] | (bytes[at + 1] << 8) | (static_cast<uint32_t>(bytes[at + 2]) << 16);
    return pixels;
}

TEST_F(DemoPicture, TheDemoJetOnTheRunwayMatchesItsReference) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(ENGINE_SOURCE_DIR) / "data";
    fs::create_directories("Aircraft");
    fs::copy(data / "Aircraft" / "Stormwing", fs::path("Aircraft") / "Stormwing", fs::copy_options::recursive);
    fs::copy(data / "Models", "Models", fs::copy_options::recursive);
    // The aircraft library hands its own data folder to the engine; decals are named from it.
    gfx->gfxSetDataPath((fs::current_path() / "Aircraft").c_str());
    fs::current_path("Aircraft");
    int jetType = gfx->gfxLoadModelType("Stormwing", nullptr, 1);
    fs::current_path("../Models");
    int runwayType = gfx->gfxLoadModelType("Runway", nullptr, 1);
    fs::current_path("..");
    ASSERT_GE(jetType, 0);
    ASSERT_GE(runwayType, 0);
    const int16_t numbers[4] = {7, 0, 0, 0};
    ModelClass* jet = gfx->gfxCreateModelWithTextureSet(jetType, 0, numbers);
    ModelClass* runway = gfx->gfxCreateModel(runwayType);
    jet->EnableShadow(1);
    // On the runway its gear is down: the model holds it stowed, and the aircraft library turns
    // each strut by its MaxDeflection of StormwingData.ini.
    const struct {
        const char* strut;
        float degrees;
    } gear[] = {{"NoseStrut", 95.0f}, {"LeftMainStrut", -88.0f}, {"RightMainStrut", -88.0f}};
    for (const auto& g : gear) {
        const int node = jet->FindNode(g.strut);
        ASSERT_GE(node, 0) << g.strut;
        jet->RotateNodeX(node, g.degrees * 0.017453292f);
    }
    // Seen from behind and to the left, a little above the runway.
    const float turned[9] = {0.8660254f, 0.5f, 0, -0.5f, 0.8660254f, 0, 0, 0, 1};
    jet->SetOrientation(turned);
    SunDirection(0.4f, 0.6f, -0.7f);
    const float jetAt[3] = {1, 24, -3.15f}, runwayAt[3] = {4, 1100, -5.2f};
    DrawFrame({runway, jet}, {runwayAt, jetAt});
    std::vector<uint32_t> pixels = FrontBuffer();
    ASSERT_FALSE(pixels.empty());
    if (const char* out = std::getenv("ENGINE_WRITE_REFERENCE")) WritePicture(out, pixels);

    std::vector<uint32_t> reference = ReadPicture(kReference);
    ASSERT_EQ(reference.size(), pixels.size()) << kReference;
    int different = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        bool near = true;
        for (int shift : {0, 8, 16}) near = near && std::abs(Channel(pixels[i], shift) - Channel(reference[i], shift)) <= 4;
        different += near ? 0 : 1;
    }
    EXPECT_LE(different, 0) << "pixels further than 4 from the reference";
    gfx->gfxDestroyModel(&jet);
    gfx->gfxDestroyModel(&runway);
}

}  // namespace
