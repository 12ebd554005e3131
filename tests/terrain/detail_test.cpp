// The detail maps, edge flags and fade weights, on the library's own objects in this process
// (the host binds this program's shell, so they allocate and read files as the library does).
#include <cmath>
#include <cstring>
#include <new>

#include "core/hot_spot_image.h"
#include "core/shell.h"
#include "terrain/detail_map.h"
#include "terrain/height_field.h"
#include "terrain/noise_table.h"
#include "terrain/terrain_texture_list.h"
#include "terrain/tile_field.h"
#include "tests/terrain/terrain_fixture.h"
#include "tools/terrain/bitmap_files.h"

namespace {

class Detail : public TerrainHostTest {
protected:
    // Textures: 0 without a height map, 1 with one.
    void MakeTextures(TerrainTextureList& textures) {
        ASSERT_TRUE(textures.records.Allocate(2));
        textures.records[0].heightMapIndex = kNoHeightMap;
        textures.records[1].heightMapIndex = 0;
        textures.records[1].heightMapScale = 8.0f;
    }
    // A 5 x 5 tile field of the given kinds (row 0 first), set up over a flat height field.
    void MakeTiles(TileField& tiles, TerrainTextureList& textures, const uint16_t (&kinds)[5][5]) {
        MakeTextures(textures);
        ASSERT_TRUE(tiles.Allocate(5, 5, 40.0));
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                TileRecord& tile = tiles.tiles[r * 5 + c];
                std::memset(&tile, 0, sizeof tile);
                tile.kind = kinds[r][c];
                tile.texture = kinds[r][c] == TILE_HEIGHT_MAP ? 1 : 0;
            }
        }
        HeightField heights;
        std::vector<uint16_t> flat(21 * 21, 100);
        ASSERT_TRUE(heights.CopyFrom(21, 21, 10.0, 0.0f, flat.data()));
        tiles.SetUp(8, 3.0f, heights, textures);
    }
    uint16_t Flags(const TileField& tiles, int c, int r) { return tiles.tiles[r * 5 + c].edgeFlags; }
};

// Textures and their height maps find each other: 65535 is "none" and reads as -1, an index past
// the height maps gives no image, and each look-up leaves the cursors where it found its answer.
TEST_F(Detail, TexturesAndHeightMapsFindEachOther) {
    TerrainTextureList textures;
    EXPECT_EQ(textures.FindTextureByHeightMap(0), -1);
    EXPECT_EQ(textures.GetTextureHeightMap(0), nullptr);
    const uint16_t maps[] = {kNoHeightMap, 1, 0, 1, 2};
    ASSERT_TRUE(textures.records.Allocate(5));
    for (int i = 0; i < 5; ++i) textures.records[i].heightMapIndex = maps[i];
    HotSpotImage* images[2];
    for (HotSpotImage*& image : images) {
        void* block = ShellNew(sizeof(HotSpotImage));
        ASSERT_NE(block, nullptr);
        image = new (block) HotSpotImage;
        ASSERT_TRUE(textures.heightMaps.Add(image));
    }

    struct Find {
        int heightMap;
        int texture;  // and the cursor after it
    } finds[] = {{1, 1}, {0, 2}, {-1, 0}, {2, 4}, {65535, -1}, {7, -1}};
    for (const Find& find : finds) {
        textures.cursor = 3;
        EXPECT_EQ(textures.FindTextureByHeightMap(find.heightMap), find.texture) << find.heightMap;
        EXPECT_EQ(textures.cursor, find.texture == -1 ? 3 : find.texture) << find.heightMap;
    }

    struct Image {
        int texture;
        HotSpotImage* image;
        int cursor;          // the list's cursor after it (3 where it is not moved)
        int heightMapCursor; // the height maps' cursor after it (-2 where it is not moved)
    } lookups[] = {
        {1, images[1], 1, 1}, {2, images[0], 2, 0}, {0, nullptr, 0, -2},
        {4, nullptr, 4, -2},  // map 2 does not exist
        {-1, nullptr, 3, -2}, {5, nullptr, 3, -2},
    };
    for (const Image& lookup : lookups) {
        textures.cursor = 3;
        textures.heightMaps.index = -2;
        EXPECT_EQ(textures.GetTextureHeightMap(lookup.texture), lookup.image) << lookup.texture;
        EXPECT_EQ(textures.cursor, lookup.cursor) << lookup.texture;
        EXPECT_EQ(textures.heightMaps.index, lookup.heightMapCursor) << lookup.texture;
    }
    textures.heightMaps.index = -1;
}

