// The host's rounds, shell cases, decoys and debris: they fly from their create records under
// gravity, rounds hit the first object or placed target on their way, debris shows where it lands.
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"
#include "tests/objects/objects_fixture.h"
#include "tests/support/fake_pts.h"

class FlyingObjectsTest : public ObjectsTest {
protected:
    int Fire(double y, int shooterId) {
        BulletCreateRecord record{};
        record.bulletType = 0;
        record.position[1] = y;
        record.position[2] = 1000.0;
        record.velocity[1] = 50.0f;
        record.direction[1] = 1.0f;
        record.shooterId = shooterId;
        return objects->objCreateObject(objects->objGetClassId("BulletObject"), objects->objGetGroupId("BulletGroup"), &record);
    }
};

TEST_F(FlyingObjectsTest, ARoundLeavesAtMuzzleSpeedPlusTheShootersVelocityAndFallsUnderGravity) {
    int round = Fire(0.0, -1);
    ASSERT_NE(round, -1);
    objects->objUpdateObjects(0.1f);
    double position[3];
    Interface<ObjectMotionInterface>(round, OBJIF_MOTION)->GetPosition(position);
    float climb = -9.81f * 0.1f;
    EXPECT_DOUBLE_EQ(position[1], static_cast<double>(1030.0f + 50.0f) * static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(position[2], 1000.0 + static_cast<double>(climb) * static_cast<double>(0.1f));
    // Its life ends after a few seconds in the air.
    for (int frame = 0; frame < 50; ++frame) objects->objUpdateObjects(0.1f);
    EXPECT_EQ(objects->objGetObject(round), nullptr);
}

TEST_F(FlyingObjectsTest, ARoundHitsTheFirstUnitOnItsStepButNeverItsShooter) {
    int tank = CreateUnit(0, 0.0, 60.0, 1000.0);
    ASSERT_NE(tank, -1);
    auto* damage = Interface<ObjectDamageInterface>(tank, OBJIF_DAMAGE);
    ASSERT_EQ(damage->GetDamageState(), DamageState::NONE);
    int own = Fire(0.0, tank);
    objects->objUpdateObjects(0.1f);
    EXPECT_EQ(damage->GetDamageState(), DamageState::NONE);
    EXPECT_NE(objects->objGetObject(own), nullptr);

    int round = Fire(0.0, -1);
    objects->objUpdateObjects(0.1f);
    EXPECT_NE(damage->GetDamageState(), DamageState::NONE);
    EXPECT_EQ(objects->objGetObject(round), nullptr);
    EXPECT_EQ(msn.log.Count("msnDamageTarget"), 0);
}

TEST_F(FlyingObjectsTest, ARoundThatMeetsAPlacedTargetDamagesItThroughTheMission) {
    TargetID target = MakeTargetID(2, 5);
    msn.answers.Queue("msnIntersectTargets", {target});
    int round = Fire(0.0, 9);
    objects->objUpdateObjects(0.1f);
    ASSERT_EQ(msn.log.Count("msnDamageTarget"), 1);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(0), target);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(2), 9);
    EXPECT_EQ(objects->objGetObject(round), nullptr);
}

// A round that strikes is logged as a hit of its shooter, before the damage it does, so the
// debriefing counts it; a replica's rounds are left to the machine that owns the shooter.
TEST_F(FlyingObjectsTest, ARoundThatStrikesIsLoggedAsAHitOfItsShooter) {
    const int shooter = CreateUnit(0, 500.0, -400.0, 1000.0);
    const int replica = CreateUnit(0, -500.0, -400.0, 1000.0, objects->objGetObjectFlag("REMOTEOBJECT"));
    ASSERT_NE(shooter, -1);
    ASSERT_NE(replica, -1);
    const TargetID target = MakeTargetID(2, 5);
    struct Case {
        const char* name;
        int shooterId;
        bool onTarget;           // the round meets a placed target, else the unit
        uint32_t loggedType;     // ignored when not logged
        bool logged;
    };
    const Case cases[] = {
        {"a unit struck", shooter, false, EVENT_GUN_HIT_OBJECT, true},
        {"a placed target struck", shooter, true, EVENT_GUN_HIT_TARGET, true},
        {"a replica's round strikes the unit", replica, false, EVENT_GUN_HIT_OBJECT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int tank = CreateUnit(0, 0.0, 60.0, 1000.0);
        ASSERT_NE(tank, -1);
        msn.events.clear();
        msn.log.Clear();
        if (c.onTarget) msn.answers.Queue("msnIntersectTargets", {target});
        // A placed target is tested only once the segment has missed every object: fire it wide.
        int round = Fire(c.onTarget ? 300.0 : 0.0, c.shooterId);
        objects->objUpdateObjects(0.1f);
        EXPECT_EQ(objects->objGetObject(round), nullptr) << "the round ends where it strikes";
        objects->objDeleteObject(tank);
        std::vector<MissionEvent> hits;
        for (const MissionEvent& event : msn.events)
            if (event.type == EVENT_GUN_HIT_OBJECT || event.type == EVENT_GUN_HIT_TARGET) hits.push_back(event);
        if (!c.logged) {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].type, c.loggedType);
        EXPECT_EQ(hits[0].count, 1);
        EXPECT_EQ(hits[0].actor, c.shooterId);
        EXPECT_EQ(hits[0].second, c.onTarget ? target : tank);
        EXPECT_EQ(hits[0].weapon, 0);
        EXPECT_EQ(hits[0].reporterFlag, 0);
        EXPECT_EQ(hits[0].merge, 0);
        if (!c.onTarget) {
            // Where it struck: on the round's line, at the unit.
            EXPECT_NEAR(hits[0].position[0], 0.0, 1e-9);
            EXPECT_NEAR(hits[0].position[1], 60.0, 15.0);
        } else {
            // The hit is in the log before the target takes the damage.
            std::vector<std::string> order;
            for (const auto& call : msn.log.Calls())
                if ((call.name == "msnAddEvent" && call.Int(1) == EVENT_GUN_HIT_TARGET) || call.name == "msnDamageTarget")
                    order.push_back(call.name);
            EXPECT_EQ(order, (std::vector<std::string>{"msnAddEvent", "msnDamageTarget"}));
        }
    }
}

