// The target searches: the automatic nearest-air pick, the player's air, ground and in-view
// selections, and the pilot's picks from the look-out.
#include <cmath>

#include <gtest/gtest.h>

#include "objects/aircraft/aircraft_library.h"
#include "objects/framework/object_library.h"
#include "tests/ai/engagement_fixture.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_vmg.h"

namespace {

class SearchTest : public EngagementTest {
protected:
    void SetUp() override {
        EngagementTest::SetUp();
        enemy = objects.objGetObjectFlag("ENEMY");
        mission.answers.Set("msnGetOpposingAlignmentOfObject", static_cast<uint32_t>(enemy));
        target.flags = g_ObjectLibrary.flags.air | enemy;
    }
    // A second aircraft at bearing degrees off the nose and the distance, level.
    void Place(FakeUnitObject& unit, double bearingDegrees, double distance) {
        double bearing = bearingDegrees * 3.14159265358979 / 180.0;
        unit.position[0] = own.body.position[0] + distance * std::sin(bearing);
        unit.position[1] = own.body.position[1] + distance * std::cos(bearing);
        unit.position[2] = own.body.position[2];
    }
    int enemy = 0;
};

TEST_F(SearchTest, NearestAirScoreWeighsTheAngleOffTheNoseAboveDistance) {
    FakeUnitObject near;
    near.Register(objects, 3);
    near.flags = g_ObjectLibrary.flags.air | enemy;
    Place(target, 0.0, 3000.0);  // 100 + 99 = 199
    Place(near, 20.0, 500.0);    // 93 + 99 = 192
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), ENGAGEMENT_TARGET_ID);

    // Each candidate alone, and what removes one.
    target.visualRange = 2999.0f;
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), 3);
    near.damage = DamageState::DISABLED;
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), -1);
    near.damage = DamageState::NONE;
    near.visualRange = 499.0f;
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), -1);
    near.visualRange = 8000.0f;
    world.answers.Set("wldHasLineOfSight", 0);
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), -1);
    // Behind the pilot the score is never positive.
    world.answers.Set("wldHasLineOfSight", 1);
    Place(near, 180.0, 100.0);
    pilot.SearchNearestAirTarget();
    EXPECT_EQ(pilot.GetTargetId(), -1);
}

TEST_F(SearchTest, AirSelectionByTheTargetingOption) {
    FakeUnitObject stranger, friendly;
    stranger.Register(objects, 3);
    friendly.Register(objects, 4);
    stranger.flags = g_ObjectLibrary.flags.air;  // not identified as hostile
    friendly.flags = g_ObjectLibrary.flags.air;
    Place(target, 0.0, 20000.0);
    Place(stranger, 10.0, 20000.0);
    for (FakeUnitObject* unit : {&target, &stranger, &friendly}) {
        unit->visualSize = 30000.0f;
        unit->visualRange = 8000.0f;
    }
    Place(friendly, 0.0, 500.0);

    // Targeting 0: the next hostile aircraft, however far.
    mission.answers.Set("msnGetRelationToPlayer", static_cast<int>(ALIGNMENT_HOSTILE));
    g_AircraftLibrary.options.targeting = 0;
    pilot.AcquireAirTarget(0, 0, 1);
    EXPECT_EQ(pilot.GetTargetId(), ENGAGEMENT_TARGET_ID);
    EXPECT_EQ(pilot.AcquireAirTarget(0, 0, 1), -1);  // nothing hostile after it
    EXPECT_EQ(pilot.GetTargetId(), ENGAGEMENT_TARGET_ID);
    // Targeting 2: an unidentified aircraft beyond its visual range is offered too...
    g_AircraftLibrary.options.targeting = 2;
    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    pilot.AcquireAirTarget(0, 0, 1);
    EXPECT_EQ(pilot.GetTargetId(), 3);
    // ...but within its visual range only a hostile one.
    Place(stranger, 10.0, 1000.0);
    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    EXPECT_EQ(pilot.AcquireAirTarget(0, 0, 1), -1);
    EXPECT_EQ(pilot.GetTargetId(), ENGAGEMENT_TARGET_ID);
    // A friendly search takes the friendly side and drops a hostile target first.
    mission.answers.Set("msnGetNonHostileMask", static_cast<uint32_t>(g_ObjectLibrary.flags.air));
    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    pilot.assignedTargetId = 5;
    pilot.AcquireAirTarget(1, 0, 1);
    EXPECT_EQ(pilot.assignedTargetId, -1);
    EXPECT_EQ(pilot.GetTargetId(), 3);
}

