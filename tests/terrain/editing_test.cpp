// The editing operations the host uses to make terrains: replacing, generating and smoothing the
// height field and replacing the tile field.
#include <vector>

#include "terrain/height_field.h"
#include "terrain/noise_table.h"
#include "tests/terrain/terrain_fixture.h"

namespace {

uint16_t _Steps(uint32_t c, uint32_t r) { return static_cast<uint16_t>(10 * c + r); }

class Editing : public TerrainHostTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        TerrainSource terrain;
        terrain.heights = SampledField(16, 16, 10.0, _Steps);
        terrain.tiles = UniformTiles(4, 4, 40.0);
        WriteTerrain(terrain);
        ASSERT_EQ(StartTerrain("Test"), 1);
    }
};

TEST_F(Editing, ASmallerHeightFieldIsReadWithinItsOwnSamples) {
    std::vector<uint16_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(m_terrain->terSetHeights(4, 4, 10.0f, 0.0f, samples.data()), 1);
    EXPECT_EQ(m_terrain->terGetHeightGridWidth(), 4);
    EXPECT_EQ(m_terrain->terGetHeightGrid()[5], 6);
    // The extent is still the loaded terrain's; beyond the new samples every query reads nothing.
    EXPECT_DOUBLE_EQ(m_terrain->terGetBaseHeight(10.0, 10.0), 6.0);
    for (double at : {45.0, 75.0, 150.0}) {
        EXPECT_EQ(m_terrain->terGetBaseHeight(at, at), 0.0) << at;
        EXPECT_EQ(m_terrain->terGetGroundHeight(at, at), 0.0) << at;
        EXPECT_EQ(m_terrain->terGetSampleHeight(at, at), 0.0) << at;
        float normal[3];
        m_terrain->terGetGroundNormal(at, at, normal);
        EXPECT_EQ(normal[2], 1.0f) << at;
    }
    const double from[3] = {5, 5, 500}, to[3] = {155, 150, 500};
    EXPECT_EQ(m_terrain->terHasLineOfSight(from, to), 1);
}

TEST_F(Editing, AFailedReplacementLeavesNoSamplesBehind) {
    std::vector<uint16_t> samples(64 * 64, 500);
    m_host->Memory().FailNextAllocations(1);
    EXPECT_EQ(m_terrain->terSetHeights(64, 64, 10.0f, 0.0f, samples.data()), 0);
    EXPECT_EQ(m_terrain->terGetHeightGrid(), nullptr);
    EXPECT_EQ(m_terrain->terGetBaseHeight(50.0, 50.0), 0.0);
    EXPECT_EQ(m_terrain->terGetSampleHeight(50.0, 50.0), 0.0);
    EXPECT_EQ(m_terrain->terGetGroundHeight(50.0, 50.0), 0.0);
    ASSERT_EQ(m_terrain->terSetHeights(64, 64, 10.0f, 0.0f, samples.data()), 1);
    EXPECT_EQ(m_terrain->terGetBaseHeight(50.0, 50.0), 500.0);
    struct Refused {
        int width, length;
        float spacing;
    } refused[] = {{0, 4, 10.0f}, {4, 40000, 10.0f}, {-3, 4, 10.0f}, {4, 4, 0.0f}};
    for (const Refused& r : refused) {
        EXPECT_EQ(m_terrain->terSetHeights(r.width, r.length, r.spacing, 0.0f, samples.data()), 0) << r.width << "x" << r.length;
        EXPECT_EQ(m_terrain->terGetHeightGrid(), nullptr);
    }
}

