// The detect system driven frame by frame against recording OBJ, WLD and MSN fakes: the sensor
// fallbacks, the radar scan's range edges and nearest contact, first-contact reports, low-altitude
// masking, lock acquisition and its loss to chaff, the sight by day and night, and the emission
// other objects see.
#include "objects/surface/systems/radar_signal.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

constexpr uint32_t ALL_SENSORS = DETECT_SEARCH_RADAR | DETECT_TRACK_RADAR | DETECT_VISUAL_SENSOR;

// Sets up one detect system with round numbers, so that each test can work out its ranges, returns
// and times by hand. Tests that change the flags afterwards call Init again before they set a
// mode.
class DetectSystemTest : public SurfaceSystemsTest {
protected:
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        detectData.flags = 0x1 | ALL_SENSORS;
        detectData.radarSearchTime = 0.0f;  // a scan every frame
        detectData.radarSearchRange = 10000.0f;
        // 1e16 / d^4: a return of exactly 1.0 at 10 km and far above 100 at 2 km.
        detectData.radarSearchPower = 1.0e16f;
        detectData.radarTrackRange = 10000.0f;
        detectData.radarTrackPower = 1.0e16f;
        detectData.radarTrackTime = 2.0f;
        detectData.radarMinimumRange = 100.0f;
        // Aircraft below this height return less: the masking test expects half the signal at 100.
        detectData.radarMinimumAlt = 200.0f;
        detectData.visualRange = 1000.0f;
        detect.Init(&state, &detectData);
    }
};

// The steps down are track, search, visual, off. A unit with only the visual sensor, asked to
// track, passes over search and ends in visual with its radar idle. With all sensors tracking is
// granted, yet the radar state is still search, since there is no target to acquire.
TEST_F(DetectSystemTest, AModeTheSensorsCannotServeFallsBackOneStepAtATime) {
    struct Case {
        uint32_t flags;
        int asked, mode, radarState;
    } cases[] = {
        {DETECT_SEARCH_RADAR, DETECT_TRACK, DETECT_SEARCH, RADAR_SEARCH},
        {DETECT_VISUAL_SENSOR, DETECT_TRACK, DETECT_VISUAL, RADAR_IDLE},
        {0, DETECT_TRACK, DETECT_OFF, RADAR_IDLE},
        {ALL_SENSORS, DETECT_TRACK, DETECT_TRACK, RADAR_SEARCH},
        {ALL_SENSORS, DETECT_VISUAL, DETECT_VISUAL, RADAR_IDLE},
    };
    for (const Case& c : cases) {
        detectData.flags = c.flags;
        detect.Init(&state, &detectData);
        detect.SetMode(c.asked);
        EXPECT_EQ(detect.mode, c.mode) << c.flags;
        EXPECT_EQ(detect.state, c.radarState) << c.flags;
    }
}

// Two objects stand exactly on the limits, at 100 and 10000, and must be left out, so both range
// edges are exclusive. Of the two inside, the one at 2000 must win over the one at 3000, although
// the farther was added first.
TEST_F(DetectSystemTest, TheScanTakesTheNearestContactInsideItsRangesAndReportsItOnce) {
    FakeUnitObject* atMinimum = AddObject(0.0, 100.0, 0.0, TEST_FLAG_GROUND);
    FakeUnitObject* atRange = AddObject(10000.0, 0.0, 0.0, TEST_FLAG_GROUND);
    FakeUnitObject* far = AddObject(0.0, 3000.0, 0.0, TEST_FLAG_GROUND);
    FakeUnitObject* near = AddObject(-2000.0, 0.0, 0.0, TEST_FLAG_GROUND);
    detect.SetMode(DETECT_SEARCH);
    detect.Update();
    ASSERT_EQ(detect.target, near);
    // Two objects were seen, but only the one taken as target is reported.
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_DETECTED));
    EXPECT_EQ(mission.events[0].actor, TEST_UNIT_ID);
    EXPECT_EQ(mission.events[0].second, near->GetId());
    EXPECT_TRUE(near->flags & TEST_FLAG_DETECTED);
    // Every candidate the radar saw is told it is painted; those outside the ranges are not.
    EXPECT_EQ(near->log.Count("ReceiveRadio"), 1);
    EXPECT_EQ(far->log.Count("ReceiveRadio"), 1);
    EXPECT_EQ(atMinimum->log.Count("ReceiveRadio"), 0);
    EXPECT_EQ(atRange->log.Count("ReceiveRadio"), 0);

    detect.Update();
    EXPECT_EQ(detect.target, near);
    EXPECT_EQ(mission.events.size(), 1u) << "an object already detected is not reported again";
}

