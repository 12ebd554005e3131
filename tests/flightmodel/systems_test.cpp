// The aircraft's systems in flight: tanks burnt down index by index, the start fuel shared out,
// control surfaces held back by the airload and by the load limit, gear that breaks under the
// Landing option, and the gear and flap commands that are refused.
#include <algorithm>
#include <cmath>
#include <string>

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/landing_gear.h"
#include "tests/flightmodel/flight_model_fixture.h"

namespace {

class SystemsTest : public FlightModelTest {
protected:
    // The demo jet's tanks: the fuselage tank (index 0, 3200 kg) and the two wing tanks (index 1,
    // 900 kg each).
    FuelTankClass* Tank(int id, int which) { return static_cast<FuelTankClass*>(Systems(id, SYSTEM_FUEL_TANK)[which]); }
};

}  // namespace

TEST_F(SystemsTest, TanksOfTheHighestIndexFeedAndShareTheFlowWhileLowerOnesStayFull) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({DEMO_JET});
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(20.0f);
    ASSERT_EQ(Systems(id, SYSTEM_FUEL_TANK).size(), 3u);
    FuelTankClass* fuselage = Tank(id, 0);
    FuelTankClass* left = Tank(id, 1);
    FuelTankClass* right = Tank(id, 2);
    EXPECT_EQ(fuselage->fuel, 3200.0f);
    EXPECT_LT(left->fuel, 895.0f);
    EXPECT_FLOAT_EQ(left->fuel, right->fuel);
    EXPECT_EQ(IntValue(id, 20), 1);
}

TEST_F(SystemsTest, StartFuelIsTakenFromTheHighestIndexDownAndEmptyTanksHandOver) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{DEMO_JET};
    start.fuelPercent = 50;
    int id = CreateAircraft(start);
    // 2500 of 5000 kg removed: both wing tanks empty (1800 kg), 700 kg from the fuselage tank.
    EXPECT_EQ(Tank(id, 1)->fuel, 0.0f);
    EXPECT_EQ(Tank(id, 2)->fuel, 0.0f);
    EXPECT_FLOAT_EQ(Tank(id, 0)->fuel, 2500.0f);
    EXPECT_FLOAT_EQ(AircraftObject(id)->lowFuelThreshold, 750.0f);
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(1.0f);
    // No wing tank fed, so the fuselage tank's index took over.
    EXPECT_EQ(IntValue(id, 20), 0);
    EXPECT_LT(Tank(id, 0)->fuel, 2500.0f);
}

TEST_F(SystemsTest, AirloadBeyondMaxControlSpeedHalvesTheTravelAtTwiceTheLimit) {
    TestAircraftOptions options;
    options.elevatorKeys = "MaxControlSpeed=100\n";  // a limit of 0.6125 x 100^2 = 6125 Pa
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 1);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    auto* elevator = static_cast<ControlSurfaceClass*>(Systems(id, SYSTEM_CONTROL_SURFACE)[0]);
    const double position[3] = {0.0, 0.0, 3000.0};
    float speed = std::sqrt(2.0f * 12250.0f / env.envGetAirDensity(3000.0f));
    SetAxis("PITCH_CONTROL", 1.0f);
    for (int frame = 0; frame < 100; ++frame) {
        ResetLevelFlight(id, position, speed, 0.0f);
        Fly(0.01f);
    }
    EXPECT_NEAR(elevator->position, 0.5f, 1e-3f);
}

TEST_F(SystemsTest, ElevatorGivesWayBeyondMaxGAndHasNoneLeftAtOneAndAHalfTimesIt) {
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.speed = 320.0f;
    int id = CreateAircraft(start);
    auto* elevator = static_cast<ControlSurfaceClass*>(Systems(id, SYSTEM_CONTROL_SURFACE)[0]);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    SetAxis("PITCH_CONTROL", -1.0f);
    int beyond = 0;
    for (int frame = 0; frame < 300; ++frame) {
        float n = Value(id, 14);  // what the surface sees in the next frame
        Fly(0.01f);
        float factor = n > 8.0f ? std::max(0.0f, 1.0f - (n - 8.0f) / 4.0f) : 1.0f;
        EXPECT_NEAR(elevator->deflection, elevator->position * factor, 1e-5f) << n;
        beyond += n > 8.0f;
    }
    EXPECT_GT(beyond, 0);
}

