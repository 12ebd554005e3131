// Runway choice from the wind, runway point tests, light sizes, and routes applied to ground groups.
#include <cmath>
#include <cstring>

#include "mission/world/airfield.h"
#include "mission/world/route.h"
#include "tests/mission/target_world_fixture.h"

namespace {

// The airfield tests fill an AirfieldClass by hand and ask it for its active runway, for the
// runway under a point, or for nothing at all when it has none. The route tests put a hand-made
// Route onto a zeroed GroundMission and read back the waypoints. The last two tests go through a
// loaded theater instead, so LoadTheater must run before World() or the control is asked about
// areas. Angles are in radians, and points are x, y pairs.
constexpr float ROUTE_TEST_PI = 3.14159265f;

AirfieldClass _TwoRunways(float first, float second) {
    AirfieldClass airfield{};
    airfield.runwayCount = 2;
    airfield.runways[0].heading = first;
    airfield.runways[1].heading = second;
    return airfield;
}

}  // namespace

// In these rows the active heading is the wind value turned by half a circle, as near as the
// runways allow: 0 gives pi, pi gives 0 and pi/2 gives 3 pi/2. The reversed flag says the runway
// is used from its other end, which adds pi to its stored heading. In the last row both runways
// lie equally far off the wind, so the first one wins.
TEST(AirfieldTest, TheRunwayNearestIntoTheWindIsActiveTheFirstOnTies) {
    struct Case {
        float wind;
        float first, second;
        int active;
        int reversed;
        float heading;
    } cases[] = {
        {0.0f, 0.0f, ROUTE_TEST_PI / 2, 0, 1, ROUTE_TEST_PI},               // wind from the north
        {ROUTE_TEST_PI, 0.0f, ROUTE_TEST_PI / 2, 0, 0, 0.0f},               // into a southerly
        {ROUTE_TEST_PI / 2, 0.0f, ROUTE_TEST_PI / 2, 1, 1, 3 * ROUTE_TEST_PI / 2},
        {ROUTE_TEST_PI / 2, 0.0f, 0.0f, 0, 1, ROUTE_TEST_PI},               // square across: reversed
    };
    for (const Case& c : cases) {
        AirfieldClass airfield = _TwoRunways(c.first, c.second);
        airfield.SetActiveRunway(c.wind);
        EXPECT_EQ(airfield.activeRunway, c.active) << c.wind;
        EXPECT_EQ(airfield.reversed, c.reversed) << c.wind;
        EXPECT_NEAR(airfield.GetActiveRunwayHeading(), c.heading, 1e-5f) << c.wind;
    }
    AirfieldClass none{};
    none.SetActiveRunway(1.0f);
    EXPECT_EQ(none.activeRunway, -1);
    // Heading 0 is also a real answer, as the second row above shows, so only activeRunway == -1
    // tells that there is no runway.
    EXPECT_EQ(none.GetActiveRunwayHeading(), 0.0f);
    EXPECT_FALSE(none.IsOnRunway(0.0f, 0.0f));
}

// Width and length are measured from the centre line and the middle, so this runway spans 60 by
// 3000. With heading 0 its length runs along y. The limits themselves are outside: x = 29.9 is on
// it, x = 30 is not.
TEST(AirfieldTest, APointOnTheLongEdgeIsOffTheRunway) {
    AirfieldClass airfield{};
    airfield.runwayCount = 1;
    airfield.runways[0].width = 30.0f;
    airfield.runways[0].length = 1500.0f;
    EXPECT_TRUE(airfield.IsOnRunway(29.9f, 1000.0f));
    EXPECT_FALSE(airfield.IsOnRunway(30.0f, 0.0f));
    EXPECT_FALSE(airfield.IsOnRunway(0.0f, 1500.0f));
    EXPECT_EQ(airfield.FindRunwayAt(0.0f, -1499.0f), &airfield.runways[0]);
}

// A runway off the field's centre (as Kestrel Field's cross runway, 300 m north of it, lying
// east-west) is found where it lies, not through the field's centre.
TEST(AirfieldTest, ARunwayOffTheFieldsCentreIsFoundWhereItLies) {
    AirfieldClass airfield{};
    airfield.runwayCount = 1;
    Runway& runway = airfield.runways[0];
    runway.heading = ROUTE_TEST_PI / 2;
    runway.width = 30.0f;
    runway.length = 500.0f;
    runway.offset[0] = 0.0f;
    runway.offset[1] = 300.0f;
    // Heading pi/2 turns the long side along x. Relative to the offset this point is 350 along and
    // 0 across; the next is 490 along and 20 across, both within 500 and 30.
    EXPECT_EQ(airfield.FindRunwayAt(350.0f, 300.0f), &runway);
    EXPECT_EQ(airfield.FindRunwayAt(-490.0f, 320.0f), &runway);
    // This point would lie on the runway if the offset were ignored; with it, the point is 300
    // across.
    EXPECT_EQ(airfield.FindRunwayAt(350.0f, 0.0f), nullptr);
    EXPECT_FALSE(airfield.IsOnRunway(0.0f, 0.0f));
    EXPECT_FALSE(airfield.IsOnRunway(0.0f, 340.0f));
}