TEST_F(DetectSystemTest, AScanThatFindsNothingKeepsThePreviousContact) {
    FakeUnitObject* contact = AddObject(0.0, 2000.0, 0.0, TEST_FLAG_GROUND);
    detect.SetMode(DETECT_SEARCH);
    detect.Update();
    ASSERT_EQ(detect.target, contact);
    // Blocks every line of sight, so the second scan has no candidate although the object has not
    // moved.
    world.answers.Set("wldHasLineOfSight", 0);
    detect.Update();
    EXPECT_EQ(detect.target, contact);
}

// Below the minimum altitude of 200 the return shrinks in proportion to height: 100 / 200 leaves
// half, so 100 becomes 50 and the loss is 50 percent. Exactly 200 still counts as unmasked.
TEST_F(DetectSystemTest, ALowAircraftReturnsLessAndLeavesItsSignalLoss) {
    struct Case {
        float height, expectedReturn;
        int lossPercent;
    } cases[] = {{400.0f, 100.0f, 0}, {200.0f, 100.0f, 0}, {100.0f, 50.0f, 50}};
    // At 3162.28 m d^4 is 1e14: a full return of 100.
    for (const Case& c : cases) {
        FakeUnitObject* aircraft = AddObject(0.0, 3162.2777, 0.0, TEST_FLAG_AIR);
        // This answer serves as the aircraft's height.
        aircraft->answers.Set("GetFloatValue", c.height);
        EXPECT_NEAR(detect.TrackSignal(aircraft), c.expectedReturn, c.expectedReturn * 1e-4f) << c.height;
        // The loss is left behind by the TrackSignal call just above, so it has to be read before
        // another signal is worked out.
        EXPECT_EQ(SurfaceSignalLossPercent(), c.lossPercent) << c.height;
    }
}

TEST_F(DetectSystemTest, AStrongReturnLocksInTheTrackTimeAndChaffBreaksTheLock) {
    FakeUnitObject* aircraft = AddObject(0.0, 2000.0, 0.0, TEST_FLAG_AIR);
    // Well above the minimum altitude of 200, so masking does not weaken the return and slow the
    // lock.
    aircraft->answers.Set("GetFloatValue", 500.0f);
    detect.SetMode(DETECT_TRACK);
    Step(0.5f);
    detect.Update();  // the scan finds it and, at a return of 120, starts acquiring
    ASSERT_EQ(detect.target, aircraft);
    ASSERT_EQ(detect.state, RADAR_ACQUIRE);
    // min(120, 100) x 0.5 s x 0.01 = 0.5 s of lock a frame: past 2.0 s on the fifth frame.
    for (int frame = 1; frame <= 4; ++frame) {
        // Four frames bring the lock to exactly 2.0 s, which is not yet enough; the time has to be
        // exceeded.
        detect.Update();
        EXPECT_EQ(detect.state, RADAR_ACQUIRE) << frame;
    }
    detect.Update();
    EXPECT_EQ(detect.state, RADAR_LOCKED);
    EXPECT_EQ(detect.GetRadarLevel(), 3);

    detect.NotifyCountermeasure(aircraft->GetId(), 0, 99);
    EXPECT_EQ(detect.state, RADAR_LOCKED) << "a flare does not fool a radar";
    // Differs from the call before only in its second argument, 1 for chaff where the flare had 0.
    // Breaking the lock also drops the target, so the radar has to find the aircraft anew.
    detect.NotifyCountermeasure(aircraft->GetId(), 1, 99);
    EXPECT_EQ(detect.state, RADAR_SEARCH);
    EXPECT_EQ(detect.target, nullptr);
}

// Both objects are well inside the visual range of 1000, the disabled one at 10 and the intact one
// at 15, so distance alone would choose wrongly.
TEST_F(DetectSystemTest, TheSightPrefersAnIntactObjectToADisabledNearerOne) {
    detect.SetMode(DETECT_VISUAL);
    FakeUnitObject* disabled = AddObject(0.0, 10.0, 0.0, TEST_FLAG_GROUND);
    disabled->damage = DamageState::DISABLED;
    FakeUnitObject* intact = AddObject(15.0, 0.0, 0.0, TEST_FLAG_GROUND);
    for (FakeUnitObject* o : {disabled, intact}) o->visualSize = 100.0f;
    detect.VisualSearch();
    EXPECT_EQ(detect.target, intact);
    // Sighting sets both the detected and the identified flag, but sends a single event, the
    // identification.
    ASSERT_EQ(mission.events.size(), 1u);
    EXPECT_EQ(mission.events[0].type, static_cast<uint32_t>(EVENT_IDENTIFIED));
    EXPECT_EQ(intact->flags & (TEST_FLAG_DETECTED | TEST_FLAG_IDENTIFIED), TEST_FLAG_DETECTED | TEST_FLAG_IDENTIFIED);
}

