// A terrain component of this process's own, started for a flight with the recording GFX in the
// host, so a test can look at the meshes it builds and at what each frame hands to the engine.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/gfx.h"
#include "terrain/terrain_manager.h"
#include "tests/support/fake_gfx.h"
#include "tests/terrain/terrain_fixture.h"

// Runs a terrain manager inside the test process against a fake graphics system, so that tests can
// inspect what it builds and draws. A test writes its ground with WriteGround, loads it with
// Start, moves the camera and draws with Frame, then reads the results through Drawing, RingAt and
// the vertex helpers. Frame, Drawing and RingAt dereference the manager, so they need a Start that
// no Stop has followed.
class DrawingTest : public TerrainHostTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        ASSERT_TRUE(m_graphics.Register(*m_host));
        m_camera = static_cast<FakeCamera*>(m_graphics.gfxCreateCamera(0));
        m_graphics.gfxSetCamera(m_camera);
        CameraRecord& record = m_camera->record;
        record.viewportRight = 640;
        record.viewportBottom = 480;
        record.fieldOfView = 60.0f;
        record.aspect = 1.0f;
        record.farDistance = 20000.0f;
    }
    void TearDown() override {
        // A test that called Stop itself has left the pointer null. Otherwise the manager is shut
        // down here, before the base class's TearDown runs.
        if (m_manager) Stop();
        TerrainHostTest::TearDown();
    }

    // Three textures (grass, sea, rock) over tiles of the given side: four height samples a tile
    // (TileToHeightGridRatio 4) and the mesh thresholds 0.5, 0.2 and 0.1.
    static std::string DataFile(const std::string& extra = "") {
        // The extra text lands inside [TerrainMesh], so bare keys join that section. It must end
        // in a newline, or [HeightField] would run on from its last line.
        return "[TerrainMesh]\nTextureThreshold=0.5\nLowDetailMeshThreshold=0.2\nMedDetailMeshThreshold=0.1\n"
               "TileToHeightGridRatio=4\nRenderMeshVertexCount=4000\nRenderMeshIndexCount=12000\n"
               "SolidObjectVertexCount=512\nSolidObjectIndexCount=1536\nAlphaObjectVertexCount=512\n"
               "AlphaObjectIndexCount=1536\n" +
               extra +
               "[HeightField]\nDetailScale=6\nDetailFrequency=0.5\n"
               "[Texture001]\nFilename=grass.bmp\n[Texture002]\nFilename=sea.bmp\nHasWater=2\n"
               "[Texture003]\nFilename=rock.bmp\n";
    }
    // Heights and tiles must cover the same square: 8 tiles of 400 m give 32 samples a side, 100 m
    // apart. The factor 4 has to match TileToHeightGridRatio in DataFile.
    void WriteGround(double tileSide, uint32_t tiles, const terrain_tools::TileFunction& tile,
                     uint16_t (*height)(uint32_t, uint32_t), const std::string& extra = "",
                     std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {}) {
        TerrainSource ground;
        ground.dataFile = DataFile(extra);
        ground.heights = SampledField(tiles * 4, tiles * 4, tileSide / 4.0, height);
        ground.tiles = terrain_tools::MakeTileField(tiles, tiles, tileSide, tile);
        ground.files = std::move(files);
        WriteTerrain(ground);
    }
    static TerrainSettings Settings(float horizon, int detailMeshSize) {
        TerrainSettings settings{};
        settings.horizonDistance = horizon;
        settings.detailMeshSize = detailMeshSize;
        settings.detailDistanceBlend = 1;
        return settings;
    }
    // A failed start is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value; the test therefore carries on. Call Stop before starting again, since the
    // assignment destroys a previous manager without its exit calls.
    TerrainManagerClass& Start(const TerrainSettings& settings) {
        m_manager = std::make_unique<TerrainManagerClass>();
        m_manager->Start();
        m_manager->terSetDataPath("Terrain");
        m_manager->terLoadTerrainList();
        m_manager->terSelectTerrain("test");
        EXPECT_EQ(m_manager->terInitTerrainSystem(&settings), 1);
        return *m_manager;
    }
    // Undoes Start's steps in reverse order.
    void Stop() {
        m_manager->terExitTerrainSystem();
        m_manager->terFreeTerrainList();
        m_manager->Exit();
        m_manager.reset();
    }
    const TerrainDrawing& Drawing() const { return m_manager->Drawing(); }
    // The camera moves first, so the update and the drawing both see the new eye position.
    void Frame(double x, double y, double z) {
        const double eye[3] = {x, y, z};
        m_camera->SetPosition(eye);
        m_manager->terUpdateTerrain();
        m_manager->terRenderTerrain();
    }
    static FakeDynamicMesh* Fake(DynamicMeshClass* mesh) { return static_cast<FakeDynamicMesh*>(mesh); }
    // Returns a copy, at 32 bytes a vertex, which stays comparable after a later frame rewrites
    // the mesh.
    static std::vector<unsigned char> Vertices(const DynamicMeshRecord* record) {
        const auto* bytes = static_cast<const unsigned char*>(record->mesh.vertices);
        return std::vector<unsigned char>(bytes, bytes + record->mesh.vertexCount * 32);
    }
    // Eight floats make one 32-byte vertex, so vertex 3 begins at float 24. The pointer looks into
    // the record's own buffer and the index is not checked.
    static const float* Vertex(const DynamicMeshRecord* record, int i) {
        return static_cast<const float*>(record->mesh.vertices) + 8 * i;
    }
    // Gives null when no slot has this offset.
    const RingSlot* RingAt(int dx, int dy) const {
        for (int i = 0; i < Drawing().SlotCount(); ++i)
            if (Drawing().Ring(i)->dx == dx && Drawing().Ring(i)->dy == dy) return Drawing().Ring(i);
        return nullptr;
    }

    FakeRenderSystem m_graphics;
    FakeCamera* m_camera = nullptr;
    std::unique_ptr<TerrainManagerClass> m_manager;
};

// A slope rising east and north, so every tile has its own heights.
inline uint16_t SlopedHeight(uint32_t column, uint32_t row) { return static_cast<uint16_t>(100 + column + 2 * row); }
inline uint16_t FlatHeight(uint32_t, uint32_t) { return 0; }
inline TileRecord GrassTile(uint32_t, uint32_t) { return terrain_tools::MakeTile(0, 0); }