TEST_F(FlyingObjectsTest, ShellCasesFallToTheGroundAndDecoysDriftForTheirSeconds) {
    ShellCreateRecord shell{};
    shell.position[2] = 20.0;
    int shellId = objects->objCreateObject(objects->objGetClassId("ShellObject"), objects->objGetGroupId("ShellGroup"), &shell);
    CounterMeasureCreateRecord decoy{};
    decoy.kind = 1;
    decoy.position[2] = 2000.0;
    decoy.velocity[1] = -20.0f;
    int decoyId = objects->objCreateObject(objects->objGetClassId("CounterMeasureObject"),
                                           objects->objGetGroupId("CounterMeasureGroup"), &decoy);
    ASSERT_NE(shellId, -1);
    ASSERT_NE(decoyId, -1);
    for (int frame = 0; frame < 30; ++frame) objects->objUpdateObjects(0.1f);
    EXPECT_EQ(objects->objGetObject(shellId), nullptr);
    GameObjectInterface* live = objects->objGetObject(decoyId);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->IsActive());
    double position[3];
    Interface<ObjectMotionInterface>(decoyId, OBJIF_MOTION)->GetPosition(position);
    EXPECT_LT(position[1], 0.0);
    EXPECT_LT(position[2], 2000.0);
    for (int frame = 0; frame < 40; ++frame) objects->objUpdateObjects(0.1f);
    EXPECT_EQ(objects->objGetObject(decoyId), nullptr);
}

TEST_F(FlyingObjectsTest, DebrisReachingTheGroundStartsItsGroundHitEffectOnce) {
    FakeParticleEngine pts;
    ASSERT_TRUE(pts.Register(*host));
    objects->objExitObjectSystem();
    objects->objInitObjectSystem();
    DebrisCreateRecord debris;
    std::memset(&debris, 0, sizeof debris);
    debris.position[2] = 3.0;
    debris.velocity[2] = -10.0f;
    debris.lifeTime = 20.0f;
    debris.trailingEffect = debris.objectHitEffect = -1;
    debris.groundHitSound = debris.objectHitSound = -1;
    debris.groundHitEffect = 4;
    debris.ownerId = -1;
    int id = objects->objCreateObject(objects->objGetClassId("DebrisObject"), objects->objGetGroupId("DebrisGroup"), &debris);
    ASSERT_NE(id, -1);
    for (int frame = 0; frame < 20; ++frame) objects->objUpdateObjects(0.1f);
    EXPECT_EQ(objects->objGetObject(id), nullptr);
    ASSERT_EQ(pts.log.Count("ptsStartEffect"), 1);
    EXPECT_EQ(pts.log.Last("ptsStartEffect").Int(1), 4);
}

// Each flight numbers its objects from the first id again, as a run's first flight does: a flight
// flown after another in one run (a campaign's next turn) meets its objects under the same ids as
// in a run of its own.
TEST_F(FlyingObjectsTest, EveryFlightNumbersItsObjectsFromTheFirstIdAgain) {
    const int first = Fire(0.0, -1);
    ASSERT_NE(first, -1);
    EXPECT_GT(Fire(10.0, -1), first);
    objects->objExitObjectSystem();
    objects->objInitObjectSystem();
    EXPECT_EQ(Fire(0.0, -1), 1);
}