TEST_F(DetectSystemTest, WithoutNightSightTheDarkHalvesTheSightRange) {
    struct Case {
        uint32_t nightSight;
        float light;
        bool seen;
    } cases[] = {{0, 1.0f, true}, {0, 0.0f, false}, {DETECT_NIGHT_SIGHT, 0.0f, true}};
    // 600 lies between the full sight range of 1000 and the halved one of 500, so the light alone
    // decides whether the object is seen.
    FakeUnitObject* object = AddObject(0.0, 600.0, 0.0, TEST_FLAG_GROUND);
    object->visualSize = 5000.0f;
    for (const Case& c : cases) {
        detectData.flags = 0x2 | DETECT_VISUAL_SENSOR | c.nightSight;
        // Each case has to start without a contact: the first one sees the object, and the second
        // expects no target.
        detect.Init(&state, &detectData);
        detect.SetMode(DETECT_VISUAL);
        // The light level is global state, so it is set for each case before the search reads it.
        g_ObjectLibrary.lightLevel = c.light;
        detect.VisualSearch();
        EXPECT_EQ(detect.target == object, c.seen) << c.nightSight << " " << c.light;
        EXPECT_EQ(detect.CanSee(object), c.seen);
    }
}

TEST_F(DetectSystemTest, TheSightSeesTheTopOfAVehicleStandingOnTheGroundUnlessTheGroundBetweenHidesIt) {
    // Flat ground at height 0 that, as the terrain does, counts a point on it as beneath it; a
    // hill between the two hides everything.
    struct Case {
        const char* name;
        bool hill;
        bool seen;
    } cases[] = {{"OpenGround", false, true}, {"HillBetween", true, false}};
    detectData.flags = 0x2 | DETECT_VISUAL_SENSOR;
    detectData.viewportPosition[2] = 2.4f;
    FakeUnitObject* vehicle = AddObject(0.0, 500.0, 0.0, TEST_FLAG_GROUND);
    // The object's base is at height 0, where the rule below hides it; its top at 2.3 is above the
    // ground. A sight line aimed at the base would therefore miss the vehicle even in the open.
    vehicle->topHeight = 2.3;
    vehicle->visualSize = 5000.0f;
    for (const Case& c : cases) {
        // hill is captured by value because the rule stays in world after this pass of the loop
        // has ended. Setting it also replaces the configured line-of-sight answer.
        world.sight = [hill = c.hill](const double* from, const double* to) {
            return !hill && from[2] > 0.0 && to[2] > 0.0;
        };
        detect.Init(&state, &detectData);
        detect.SetMode(DETECT_VISUAL);
        detect.VisualSearch();
        EXPECT_EQ(detect.target == vehicle, c.seen) << c.name;
        EXPECT_EQ(detect.CanSee(vehicle), c.seen) << c.name;
    }
}

// The factor is 1 - (distance / range) squared: at 5000 of 10000 that is 1 - 0.25 = 0.75 of the
// search power, and at the full range it reaches 0. At 50, inside the minimum range of 100,
// nothing is emitted either.
TEST_F(DetectSystemTest, TheEmissionFallsWithTheSquaredDistanceAndStopsAtTheRanges) {
    detect.SetMode(DETECT_SEARCH);
    const double half[3] = {0.0, 5000.0, 0.0}, outside[3] = {0.0, 10000.0, 0.0}, inside[3] = {0.0, 50.0, 0.0};
    EXPECT_FLOAT_EQ(detect.GetRadarEmission(half), 0.75f * 1.0e16f);
    EXPECT_EQ(detect.GetRadarEmission(outside), 0.0f);
    EXPECT_EQ(detect.GetRadarEmission(inside), 0.0f);
    // The same point that received 0.75 of the power gets nothing once the system is off.
    detect.SetMode(DETECT_OFF);
    EXPECT_EQ(detect.GetRadarEmission(half), 0.0f);
}

}  // namespace