TEST(AirfieldTest, LightsGrowWithDistanceBetweenTenAndOneHundredTwenty) {
    struct Case {
        float q[3];
        float scale;
    } cases[] = {{{10.0f, 0.0f, 0.0f}, 10.0f}, {{0.0f, 10000.0f, 0.0f}, 120.0f}, {{3000.0f, 0.0f, 0.0f}, 61.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(LightDistanceScale(EstimateLightDistance(c.q)), c.scale);
    // The weights go by size, not by axis, and signs are dropped: 400 takes 0.94, 300 takes 0.39
    // and 100 takes 0.298. The sum is 522.8, against a true length of about 509.9.
    const float mixed[3] = {-300.0f, 400.0f, 100.0f};
    EXPECT_FLOAT_EQ(EstimateLightDistance(mixed), 0.94f * 400.0f + 0.39f * 300.0f + 0.298f * 100.0f);
}

TEST(RouteTest, ARouteRunsForwardFromItsStartAreaAndBackwardFromItsEnd) {
    double points[6] = {0.0, 0.0, 0.0, 1000.0, 500.0, 2000.0};
    Route route{ROUTE_TRUCK, 3, 7, 0, 3, points};
    for (int area : {3, 7}) {
        void* block = std::calloc(1, sizeof(GroundMission));
        auto* group = static_cast<GroundMission*>(block);
        group->waypoints[1].speed = 12.0f;
        ASSERT_TRUE(route.ApplyToGroundMission(group, area));
        ASSERT_EQ(group->waypointCount, 3);
        // Index of the route point where the group ends: from area 3 it is point 2 at (500, 2000),
        // from area 7 it is point 0 at (0, 0).
        int last = area == 3 ? 2 : 0;
        EXPECT_EQ(group->waypoints[2].position[0], points[2 * last]);
        EXPECT_EQ(group->waypoints[2].position[1], points[2 * last + 1]);
        EXPECT_EQ(group->waypoints[2].objective, 1);
        EXPECT_EQ(group->objective, 2);
        EXPECT_EQ(group->startPosition[0], group->waypoints[0].position[0]);
        EXPECT_EQ(group->waypoints[1].speed, 12.0f);  // only x and y are written
        EXPECT_TRUE(group->flags & GROUP_MOBILE_OBJECT);
        // The heading is that of the first leg, measured from +y towards +x. From area 7 that leg
        // goes from (500, 2000) to (0, 1000), hence pi + atan2(500, 1000).
        EXPECT_NEAR(group->heading, area == 3 ? 0.0f : ROUTE_TEST_PI + std::atan2(500.0f, 1000.0f),
                    1e-5f);
        std::free(block);
    }
}

TEST(RouteTest, ALongRouteGivesTheFirstSixteenPointsOfItsDirection) {
    double points[40];
    for (int i = 0; i < 20; ++i) {
        points[2 * i] = i * 100.0;
        points[2 * i + 1] = 0.0;
    }
    Route route{ROUTE_TRUCK, 3, 7, 0, 20, points};
    void* block = std::calloc(1, sizeof(GroundMission));
    auto* group = static_cast<GroundMission*>(block);
    ASSERT_TRUE(route.ApplyToGroundMission(group, 7));
    EXPECT_EQ(group->waypointCount, 16);
    // Entered from area 7 the route starts at x = 1900, and the sixteenth point is 1900 - 15 * 100
    // = 400. The points nearest area 3 are dropped.
    EXPECT_EQ(group->waypoints[0].position[0], 1900.0);
    EXPECT_EQ(group->waypoints[15].position[0], 400.0);
    EXPECT_EQ(group->objective, 15);
    EXPECT_EQ(group->waypoints[15].objective, 1);
    Route single{ROUTE_TRUCK, -1, -1, 0, 1, points};
    EXPECT_FALSE(single.ApplyToGroundMission(group, 7));
    // A refused route leaves the waypoints of the earlier one in place.
    EXPECT_EQ(group->waypointCount, 16);
    std::free(block);
}

TEST_F(TargetWorldTest, AGroupIsPutOnlyOnARouteOfItsTypeTouchingItsArea) {
    LoadTheater();
    void* block = std::calloc(1, sizeof(GroundMission));
    auto* group = static_cast<GroundMission*>(block);
    EXPECT_TRUE(World().GetRoutePosition(group, REDOUBT, ROUTE_TRUCK));
    EXPECT_EQ(group->waypoints[0].position[1], 60000.0);
    EXPECT_EQ(World().routes.index, 0);
    // Clears the first route out of the group, so the zero waypoint count below shows that the
    // refused calls wrote none.
    std::memset(block, 0, sizeof(GroundMission));
    EXPECT_FALSE(World().GetRoutePosition(group, REDOUBT, ROUTE_TRAIN));  // a one-point route
    EXPECT_FALSE(World().GetRoutePosition(group, KESTREL_FIELD, ROUTE_TRUCK));
    EXPECT_EQ(group->waypointCount, 0);
    std::free(block);
}

TEST_F(TargetWorldTest, BlastsAndPointsOnTheRunwayFindTheField) {
    LoadTheater();
    World().SetActiveRunways(0.0f);
    AirfieldClass* airfield = World().GetTargetAreaAirfield(KESTREL_FIELD);
    EXPECT_EQ(airfield->activeRunway, 1);  // the cross runway lies north-south
    const double onRunway[3] = {10000.0 + 700.0, 20000.0, 0.0};
    EXPECT_EQ(control->msnGetAirfieldAreaAtPoint(onRunway), KESTREL_FIELD);
    // The heading is that of the runway under the point, not of the active one, which lies
    // north-south.
    EXPECT_NEAR(control->msnGetRunwayHeadingAtPoint(onRunway), ROUTE_TEST_PI / 2, 1e-6f);
    const double beside[3] = {10000.0 + 700.0, 20000.0 + 40.0, 0.0};
    EXPECT_EQ(control->msnGetAirfieldAreaAtPoint(beside), -1);
    EXPECT_EQ(control->msnGetRunwayHeadingAtPoint(beside), -1.0f);
}
