// The demo jet as the demo's options and flight start-up file fly it: trimmed at cruise and let go
// of, it holds 1 g and its height; at full throttle it climbs from 3 km to 12 km in the time a
// fighter of its era took, and its height is never held flat by the world below its ceiling.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/flightmodel/flight_model_fixture.h"

namespace {

// A key of a section of one of the demo's INI files, as a number; the fallback when it is missing.
float DemoDataValue(const char* file, const char* section, const char* key, float fallback) {
    std::ifstream in(std::string(ENGINE_SOURCE_DIR) + "/data/" + file);
    std::string line, current;
    const std::string wanted = std::string(key) + "=";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.compare(0, wanted.size(), wanted) == 0)
            return std::stof(line.substr(wanted.size()));
    }
    return fallback;
}

constexpr float STANDARD_GRAVITY = 9.81f;

class DemoJetPerformanceTest : public FlightModelTest {
protected:
    // The demo options' flight model and fuel use, or the flight model given.
    void UseDemoOptions(int level = -1) {
        demoLevel = level >= 0 ? level : static_cast<int>(DemoDataValue("Options.ini", "GameplayOptions", "FlightModel", 0));
        SetOption("FlightModel", demoLevel);
        SetOption("FuelUsage", static_cast<int>(DemoDataValue("Options.ini", "GameplayOptions", "FuelUsage", 0)));
    }
    // The world's bounds of the demo's flight start-up file, as the flight library sets them.
    void UseDemoWorldBounds() {
        host->World().wldSetWorldBounds(DemoDataValue("Flight/Flight.ini", "WorldSettings", "Border", 0.0f),
                                        DemoDataValue("Flight/Flight.ini", "WorldSettings", "MaxHeight", 24000.0f),
                                        DemoDataValue("Flight/Flight.ini", "WorldSettings", "MinHeight", 1.0f));
    }
    // The stick travel that gives a pitch input: the player's stick is squared at the full level.
    float Stick(float input) const {
        if (demoLevel < 2) return input;
        return input < 0.0f ? -std::sqrt(-input) : std::sqrt(input);
    }
    float VerticalSpeed(int id) {
        float v[3];
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetVelocity(v);
        return v[2];
    }
    int demoLevel = 0;
};

struct CruiseCase {
    const char* name;
    float altitude, speed;
    int level;  // -1: the demo options'
};

class DemoJetCruiseTest : public DemoJetPerformanceTest, public testing::WithParamInterface<CruiseCase> {};

}  // namespace

// Trimmed into level flight at its cruise (nose, throttle, stick) and then let go of: the stick
// centred, the throttle left. The flight control's automatic trim holds the jet's attitude, so it
// keeps 1 g and its height for a minute; its fuel burns meanwhile.
TEST_P(DemoJetCruiseTest, HandsOffAtCruiseTheJetHoldsOneGAndItsHeight) {
    const CruiseCase& c = GetParam();
    UseDemoAircraft(DEMO_JET);
    UseDemoOptions(c.level);
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(StartMission());
    UseDemoWorldBounds();
    AircraftStart start{DEMO_JET};
    start.position[2] = c.altitude;
    start.speed = c.speed;
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    gfx.log.SetRecording(false);
    ControlTrim trim = TrimLevelFlight(id, c.speed);
    SetAxis("PITCH_CONTROL", 0.0f);
    SetAxis("ROLL_CONTROL", 0.0f);
    SetAxis("THROTTLE_CONTROL", trim.throttle);
    float fuel = Value(id, 17);

    float lowestG = 1e9f, highestG = -1e9f, fastestClimb = 0.0f, fastestSink = 0.0f;
    double lowest = 1e9, highest = -1e9;
    Fly(60.0f, 0.02f, [&](float) {
        float n = Value(id, 14), vz = VerticalSpeed(id);
        lowestG = std::min(lowestG, n);
        highestG = std::max(highestG, n);
        fastestClimb = std::max(fastestClimb, vz);
        fastestSink = std::min(fastestSink, vz);
        double p[3];
        Position(id, p);
        lowest = std::min(lowest, p[2]);
        highest = std::max(highest, p[2]);
    });
    std::printf("%s level %d: %.3f..%.3f g, vertical speed %.2f..%.2f m/s, height %.1f..%.1f m, "
                "trimmed stick %.3f, throttle %.3f\n",
                c.name, demoLevel, lowestG, highestG, fastestSink, fastestClimb, lowest, highest, trim.stick,
                trim.throttle);
    EXPECT_GT(lowestG, 0.95f);
    EXPECT_LT(highestG, 1.05f);
    EXPECT_GT(fastestSink, -3.0f);
    EXPECT_LT(fastestClimb, 3.0f);
    EXPECT_LT(Value(id, 17), fuel);  // the player's fuel burns under the demo options
}

INSTANTIATE_TEST_SUITE_P(DemoJet, DemoJetCruiseTest,
                         testing::Values(CruiseCase{"At3km", 3000.0f, 200.0f, -1},
                                         CruiseCase{"At12km", 12000.0f, 265.0f, -1},
                                         CruiseCase{"At3kmLevel1", 3000.0f, 200.0f, 1},
                                         CruiseCase{"At12kmLevel1", 12000.0f, 265.0f, 1}),
                         [](const testing::TestParamInfo<CruiseCase>& info) { return std::string(info.param.name); });

