// Standing on the gear, belly landings under each Collision option, water, and an airframe whose
// data leave out MaxG.
#include <algorithm>
#include <cmath>
#include <string>

#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_object.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_pts.h"

namespace {

AircraftComponentClass* _Root(AircraftClass* aircraft) {
    return static_cast<AircraftComponentClass*>(aircraft->components.data[0]);
}

class GroundTest : public FlightModelTest {
protected:
    AircraftClass* Aircraft(int id) { return AircraftObject(id); }
    // A bare airframe (no gear, no systems) dropped from just above the ground at a slow descent.
    int DropBareAirframe(float rollDegrees, TestAircraftOptions options = TestAircraftOptions()) {
        options.systems = false;
        options.airframeKeys = "StructuralFactor=10000\n";
        UseTestAircraft("BELLY", options);
        SetOption("FlightModel", 2);
        if (!StartMission()) return -1;
        AircraftStart start{"BELLY"};
        start.position[2] = 1.5;
        start.speed = 40.0f;
        int id = CreateAircraft(start);
        float angles[3] = {0.0f, 0.0f, rollDegrees * 0.017453292f};
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetAngles(angles);
        return id;
    }
};

class StandingTest : public GroundTest, public testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(StandingTest, SettlesOnItsGearAtRestHeightWithEveryGearDownAndAtRest) {
    UseDemoAircraft(GetParam());
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{GetParam()};
    start.position[2] = 0.0;
    start.speed = 0.0f;
    start.onGround = true;
    int id = CreateAircraft(start);
    Fly(10.0f);
    AircraftClass* aircraft = Aircraft(id);
    const AircraftAirframeData& airframe = aircraft->type->airframe;
    double p[3];
    Position(id, p);
    float angles[3];
    Angles(id, angles);
    // The shocks give a little under the aircraft's weight.
    EXPECT_NEAR(p[2], airframe.restHeight, 0.15);
    EXPECT_NEAR(angles[0], airframe.restPitch, 0.02f);
    EXPECT_EQ(aircraft->gearsInContact, airframe.gearCount);
    EXPECT_TRUE(aircraft->flightFlags & FLIGHT_AT_REST);
    EXPECT_TRUE(aircraft->flightFlags & FLIGHT_ON_GROUND);
    EXPECT_LT(Speed(id), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(DemoAircraft, StandingTest, testing::Values(DEMO_JET, DEMO_PROP),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(GroundTest, BellyContactDamageFollowsTheCollisionOption) {
    float lost[3];
    for (int collision = 0; collision <= 2; ++collision) {
        TearDown();
        SetUp();
        SetOption("Collision", collision);
        int id = DropBareAirframe(collision == 0 ? 10.0f : 0.0f);
        ASSERT_NE(id, -1);
        AircraftComponentClass* root = _Root(Aircraft(id));
        float before = root->structurePoints;
        Fly(3.0f);
        ASSERT_TRUE(Alive(id));
        lost[collision] = before - root->structurePoints;
        if (collision == 0) {
            // Laid flat on the surface.
            float angles[3];
            Angles(id, angles);
            EXPECT_NEAR(angles[2], 0.0f, 1e-3f);
        }
    }
    EXPECT_EQ(lost[0], 0.0f);
    EXPECT_GT(lost[2], 0.0f);
    EXPECT_NEAR(lost[1], 0.1f * lost[2], 1e-3f * lost[2]);
}

// An airfield's flights are handed over at height 0 wherever the field lies; an aircraft that
// starts on the ground stands on the ground under it all the same (one given the ground's height
// is not raised twice) and is not pushed out of the ground into a wreck.
TEST_F(GroundTest, AGroundStartStandsOnTheGroundUnderItWhateverHeightItIsGiven) {
    FakeTerrain terrain;
    const double ground = 45.0;
    terrain.answers.Set("terGetGroundHeight", ground);
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(terrain.Register(*host));
    host->World().wldInitWorld(0, 0, 0);  // the world's surface is the terrain's ground
    ASSERT_TRUE(StartMission());
    const double givenHeights[] = {0.0, ground};
    int ids[2];
    for (int i = 0; i < 2; ++i) {
        AircraftStart start{DEMO_JET};
        start.position[0] = 200.0 * i;
        start.position[2] = givenHeights[i];
        start.speed = 0.0f;
        start.onGround = true;
        start.player = false;
        ids[i] = CreateAircraft(start);
        ASSERT_NE(ids[i], -1);
    }
    Fly(10.0f);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(givenHeights[i]);
        ASSERT_TRUE(Alive(ids[i]));
        AircraftClass* aircraft = Aircraft(ids[i]);
        const AircraftAirframeData& airframe = aircraft->type->airframe;
        double p[3];
        Position(ids[i], p);
        EXPECT_NEAR(p[2], ground + airframe.restHeight, 0.15);
        EXPECT_EQ(aircraft->gearsInContact, airframe.gearCount);
        EXPECT_TRUE(aircraft->flightFlags & FLIGHT_AT_REST);
        EXPECT_FALSE(aircraft->unitState.stateFlags & UNIT_WRECKED);
        EXPECT_LT(Speed(ids[i]), 0.2f);
    }
}

TEST_F(GroundTest, AirframeContactWithWaterWrecksItWithASplash) {
    FakeTerrain terrain;
    terrain.answers.Set("terIsWater", 1);
    FakeParticleEngine particles;
    particles.effectTypes = {"DamageSmoke", "FuelFire", "EngineFire", "WaterSplash"};
    SetOption("Collision", 0);
    TestAircraftOptions options;
    options.systems = false;
    UseTestAircraft("BELLY", options);
    SetOption("FlightModel", 2);
    // Registered before the mission: the library binds TER and PTS when it starts.
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(terrain.Register(*host));
    ASSERT_TRUE(particles.Register(*host));
    ASSERT_TRUE(StartMission());
    AircraftStart start{"BELLY"};
    start.position[2] = 1.5;
    start.speed = 40.0f;
    int id = CreateAircraft(start);
    Fly(3.0f);
    EXPECT_FALSE(Alive(id));
    std::vector<RecordedCall> splashes = particles.log.Of("ptsStartEffect");
    ASSERT_FALSE(splashes.empty());
    EXPECT_EQ(splashes.front().Int(1), 3);
}

// With no load limit in the data any airframe contact that pushes back wrecks the aircraft; the
// elevator, whose limit law has no meaning at 0, keeps its full authority.
TEST_F(GroundTest, WithoutMaxGAnyAirframeContactWrecksButTheElevatorKeepsItsAuthority) {
    TestAircraftOptions options;
    options.maxGLine = "";
    int id = DropBareAirframe(0.0f, options);
    ASSERT_NE(id, -1);
    Fly(3.0f);
    EXPECT_FALSE(Alive(id));

    TearDown();
    SetUp();
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    id = CreateAircraft({"TESTJET"});
    SetAxis("THROTTLE_CONTROL", 0.7f);
    SetAxis("PITCH_CONTROL", -0.8f);
    float highest = 0.0f;
    Fly(1.0f, 0.01f, [&](float) {
        float w[3];
        Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS)->GetAngularVelocity(w);
        highest = std::max(highest, w[0]);
    });
    EXPECT_GT(highest, 0.1f);
    EXPECT_GT(Value(id, 14), 1.5f);
}

// An AI pilot's undamaged aircraft that has landing gear does not test its airframe's collision
// points; once damaged, or on a type without gear, it does.
TEST_F(GroundTest, AnAIAircraftWithGearIsExemptFromAirframeContactUntilDamaged) {
    struct Case {
        const char* what;
        bool gear;
        DamageState damage;
        bool touches;
    } cases[] = {
        {"undamaged with gear", true, DamageState::NONE, false},
        {"damaged with gear", true, DamageState::LIGHT, true},
        {"undamaged without gear", false, DamageState::NONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TestAircraftOptions options;
        if (c.gear) options.gear = TEST_GEAR;
        UseTestAircraft("TESTJET", options);
        SetOption("FlightModel", 2);
        ASSERT_TRUE(StartMission());
        AircraftStart start{"TESTJET"};
        start.position[2] = 0.78;  // the airframe's lowest points lie 2 cm under the ground
        start.speed = 60.0f;
        start.player = false;
        int id = CreateAircraft(start);
        ASSERT_NE(id, -1);
        AircraftClass* aircraft = Aircraft(id);
        aircraft->unitState.damageState = c.damage;
        // The first frame finds the ground near, the second measures the contact.
        Fly(0.01f);
        ASSERT_TRUE(Alive(id));
        const double low[3] = {0.0, 100.0, 0.78};
        ResetLevelFlight(id, low, 60.0f, 0.0f);
        Fly(0.01f);
        ASSERT_TRUE(Alive(id));
        EXPECT_EQ(aircraft->flight.depthSum > 0.0f, c.touches);
    }
}
