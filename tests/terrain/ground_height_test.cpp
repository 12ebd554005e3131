// Ground height, sample height, normal and orientation on terrains with known samples, loaded
// through the real library.
#include <cmath>
#include <cstring>

#include "tests/terrain/terrain_fixture.h"

namespace {

// A field with a bend in it, so the two triangles of a cell give different heights.
uint16_t _Uneven(uint32_t c, uint32_t r) { return static_cast<uint16_t>(100 + 7 * c + 11 * r + ((c * 5 + r * 3) % 4) * 2); }
// The plane 100 + 0.5 x + 0.2 y at spacing 10.
uint16_t _Plane(uint32_t c, uint32_t r) { return static_cast<uint16_t>(100 + 5 * c + 2 * r); }
// The same sample everywhere, so any answer on the field other than 250 and straight up would come
// from the lookup and not from the data.
uint16_t _Flat(uint32_t, uint32_t) { return 250; }

class GroundHeight : public TerrainHostTest {
protected:
    // 8 x 8 samples 10 m apart (80 m square) under 2 x 2 plain tiles.
    terrain_tools::HeightFieldData Load(uint16_t (*sample)(uint32_t, uint32_t)) {
        // The field is kept in a local so that the exact samples written to disk can be handed
        // back to the test.
        TerrainSource terrain;
        terrain.heights = SampledField(8, 8, 10.0, sample);
        terrain.tiles = UniformTiles(2, 2, 40.0);
        WriteTerrain(terrain);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_EQ(StartTerrain("Test"), 1);
        return terrain.heights;
    }
};

TEST_F(GroundHeight, FollowsTheCellTrianglesAtCornersEdgesCentresAndOutside) {
    // The bend matters here: on a plane both triangles of a cell would agree, and reading the
    // wrong one would go unnoticed.
    terrain_tools::HeightFieldData field = Load(_Uneven);
    EXPECT_FLOAT_EQ(m_terrain->terGetTerrainWidth(), 80.0f);
    EXPECT_FLOAT_EQ(m_terrain->terGetTerrainLength(), 80.0f);

    struct Case {
        const char* where;
        double x, y;
    } cases[] = {
        {"sample corner", 10.0, 10.0},
        {"left edge of the field", 0.0, 25.0},
        {"bottom edge of a cell", 15.0, 10.0},
        {"left edge of a cell", 10.0, 15.0},
        {"right edge of a cell", 19.99999999, 15.0},
        {"top edge of a cell", 25.0, 29.99999999},
        {"cell centre: upper triangle", 15.0, 15.0},
        {"just below the diagonal: lower triangle", 15.0, 14.9},
        {"just above the diagonal", 15.1, 15.0},
        {"first row of cells", 15.0, 5.0},
        {"last row of cells", 15.0, 75.0},
        {"last column", 75.0, 25.0},
        {"last column, second-to-last row", 75.0, 65.0},
        {"left of the field", -0.5, 25.0},
        {"at x = width", 80.0, 25.0},
        {"at y = length", 25.0, 80.0},
        {"far outside", 1.0e9, -1.0e9},
    };
    // The expected height is worked from the written samples, not asked of the terrain, and the
    // three queries must each match it, also for points off the field.
    for (const Case& c : cases) {
        double expected = ReferenceBaseHeight(field, c.x, c.y);
        EXPECT_DOUBLE_EQ(m_terrain->terGetBaseHeight(c.x, c.y), expected) << c.where;
        EXPECT_DOUBLE_EQ(m_terrain->terGetBaseHeight2(c.x, c.y), expected) << c.where;
        // Plain tiles carry no detail: the ground is the height field.
        EXPECT_DOUBLE_EQ(m_terrain->terGetGroundHeight(c.x, c.y), expected) << c.where;
    }

    // Beyond the last column of samples the cell is flat along x, halfway between its own two.
    for (int r : {2, 6}) {
        // For r = 2 the two samples are 173 and 182, so the height at (75, 25) is 173 + 9 x 0.5 =
        // 177.5; for r = 6 they are 217 and 226, which gives 221.5.
        float p00 = field.At(7, r), p01 = field.At(7, r + 1);
        EXPECT_DOUBLE_EQ(m_terrain->terGetBaseHeight(75.0, r * 10.0 + 5.0), p00 + (p01 - p00) * 0.5f) << r;
    }
    // The loop above only shows agreement with the reference, so this pins the number itself: the
    // first row of cells, y below 10, answers 0 although the samples around this point run from
    // 109 to 127.
    EXPECT_EQ(m_terrain->terGetBaseHeight(15.0, 5.0), 0.0);
}

TEST_F(GroundHeight, SampleHeightRoundsAtFourTenthsOfACell) {
    terrain_tools::HeightFieldData field = Load(_Uneven);
    // 15 m is 1.5 cells and stays at column 1, sample 144; 16 m is 1.6 cells and moves on to
    // column 2, sample 153. Adding 0.4 and cutting off the fraction gives the same: 1.9 becomes 1,
    // and 2.0 becomes 2.
    EXPECT_EQ(m_terrain->terGetSampleHeight(15.0, 30.0), field.At(1, 3));
    EXPECT_EQ(m_terrain->terGetSampleHeight(16.0, 30.0), field.At(2, 3));
    // The same limit along y: 1.59 cells stays at row 1 (136) and 1.6 goes to row 2 (145). The
    // neighbours differ, so a wrong choice shows.
    EXPECT_EQ(m_terrain->terGetSampleHeight(30.0, 15.9), field.At(3, 1));
    EXPECT_EQ(m_terrain->terGetSampleHeight(30.0, 16.0), field.At(3, 2));
    EXPECT_EQ(m_terrain->terGetSampleHeight(79.9, 79.9), 0.0);  // rounds to column 8: no sample
    EXPECT_EQ(m_terrain->terGetSampleHeight(-1.0, 10.0), 0.0);
}

TEST_F(GroundHeight, PlaneHasItsOwnNormalAndOrientation) {
    Load(_Plane);
    // A surface z = f(x, y) has the normal (-df/dx, -df/dy, 1). The samples climb 5 per 10 m
    // column and 2 per 10 m row, hence the slopes 0.5 and 0.2; the vector is brought to unit
    // length below.
    float expected[3] = {-0.5f, -0.2f, 1.0f};
    float length = std::sqrt(0.25f + 0.04f + 1.0f);
    // The points keep clear of the first row of cells and of the last column, where the height
    // does not follow the plane.
    for (double x : {12.0, 33.0, 56.0}) {
        for (double y : {14.0, 47.0}) {
            EXPECT_NEAR(m_terrain->terGetGroundHeight(x, y), 100.0 + 0.5 * x + 0.2 * y, 1e-3);
            float normal[3];
            m_terrain->terGetGroundNormal(x, y, normal);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], expected[i] / length, 1e-6) << x << "," << y;
            float orientation[9];
            m_terrain->terGetGroundOrientation(x, y, orientation);
            // The nine floats are read as three rows of three: right, forward, up.
            const float* right = orientation;
            const float* forward = orientation + 3;
            const float* up = orientation + 6;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(up[i], normal[i], 1e-6);
            // Right runs along x and climbs with the slope: (1, 0, 0.5) over its length 1.118, so
            // about 0.894 and 0.447. Forward's y part then comes to about 0.984, well over the
            // limit of 0.9.
            float rightLength = std::sqrt(1.0f + 0.25f);
            EXPECT_NEAR(right[0], 1.0f / rightLength, 1e-6);
            EXPECT_NEAR(right[2], 0.5f / rightLength, 1e-6);
            // forward = up x right: horizontal component along +y, climbing with the slope.
            EXPECT_GT(forward[1], 0.9f);
            EXPECT_NEAR(forward[0] * right[0] + forward[1] * right[1] + forward[2] * right[2], 0.0f, 1e-6);
        }
    }
}