TEST_F(Editing, GeneratedTerrainIsTheSameEveryTimeAndSmoothingFlattensSpikes) {
    ASSERT_EQ(m_terrain->terCreateHeightField(320.0f, 160.0f, 10.0f, 1.0f, 2.0f), 1);
    EXPECT_EQ(m_terrain->terGetHeightGridWidth(), 32);
    EXPECT_EQ(m_terrain->terGetHeightGridLength(), 16);
    EXPECT_EQ(m_terrain->terGetTileGridWidth(), 8);
    EXPECT_EQ(m_terrain->terGetTileGridLength(), 4);
    EXPECT_EQ(m_terrain->terGetTileSize(), 40.0);
    std::vector<uint16_t> first(m_terrain->terGetHeightGrid(), m_terrain->terGetHeightGrid() + 32 * 16);
    bool varied = false;
    for (uint16_t sample : first) {
        EXPECT_LE(sample, 32767);
        varied = varied || sample != first[0];
    }
    EXPECT_TRUE(varied);
    const TileRecord* tiles = m_terrain->terGetTileGrid();
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(tiles[i].texture, 0);
        EXPECT_EQ(tiles[i].kind, 1);
        EXPECT_EQ(tiles[i].edgeFlags, 0);
        EXPECT_LT(tiles[i].orientation, 4);
    }
    ASSERT_EQ(m_terrain->terCreateHeightField(320.0f, 160.0f, 10.0f, 1.0f, 2.0f), 1);
    EXPECT_EQ(std::vector<uint16_t>(m_terrain->terGetHeightGrid(), m_terrain->terGetHeightGrid() + 32 * 16), first);

    // Smoothing cuts a lone spike down to its neighbours plus 5% of the span between them.
    std::vector<uint16_t> spiked(17 * 17, 100);
    spiked[4 * 17 + 4] = 1000;
    ASSERT_EQ(m_terrain->terSetHeights(17, 17, 10.0f, 0.0f, spiked.data()), 1);
    m_terrain->terSmoothHeightGrid();
    EXPECT_EQ(m_terrain->terGetHeightGrid()[4 * 17 + 4], 102);
    EXPECT_EQ(m_terrain->terGetHeightGrid()[12 * 17 + 12], 100);

    EXPECT_EQ(m_terrain->terCreateHeightField(0.0f, 160.0f, 10.0f, 1.0f, 2.0f), 0);
    EXPECT_EQ(m_terrain->terGetHeightGrid(), nullptr);
    EXPECT_EQ(m_terrain->terGetTileGrid(), nullptr);
}

TEST_F(Editing, TileFieldIsReplacedByACopy) {
    std::vector<TileRecord> records(6);
    for (size_t i = 0; i < records.size(); ++i) records[i] = terrain_tools::MakeTile(static_cast<uint16_t>(i), 0);
    ASSERT_EQ(m_terrain->terCreateTileField(3, 2, 50.0f, records.data()), 1);
    records[0].texture = 99;
    EXPECT_EQ(m_terrain->terGetTileGrid()[0].texture, 0);
    EXPECT_EQ(m_terrain->terGetTileGrid()[5].texture, 5);
    EXPECT_EQ(m_terrain->terGetTileGridWidth(), 3);
    EXPECT_EQ(m_terrain->terCreateTileField(0, 2, 50.0f, records.data()), 0);
    EXPECT_EQ(m_terrain->terGetTileGrid(), nullptr);
    EXPECT_EQ(m_terrain->terIsWater(20.0, 20.0), 0);
    EXPECT_EQ(m_terrain->terGetTileHeight(20.0, 20.0), 0.0f);
}

}  // namespace

// A generated sample's noise point is column x frequency x spacing worked in doubles, where every
// one of those products is exact: a field of spacing 125 at frequency 0.7 and one of spacing 0.7
// at frequency 125 meet the same points, sample for sample (in single precision, column x 0.7
// rounds and a metre in some thousands of samples differs).
TEST_F(Editing, GeneratedSamplesTakeTheirNoisePointsInDoublePrecision) {
    NoiseTable noise;
    noise.Fill();
    HeightField first, swapped;
    ASSERT_TRUE(first.Generate(noise, 512, 64, 125.0, 1.0f, 0.7f));
    ASSERT_TRUE(swapped.Generate(noise, 512, 64, static_cast<double>(0.7f), 1.0f, 125.0f));
    int differing = 0;
    for (int i = 0; i < 512 * 64; ++i) differing += first.samples[i] != swapped.samples[i];
    EXPECT_EQ(differing, 0);
}
