// Engines as their tables say: jet thrust by altitude and Mach number, afterburner stages, the
// propeller's static thrust and thrust in flight; data the engine readers must refuse; and a
// flight without atmosphere data.
#include <cmath>
#include <string>
#include <vector>

#include "interfaces/obj.h"
#include "interfaces/object_type.h"
#include "tests/flightmodel/flight_model_fixture.h"

namespace {

// A table of values every step from 0, linear between them and clamped at the ends.
float _Table(std::initializer_list<float> values, float step, float x) {
    std::vector<float> v(values);
    float u = x / step;
    if (u <= 0.0f) return v.front();
    if (u >= static_cast<float>(v.size() - 1)) return v.back();
    int i = static_cast<int>(u);
    return v[i] + (v[i + 1] - v[i]) * (u - static_cast<float>(i));
}

struct ThrustCase {
    int level;
    float altitude;
    float speed;
};

class EngineTest : public FlightModelTest {
protected:
    // The last thrust after holding the aircraft level at the altitude and speed for a while.
    float HeldThrust(int id, float altitude, float speed, float seconds = 2.0f) {
        const double position[3] = {0.0, 0.0, altitude};
        for (int frame = 0; frame < static_cast<int>(seconds / 0.01f); ++frame) {
            ResetLevelFlight(id, position, speed, 0.0f);
            Fly(0.01f);
        }
        return Value(id, 10);
    }
};

class JetThrustTest : public EngineTest, public testing::WithParamInterface<ThrustCase> {};

}  // namespace

// The test jet: 40 kN at sea level; thrust factor 1, 0.6, 0.35 at 0, 5000 and 10000 m and 1,
// 1.1, 1.3 at Mach 0, 0.5 and 1 (the Mach factor at the full level only).
TEST_P(JetThrustTest, ThrustFollowsTheAltitudeAndMachTables) {
    const ThrustCase& c = GetParam();
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", c.level);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    SetAxis("THROTTLE_CONTROL", 1.0f);
    float thrust = HeldThrust(id, c.altitude, c.speed);
    float mach = c.speed / env.envGetSpeedOfSound(c.altitude);
    float expected = 40000.0f * _Table({1.0f, 0.6f, 0.35f}, 5000.0f, c.altitude);
    if (c.level >= 2) expected *= _Table({1.0f, 1.1f, 1.3f}, 0.5f, mach);
    EXPECT_NEAR(thrust, expected, 1e-4f * expected);
}

INSTANTIATE_TEST_SUITE_P(Tables, JetThrustTest,
                         testing::Values(ThrustCase{2, 200.0f, 100.0f}, ThrustCase{2, 2500.0f, 150.0f},
                                         ThrustCase{2, 7500.0f, 250.0f}, ThrustCase{2, 12000.0f, 295.0f},
                                         ThrustCase{1, 200.0f, 100.0f}, ThrustCase{1, 7500.0f, 250.0f}),
                         [](const testing::TestParamInfo<ThrustCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "At" +
                                    std::to_string(static_cast<int>(info.param.altitude)) + "Metres" +
                                    std::to_string(static_cast<int>(info.param.speed)) + "MetresPerSecond";
                         });

TEST_F(EngineTest, AfterburnerStagesBetweenMaxAndFullThrottle) {
    TestAircraftOptions options;
    options.engine = TEST_AFTERBURNER_ENGINE;
    UseTestAircraft("TESTJET", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    // Max at 0.8 of the full afterburner throttle, three stages, 40 kN dry and 64 kN wet.
    struct {
        float throttle, thrust;
    } cases[] = {{0.5f, 0.5f / 0.8f * 40000.0f}, {0.79f, 0.9875f * 40000.0f}, {0.8f, 40000.0f + 24000.0f / 3.0f},
                 {0.9f, 40000.0f + 24000.0f * 2.0f / 3.0f}, {1.0f, 64000.0f}};
    for (const auto& c : cases) {
        SetAxis("THROTTLE_CONTROL", c.throttle);
        EXPECT_NEAR(HeldThrust(id, 3000.0f, 100.0f, 0.2f), c.thrust, 1.0f) << c.throttle;
    }
}

TEST_F(EngineTest, PropellerThrustAtZeroSpeedIsItsStaticLimitAndInFlightPowerOverSpeed) {
    TestAircraftOptions options;
    options.engine = TEST_PROP_ENGINE;
    options.gear = TEST_GEAR;
    UseTestAircraft("TESTPROP", options);
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{"TESTPROP"};
    start.position[2] = 0.0;
    start.speed = 0.0f;
    start.onGround = true;
    int id = CreateAircraft(start);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    Fly(6.0f);
    // 1.5 MW through a 3.4 m propeller: (D^2 x pi/4 x 2.45)^(1/3) x P^(2/3).
    float limit = std::pow(3.4f * 3.4f * 0.7853982f * 2.45f, 0.3333f) * std::pow(1500000.0f, 0.6667f);
    float velocity[3];
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetVelocity(velocity);
    EXPECT_LT(std::fabs(velocity[1]), 0.5f);
    EXPECT_NEAR(Value(id, 10), limit, 1e-3f * limit);

    // In the air at 100 m/s once the governor has brought the propeller to full speed: P / V
    // times the efficiency at the advance ratio V 2 pi / (speed x D).
    float thrust = HeldThrust(id, 200.0f, 100.0f, 60.0f);
    float spin = 2700.0f * 0.10471976f;
    float efficiency = _Table({0.5f, 0.7f, 0.82f, 0.85f, 0.8f}, 0.5f, 100.0f * 6.2831855f / (spin * 3.4f));
    EXPECT_NEAR(thrust, 1500000.0f / 100.0f * efficiency, 1e-3f * thrust);
}

TEST_F(EngineTest, EngineRowsThatDoNotRiseRefuseTheType) {
    std::string engine = TEST_JET_ENGINE;
    engine.replace(engine.find("MaxThrottle=1"), 13, "MaxThrottle=0.5");
    TestAircraftOptions options;
    options.engine = engine.c_str();
    UseTestAircraft("TESTJET", options);
    UseTestAircraft("GOODJET");
    ASSERT_TRUE(StartMission());
    ObjectTypeListInterface* list = nullptr;
    objects->objGetObjectTypeList(aircraftClass, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FindType("TESTJET"), -1);
    EXPECT_NE(list->FindType("GOODJET"), -1);
    int id = CreateAircraft({"TESTJET"});
    Fly(0.02f);
    EXPECT_FALSE(Alive(id));
}

namespace {

class NoAtmosphereTest : public EngineTest, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(NoAtmosphereTest, FlightStaysFiniteWhenTheDensityRatioRootIsZero) {
    env.answers.Set("envGetDensityRatioRoot", 0.0f);
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", GetParam());
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    SetAxis("THROTTLE_CONTROL", 0.6f);
    bool finite = true;
    Fly(5.0f, 0.01f, [&](float) {
        double p[3];
        Position(id, p);
        finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(Speed(id));
    });
    EXPECT_TRUE(finite);
    EXPECT_GT(Speed(id), 150.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, NoAtmosphereTest, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
