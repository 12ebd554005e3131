// Line of sight and segment intersection across a ridge.
#include <cmath>

#include "tests/terrain/terrain_fixture.h"

namespace {

// A north-south ridge 210 m high at x = 160 on ground 10 m high; 32 x 32 samples 10 m apart.
double _Ridge(double x, double) {
    // The crest is 10 + 200 = 210 m. At 30 m to either side the offset is 1 and the ground is near
    // 84 m; at x = 40 the offset is -4 and the ridge has all but gone.
    double offset = (x - 160.0) / 30.0;
    return 10.0 + 200.0 * std::exp(-offset * offset);
}

class LineOfSight : public TerrainHostTest {
protected:
    void SetUp() override {
        TerrainHostTest::SetUp();
        TerrainSource terrain;
        terrain.heights = terrain_tools::MakeHeightField(32, 32, 10.0, _Ridge);
        // 8 tiles of 40 m cover the same 320 m as 32 samples of 10 m.
        terrain.tiles = UniformTiles(8, 8, 40.0);
        WriteTerrain(terrain);
        ASSERT_EQ(StartTerrain("Test"), 1);
    }
};

TEST_F(LineOfSight, RidgeBlocksLowSegmentsAndNotHighOnes) {
    // The crest case is a near miss: halfway, at x = 160, the segment is at 205 m, 5 m under the
    // ridge. In the flank case the ground is near 189 m below a segment at 205 m, while the tile's
    // top is 210 m, so the tile's range alone cannot clear it.
    struct Case {
        const char* what;
        double from[3], to[3];
        int clear;
    } cases[] = {
        {"low across the ridge", {40, 160, 30}, {280, 160, 30}, 0},
        {"high above every tile", {40, 160, 400}, {280, 160, 400}, 1},
        {"close over the flank, inside the tile's range", {170, 160, 205}, {175, 200, 205}, 1},
        {"from the flank into the ridge", {120, 160, 60}, {200, 160, 60}, 0},
        {"climbing over the crest", {100, 100, 150}, {220, 220, 260}, 0},
        {"one tile, below its lowest ground", {50, 50, -5}, {60, 70, -5}, 1},
        {"an end outside the terrain", {-1, 160, 400}, {100, 160, 400}, 0},
        {"an end at x = width", {100, 160, 400}, {320, 160, 400}, 0},
    };
    for (const Case& c : cases) {
        // Both directions are asked, since the answer must not depend on which end the walk starts
        // from.
        EXPECT_EQ(m_terrain->terHasLineOfSight(c.from, c.to), c.clear) << c.what;
        EXPECT_EQ(m_terrain->terHasLineOfSight(c.to, c.from), c.clear) << c.what << " (reversed)";
    }
}

TEST_F(LineOfSight, SegmentIntoTheRidgeHitsItsSurface) {
    const double from[3] = {40, 160, 300};
    // The segment falls 300 m over 120 m, the 2.5 per metre used below, and meets the flank near x
    // = 129 at a height of about 78 m.
    const double to[3] = {160, 160, 0};
    SegmentHit hit{};
    EXPECT_EQ(m_terrain->terIntersectSegment(from, to, &hit), 0);
    EXPECT_EQ(hit.flag, 0);
    EXPECT_GT(hit.point[0], 100.0);
    EXPECT_LT(hit.point[0], 160.0);
    EXPECT_NEAR(hit.point[1], 160.0, 1e-9);
    // On the segment, and at the ground within a sampling step's climb.
    EXPECT_NEAR(hit.point[2], 300.0 - (hit.point[0] - 40.0) * 2.5, 1e-6);
    EXPECT_NEAR(hit.point[2], m_terrain->terGetGroundHeight(hit.point[0], hit.point[1]), 2.0);

    const double over[3] = {40, 160, 400}, beyond[3] = {280, 100, 380};
    // The earlier hit is wiped so that the flag of 1 can only come from this call.
    hit = SegmentHit{};
    EXPECT_EQ(m_terrain->terIntersectSegment(over, beyond, &hit), 1);
    EXPECT_EQ(hit.flag, 1);
}

TEST_F(LineOfSight, SegmentLeavingTheTerrainCountsAsAHitOnItsEdge) {
    SegmentHit hit{};
    const double inside[3] = {100, 160, 300}, east[3] = {400, 160, 300};
    // Leaving the terrain returns 0 just as striking the ground does; only the point, here at x =
    // 320 and still 300 m up, tells the two apart.
    EXPECT_EQ(m_terrain->terIntersectSegment(inside, east, &hit), 0);
    EXPECT_EQ(hit.flag, 0);
    EXPECT_NEAR(hit.point[0], 320.0, 1e-9);
    EXPECT_NEAR(hit.point[1], 160.0, 1e-9);
    EXPECT_NEAR(hit.point[2], 300.0, 1e-9);

    // Never over the terrain: the far end itself.
    const double a[3] = {-100, -100, 50}, b[3] = {-50, -200, 60};
    EXPECT_EQ(m_terrain->terIntersectSegment(a, b, &hit), 0);
    EXPECT_EQ(hit.flag, 0);
    EXPECT_EQ(hit.point[0], -50.0);
    EXPECT_EQ(hit.point[1], -200.0);
    EXPECT_EQ(hit.point[2], 60.0);
}

}  // namespace
