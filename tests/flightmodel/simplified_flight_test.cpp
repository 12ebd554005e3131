// Level 0: the stick sets the rates directly, limited by corner and stall speed and the ground.
// The test airframe: StallSpeed 70, CornerSpeed 160, MaxG 8, a fighter (roll authority 1.8).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "interfaces/aircraft_types.h"
#include "tests/flightmodel/flight_model_fixture.h"

namespace {

// The expected rates and loads are worked out from these, so they must stay equal to the test
// airframe's data.
constexpr float STALL = 70.0f, CORNER = 160.0f, MAX_G = 8.0f;

// A negative pitch input pulls and a positive one pushes. The speed is equivalent airspeed, which
// TrueSpeed turns into the true speed an aircraft starts with.
struct StickCase {
    float pitchInput;
    float equivalentSpeed;
};

class SimplifiedFlightTest : public FlightModelTest, public testing::WithParamInterface<StickCase> {
protected:
    // Sets the flight model option before the mission starts and creates the aircraft after it.
    // The mission check is an EXPECT because an ASSERT can't be used in a function that returns a
    // value.
    int StartLevelZero(float trueSpeed, TestAircraftOptions options = TestAircraftOptions()) {
        UseTestAircraft("TESTJET", options);
        SetOption("FlightModel", 0);
        EXPECT_TRUE(StartMission());
        AircraftStart start{"TESTJET"};
        start.speed = trueSpeed;
        return CreateAircraft(start);
    }
    // Equivalent speed is true speed times the root of the density ratio, hence the division. The
    // result holds at 3000 m.
    float TrueSpeed(float equivalent) { return equivalent / env.envGetDensityRatioRoot(3000.0f); }
    // The first component is the pitch rate in rad/s, positive nose up.
    float PitchRate(int id) {
        float w[3];
        Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS)->GetAngularVelocity(w);
        return w[0];
    }
};

}  // namespace

TEST_P(SimplifiedFlightTest, StickSetsPitchRateAndLoadFactorByCornerSpeed) {
    const StickCase& c = GetParam();
    int id = StartLevelZero(TrueSpeed(c.equivalentSpeed));
    SetAxis("THROTTLE_CONTROL", 0.5f);
    SetAxis("PITCH_CONTROL", c.pitchInput);
    // The pitch rate builds up at no more than 0.785 rad/s per second, as the frame time test
    // below checks. The fastest case wants 0.512 rad/s and so needs about 0.65 s.
    Fly(0.8f);
    float E = Value(id, 3);
    float orientation[9];
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetOrientation(orientation);
    // A banked or pitched aircraft gets a little nose-up bias.
    float e = std::min(1.0f, std::max(-1.0f, c.pitchInput + (std::fabs(orientation[8]) - 1.0f) * 0.25f));
    // Load authority A grows up to corner speed and then stays at 1, while rate authority B peaks
    // there and falls off on both sides. A full pull at 100 gives A = B = 0.625, 0.4 rad/s and
    // 5.375 g; at 200 it gives A = 1, B = 0.8, 0.512 rad/s and 8 g.
    float A = E > CORNER ? 1.0f : E / CORNER;
    float B = E > CORNER ? CORNER / E : E / CORNER;
    float rate = c.pitchInput < 0.0f ? -0.08f * e * MAX_G * B : -0.3f * e * B;
    float load = c.pitchInput < 0.0f ? 1.0f - (MAX_G - 1.0f) * e * A : 1.0f - 4.0f * e * A;
    EXPECT_NEAR(PitchRate(id), rate, 0.01f * std::fabs(rate));
    EXPECT_NEAR(Value(id, 14), load, 0.01f * std::fabs(load));
}

INSTANTIATE_TEST_SUITE_P(Sticks, SimplifiedFlightTest,
                         testing::Values(StickCase{-1.0f, 100.0f}, StickCase{-0.5f, 100.0f}, StickCase{1.0f, 100.0f},
                                         StickCase{-1.0f, 200.0f}, StickCase{0.4f, 200.0f}),
                         [](const testing::TestParamInfo<StickCase>& info) {
                             // Test names may hold no sign or decimal point, so -0.5 at 100
                             // becomes Pull50At100.
                             int input = static_cast<int>(std::lround(info.param.pitchInput * 100.0f));
                             return std::string(input < 0 ? "Pull" : "Push") + std::to_string(std::abs(input)) + "At" +
                                    std::to_string(static_cast<int>(info.param.equivalentSpeed));
                         });

TEST_F(SimplifiedFlightTest, PitchRateStepsScaleWithTheFrameTime) {
    int id = StartLevelZero(TrueSpeed(150.0f));
    SetAxis("THROTTLE_CONTROL", 0.5f);
    SetAxis("PITCH_CONTROL", -1.0f);
    float previous = PitchRate(id);
    float largest = 0.0f;
    Fly(0.4f, 0.02f, [&](float) {
        float now = PitchRate(id);
        largest = std::max(largest, std::fabs(now - previous));
        previous = now;
    });
    // The full pull at 150 asks for 0.6 rad/s, but 0.4 s of these steps reach only about 0.31, so
    // the rate is still climbing when the flight ends.
    EXPECT_NEAR(largest, 0.02f * 0.7853982f, 1e-5f);
}

TEST_F(SimplifiedFlightTest, BelowStallSpeedTheNoseDropsAndRollAuthorityFalls) {
    const float equivalent = 35.0f;  // half the stall speed: k = 0.5
    int id = StartLevelZero(TrueSpeed(equivalent));
    SetAxis("THROTTLE_CONTROL", 0.5f);
    SetAxis("ROLL_CONTROL", 1.0f);
    Fly(0.8f);
    float w[3];
    Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS)->GetAngularVelocity(w);
    float k = Value(id, 3) / STALL;
    EXPECT_NEAR(w[1], k * 1.8f, 0.02f);
    EXPECT_LT(w[0], -0.3f);
}

TEST_F(SimplifiedFlightTest, OnTheGroundBelowStallItSitsAtRestHeightAndPitch) {
    TestAircraftOptions options;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 0);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTJET"};
    start.position[2] = 0.0;
    start.speed = 0.0f;
    start.onGround = true;
    int id = CreateAircraft(start);
    Fly(2.0f);
    const AircraftAirframeData& airframe = TypeEntry(id)->airframe;
    double p[3];
    Position(id, p);
    float angles[3];
    Angles(id, angles);
    EXPECT_NEAR(p[2], airframe.restHeight, 1e-3);
    EXPECT_NEAR(angles[0], airframe.restPitch, 1e-4f);
}