TEST_F(SearchTest, GroundCycleVisitsTheObjectsThenTheObjective) {
    FakeFormationObject formation;
    formation.Register(objects, 50);
    constexpr int OBJECTIVE = (1 << 30) | 4;
    formation.answers.Set("GetObjectiveTarget", OBJECTIVE);
    pilot.InitAI(&own.unitState, &formation);
    FakeUnitObject tank, bunker;
    tank.Register(objects, 10);
    bunker.Register(objects, 11);
    g_AircraftLibrary.options.targeting = 0;
    for (FakeUnitObject* unit : {&tank, &bunker}) unit->flags = g_ObjectLibrary.flags.ground | g_ObjectLibrary.flags.targetable | enemy;

    struct Pick {
        int assigned, target;
    };
    std::vector<Pick> picks;
    for (int step = 0; step < 5; ++step) {
        pilot.AcquireGroundTarget(0, 0, 1);
        picks.push_back({pilot.assignedTargetId, pilot.GetTargetId()});
    }
    const Pick expected[] = {{OBJECTIVE, -1}, {-1, 10}, {-1, 11}, {OBJECTIVE, -1}, {-1, 10}};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(picks[step].assigned, expected[step].assigned);
        EXPECT_EQ(picks[step].target, expected[step].target);
    }
    // A destroyed objective leaves the plain cycle.
    mission.answers.Set("msnGetTargetDamageState", 4);
    pilot.AcquireGroundTarget(0, 0, 1);
    EXPECT_EQ(pilot.GetTargetId(), 11);
    EXPECT_EQ(pilot.assignedTargetId, -1);
}

TEST_F(SearchTest, ViewSelectionTakesAGroundObjectOnlyNearerTheAxisThanTheAircraft) {
    FakeViewManager views;
    views.currentView = 0;
    std::memcpy(views.position, own.body.position, sizeof views.position);
    g_ObjectLibrary.vmg = &views;
    FakeUnitObject bunker;
    bunker.Register(objects, 10);
    for (FakeUnitObject* unit : {&target, &bunker}) unit->visualSize = 10000.0f;
    struct ViewCase {
        double aircraftBearing, bunkerBearing;
        int expected;
    };
    // With no aircraft in the cone the ground walk still looks only within its 5 degrees.
    for (ViewCase c : {ViewCase{3.0, 2.0, 10}, ViewCase{3.0, 4.0, ENGAGEMENT_TARGET_ID}, ViewCase{10.0, 4.0, 10},
                       ViewCase{10.0, 20.0, -1}, ViewCase{-6.0, 45.0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.aircraftBearing << " " << c.bunkerBearing);
        Place(target, c.aircraftBearing, 2000.0);
        Place(bunker, c.bunkerBearing, 2000.0);
        pilot.AcquireTargetInView();
        EXPECT_EQ(pilot.GetTargetId(), c.expected);
    }
    // Both walks start from the first object, without direction, in a 5 degree cone.
    const RecordedCall& call = objects.log.Last("objFindObject");
    EXPECT_EQ(call.Int(0), -1);
    EXPECT_EQ(call.Int(1), 0);
}

TEST_F(SearchTest, DefensivePickPrefersTheOwnTargetThenTheThreat) {
    FakeFormationObject leader;  // the protected aircraft: a unit with a command interface
    leader.Register(objects, 40);
    std::memcpy(leader.position, own.body.position, sizeof leader.position);
    FakeUnitObject threat;
    threat.Register(objects, 3);
    threat.flags = g_ObjectLibrary.flags.air;
    Place(threat, 180.0, 1000.0);  // behind the protected aircraft
    leader.answers.Set("GetThreatId", 3);
    own.radar.mode = RADAR_MODE_NONE;  // no look-out

    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    leader.answers.Queue("ThreatScoreOfId", {40, 40});  // threat, own target: a tie keeps the own
    EXPECT_EQ(pilot.ChooseDefensiveTarget(&leader), ENGAGEMENT_TARGET_ID);
    leader.answers.Queue("ThreatScoreOfId", {50, 40});
    EXPECT_EQ(pilot.ChooseDefensiveTarget(&leader), 3);
    // The winner must be an active aircraft.
    threat.flags = g_ObjectLibrary.flags.ground;
    leader.answers.Queue("ThreatScoreOfId", {50, 40});
    EXPECT_EQ(pilot.ChooseDefensiveTarget(&leader), -1);
}

}  // namespace
