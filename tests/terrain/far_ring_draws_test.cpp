// The far ring on the renderer's recording device: the renderer's own objects run in this program
// over its host, so the device's call log shows every draw the terrain's batches cost.
#include <cstdlib>
#include <map>
#include <string>

#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/terrain/drawing_fixture.h"

namespace {

class FarRingDraws : public DrawingTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        setenv("D3D8_BACKEND", "record", 1);
        g_RenderSystem.ResetForLibraryStart();
        ASSERT_TRUE(m_host->Register("GFX", static_cast<RenderSystemInterface*>(&g_RenderSystem)));
        DeviceConfig device{};
        device.displayWidth = 640;
        device.displayHeight = 480;
        device.colourDepth = 32;
        device.deviceWord5 = 1;  // a depth buffer
        device.deviceWord6 = 24;
        device.maxVertexCount = 4096;
        device.maxIndexCount = 8192;
        device.maxTextureCount = 64;
        device.maxModelType = 16;
        device.maxMeshPerScene = 512;
        device.maxModelPerScene = 16;
        device.maxLightPerScene = 8;
        RenderConfig render{256, 0, 0, 2, 0};
        ASSERT_EQ(g_RenderSystem.gfxInitGraphicsSystem(&device, &render), 1);
        m_view = g_RenderSystem.gfxCreateCamera(CAMERA_PERSPECTIVE);
        ASSERT_NE(m_view, nullptr);
        CameraRecord* record = m_view->GetRecord();
        record->viewportRight = 639;
        record->viewportBottom = 479;
        record->fieldOfView = 60.0f;
        record->aspect = 1.0f;
        record->nearDistance = 1.0f;
        record->farDistance = 20000.0f;
        const float north[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        m_view->SetOrientation(north);
        g_RenderSystem.gfxSetCamera(m_view);
    }
    void TearDown() override {
        if (m_manager) Stop();
        if (m_view) g_RenderSystem.gfxDestroyCamera(&m_view);
        g_RenderSystem.gfxSetCamera(nullptr);
        g_RenderSystem.gfxExitGraphicsSystem();
        m_host->Unregister("GFX");
        unsetenv("D3D8_BACKEND");
        TerrainHostTest::TearDown();
    }
    IDirect3DDevice8* Device() const {
        auto* rasterizer = static_cast<RasterizerClass*>(g_RenderEngine.rasterizer);
        return rasterizer ? rasterizer->GetDirect3DDevice() : nullptr;
    }
    // One frame at the eye; the draws the render queue made of what the terrain queued (the far
    // ring's batches: the detail window's meshes go to the frame's list, drawn after it).
    int FarRingFrame(double x, double y, double z) {
        const double eye[3] = {x, y, z};
        m_view->SetPosition(eye);
        EXPECT_EQ(g_RenderSystem.gfxBeginScene(), 1);
        g_RenderSystem.gfxClearViewport();
        m_manager->terUpdateTerrain();
        g_RenderSystem.gfxSetupScene();
        m_manager->terRenderTerrain();
        d3d8::ClearRecordedCalls(Device());
        g_RenderSystem.gfxRenderScene();
        int draws = 0;
        if (const std::vector<std::string>* calls = d3d8::RecordedCalls(Device()))
            for (const std::string& call : *calls) draws += call.rfind("Draw", 0) == 0;
        g_RenderSystem.gfxRenderQueuedObjects();
        g_RenderSystem.gfxResetRenderLists();
        g_RenderSystem.gfxEndScene();
        return draws;
    }

    CameraBaseClass* m_view = nullptr;
};

// Grass and rock in a checker pattern, so the far ring holds two textures.
TileRecord CheckeredTile(uint32_t column, uint32_t row) { return terrain_tools::MakeTile((column + row) % 2 ? 2 : 0, 0); }

// Each texture's batch is one draw per fill: one fill at a capacity the ring fits in, and at a
// capacity of 9 one-quad meshes a send, as many fills as the texture's visible tiles need.
TEST_F(FarRingDraws, FarRingCostsOneDrawPerTextureAndBatchFill) {
    struct Case {
        int vertexCapacity;
        int quadsPerFill;  // a batch is sent before it would reach its capacity
    } cases[] = {{4000, 999}, {40, 9}};
    for (const Case& c : cases) {
        TerrainSource ground;
        ground.dataFile = DataFile();
        const std::string fourThousand = "RenderMeshVertexCount=4000";
        ground.dataFile.replace(ground.dataFile.find(fourThousand), fourThousand.size(),
                                "RenderMeshVertexCount=" + std::to_string(c.vertexCapacity));
        ground.heights = SampledField(64, 64, 125.0, SlopedHeight);
        ground.tiles = terrain_tools::MakeTileField(16, 16, 500.0, CheckeredTile);
        WriteTerrain(ground);
        Start(Settings(3000.0f, 2));
        int draws = FarRingFrame(4250.0, 4250.0, 300.0);
        ASSERT_EQ(Drawing().DetailActive(), 1);
        std::map<int, int> tilesByTexture;
        for (int i = 0; i < Drawing().FarSlotCount(); ++i)
            if (Drawing().Ring(i)->visible && Drawing().Ring(i)->texture) ++tilesByTexture[Drawing().Ring(i)->texture->index];
        ASSERT_EQ(tilesByTexture.size(), 2u) << c.vertexCapacity;
        int fills = 0;
        for (const auto& texture : tilesByTexture) fills += (texture.second + c.quadsPerFill - 1) / c.quadsPerFill;
        EXPECT_EQ(draws, fills) << c.vertexCapacity;
        if (c.quadsPerFill < 999) {
            EXPECT_GT(fills, 2) << "the small capacity must split the ring";
        }
        Stop();
    }
}

}  // namespace