TEST_F(Detail, EdgeFlagsMarkNeighboursOfAnotherKind) {
    TileField tiles;
    TerrainTextureList textures;
    const uint16_t kinds[5][5] = {
        {1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1},
        {1, 1, 0, 1, 1},
        {1, 2, 2, 1, 1},
        {1, 1, 1, 1, 1},
    };
    MakeTiles(tiles, textures, kinds);
    EXPECT_EQ(Flags(tiles, 2, 2), 0);                                // plain tiles keep 0
    EXPECT_EQ(Flags(tiles, 2, 1), TILE_EDGE_ABOVE);                  // noise below the plain tile
    EXPECT_EQ(Flags(tiles, 3, 2), TILE_EDGE_LEFT);                   // noise right of it
    EXPECT_EQ(Flags(tiles, 1, 1), TILE_EDGE_ABOVE_RIGHT);            // diagonal
    EXPECT_EQ(Flags(tiles, 1, 2), TILE_EDGE_RIGHT);
    // A height-mapped tile beside a noise tile marks both bits of that side: left gives 2056.
    uint16_t left = Flags(tiles, 1, 3);
    EXPECT_EQ(left & (TILE_EDGE_LEFT | TILE_EDGE_LEFT << 8), 2056);
    // Toward the plain tile below only the low bit: that neighbour carries no noise.
    uint16_t right = Flags(tiles, 2, 3);
    EXPECT_EQ(right & TILE_EDGE_BELOW, TILE_EDGE_BELOW);
    EXPECT_EQ(right & (TILE_EDGE_BELOW << 8), 0);
    EXPECT_EQ(right & (TILE_EDGE_LEFT | TILE_EDGE_LEFT << 8), 0);  // its left neighbour is height-mapped too
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Flags(tiles, i, 0), 0);
        EXPECT_EQ(Flags(tiles, i, 4), 0);
        EXPECT_EQ(Flags(tiles, 0, i), 0);
        EXPECT_EQ(Flags(tiles, 4, i), 0);
    }
    // Height-mapped tiles now name their map: 2 + the texture's height-map index.
    EXPECT_EQ(tiles.tiles[3 * 5 + 1].kind, 2);
    // Ranges: noise adds the detail scale, a height map its scale both ways.
    EXPECT_FLOAT_EQ(tiles.RangeOf(0)->maxHeight, 103.0f);
    EXPECT_FLOAT_EQ(tiles.RangeOf(3 * 5 + 1)->maxHeight, 108.0f);
    EXPECT_FLOAT_EQ(tiles.RangeOf(3 * 5 + 1)->minHeight, 92.0f);
    EXPECT_FLOAT_EQ(tiles.RangeOf(2 * 5 + 2)->maxHeight, 100.0f);
    EXPECT_DOUBLE_EQ(tiles.sightStep, 10.0 * 0.5 / 8);
}

TEST_F(Detail, FadeWeightsRiseFromTheEdgeToFourTenthsOfATile) {
    TileField tiles;
    TerrainTextureList textures;
    const uint16_t kinds[5][5] = {
        {1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1},
    };
    MakeTiles(tiles, textures, kinds);
    ASSERT_NE(tiles.LookupTile(100.0, 100.0), nullptr);  // the noise tile ringed by plain tiles
    struct Case {
        float u, v;
        int inBand;
        float fade;
    } cases[] = {
        {0.0f, 0.5f, 1, 0.0f}, {0.2f, 0.5f, 1, 0.5f}, {0.4f, 0.5f, 0, 1.0f}, {0.5f, 0.5f, 0, 1.0f},
        {0.6f, 0.5f, 0, 1.0f}, {0.8f, 0.5f, 1, 0.5f}, {1.0f, 0.5f, 1, 0.0f}, {0.5f, 0.1f, 1, 0.25f},
        {0.1f, 0.2f, 1, 0.25f}, {0.9f, 0.9f, 1, 0.25f}, {-0.5f, 0.5f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles.InEdgeBand(c.u, c.v), c.inBand) << c.u << "," << c.v;
        EXPECT_FLOAT_EQ(tiles.EdgeFade(c.u, c.v), c.fade) << c.u << "," << c.v;
        EXPECT_EQ(tiles.NoiseEdgeBlend(c.u, c.v), 0.0f);  // no noise neighbours
    }
}

