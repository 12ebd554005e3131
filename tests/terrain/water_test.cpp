// Water from the tile field: tiles of an all-water texture, and tiles of a shore texture whose
// height map goes below its zero level.
#include "tests/terrain/terrain_fixture.h"
#include "tools/terrain/bitmap_files.h"

namespace {

uint16_t _Rising(uint32_t c, uint32_t r) { return static_cast<uint16_t>(20 + 2 * c + r); }

constexpr uint16_t kGrass = 0, kSea = 1, kShore = 2;

class Water : public TerrainHostTest {
protected:
    terrain_tools::HeightFieldData m_heights = SampledField(16, 16, 10.0, _Rising);

    // 4 x 4 tiles of 40 m: sea in column 0, shore in column 3 (a border column, so its detail is
    // not faded toward its neighbours), grass between.
    void SetUp() override {
        TerrainHostTest::SetUp();
        TerrainSource terrain;
        terrain.heights = m_heights;
        terrain.tiles = terrain_tools::MakeTileField(4, 4, 40.0, [](uint32_t c, uint32_t) {
            if (c == 0) return terrain_tools::MakeTile(kSea, 0);
            if (c == 3) return terrain_tools::MakeTile(kShore, 2);
            return terrain_tools::MakeTile(kGrass, 0);
        });
        terrain.dataFile =
            "[Texture001]\nFilename=grass.bmp\n"
            "[Texture002]\nFilename=sea.bmp\nHasWater=2\n"
            "[Texture003]\nFilename=shore.bmp\nHasWater=1\nHeightMap=pools.bmp\nHeightMapScale=32\n";
        // Left half of the picture below the zero level (index 64), right half above it.
        auto pools = terrain_tools::MakePaletteImage(64, 64, [](int x, int) { return uint8_t(x < 32 ? 32 : 192); });
        terrain.files.push_back({"pools.bmp", terrain_tools::EncodePaletteBitmap(64, 64, pools)});
        WriteTerrain(terrain);
        ASSERT_EQ(StartTerrain("Test"), 1);
    }
};

TEST_F(Water, SeaTilesAreWaterAndFlatAtTheHeightField) {
    for (double y : {15.0, 75.0, 150.0}) {
        EXPECT_EQ(m_terrain->terIsWater(20.0, y), 1) << y;
        EXPECT_EQ(m_terrain->terGetGroundHeight(20.0, y), m_terrain->terGetBaseHeight(20.0, y));
        EXPECT_EQ(m_terrain->terIsWater(60.0, y), 0) << y;
        EXPECT_EQ(m_terrain->terIsWater(100.0, y), 0) << y;
    }
    EXPECT_EQ(m_terrain->terIsWater(-1.0, 20.0), 0);
}

TEST_F(Water, ShoreIsWaterWhereItsHeightMapGoesBelowZero) {
    // Orientation 0 lays the picture's columns along x: the tile's western half is pools.
    for (double y : {50.0, 100.0}) {
        EXPECT_EQ(m_terrain->terIsWater(130.0, y), 1) << y;
        EXPECT_EQ(m_terrain->terGetGroundHeight(130.0, y), m_terrain->terGetBaseHeight(130.0, y));
        EXPECT_EQ(m_terrain->terIsWater(150.0, y), 0) << y;
        // Index 192 stands (192 - 64) x 32 / 256 = 16 m above the height field.
        EXPECT_NEAR(m_terrain->terGetGroundHeight(150.0, y), m_terrain->terGetBaseHeight(150.0, y) + 16.0, 1e-3);
    }
    // The tile's range reaches the height map's full scale above its highest sample.
    EXPECT_NEAR(m_terrain->terGetTileHeight(150.0, 50.0), m_heights.At(15, 8) + 32.0f, 1e-3);
}

}  // namespace
