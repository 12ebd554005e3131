// Engines as their tables say: jet thrust by altitude and Mach number, afterburner stages, the
// propeller's static thrust and thrust in flight; data the engine readers must refuse; and a
// flight without atmosphere data.
#include <cmath>
#include <string>
#include <vector>

#include "interfaces/obj.h"
#include "interfaces/object_type.h"
#include "objects/aircraft/engines.h"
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
    void SetUp() override {
        FlightModelTest::SetUp();
        gfx.log.SetRecording(false);  // flights whose drawing nobody reads
    }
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

namespace {

// Thrust past the type's limits: Mach beyond MachLimit loses 10 x the excess, equivalent speed
// beyond MaxSpeedSL 5 percent per m/s, altitude beyond the ceiling 0.4 percent per metre; each
// to nothing at last. The test jet (level 1: no Mach table) has MachLimit 1.6, MaxSpeedSL 400
// and its ceiling at 15000 m.
struct DerateCase {
    const char* name;
    float altitude;
    float mach;       // the speed as a Mach number at the altitude
    float factor;     // of the altitude table's thrust
};
class EngineDerateTest : public EngineTest, public testing::WithParamInterface<DerateCase> {};

}  // namespace

TEST_P(EngineDerateTest, ThrustIsDeratedBeyondTheTypesLimits) {
    const DerateCase& c = GetParam();
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 1);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    SetAxis("THROTTLE_CONTROL", 1.0f);
    float speed = c.mach * env.envGetSpeedOfSound(c.altitude);
    float thrust = HeldThrust(id, c.altitude, speed);
    float expected = 40000.0f * _Table({1.0f, 0.6f, 0.35f}, 5000.0f, c.altitude) * c.factor;
    EXPECT_NEAR(thrust, expected, 2e-3f * 40000.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, EngineDerateTest,
                         testing::Values(DerateCase{"WithinEveryLimit", 11000.0f, 1.5f, 1.0f},
                                         DerateCase{"MachFiveHundredthsOver", 11000.0f, 1.65f, 0.5f},
                                         DerateCase{"MachATenthOver", 11000.0f, 1.7f, 0.0f},
                                         DerateCase{"HundredMetresOverTheCeiling", 15100.0f, 0.5f, 0.6f},
                                         DerateCase{"TwoHundredAndFiftyMetresOver", 15250.0f, 0.5f, 0.0f}),
                         [](const testing::TestParamInfo<DerateCase>& info) { return std::string(info.param.name); });

// Equivalent speed 10 m/s beyond MaxSpeedSL at sea level: half the thrust.
TEST_F(EngineTest, TenMetresASecondBeyondTheSeaLevelSpeedLimitHalveTheThrust) {
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 1);
    ASSERT_TRUE(StartMission());
    int id = CreateAircraft({"TESTJET"});
    SetAxis("THROTTLE_CONTROL", 1.0f);
    float expected = 40000.0f * _Table({1.0f, 0.6f, 0.35f}, 5000.0f, 100.0f) * 0.5f;
    EXPECT_NEAR(HeldThrust(id, 100.0f, 410.0f / env.envGetDensityRatioRoot(100.0f)), expected, 2e-3f * 40000.0f);
}

// The player's jet: gas temperature and oil pressure settle on their figures for the RPM (the
// defaults 420 C and 50 at idle RPM, 635 C and 30 at maximum RPM); an AI jet's gas temperature
// is the idle figure plus the throttle times the span per RPM.
TEST_F(EngineTest, GasTemperatureAndOilPressureFollowTheRPM) {
    UseTestAircraft("TESTJET");
    SetOption("FlightModel", 2);
    ASSERT_TRUE(StartMission());
    int player = CreateAircraft({"TESTJET"});
    AircraftStart other{"TESTJET"};
    other.player = false;
    other.position[1] = 3000.0;
    int ai = CreateAircraft(other);
    auto engine = [&](int id) { return static_cast<EngineClass*>(Systems(id, SYSTEM_JET_ENGINE)[0]); };
    EXPECT_EQ(engine(player)->gasTemperature, 420.0f);
    EXPECT_EQ(engine(player)->oilPressure, 50.0f);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    HeldThrust(player, 3000.0f, 200.0f, 20.0f);
    EXPECT_NEAR(engine(player)->gasTemperature, 635.0f, 0.5f);
    EXPECT_NEAR(engine(player)->oilPressure, 30.0f, 0.1f);
    SetAxis("THROTTLE_CONTROL", 0.0f);
    HeldThrust(player, 3000.0f, 200.0f, 20.0f);
    // The RPM is still settling on its idle figure: the temperatures follow it.
    float above = engine(player)->rpm - 0.6f;
    EXPECT_LT(above, 0.01f);
    EXPECT_NEAR(engine(player)->gasTemperature, 420.0f + above * (635.0f - 420.0f) / 0.4f, 0.5f);
    EXPECT_NEAR(engine(player)->oilPressure, 50.0f + above * (30.0f - 50.0f) / 0.4f, 0.1f);
    float throttle = engine(ai)->throttle;
    EXPECT_NEAR(engine(ai)->gasTemperature, 420.0f + throttle * (635.0f - 420.0f) / (1.0f - 0.6f), 0.01f);
}

// A constant-speed propeller whose throttle is held turns at 0.95 of its maximum speed; a fixed
// one at idle speed plus the throttle's share of the span to the maximum.
TEST_F(EngineTest, TheGovernorHoldsAConstantSpeedPropellerAtNinetyFivePercent) {
    for (bool constant : {true, false}) {
        SCOPED_TRACE(constant ? "constant speed" : "fixed pitch");
        TearDown();
        SetUp();
        std::string engine = std::string(TEST_PROP_ENGINE) + (constant ? "ConstantSpeedProp=TRUE\n" : "");
        TestAircraftOptions options;
        options.engine = engine.c_str();
        UseTestAircraft("TESTPROP", options);
        SetOption("FlightModel", 2);
        ASSERT_TRUE(StartMission());
        int id = CreateAircraft({"TESTPROP"});
        SetAxis("THROTTLE_CONTROL", 0.5f);
        HeldThrust(id, 1000.0f, 100.0f, 60.0f);
        const float rpm = 0.10471976f;
        float expected = constant ? 0.95f * 2700.0f * rpm : (600.0f + 0.5f * (2700.0f - 600.0f)) * rpm;
        // The governor closes in on its target by a tenth of the gap a second at this power and
        // inertia: after a minute it is within a few tenths of a percent (0.90 and 1.0 lie 5
        // percent off).
        EXPECT_NEAR(static_cast<PropEngineClass*>(Systems(id, SYSTEM_PROP_ENGINE)[0])->propSpeed, expected, 3e-3f * expected);
    }
}
