// How the full model answers the pilot and its tables: a pull raises the nose and the load factor,
// a roll input rolls the right way, the fuel falls by what the engines burn, and the level of the
// flight model decides the lift beyond the stall.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tests/flightmodel/flight_model_fixture.h"

namespace {

class ResponseTest : public FlightModelTest, public testing::WithParamInterface<const char*> {
protected:
    // A demo aircraft trimmed for level flight at 3000 m (the prop fighter at its own speed).
    int StartTrimmed() {
        const char* type = GetParam();
        UseDemoAircraft(type);
        SetOption("FlightModel", 2);
        EXPECT_TRUE(StartMission());
        AircraftStart start{type};
        start.speed = type == std::string(DEMO_PROP) ? 120.0f : 200.0f;
        int id = CreateAircraft(start);
        trim = TrimLevelFlight(id, start.speed);
        SetAxis("PITCH_CONTROL", trim.stick);
        SetAxis("ROLL_CONTROL", trim.rollStick);
        SetAxis("THROTTLE_CONTROL", trim.throttle);
        return id;
    }
    ControlTrim trim;
};

}  // namespace

TEST_P(ResponseTest, PullRaisesTheNoseAndTheLoadFactor) {
    int id = StartTrimmed();
    float before[3];
    Angles(id, before);
    SetAxis("PITCH_CONTROL", -0.6f);
    float highest = 0.0f;
    Fly(1.5f, 0.01f, [&](float) { highest = std::max(highest, Value(id, 14)); });
    float after[3];
    Angles(id, after);
    EXPECT_GT(after[0], before[0] + 0.05f);
    EXPECT_GT(highest, 1.5f);
}

TEST_P(ResponseTest, RollInputRollsTheRightWay) {
    int id = StartTrimmed();
    float orientation[9];
    for (float input : {0.5f, -0.5f}) {
        ResetLevelFlight(id, std::array<double, 3>{0.0, 0.0, 3000.0}.data(), Speed(id), trim.alpha);
        SetAxis("ROLL_CONTROL", input);
        Fly(1.0f);
        SetAxis("ROLL_CONTROL", trim.rollStick);
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetOrientation(orientation);
        // The right wing (row 0) goes down for a right roll, up for a left one.
        if (input > 0.0f)
            EXPECT_LT(orientation[2], -0.1f);
        else
            EXPECT_GT(orientation[2], 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(DemoAircraft, ResponseTest, testing::Values(DEMO_JET, DEMO_PROP),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(FlightModelTest, FuelFallsByWhatTheEnginesBurn) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({DEMO_JET});
    SetAxis("THROTTLE_CONTROL", 0.6f);
    Fly(2.0f);
    // Both engines burn (TSFC at Mach 0 + (TSFC at Mach 1 - that) x Mach) x thrust, as the
    // data give it (customary units converted by 0.000028315777).
    const float tsfc0 = 0.78f * 0.000028315777f, tsfc1 = 1.02f * 0.000028315777f;
    float before = Value(id, 17);
    double burnt = 0.0;
    Fly(30.0f, 0.01f, [&](float) { burnt += (tsfc0 + (tsfc1 - tsfc0) * Value(id, 2)) * Value(id, 10) * 0.01; });
    float after = Value(id, 17);
    EXPECT_GT(burnt, 10.0);
    EXPECT_NEAR(before - after, burnt, 0.01 * burnt);
}

TEST_F(FlightModelTest, FuelUsageOptionZeroKeepsThePlayersTanksFull) {
    UseDemoAircraft(DEMO_JET);
    SetOption("FlightModel", 2);
    SetOption("FuelUsage", 0);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({DEMO_JET});
    SetAxis("THROTTLE_CONTROL", 1.0f);
    Fly(0.01f);
    float full = Value(id, 17);
    EXPECT_FLOAT_EQ(full, 3200.0f + 2 * 900.0f);
    Fly(5.0f);
    EXPECT_FLOAT_EQ(Value(id, 17), full);
}

namespace {

struct StallCase {
    int level;
    float alphaDegrees;
    float liftFraction;  // of the maximum lift between the zero-angle lift and the maximum
};

class StallTest : public FlightModelTest, public testing::WithParamInterface<StallCase> {};

}  // namespace

// The test airframe: CL0 0.1, CLa 4.5, AlphaStall 15, AlphaMax 18, AlphaDepart 22,
// PostStallZeroLiftAlpha 45 (degrees), CLmax half way between the lift at AlphaStall and AlphaMax.
TEST_P(StallTest, LiftBeyondAlphaMaxFollowsTheLevel) {
    const StallCase& c = GetParam();
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    // The player's aircraft flies the full model; any other aircraft the simplified forces.
    AircraftStart start{"TESTJET"};
    start.player = c.level >= 2;
    int id = CreateAircraft(start);
    const double position[3] = {0.0, 0.0, 3000.0};
    const float speed = 150.0f, radians = 0.017453292f;
    for (int frame = 0; frame < 5; ++frame) {
        ResetLevelFlight(id, position, speed, c.alphaDegrees * radians);
        Fly(0.01f);
    }
    float q = 0.5f * env.envGetAirDensity(3000.0f) * speed * speed;
    float S = 30.0f;
    float zeroLift = 0.1f * S * q;
    float maximum = (0.1f + 4.5f * 16.5f * radians) * S * q;
    EXPECT_NEAR(Value(id, 8), zeroLift + c.liftFraction * (maximum - zeroLift), 0.01f * maximum);
}

INSTANTIATE_TEST_SUITE_P(PastAlphaMax, StallTest,
                         testing::Values(StallCase{2, 20.0f, 1.0f}, StallCase{2, 30.0f, 1.0f - 8.0f / 23.0f},
                                         StallCase{2, 45.0f, 0.0f}, StallCase{2, 60.0f, 0.0f},
                                         StallCase{1, 30.0f, 1.0f}, StallCase{1, 60.0f, 1.0f}),
                         [](const testing::TestParamInfo<StallCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "At" +
                                    std::to_string(static_cast<int>(info.param.alphaDegrees)) + "Degrees";
                         });