namespace {

struct LandingCase {
    int landing;
    float speed;
    bool breaks;
};

class GearBreakTest : public SystemsTest, public testing::WithParamInterface<LandingCase> {};

}  // namespace

// The test jet's gear may be lowered up to 130 m/s and deploys in 3 s; it touches down softly,
// its weight only just on the shocks, at the speed of the case.
TEST_P(GearBreakTest, TouchdownBreaksTheGearAsTheLandingOptionSays) {
    const LandingCase& c = GetParam();
    TestAircraftOptions options;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    SetOption("Landing", c.landing);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.position[2] = 100.0;
    start.speed = 120.0f;
    int id = CreateAircraft(start);
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(15, -1, nullptr), 1);
    Fly(4.0f);
    ASSERT_EQ(IntValue(id, 34), 1);
    const AircraftAirframeData& airframe = TypeEntry(id)->airframe;
    const double touchdown[3] = {0.0, 0.0, airframe.restHeight - 0.01};
    // The first frame finds the ground near, the second touches it.
    for (int frame = 0; frame < 3; ++frame) {
        ResetLevelFlight(id, touchdown, c.speed, airframe.restPitch);
        Fly(0.01f);
    }
    EXPECT_TRUE(c.breaks || AircraftObject(id)->gearsInContact == 3);
    int broken = 0;
    for (ObjectSystemClass* gear : Systems(id, SYSTEM_LANDING_GEAR)) broken += !gear->operational;
    EXPECT_EQ(broken, c.breaks ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Options, GearBreakTest,
                         testing::Values(LandingCase{0, 150.0f, false}, LandingCase{1, 150.0f, false},
                                         LandingCase{2, 120.0f, false}, LandingCase{2, 150.0f, true}),
                         [](const testing::TestParamInfo<LandingCase>& info) {
                             return "Landing" + std::to_string(info.param.landing) + "At" +
                                    std::to_string(static_cast<int>(info.param.speed));
                         });

TEST_F(SystemsTest, GearAndFlapsAreRefusedTooFastAndTheGearOnTheGround) {
    TestAircraftOptions options;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.speed = 200.0f;
    int id = CreateAircraft(start);
    PlayerControlInterface* controls = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    Fly(0.02f);
    // Above the gear's 130 m/s and the first flap setting's 130 m/s (equivalent).
    controls->TriggerControl("TOGGLE_GEAR");
    controls->TriggerControl("FLAPS_DOWN");
    EXPECT_EQ(IntValue(id, 34), 0);
    EXPECT_EQ(IntValue(id, 31), 0);
    const double low[3] = {0.0, 0.0, 3000.0};
    ResetLevelFlight(id, low, 120.0f, 0.0f);
    Fly(0.02f);
    controls->TriggerControl("TOGGLE_GEAR");
    controls->TriggerControl("FLAPS_DOWN");
    EXPECT_EQ(IntValue(id, 34), 1);
    EXPECT_EQ(IntValue(id, 31), 1);

    AircraftStart ground{"TESTJET"};
    ground.position[0] = 5000.0;
    ground.position[2] = 0.0;
    ground.speed = 0.0f;
    ground.onGround = true;
    int parked = CreateAircraft(ground);
    Fly(1.0f);
    ASSERT_EQ(IntValue(parked, 35), 1);
    Interface<PlayerControlInterface>(parked, OBJIF_PLAYER_CONTROL)->TriggerControl("TOGGLE_GEAR");
    EXPECT_EQ(IntValue(parked, 34), 1);
}