TEST_F(Detail, NoiseBlendsInTowardNoiseNeighboursOfHeightMappedTiles) {
    TileField tiles;
    TerrainTextureList textures;
    const uint16_t kinds[5][5] = {
        {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {1, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2},
    };
    MakeTiles(tiles, textures, kinds);
    tiles.LookupTile(60.0, 100.0);  // tile (1, 2), its left neighbour the noise tile
    ASSERT_EQ(tiles.tiles[tiles.lastIndex].edgeFlags, 2056);
    tiles.InEdgeBand(0.2f, 0.5f);
    EXPECT_FLOAT_EQ(tiles.EdgeFade(0.2f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(tiles.NoiseEdgeBlend(0.2f, 0.5f), 0.5f);
    tiles.InEdgeBand(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(tiles.NoiseEdgeBlend(0.0f, 0.5f), 1.0f);
    tiles.InEdgeBand(0.9f, 0.5f);
    EXPECT_FLOAT_EQ(tiles.NoiseEdgeBlend(0.9f, 0.5f), 0.0f);
}

TEST_F(Detail, NoiseIsTheTableAtIntegerPointsAndFloorsNegativeOnes) {
    NoiseTable noise;
    noise.Fill();
    for (int x : {0, 3, 255, 300}) {
        for (int y : {0, 7}) {
            float expected = noise.values[(noise.permutation[y & 255] + x) & 255];
            EXPECT_EQ(noise.Noise(x, y), expected) << x << "," << y;
        }
    }
    // x = -0.5 lies between the cells -1 and 0.
    float left = noise.values[(noise.permutation[0] - 1) & 255];
    float right = noise.values[noise.permutation[0] & 255];
    EXPECT_FLOAT_EQ(noise.Noise(-0.5, 0.0), left + (right - left) * 0.5f);
    // The same seed gives the same table.
    NoiseTable again;
    again.Fill();
    EXPECT_EQ(std::memcmp(&noise, &again, sizeof noise), 0);
}

TEST_F(Detail, HeightMapsTurnWithTheirOrientationAndSit64AtZero) {
    // Index 64 + 2 x column - row, so every turn of the picture is told apart.
    auto pixels = terrain_tools::MakePaletteImage(16, 16, [](int x, int y) { return uint8_t(64 + 2 * x - y); });
    m_root->Write("ramp.bmp", terrain_tools::EncodePaletteBitmap(16, 16, pixels));
    HotSpotImage image;
    ASSERT_TRUE(image.Load("ramp.bmp"));

    DetailMap map;
    ASSERT_TRUE(map.Init(40.0f, 8));
    EXPECT_EQ(map.side, 11);
    EXPECT_FLOAT_EQ(map.cellSize, 5.0f);
    map.FillHeightMap(&image, 256.0f);
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(map.Nearest(col, row, 2), map.Nearest(7 - col, 7 - row, 0)) << col << "," << row;
    EXPECT_NE(map.Nearest(2, 5, 1), map.Nearest(2, 5, 0));

    auto level = terrain_tools::MakePaletteImage(4, 4, [](int, int) { return uint8_t(64); });
    m_root->Write("level.bmp", terrain_tools::EncodePaletteBitmap(4, 4, level));
    HotSpotImage flat;
    ASSERT_TRUE(flat.Load("level.bmp"));
    map.FillHeightMap(&flat, 50.0f);
    for (int o = 0; o < 4; ++o)
        for (float u : {0.0f, 0.3f, 0.99f}) EXPECT_EQ(map.Sample(u, 0.5f, o), 0.0f);

    // With a scale of 256 the palette reaches from -64 m to 191 m; a missing picture reads -1.
    auto ends = terrain_tools::MakePaletteImage(2, 1, [](int x, int) { return uint8_t(x ? 255 : 0); });
    m_root->Write("ends.bmp", terrain_tools::EncodePaletteBitmap(2, 1, ends));
    HotSpotImage extremes;
    ASSERT_TRUE(extremes.Load("ends.bmp"));
    map.FillHeightMap(&extremes, 256.0f);
    EXPECT_EQ(map.Nearest(0, 3, 0), -64.0f);
    EXPECT_EQ(map.Nearest(7, 3, 0), 191.0f);
    map.FillHeightMap(nullptr, 256.0f);
    EXPECT_EQ(map.Nearest(4, 4, 3), -65.0f);
}

TEST_F(Detail, FadedGridIsKeptWhileTheKeyStaysTheSame) {
    TileField tiles;
    TerrainTextureList textures;
    const uint16_t kinds[5][5] = {
        {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
    };
    MakeTiles(tiles, textures, kinds);
    NoiseTable noise;
    noise.Fill();
    TerrainDetail detail;
    detail.SetUp(8, 40.0f, noise, 3.0f, 1.0f, textures);
    HeightField heights;
    std::vector<uint16_t> flat(21 * 21, 100);
    ASSERT_TRUE(heights.CopyFrom(21, 21, 10.0, 0.0f, flat.data()));

    auto build = [&](double x, double y) {
        TileRecord* tile = tiles.LookupTile(x, y);
        detail.Select(tile->kind, tile->orientation);
        detail.BuildBaseGrid(heights, tiles.lastColumn * 40.0, tiles.lastRow * 40.0);
        detail.BuildDetailGrid(tiles, tile->edgeFlags);
        return std::vector<float>(detail.detailGrid, detail.detailGrid + detail.gridSide * detail.gridSide);
    };
    // Tiles (2, 1) and (2, 3) touch the plain tile (1, 2) at one corner each.
    std::vector<float> first = build(100.0, 60.0);
    EXPECT_EQ(detail.detailGrid, detail.fadedGrid);
    EXPECT_EQ(build(100.0, 60.0), first);
    std::vector<float> other = build(100.0, 140.0);
    EXPECT_NE(other, first);
    // At the corner toward the plain tile the detail has faded to nothing.
    EXPECT_EQ(first[detail.GridIndex(0.0f, 1.0f)], 0.0f);
    EXPECT_EQ(other[detail.GridIndex(0.0f, 0.0f)], 0.0f);
    EXPECT_GT(first[detail.GridIndex(0.5f, 0.5f)], 0.0f);
    float normal[3];
    EXPECT_FLOAT_EQ(detail.GridNormal(detail.GridIndex(0.5f, 0.5f), normal), 100.0f);
    EXPECT_EQ(normal[2], 1.0f);
}

}  // namespace