TEST_F(GroundHeight, FlatFieldAndOutsidePointsAnswerLevelGround) {
    Load(_Flat);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case {
        double x, y, height;
    } cases[] = {{40.0, 40.0, 250.0}, {11.0, 68.0, 250.0}, {80.0, 40.0, 0.0}, {-3.0, -3.0, 0.0}};
    // The last two points are off the field, one exactly at x = width: height drops to 0 there,
    // but normal and orientation stay those of level ground, so a caller never gets a zero vector
    // from them.
    for (const Case& c : cases) {
        EXPECT_EQ(m_terrain->terGetGroundHeight(c.x, c.y), c.height);
        float normal[3], orientation[9];
        m_terrain->terGetGroundNormal(c.x, c.y, normal);
        m_terrain->terGetGroundOrientation(c.x, c.y, orientation);
        EXPECT_EQ(normal[0], 0.0f);
        EXPECT_EQ(normal[1], 0.0f);
        EXPECT_EQ(normal[2], 1.0f);
        // A comparison of bytes is stricter than the ones above: a negative zero equals 0.0f but
        // would fail here.
        EXPECT_EQ(std::memcmp(orientation, identity, sizeof identity), 0);
        EXPECT_EQ(m_terrain->terIsWater(c.x, c.y), 0);
    }
    EXPECT_EQ(m_terrain->terGetTileHeight(40.0, 40.0), 250.0f);
    EXPECT_EQ(m_terrain->terGetTileHeight(80.0, 40.0), 0.0f);
}

