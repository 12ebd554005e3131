// Level flight of the demo aircraft with trimmed stick and throttle, at both force levels.
#include <cmath>

#include "interfaces/aircraft_types.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/flightmodel/hand_computation.h"

namespace {

// Cases that leave out the last member fly in the fake's air.
struct LevelCase {
    const char* type;
    float speed;
    int level;
    bool weatherworks = false;  // the sky library's air data in place of the fake's
};

class LevelFlightTest : public FlightModelTest, public testing::WithParamInterface<LevelCase> {};

}  // namespace

// Flies with fixed controls, then feeds the averaged control values into the hand computation and
// compares its alpha and throttle with those of the flight.
TEST_P(LevelFlightTest, HoldsAltitudeAndSpeedWithTrimmedControlsAsTheTablesPredict) {
    const LevelCase& c = GetParam();
    UseDemoAircraft(c.type);
    SetOption("FlightModel", c.level);
    if (c.weatherworks) UseWeatherworks();
    gfx.log.SetRecording(false);  // a long flight whose drawing nobody reads
    ASSERT_TRUE(StartMission());
    AircraftStart start{c.type};
    start.speed = c.speed;
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    // The axes are set once and not corrected during the flight, so a poor trim shows up as drift
    // in height or speed.
    ControlTrim trim = TrimLevelFlight(id, c.speed);
    SetAxis("PITCH_CONTROL", trim.stick);
    SetAxis("ROLL_CONTROL", trim.rollStick);
    SetAxis("THROTTLE_CONTROL", trim.throttle);

    double lowest = 1e9, highest = -1e9;
    float slowest = 1e9f, fastest = 0.0f;
    double alphaSum = 0.0, pitchInputSum = 0.0, rollInputSum = 0.0;
    int samples = 0;
    bool finite = true;
    Fly(60.0f, 0.01f, [&](float time) {
        double p[3];
        Position(id, p);
        float v = Speed(id);
        // Tested separately because std::min and std::max, with the running value as first
        // argument, pass over a NaN and would leave the extremes looking normal.
        finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(v);
        lowest = std::min(lowest, p[2]);
        highest = std::max(highest, p[2]);
        slowest = std::min(slowest, v);
        fastest = std::max(fastest, v);
        // The first ten seconds are left out so that settling after the start does not colour the
        // averages. The flight must last longer than that, or samples stays 0 and the divisions
        // below fail.
        if (time > 10.0f) {
            alphaSum += Value(id, 12);
            pitchInputSum += Value(id, 5);
            rollInputSum += Value(id, 6);
            ++samples;
        }
    });
    EXPECT_TRUE(finite);
    EXPECT_GT(lowest, start.position[2] - 150.0);
    EXPECT_LT(highest, start.position[2] + 150.0);
    EXPECT_GT(slowest, 0.9f * c.speed);
    EXPECT_LT(fastest, 1.1f * c.speed);

    FlightCondition condition;
    condition.mass = Value(id, 15);
    // Air data are taken at the starting height and nominal speed, not at flown averages; the
    // bounds above keep the flight close to both.
    condition.altitude = static_cast<float>(start.position[2]);
    condition.speed = c.speed;
    condition.density = Environment().envGetAirDensity(condition.altitude);
    condition.speedOfSound = Environment().envGetSpeedOfSound(condition.altitude);
    condition.level = c.level;
    // Uses the control values read in flight rather than the stick positions set on the axes,
    // since the computation wants what the surfaces follow.
    condition.pitchInput = static_cast<float>(pitchInputSum / samples);
    condition.rollInput = static_cast<float>(rollInputSum / samples);
    LevelFlight expected = WorkOutLevelFlight(TypeEntry(id), condition);
    float alpha = static_cast<float>(alphaSum / samples);
    // The tolerance is half a percent of the prediction: 0.05 radians allows 0.00025. Taking the
    // absolute value keeps it positive for a negative alpha.
    EXPECT_NEAR(alpha, expected.alpha, 0.005f * std::fabs(expected.alpha));
    EXPECT_NEAR(trim.throttle, expected.throttle, 0.005f * expected.throttle);
}

INSTANTIATE_TEST_SUITE_P(DemoAircraft, LevelFlightTest,
                         testing::Values(LevelCase{DEMO_JET, 200.0f, 2}, LevelCase{DEMO_JET, 200.0f, 1},
                                         LevelCase{DEMO_PROP, 120.0f, 2}, LevelCase{DEMO_PROP, 120.0f, 1},
                                         LevelCase{DEMO_JET, 200.0f, 2, true}, LevelCase{DEMO_PROP, 120.0f, 2, true}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             // The suffix keeps names unique, as googletest requires: the last two
                             // cases differ from level 2 cases above only in their air.
                             return std::string(info.param.type) + "Level" + std::to_string(info.param.level) +
                                    (info.param.weatherworks ? "InWeatherworksAir" : "");
                         });
