// Tile-object files and the start of a flight's terrain, on the library's own objects in this
// process (the host binds this program's shell, so files and memory go through FMG and MEM).
#include <bit>
#include <memory>

#include "core/hot_spot_image.h"
#include "terrain/terrain_manager.h"
#include "terrain/tile_objects.h"
#include "tests/terrain/terrain_fixture.h"

namespace {

using terrain_tools::TileObject;
using terrain_tools::TileObjectFile;

// Checks how tile-object files are decoded and what starting a terrain makes of its settings and
// texture sections, using small inputs built in memory. The sample built here serves both halves:
// two solid objects and one alpha object with an extra block, with values that expose rounding and
// truncation, such as the odd chance 51 and 0x12345, which does not fit in 16 bits. TileObjects
// encodes it, writes it out and parses it with ReadTileObjectFile. TerrainStart writes a whole
// terrain and takes its own TerrainManagerClass through path, list, selection and start, and each
// manager started this way is handed to Stop.
TileObjectFile _TwoSolidOneAlpha() {
    TileObjectFile file;
    file.solid.push_back(terrain_tools::MakeTreeObject(10.0f, 12.0f, 2.0f, 9.0f, 51));
    file.solid.push_back(terrain_tools::MakeBoxObject(20.0f, 20.0f, 4.0f, 4.0f, 3.0f, 100));
    TileObject bush = terrain_tools::MakeTreeObject(5.0f, 6.0f, 1.0f, 1.5f, 7);
    bush.hasExtra = true;
    bush.extra[0] = 0xAB;
    bush.extra[287] = 0xCD;
    bush.unusedWords = {1, 2, 3, 4, 5};
    bush.unusedHalves = {0x12345, 6};
    file.alpha.push_back(bush);
    return file;
}

class TileObjects : public TerrainHostTest {
protected:
    // Writes the name in lower case and reads it in upper case, so each successful read also shows
    // that the lookup ignores case. A second call overwrites the first file.
    bool Read(const std::vector<uint8_t>& bytes, int density, TileObjectList* solid, TileObjectList* alpha) {
        m_root->Write("objects.tod", bytes);
        return ReadTileObjectFile("OBJECTS.TOD", density, solid, alpha);
    }
};

// Density 1 halves the chances and density 2 keeps them, which is why the same bytes are read
// twice.
TEST_F(TileObjects, RecordsAreReadWithTheirBlocksAndChancesHalvedAtLowDensity) {
    TileObjectList solid, alpha;
    ASSERT_TRUE(Read(terrain_tools::EncodeTileObjects(_TwoSolidOneAlpha()), 1, &solid, &alpha));
    ASSERT_EQ(solid.GetCount(), 2);
    ASSERT_EQ(alpha.GetCount(), 1);
    const TileObjectRecord& tree = solid[0];
    EXPECT_EQ(tree.chance, 25u);  // 51 halved toward zero
    EXPECT_EQ(solid[1].chance, 50u);
    EXPECT_EQ(tree.vertexCount, 12);
    EXPECT_EQ(tree.indexCount, 12);
    EXPECT_EQ(tree.primitiveCount, 4);
    // A vertex is eight floats, so 8 * 2 + 2 is the third coordinate of vertex 2.
    EXPECT_EQ(tree.vertices[8 * 2 + 2], 9.0f);  // the third vertex is the tree's top
    EXPECT_EQ(tree.anchorX, 10.0f);
    EXPECT_EQ(tree.anchorY, 12.0f);
    // A record without an extra block has a null pointer, so code that uses the block has to test
    // for it first.
    EXPECT_EQ(tree.extra, nullptr);
    const TileObjectRecord& bush = alpha[0];
    ASSERT_NE(bush.extra, nullptr);
    EXPECT_EQ(bush.extra[0], 0xAB);
    // Bytes 0 and 287 were both marked, so a block that is shifted or cut short would show.
    EXPECT_EQ(bush.extra[287], 0xCD);
    EXPECT_EQ(bush.unusedWords[4], 5u);
    // The file carries 0x12345 and the record keeps its low 16 bits: 0x12345 & 0xFFFF = 0x2345.
    EXPECT_EQ(bush.unusedHalves[0], 0x2345);

    TileObjectList solid2, alpha2;
    ASSERT_TRUE(Read(terrain_tools::EncodeTileObjects(_TwoSolidOneAlpha()), 2, &solid2, &alpha2));
    EXPECT_EQ(solid2[0].chance, 51u);
}

// Each case spoils one thing in an otherwise valid file. A vertex count of 70000 breaks the 16-bit
// limit, while 60000 respects it but would need 60000 x 32 = 1,920,000 bytes, so the limit and the
// file's length are tested apart.
TEST_F(TileObjects, CountsAndIndicesBeyondWhatTheFileCarriesAreRefused) {
    // Offsets in the first record: chance 8, vertex count 12, index count 16.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"vertex count above 65535", [](std::vector<uint8_t>& b) { _PutU32(b, 12, 70000); }},
        {"index count above 65535", [](std::vector<uint8_t>& b) { _PutU32(b, 16, 70000); }},
        {"vertex count beyond the file", [](std::vector<uint8_t>& b) { _PutU32(b, 12, 60000); }},
        {"solid count beyond the file", [](std::vector<uint8_t>& b) { _PutU32(b, 0, 0x7FFFFFFF); }},
        {"alpha count beyond the file", [](std::vector<uint8_t>& b) { _PutU32(b, 4, 1000); }},
        {"index not below the vertex count",
         [](std::vector<uint8_t>& b) {
             // The vertices start at byte 24 and take 12 x 32 = 384 bytes, so the first index is
             // at 408. It is stored low byte first; with 12 vertices the highest valid index is
             // 11, which makes 12 the smallest wrong one.
             size_t firstIndex = 24 + 12 * 32;
             b[firstIndex] = 12;
             b[firstIndex + 1] = 0;
         }},
        {"extra block cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 100); }},
        {"last word missing", [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
        {"counts only", [](std::vector<uint8_t>& b) { b.resize(8); }},
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        // Encoded anew for each case, since spoil changes the bytes in place.
        std::vector<uint8_t> bytes = terrain_tools::EncodeTileObjects(_TwoSolidOneAlpha());
        c.spoil(bytes);
        TileObjectList solid, alpha;
        EXPECT_FALSE(Read(bytes, 2, &solid, &alpha)) << c.what;
        // Some cases damage only the end of the file, yet both lists must be empty: a refused file
        // leaves none of its objects behind.
        EXPECT_EQ(solid.GetCount(), 0) << c.what;
        EXPECT_EQ(alpha.GetCount(), 0) << c.what;
    }
    // A file that was never written is refused by the return value, like a damaged one.
    TileObjectList solid, alpha;
    EXPECT_FALSE(ReadTileObjectFile("missing.tod", 2, &solid, &alpha));
}

// Rises by 1 for each sample in either direction: column 3, row 5 gives 48.
uint16_t _Gentle(uint32_t c, uint32_t r) { return static_cast<uint16_t>(40 + c + r); }

// Runs a manager owned by the test instead of a loaded module, so the tests can look at its
// settings, textures and tiles directly.
class TerrainStart : public TerrainHostTest {
protected:
    // Two textures are declared but the tiles use only the first, which lets a test tell used from
    // unused.
    void WriteWithObjects(bool objects) {
        TerrainSpec spec;
        spec.heights = SampledField(16, 16, 10.0, _Gentle);
        spec.tiles = UniformTiles(4, 4, 40.0, 0, 1);
        spec.dataFile = "[HeightField]\nDetailScale=2\n[Texture001]\nFilename=grass.bmp\n[Texture002]\nFilename=unused.bmp\n";
        // The object file is tied to its texture by base name without regard to case: GRASS.tod
        // belongs to grass.bmp.
        if (objects) spec.files.push_back({"GRASS.tod", terrain_tools::EncodeTileObjects(_TwoSolidOneAlpha())});
        WriteTerrain(spec);
    }
    // A terrain component of this process's own, started as InitDLL starts it.
    std::unique_ptr<TerrainManagerClass> Start(const TerrainSettings& settings, int* result) {
        // The order matters: the list is loaded from the data path, the selection picks from that
        // list, and the start works on the selected terrain. The start's result goes back through
        // the pointer, so the caller can assert on it.
        auto manager = std::make_unique<TerrainManagerClass>();
        manager->Start();
        manager->terSetDataPath("Terrain");
        manager->terLoadTerrainList();
        manager->terSelectTerrain("test");
        *result = manager->terInitTerrainSystem(&settings);
        return manager;
    }
    // Undoes Start in reverse: the running terrain first, then the list, then the component.
    void Stop(TerrainManagerClass& manager) {
        manager.terExitTerrainSystem();
        manager.terFreeTerrainList();
        manager.Exit();
    }
};

// The resolution follows 8 x 2^detailLevel and does not go below 1: level 0 gives 8, level 2 gives
// 32, level -3 gives 1, and level -7 is held at 1.
TEST_F(TerrainStart, SettingsShapeTheDetailAndTheObjects) {
    WriteWithObjects(true);
    struct Case {
        // The first row of fields is what goes into the settings, the second what the manager must
        // report afterwards. In the third case a detailMeshSize of 0 turns the requested noise
        // texture off.
        int detailLevel, detailMeshSize, noiseTexture, landfixDensity;
        int resolution, noiseAfter, densityAfter, chance;
    } cases[] = {
        {0, 2, 1, 2, 8, 1, 2, 51},
        {-3, 2, 1, 1, 1, 1, 1, 25},
        {2, 0, 1, 1, 32, 0, 1, 25},
        {-7, 1, 0, 0, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        TerrainSettings settings = DefaultSettings();
        settings.detailLevel = c.detailLevel;
        settings.detailMeshSize = c.detailMeshSize;
        settings.noiseTexture = c.noiseTexture;
        settings.landfixDensity = c.landfixDensity;
        int result = 0;
        auto manager = Start(settings, &result);
        ASSERT_EQ(result, 1);
        EXPECT_EQ(manager->DetailResolution(), c.resolution) << c.detailLevel;
        EXPECT_EQ(manager->Settings().noiseTexture, c.noiseAfter) << c.detailMeshSize;
        EXPECT_EQ(manager->Settings().landfixDensity, c.densityAfter) << c.landfixDensity;
        const TerrainTextureRecord* grass = manager->Textures().Get(0);
        ASSERT_NE(grass, nullptr);
        EXPECT_EQ(grass->used, 1);
        EXPECT_EQ(manager->Textures().Get(1)->used, 0);
        // A chance of -1 marks the case with density 0, where the texture must hold no objects
        // although its object file exists.
        if (c.chance < 0) {
            EXPECT_EQ(grass->solidObjects.GetCount(), 0);
        } else {
            ASSERT_EQ(grass->solidObjects.GetCount(), 2);
            EXPECT_EQ(grass->solidObjects[0].chance, static_cast<uint32_t>(c.chance));
        }
        // Half of one detail cell: samples lie 10 m apart, so resolution 8 gives 10 x 0.5 / 8 =
        // 0.625 m and resolution 1 gives 5 m.
        EXPECT_DOUBLE_EQ(manager->Tiles().sightStep, 10.0 * 0.5 / c.resolution);
        Stop(*manager);
    }
}

// The manager changes its own copy of the settings, so later code can go by the density alone.
TEST_F(TerrainStart, WithoutTileObjectsTheDensityIsForcedToZero) {
    WriteWithObjects(false);
    int result = 0;
    auto manager = Start(DefaultSettings(), &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(manager->Settings().landfixDensity, 0);
    EXPECT_EQ(manager->Textures().hasTileObjects, 0);
    Stop(*manager);
}

// Three textures name two maps, since Dunes.bmp and DUNES.BMP count as one. Their different
// scales, 4 and 9, do not keep them apart.
TEST_F(TerrainStart, TexturesNamingOneHeightMapInAnyCaseShareIt) {
    TerrainSpec spec;
    spec.heights = SampledField(16, 16, 10.0, _Gentle);
    // Column c uses texture c % 3, so the first three tiles show textures 0, 1 and 2.
    spec.tiles = terrain_tools::MakeTileField(4, 4, 40.0, [](uint32_t c, uint32_t) { return terrain_tools::MakeTile(static_cast<uint16_t>(c % 3), 2); });
    spec.dataFile =
        "[Texture001]\nFilename=a.bmp\nHeightMap=Dunes.bmp\nHeightMapScale=4\n"
        "[Texture002]\nFilename=b.bmp\nHeightMap=rocks.bmp\nHeightMapScale=6\n"
        "[Texture003]\nFilename=c.bmp\nHeightMap=DUNES.BMP\nHeightMapScale=9\n";
    WriteTerrain(spec);
    int result = 0;
    auto manager = Start(DefaultSettings(), &result);
    ASSERT_EQ(result, 1);
    const TerrainTextureList& textures = manager->Textures();
    EXPECT_EQ(textures.heightMaps.GetCount(), 2);
    // Maps are numbered in the order they are first named, and the third texture gets the first
    // one's number back.
    EXPECT_EQ(textures.Get(0)->heightMapIndex, 0);
    EXPECT_EQ(textures.Get(1)->heightMapIndex, 1);
    EXPECT_EQ(textures.Get(2)->heightMapIndex, 0);
    // Neither picture exists: each stays in the list, empty.
    EXPECT_EQ(textures.HeightMapImage(0)->pixels, nullptr);
    // Height-mapped tiles name their map by kind: 2 + the map's index.
    EXPECT_EQ(manager->Tiles().tiles[0].kind, 2);
    // Map 1, so 2 + 1 = 3; the tiles on either side share map 0 and therefore kind 2.
    EXPECT_EQ(manager->Tiles().tiles[1].kind, 3);
    EXPECT_EQ(manager->Tiles().tiles[2].kind, 2);
    Stop(*manager);
}

}  // namespace
