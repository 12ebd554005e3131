// A vehicle's attack manoeuvre, its AI driven in-process against the recording fakes: it stops
// for an aircraft (its guns do the work), closes in on a ground target out of range, stands to
// fire, and weaves while its guns cycle; standing, it keeps its heading for a target ahead.
#include <cmath>

#include "objects/surface/landmover/mobile_unit_ai.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

constexpr float kWeave = 0.5235988f;  // 30 degrees either side of the bearing
constexpr float kHalfPi = 1.5707964f;

class RecordingMovement final : public SurfaceMovementInterface {
public:
    float GetDesiredSpeed() override { return speed; }
    void SetDesiredSpeed(float value) override { speed = value; }
    float GetDesiredHeading() override { return heading; }
    void SetDesiredHeading(float value) override { heading = value; }
    void SetSpeedOrder(int level) override { order = level; }

    float speed = -1.0f;
    float heading = -100.0f;
    int order = -1;
};

class VehicleAttackTest : public SurfaceSystemsTest {
protected:
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        detectData.flags = 0x2 | DETECT_VISUAL_SENSOR;
        detectData.visualRange = 3000.0f;
        detect.Init(&state, &detectData);
        weapon.Init(&state, &weaponData);
        systems.movement = &movement;
        state.ai = &vehicle;
        vehicle.InitAI(&state, nullptr);
    }
    // The unit drives (or stands) with the given heading, radians from +y toward +x.
    void Drive(bool moving, float heading) {
        systems.flags = moving ? 0u : static_cast<uint32_t>(UNIT_SYSTEMS_STATIONARY);
        state.heading = heading;
    }
    FakeUnitObject* Target(double x, double y, double z, int flags) {
        FakeUnitObject* target = AddObject(x, y, z, flags);
        target->visualSize = 5000.0f;
        return target;
    }

    RecordingMovement movement;
    MobileUnitAIClass vehicle;
};

}  // namespace

TEST_F(VehicleAttackTest, ClosesInOnAGroundTargetOutOfRangeStandsToFireAndWeavesWhileItsGunsCycle) {
    struct Case {
        const char* name;
        bool inRange, cycling;
        int order;
    } cases[] = {
        {"OutOfRangeClosesIn", false, false, 3},
        {"InRangeStandsToFire", true, false, 0},
        {"CyclingWeaves", true, true, 1},
    };
    // East of the unit, which drives north. The AI starts the attack again at every think while it
    // is engaged; a new target resets the weapons' range mark, so the target is taken first.
    FakeUnitObject* target = Target(1000.0, 0.0, 0.0, TEST_FLAG_GROUND);
    const float bearing = kHalfPi;
    Drive(true, 0.0f);
    int id = target->GetId();
    ASSERT_EQ(vehicle.StartAttack(&id), 1);
    for (const Case& c : cases) {
        weapon.inRange = c.inRange;
        weapon.gunCycling = c.cycling;
        if (c.cycling) Script({10.0});  // the weave's coin: to the right of the bearing
        ASSERT_EQ(vehicle.StartAttack(&id), 1) << c.name;
        EXPECT_EQ(movement.order, c.order) << c.name;
        EXPECT_FLOAT_EQ(movement.heading, c.cycling ? bearing + kWeave : bearing) << c.name;
    }
    // The other side of the coin weaves to the left.
    Script({90.0});
    ASSERT_EQ(vehicle.StartAttack(&id), 1);
    EXPECT_EQ(movement.order, 1);
    EXPECT_FLOAT_EQ(movement.heading, bearing - kWeave);
}

TEST_F(VehicleAttackTest, StopsForAnAircraftAndStandingKeepsItsHeadingForATargetAhead) {
    // An aircraft overhead: the vehicle stops on its heading and leaves the work to its guns.
    Drive(true, 0.3f);
    FakeUnitObject* aircraft = Target(200.0, 500.0, 800.0, TEST_FLAG_AIR);
    int id = aircraft->GetId();
    ASSERT_EQ(vehicle.StartAttack(&id), 1);
    EXPECT_EQ(movement.order, 0);
    EXPECT_FLOAT_EQ(movement.heading, 0.3f);
    vehicle.StopCommand(nullptr);

    // Standing, facing north: a target to the north-east is within its arc and it keeps its
    // heading; one to the south-east is not, and it turns to the bearing.
    struct Case {
        double x, y;
        float heading;
    } cases[] = {{1000.0, 1000.0, 0.0f}, {1000.0, -1000.0, std::atan2(1000.0f, -1000.0f)}};
    for (const Case& c : cases) {
        Drive(false, 0.0f);
        weapon.inRange = 0;
        FakeUnitObject* target = Target(c.x, c.y, 0.0, TEST_FLAG_GROUND);
        id = target->GetId();
        ASSERT_EQ(vehicle.StartAttack(&id), 1) << c.x << ", " << c.y;
        EXPECT_EQ(movement.order, 3);
        EXPECT_FLOAT_EQ(movement.heading, c.heading) << c.x << ", " << c.y;
        vehicle.StopCommand(nullptr);
    }
}