// At full throttle from level flight at 3 km, a pilot holds Mach 0.9 with the stick (the nose up
// while faster, down while slower) all the way up. The jet reaches 12 km in 80 to 110 s, and above
// it goes on climbing: its height never stands still below its ceiling.
TEST_F(DemoJetPerformanceTest, AFullThrottleClimbFromThreeToTwelveKilometresTakesAboutNinetySeconds) {
    UseDemoAircraft(DEMO_JET);
    UseDemoOptions();
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(StartMission());
    UseDemoWorldBounds();
    AircraftStart start{DEMO_JET};
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    gfx.log.SetRecording(false);
    ControlTrim trim = TrimLevelFlight(id, start.speed);
    SetAxis("ROLL_CONTROL", 0.0f);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    const float ceiling = DemoDataValue("Aircraft/Stormwing/StormwingData.ini", "MissionData", "Ceiling", 0.0f);

    constexpr float FRAME = 0.02f;  // the player's frames at 50 a second
    float reached = -1.0f, pitchIntegral = trim.alpha, speedBefore = Speed(id);
    double heightBefore = start.position[2];
    int heldFlat = 0;
    Fly(150.0f, FRAME, [&](float now) {
        double p[3];
        Position(id, p);
        float angles[3];
        Angles(id, angles);
        // Faster than the climb speed, or gaining speed: the nose goes up; slower: down, to no
        // lower than level.
        float speed = Speed(id), acceleration = (speed - speedBefore) / FRAME;
        speedBefore = speed;
        float speedError = speed - 0.9f * Environment().envGetSpeedOfSound(static_cast<float>(p[2]));
        pitchIntegral = std::clamp(pitchIntegral + 0.002f * speedError * FRAME, 0.0f, 1.2f);
        float pitchDemand = std::clamp(pitchIntegral + 0.03f * speedError + 0.1f * acceleration, 0.0f, 1.2f);
        SetAxis("PITCH_CONTROL", Stick(std::clamp(0.5f * (angles[0] - pitchDemand), -1.0f, 1.0f)));
        if (reached < 0.0f && p[2] >= 12000.0) reached = now;
        // A height that stays put while the jet climbs is the world's lid.
        if (p[2] < ceiling && p[2] == heightBefore && VerticalSpeed(id) > 1.0f) ++heldFlat;
        heightBefore = p[2];
        if (static_cast<int>(std::lround(now * 50.0f)) % 250 == 0)
            std::printf("t=%5.1f s  height %7.1f m  Mach %.3f  pitch %5.1f deg  climb %6.1f m/s  %.2f g\n", now, p[2],
                        Value(id, 2), angles[0] * 57.29578f, VerticalSpeed(id), Value(id, 14));
    });
    std::printf("12 km reached after %.1f s\n", reached);
    EXPECT_GE(reached, 80.0f);
    EXPECT_LE(reached, 110.0f);
    EXPECT_EQ(heldFlat, 0);
}

namespace {

class DemoPropellerTest : public DemoJetPerformanceTest, public testing::WithParamInterface<const char*> {};

}  // namespace

// A propeller aircraft under the full flight model, trimmed into level flight at 3 km at its cruise
// speed and let go of (both sticks centred, the throttle left): the propeller's torque is balanced
// by the aircraft's rigging, so it flies on straight and level for a minute, as a person flying it
// may let go of the stick.
TEST_P(DemoPropellerTest, TrimmedAtCruiseAndLetGoOfItFliesStraightAndLevel) {
    const char* type = GetParam();
    UseDemoAircraft(type);
    UseDemoOptions(2);
    host = std::make_unique<Host>(TestHostSettingsWithout({"CTL"}));
    ASSERT_TRUE(StartMission());
    UseDemoWorldBounds();
    const std::string file = std::string("Aircraft/") + type + "/" + type + "Data.ini";
    AircraftStart start{type};
    start.speed = DemoDataValue(file.c_str(), "FlightControl", "CruiseSpeed", 0.0f);
    ASSERT_GT(start.speed, 0.0f);
    int id = CreateAircraft(start);
    ASSERT_NE(id, -1);
    gfx.log.SetRecording(false);
    ControlTrim trim = TrimLevelFlight(id, start.speed);
    SetAxis("PITCH_CONTROL", 0.0f);
    SetAxis("ROLL_CONTROL", 0.0f);
    SetAxis("YAW_CONTROL", 0.0f);
    SetAxis("THROTTLE_CONTROL", trim.throttle);

    double lowest = 1e9, highest = -1e9;
    float steepestBank = 0.0f;
    Fly(60.0f, 0.02f, [&](float) {
        if (!Alive(id)) return;
        double p[3];
        Position(id, p);
        lowest = std::min(lowest, p[2]);
        highest = std::max(highest, p[2]);
        float angles[3];
        Angles(id, angles);
        steepestBank = std::max(steepestBank, std::fabs(angles[2]) * 57.29578f);
    });
    std::printf("%s at %.0f m/s: trimmed stick %.3f, roll stick %.3f, throttle %.3f; height %.1f..%.1f m, "
                "steepest bank %.1f deg\n",
                type, start.speed, trim.stick, trim.rollStick, trim.throttle, lowest, highest, steepestBank);
    ASSERT_TRUE(Alive(id));
    EXPECT_GT(lowest, start.position[2] - 150.0);
    EXPECT_LT(highest, start.position[2] + 150.0);
}

INSTANTIATE_TEST_SUITE_P(DemoPropeller, DemoPropellerTest, testing::Values("Larkspur", "Wainhaul", "Yokebarrow"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
