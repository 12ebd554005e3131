// The field's far edges: the ground and its normal carry on from the samples beside them instead
// of reaching round to the other end of a row; and a terrain loaded without its data file takes
// the defaults, not what the terrain before it read.
#include <cmath>
#include <memory>

#include "terrain/terrain_manager.h"
#include "tests/terrain/terrain_fixture.h"

namespace {

// 8 x 8 samples 10 m apart: a gentle slope north and east, with a cliff along the west edge that
// a wrapped neighbour would drag into the east edge.
uint16_t _CliffWest(uint32_t c, uint32_t r) { return static_cast<uint16_t>(c == 0 ? 500 : 100 + 3 * c + 2 * r); }

class TerrainEdges : public TerrainHostTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        TerrainSource terrain;
        terrain.heights = SampledField(8, 8, 10.0, _CliffWest);
        terrain.tiles = UniformTiles(2, 2, 40.0);
        WriteTerrain(terrain);
        ASSERT_EQ(StartTerrain("Test"), 1);
    }
    void Normal(double x, double y, float out[3]) { m_terrain->terGetGroundNormal(x, y, out); }
};

TEST_F(TerrainEdges, HeightsAndNormalsCarryOnAtTheLastColumnAndRow) {
    // Each case compares a point at the edge with one just inside it.
    struct Case {
        const char* where;
        double x, y;            // at the edge
        double insideX, insideY;  // beside it, one cell in
        double height;          // expected height at the edge
    } cases[] = {
        // The last column (c = 7) is flat along x at its own samples: 100 + 21 + 2 r.
        {"last column, on a sample row", 75.0, 30.0, 65.0, 30.0, 100 + 21 + 6},
        {"last column, between rows", 75.0, 35.0, 65.0, 35.0, 100 + 21 + 7},
        {"last column, where its right edge meets the field's", 79.999, 42.0, 69.999, 42.0, 100 + 21 + 8.4},
        // The last row of cells read (r = 6) reaches the last row of samples.
        {"last row of cells, near its top edge", 35.0, 69.999, 35.0, 59.999, 100 + 10.5 + 14},
        {"last row of cells in the last column", 75.0, 69.999, 65.0, 69.999, 100 + 21 + 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        double height = m_terrain->terGetGroundHeight(c.x, c.y);
        EXPECT_NEAR(height, c.height, 0.01);
        // Continuous: the edge lies on the plane of the cell beside it.
        double inside = m_terrain->terGetGroundHeight(c.insideX, c.insideY);
        double slopeX = (c.x - c.insideX) * 0.3, slopeY = (c.y - c.insideY) * 0.2;
        bool lastColumn = c.x >= 70.0;
        EXPECT_NEAR(height - inside, (lastColumn ? 0.3 * (70.0 - c.insideX) : slopeX) + slopeY, 0.01);

        float edge[3], beside[3];
        Normal(c.x, c.y, edge);
        Normal(c.insideX, c.insideY, beside);
        EXPECT_LT(std::fabs(edge[0]), 0.5f) << "no tilt from the cliff at the other end of the row";
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(edge[i], beside[i], 0.01f) << i;
        float orientation[9];
        m_terrain->terGetGroundOrientation(c.x, c.y, orientation);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(orientation[6 + i], edge[i], 1e-5f) << i;
    }
    // The west edge keeps its cliff: its own samples, not the east end of the row before.
    float west[3];
    Normal(2.0, 35.0, west);
    EXPECT_GT(west[0], 0.9f);
    // The border rows stay at 0: the first and the last row of samples are the field's rim.
    EXPECT_EQ(m_terrain->terGetBaseHeight(35.0, 5.0), 0.0);
    EXPECT_EQ(m_terrain->terGetBaseHeight(35.0, 75.0), 0.0);
}

uint16_t _Level(uint32_t, uint32_t) { return 50; }

TEST_F(TerrainEdges, ASecondTerrainWithoutADataFileGetsTheDefaults) {
    TerrainSource first;
    first.folder = "First";
    first.heights = SampledField(8, 8, 10.0, _Level);
    first.tiles = UniformTiles(2, 2, 40.0);
    first.dataFile = "[HeightField]\nDetailScale=0\n[TerrainMesh]\nTileToHeightGridRatio=4\nRenderMeshVertexCount=2048\n"
                     "[HeightOffset]\nNonTexturedMesh=-2\nTexturedMesh=-1\n";
    WriteTerrain(first);
    TerrainSource second = first;
    second.folder = "Second";
    second.definition = "[Terrain]\nTerrainFullName=Second test ground\nDataFile=Nowhere.ini\n";
    second.dataFile = "";
    WriteTerrain(second);

    auto manager = std::make_unique<TerrainManagerClass>();
    manager->Start();
    manager->terSetDataPath("Terrain");
    manager->terLoadTerrainList();
    TerrainSettings settings = DefaultSettings();
    struct Case {
        const char* folder;
        int ratio, vertices;
        float nonTextured, textured;
    } cases[] = {{"first", 4, 2048, -2.0f, -1.0f}, {"second", 0, 0, -10.0f, -5.0f}, {"first", 4, 2048, -2.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_NE(manager->terSelectTerrain(c.folder), 0);
        ASSERT_EQ(manager->terInitTerrainSystem(&settings), 1);
        EXPECT_EQ(manager->TileToHeightGridRatio(), c.ratio);
        EXPECT_EQ(manager->RenderMeshVertexCount(), c.vertices);
        EXPECT_EQ(manager->NonTexturedMeshOffset(), c.nonTextured);
        EXPECT_EQ(manager->TexturedMeshOffset(), c.textured);
        manager->terExitTerrainSystem();
    }
    manager->terFreeTerrainList();
    manager->Exit();
}

}  // namespace
