// The far ring on the renderer's recording device: the renderer's own objects run in this program
// over its host, so the device's call log shows every draw the terrain's batches cost.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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

    // What one draw of the render queue holds: the vertex format in force and its counts.
    struct Draw {
        unsigned format;
        unsigned vertices;
        unsigned triangles;
    };
    // One frame at the eye, like FarRingFrame, returning what each draw of the queue held.
    std::vector<Draw> FarRingDrawContents(double x, double y, double z) {
        const double eye[3] = {x, y, z};
        m_view->SetPosition(eye);
        EXPECT_EQ(g_RenderSystem.gfxBeginScene(), 1);
        g_RenderSystem.gfxClearViewport();
        m_manager->terUpdateTerrain();
        g_RenderSystem.gfxSetupScene();
        m_manager->terRenderTerrain();
        d3d8::ClearRecordedCalls(Device());
        g_RenderSystem.gfxRenderScene();
        std::vector<Draw> draws;
        unsigned format = 0;
        if (const std::vector<std::string>* calls = d3d8::RecordedCalls(Device())) {
            for (const std::string& call : *calls) {
                unsigned a = 0, b = 0, c = 0, d = 0;
                if (std::sscanf(call.c_str(), "SetVertexShader(0x%x)", &a) == 1) format = a;
                else if (std::sscanf(call.c_str(), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, %u, %u, %u, %u)", &a, &b, &c, &d) == 4)
                    draws.push_back({format, b, d});
                else
                    EXPECT_NE(call.rfind("Draw", 0), 0u) << "a draw of another kind: " << call;
            }
        }
        g_RenderSystem.gfxRenderQueuedObjects();
        g_RenderSystem.gfxResetRenderLists();
        g_RenderSystem.gfxEndScene();
        return draws;
    }
    // The far ring's visible tiles of one texture in the last frame.
    int VisibleFarTiles(int texture) const {
        int tiles = 0;
        for (int i = 0; i < Drawing().FarSlotCount(); ++i)
            tiles += Drawing().Ring(i)->visible && Drawing().Ring(i)->texture && Drawing().Ring(i)->texture->index == texture;
        return tiles;
    }
    void WriteSixteenTiles(int vertexCapacity, const terrain_tools::TileFunction& tile) {
        TerrainSource ground;
        ground.dataFile = DataFile();
        const std::string fourThousand = "RenderMeshVertexCount=4000";
        ground.dataFile.replace(ground.dataFile.find(fourThousand), fourThousand.size(),
                                "RenderMeshVertexCount=" + std::to_string(vertexCapacity));
        ground.heights = SampledField(64, 64, 125.0, SlopedHeight);
        ground.tiles = terrain_tools::MakeTileField(16, 16, 500.0, tile);
        WriteTerrain(ground);
    }

    CameraBaseClass* m_view = nullptr;
};

constexpr unsigned kGroundFormat = 0x112;  // position, normal, one texture pair: 32 bytes
constexpr unsigned kWaterFormat = 0x212;   // and a second pair: 40 bytes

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

TileRecord AllGrassTile(uint32_t, uint32_t) { return terrain_tools::MakeTile(0, 0); }
TileRecord AllSeaTile(uint32_t, uint32_t) { return terrain_tools::MakeTile(1, 0); }

// Every draw holds tiles of its own: a far ring that overflows its batch (9 one-quad tiles a fill
// at a capacity of 40) is drawn whole, in as many draws as fills, in the ground's layout. With the
// water effect on sea tiles the far ring's sea ground is drawn in its own layout and the water
// layer once over it in the 40-byte layout, in batches of its own.
TEST_F(FarRingDraws, EveryDrawHoldsItsOwnTilesWhenTheRingOverflowsAndUnderTheWater) {
    struct Case {
        const char* name;
        int vertexCapacity;
        TileRecord (*tile)(uint32_t, uint32_t);
        int texture;
        int waterEffect;
    } cases[] = {
        {"grass overflowing its batch", 40, AllGrassTile, 0, 0},
        {"sea under the water effect", 4000, AllSeaTile, 1, 1},
        {"sea overflowing under the water effect", 40, AllSeaTile, 1, 1},
    };
    for (const Case& c : cases) {
        WriteSixteenTiles(c.vertexCapacity, c.tile);
        TerrainSettings settings = Settings(3000.0f, 2);
        settings.waterEffect = c.waterEffect;
        Start(settings);
        std::vector<Draw> draws = FarRingDrawContents(4250.0, 4250.0, 300.0);
        ASSERT_EQ(Drawing().DetailActive(), 1) << c.name;
        int tiles = VisibleFarTiles(c.texture);
        int quadsPerFill = (c.vertexCapacity - 1) / 4;
        int fills = (tiles + quadsPerFill - 1) / quadsPerFill;
        if (c.vertexCapacity == 40) {
            EXPECT_GT(tiles, quadsPerFill) << c.name << ": the ring must overflow a fill";
        }
        std::map<unsigned, unsigned> triangles, drawCount;
        for (const Draw& draw : draws) {
            EXPECT_EQ(draw.vertices, 2 * draw.triangles) << c.name << ": one-quad tiles";
            triangles[draw.format] += draw.triangles;
            ++drawCount[draw.format];
        }
        EXPECT_EQ(triangles[kGroundFormat], 2u * tiles) << c.name;
        EXPECT_EQ(drawCount[kGroundFormat], static_cast<unsigned>(fills)) << c.name;
        EXPECT_EQ(triangles[kWaterFormat], c.waterEffect ? 2u * tiles : 0u) << c.name;
        EXPECT_EQ(drawCount[kWaterFormat], c.waterEffect ? static_cast<unsigned>(fills) : 0u) << c.name;
        EXPECT_EQ(draws.size(), drawCount[kGroundFormat] + drawCount[kWaterFormat]) << c.name;
        Stop();
    }
}

// The ring runs frame after frame over the same fills: a second frame, turned, draws its own
// tiles and none of the first frame's.
TEST_F(FarRingDraws, TheNextFrameRefillsTheFillsWithItsOwnTiles) {
    WriteSixteenTiles(40, AllGrassTile);
    Start(Settings(3000.0f, 2));
    FarRingDrawContents(4250.0, 4250.0, 300.0);
    const float east[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    m_view->SetOrientation(east);
    std::vector<Draw> draws = FarRingDrawContents(4250.0, 4250.0, 300.0);
    unsigned triangles = 0;
    for (const Draw& draw : draws) triangles += draw.triangles;
    int tiles = VisibleFarTiles(0);
    EXPECT_GT(tiles, 9);
    EXPECT_EQ(triangles, 2u * tiles);
}

}  // namespace
