// The terrain's binary files as the library reads and writes them: refused sizes, short files,
// a tile field smaller than the height field, and a save read back.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/terrain/terrain_fixture.h"

namespace {

// Samples run from 50 to 89, so a 0 answer cannot pass for an inner sample. At (40, 40) m, column
// and row 4 give 50 + (52 + 28) % 40 = 50.
uint16_t _Hills(uint32_t c, uint32_t r) { return static_cast<uint16_t>(50 + (c * 13 + r * 7) % 40); }


// Low word first, so the eight bytes come out little-endian. They are overwritten in place: the
// vector must already reach at + 8.
void _PutF64(std::vector<uint8_t>& bytes, size_t at, double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    _PutU32(bytes, at, static_cast<uint32_t>(bits));
    _PutU32(bytes, at + 4, static_cast<uint32_t>(bits >> 32));
}

class TerrainFiles : public TerrainHostTest {
protected:
    // Both fields span 160 m: 16 samples of 10 m and 4 tiles of 40 m. Each tile has texture 0 and
    // kind 1; the tests make a sea tile with texture 1 and kind 0.
    TerrainSpec GoodSpec() {
        TerrainSpec spec;
        spec.heights = SampledField(16, 16, 10.0, _Hills);
        spec.tiles = UniformTiles(4, 4, 40.0, 0, 1);
        spec.dataFile = "[HeightField]\nDetailScale=2\n[Texture001]\nFilename=a.bmp\n[Texture002]\nFilename=b.bmp\nHasWater=2\n";
        return spec;
    }
};

// Each case damages a fresh copy of one good file, expects the start to fail and the queries to
// answer 0, then restores the file and starts again on the same m_terrain. A failed load must
// leave nothing behind that spoils the next one.
TEST_F(TerrainFiles, RefusedOrShortFieldsFailTheLoadAndTheTerrainAnswersNothing) {
    struct Case {
        const char* what;
        const char* file;  // "hfd" or "tfd"
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"height field of width 0", "hfd", [](std::vector<uint8_t>& b) { _PutU32(b, 0, 0); }},
        {"height field of width 40000", "hfd",
         [](std::vector<uint8_t>& b) {
             // A 40000 x 1 field needs 16 header bytes and 80000 sample bytes. With all of them
             // present, the file can only be refused for its width, not for being short.
             b.resize(16 + 40000 * 2);
             _PutU32(b, 0, 40000);
             _PutU32(b, 4, 1);
         }},
        {"height field of length 40000", "hfd", [](std::vector<uint8_t>& b) { _PutU32(b, 4, 40000); }},
        {"height field of length 2^32 - 1", "hfd", [](std::vector<uint8_t>& b) { _PutU32(b, 4, 0xFFFFFFFFu); }},
        {"spacing NaN", "hfd", [](std::vector<uint8_t>& b) { _PutF64(b, 8, std::numeric_limits<double>::quiet_NaN()); }},
        {"spacing 0", "hfd", [](std::vector<uint8_t>& b) { _PutF64(b, 8, 0.0); }},
        {"spacing negative", "hfd", [](std::vector<uint8_t>& b) { _PutF64(b, 8, -10.0); }},
        {"one sample short", "hfd", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }},
        {"header cut short", "hfd", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"tile field of width 0", "tfd", [](std::vector<uint8_t>& b) { _PutU32(b, 0, 0); }},
        {"tile field of width 40000", "tfd", [](std::vector<uint8_t>& b) { _PutU32(b, 0, 40000); }},
        {"tile side infinite", "tfd", [](std::vector<uint8_t>& b) { _PutF64(b, 8, std::numeric_limits<double>::infinity()); }},
        {"one tile byte short", "tfd", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"empty tile file", "tfd", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    TerrainSpec good = GoodSpec();
    WriteTerrain(good);
    for (const Case& c : cases) {
        // c.file is a char pointer; the string makes this compare text, not addresses.
        std::vector<uint8_t> bytes = std::string(c.file) == "hfd" ? terrain_tools::EncodeHeightField(good.heights)
                                                                  : terrain_tools::EncodeTileField(good.tiles);
        c.spoil(bytes);
        m_root->Write(std::string("Terrain/Test/test.") + c.file, bytes);
        EXPECT_EQ(StartTerrain("Test"), 0) << c.what;
        EXPECT_EQ(m_terrain->terGetGroundHeight(40.0, 40.0), 0.0) << c.what;
        EXPECT_EQ(m_terrain->terIsWater(40.0, 40.0), 0) << c.what;
        const double from[3] = {10, 10, 5}, to[3] = {150, 150, 5};
        EXPECT_EQ(m_terrain->terHasLineOfSight(from, to), 0) << c.what;
        m_terrain->terExitTerrainSystem();
        m_terrain->terFreeTerrainList();
        // Put the good file back: the next load works again.
        WriteTerrain(good);
        ASSERT_EQ(StartTerrain("Test"), 1) << "after " << c.what;
        EXPECT_GT(m_terrain->terGetGroundHeight(40.0, 40.0), 0.0) << "after " << c.what;
        m_terrain->terExitTerrainSystem();
        m_terrain->terFreeTerrainList();
    }
}

TEST_F(TerrainFiles, TileFieldSmallerThanTheHeightFieldLendsItsEdgeTiles) {
    TerrainSpec spec = GoodSpec();
    // 2 x 2 tiles cover 80 m of the 160 m field; the far tile is sea.
    spec.tiles = terrain_tools::MakeTileField(2, 2, 40.0, [](uint32_t c, uint32_t r) {
        return terrain_tools::MakeTile(c == 1 && r == 1 ? 1 : 0, c == 1 && r == 1 ? 0 : 1);
    });
    WriteTerrain(spec);
    ASSERT_EQ(StartTerrain("Test"), 1);
    EXPECT_EQ(m_terrain->terGetTileGridWidth(), 2);
    // At 150 m the column and row would be 3, but both are held at 1, the sea tile. The point
    // (150, 20) stays in row 0 and so borrows the dry tile (1, 0).
    EXPECT_EQ(m_terrain->terIsWater(150.0, 150.0), 1);
    EXPECT_EQ(m_terrain->terIsWater(70.0, 70.0), 1);
    EXPECT_EQ(m_terrain->terIsWater(150.0, 20.0), 0);
    EXPECT_EQ(m_terrain->terGetGroundHeight(155.0, 155.0), m_terrain->terGetBaseHeight(155.0, 155.0));
    // All three lie past the 80 m of tiles. DetailScale=2 lets detail lift the ground up to 2 m
    // above the base, and 1e-3 takes up rounding.
    for (double x : {90.0, 125.0, 159.9}) {
        double base = m_terrain->terGetBaseHeight(x, 20.0);
        double ground = m_terrain->terGetGroundHeight(x, 20.0);
        EXPECT_GE(ground, base - 1e-3) << x;
        EXPECT_LE(ground, base + 2.0 + 1e-3) << x;
        // The edge tiles' height ranges reach over the ground they are lent to.
        EXPECT_GE(m_terrain->terGetTileHeight(x, 20.0), ground) << x;
    }
    // Samples end at 89 and detail adds at most 2, so a line at 200 m clears the ground even where
    // it runs off the tile field.
    const double from[3] = {20, 20, 200}, to[3] = {150, 140, 200};
    EXPECT_EQ(m_terrain->terHasLineOfSight(from, to), 1);
}

TEST_F(TerrainFiles, SavedFieldsLoadBackUnchanged) {
    TerrainSpec spec = GoodSpec();
    // One odd tile gives the field edges; tile (1, 1), checked below, touches it at a corner.
    spec.tiles.At(2, 2).texture = 1;
    spec.tiles.At(2, 2).kind = 0;
    spec.tiles.At(1, 1).unused[2] = 0x5A;
    WriteTerrain(spec);
    ASSERT_EQ(StartTerrain("Test"), 1);
    int samples = m_terrain->terGetHeightGridWidth() * m_terrain->terGetHeightGridLength();
    int tiles = m_terrain->terGetTileGridWidth() * m_terrain->terGetTileGridLength();
    // Copies, because the comparison comes after terExitTerrainSystem has ended this session.
    std::vector<uint16_t> heights(m_terrain->terGetHeightGrid(), m_terrain->terGetHeightGrid() + samples);
    std::vector<TileRecord> records(m_terrain->terGetTileGrid(), m_terrain->terGetTileGrid() + tiles);
    // The edge flags are computed at start and saved as they stand.
    EXPECT_NE(records[1 * 4 + 1].edgeFlags, 0);

    m_root->Write("Terrain/Copy/Copy.ini", std::string("[Terrain]\nTerrainFullName=Copy\n"));
    // The save is made from inside the new folder. The way back must come before the reload, as
    // the data path "Terrain" is relative to the root.
    ASSERT_EQ(chdir("Terrain/Copy"), 0);
    m_terrain->terSaveTerrainData("COPY");
    ASSERT_EQ(chdir(m_root->Path().c_str()), 0);

    m_terrain->terExitTerrainSystem();
    ASSERT_EQ(m_terrain->terReloadTerrainData("Copy", 0), 1);
    // Fatal, because the comparisons below read as many elements as the first load had and would
    // overrun a smaller grid.
    ASSERT_EQ(m_terrain->terGetHeightGridWidth() * m_terrain->terGetHeightGridLength(), samples);
    ASSERT_EQ(m_terrain->terGetTileGridWidth() * m_terrain->terGetTileGridLength(), tiles);
    EXPECT_EQ(std::vector<uint16_t>(m_terrain->terGetHeightGrid(), m_terrain->terGetHeightGrid() + samples), heights);
    // Compares raw bytes, so the edge flags and the marked unused byte must match too.
    EXPECT_EQ(std::memcmp(m_terrain->terGetTileGrid(), records.data(), records.size() * sizeof(TileRecord)), 0);
    EXPECT_EQ(m_terrain->terGetHeightGridSpacing(), 10.0);
    EXPECT_EQ(m_terrain->terGetTileSize(), 40.0);
}

}  // namespace