TEST_F(GroundHeight, NoiseDetailRaisesTheGroundAndTheNormalFollowsIt) {
    // Load writes plain tiles and no data file of its own, so this test builds its source itself;
    // the DetailScale of 3 in it is the upper limit checked below.
    TerrainSource terrain;
    terrain.heights = SampledField(8, 8, 10.0, _Plane);
    terrain.tiles = UniformTiles(2, 2, 40.0, 0, 1);
    terrain.dataFile = "[HeightField]\nDetailScale=3\nDetailFrequency=1\n[Texture001]\nFilename=ground.bmp\n";
    WriteTerrain(terrain);
    ASSERT_EQ(StartTerrain("Test"), 1);
    double delta = 40.0 / 8;  // detail cell: tile side over 2^(DetailLevel + 3)
    // With a delta of 5 m the neighbours read below span x from 7.5 to 66 and y from 18 to 57.5,
    // still on the field and clear of its first row and last column.
    for (double x : {12.5, 37.0, 61.0}) {
        for (double y : {23.0, 52.5}) {
            double base = m_terrain->terGetBaseHeight(x, y);
            double ground = m_terrain->terGetGroundHeight(x, y);
            // Noise detail lies between 0 and the detail scale above the height field.
            EXPECT_GE(ground, base - 1e-3);
            EXPECT_LE(ground, base + 3.0 + 1e-3);
            float normal[3];
            m_terrain->terGetGroundNormal(x, y, normal);
            // Central differences: the height one delta before less the height one delta after,
            // over a run of two deltas. The bare plane would give (-5, -2, 10), which has the
            // direction (-0.5, -0.2, 1); the noise bends it from there.
            float expected[3] = {
                static_cast<float>(m_terrain->terGetGroundHeight(x - delta, y) - m_terrain->terGetGroundHeight(x + delta, y)),
                static_cast<float>(m_terrain->terGetGroundHeight(x, y - delta) - m_terrain->terGetGroundHeight(x, y + delta)),
                static_cast<float>(2.0 * delta)};
            float length = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], expected[i] / length, 1e-5);
            EXPECT_GT(normal[2], 0.5f);
        }
    }
}

}  // namespace
