// The weapon system's fire control: turret slew limits and rates, when a unit may fire or launch
// from where it stands, the capped accuracy tables, and the fire messages between an owner and its
// replica.
#include <cmath>

#include "objects/framework/object_messages.h"
#include "tests/surface/surface_systems_fixture.h"

namespace {

// Drives one weapon system directly, with fakes standing in for the object library, mission and
// network. The fixture fills in the weapon data and then initialises and enables the weapon; a
// test that changes the data afterwards initialises it again. Most tests pick a target, call
// Update until a fire or launch request appears, and read the result from the weapon's own fields.
// The slew test calls TurretSlew by itself, and the last test passes the messages the owner sent
// to a second weapon acting as its replica.
class WeaponSystemTest : public SurfaceSystemsTest {
protected:
    void SetUp() override {
        SurfaceSystemsTest::SetUp();
        // The two ranges overlap between 1000 and 2000 m, so a target at 1500 m shows that the gun
        // is chosen before a missile, while one at 5000 m leaves only the missile.
        weaponData.gunRange = 2000.0f;
        weaponData.missileRange = 8000.0f;
        weaponData.minMissileRange = 1000.0f;
        // In radians a second: with the 0.1 s frames used below the turret may turn up to 1 rad
        // per update, so slewing does not hold back a shot for long.
        weaponData.pitchAngleRate = 10.0f;
        weaponData.yawAngleRate = 10.0f;
        weaponData.minPitch = -0.2f;
        weaponData.maxPitch = 1.4f;
        weaponData.minYaw = -3.0f;
        weaponData.maxYaw = 3.0f;
        weaponData.gunMinAltitude = 50.0f;
        weaponData.missileLaunchTime = 0.0f;
        weapon.Init(&state, &weaponData);
        weapon.Enable(1);
    }
};

// Each case makes one slew of 0.1 s, so a rate of 1 rad/s moves an axis by at most 0.1 rad. The
// result is true only when both axes are at their goals, and an axis with rate 0 stays where it is
// and counts as there.
TEST_F(WeaponSystemTest, TheTurretSlewsWithinItsLimitsAndRates) {
    struct Case {
        const char* name;
        float pitchRate, yawRate;
        int limited;
        float startYaw, desiredPitch, desiredYaw;
        float pitch, yaw;
        bool reached;
    } cases[] = {
        {"no pitch rate: pitch stays and counts as reached", 0.0f, 1.0f, 0, 0.0f, 0.5f, 0.05f, 0.0f, 0.05f, true},
        {"no yaw rate: pitch alone decides", 1.0f, 0.0f, 0, 0.0f, 0.05f, 2.0f, 0.05f, 0.0f, true},
        {"a step short of the goal", 1.0f, 1.0f, 0, 0.0f, 0.0f, 0.5f, 0.0f, 0.1f, false},
        {"unlimited: 3.0 to -3.0 the short way", 0.0f, 1.0f, 0, 3.0f, 0.0f, -3.0f, 0.0f, 3.1f, false},
        {"limited: a goal beyond the limit stops there", 0.0f, 100.0f, 1, 0.0f, 0.0f, 2.5f, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        weaponData.pitchAngleRate = c.pitchRate;
        weaponData.yawAngleRate = c.yawRate;
        weaponData.yawLimited = c.limited;
        // These limits are set in every case but bind only when yawLimited is 1: the unlimited
        // case starts at 3.0 and moves on to 3.1, while the limited one has its goal of 2.5 cut to
        // 1.0 and reports it reached.
        weaponData.minYaw = -1.0f;
        weaponData.maxYaw = 1.0f;
        weapon.Init(&state, &weaponData);
        weapon.turretYaw = c.startYaw;
        weapon.desiredPitch = c.desiredPitch;
        weapon.desiredYaw = c.desiredYaw;
        Step(0.1f);
        EXPECT_EQ(weapon.TurretSlew(), c.reached) << c.name;
        EXPECT_NEAR(weapon.turretPitch, c.pitch, 1e-6f) << c.name;
        EXPECT_NEAR(weapon.turretYaw, c.yaw, 1e-6f) << c.name;
    }
    // Once there, the unlimited turret takes the goal as it is after 0.28 rad.
    weaponData.yawLimited = 0;
    // The pitch rate is still 0 from the last case and the frame time still 0.1 s, so yaw alone
    // decides when the goal is reached.
    weaponData.yawAngleRate = 1.0f;
    weapon.Init(&state, &weaponData);
    weapon.turretYaw = 3.0f;
    weapon.desiredYaw = -3.0f;
    int steps = 0;
    while (!weapon.TurretSlew() && steps < 10) ++steps;
    // The short way from 3.0 to -3.0 is 2 pi - 6 = 0.283 rad. Two calls turn 0.1 rad each and
    // return false; the third covers the remaining 0.083 rad and returns true, so two are counted.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(weapon.turretYaw, -3.0f);
}

TEST_F(WeaponSystemTest, WhetherTheUnitFiresOrLaunchesFromWhereItStands) {
    struct Case {
        const char* name;
        uint32_t unitFlags, weaponFlags;
        double distance;
        int targetFlags;
        float height;
        int fire, launch;
    } cases[] = {
        {"fixed unit in gun range", UNIT_SYSTEMS_STATIONARY, 0, 1500.0, TEST_FLAG_GROUND, 0.0f, 1, 0},
        {"exactly at gun range: out of it", UNIT_SYSTEMS_STATIONARY, 0, 2000.0, TEST_FLAG_GROUND, 0.0f, 0, 1},
        {"fixed unit in missile range", UNIT_SYSTEMS_STATIONARY, 0, 5000.0, TEST_FLAG_GROUND, 0.0f, 0, 1},
        {"moving, unstabilised: holds", 0, 0, 1500.0, TEST_FLAG_GROUND, 0.0f, 0, 0},
        {"moving, stabilised: fires", 0, WEAPON_SYSTEM_GUN_STABILIZATION, 1500.0, TEST_FLAG_GROUND, 0.0f, 1, 0},
        {"moving, stabilised: never launches", 0, WEAPON_SYSTEM_GUN_STABILIZATION, 5000.0, TEST_FLAG_GROUND, 0.0f, 0, 0},
        {"a ship fires under way", UNIT_SYSTEMS_SHIP, 0, 1500.0, TEST_FLAG_GROUND, 0.0f, 1, 0},
        {"a ship launches under way", UNIT_SYSTEMS_SHIP, 0, 5000.0, TEST_FLAG_GROUND, 0.0f, 0, 1},
        {"an aircraft above the gun floor", UNIT_SYSTEMS_STATIONARY, 0, 1500.0, TEST_FLAG_AIR, 50.5f, 1, 0},
        {"an aircraft exactly at the gun floor", UNIT_SYSTEMS_STATIONARY, 0, 1500.0, TEST_FLAG_AIR, 50.0f, 0, 0},
    };
    for (const Case& c : cases) {
        FakeUnitObject* target = AddObject(0.0, c.distance, 0.0, c.targetFlags);
        // The height an aircraft reports comes from this answer, not from the z it is placed at.
        // The gun floor is 50 m and exclusive: 50.5 fires, 50.0 does not.
        target->answers.Set("GetFloatValue", c.height);
        weaponData.flags = c.weaponFlags;
        weapon.Init(&state, &weaponData);
        weapon.Enable(1);
        systems.flags = c.unitFlags;
        weapon.SetTarget(target);
        Step(0.1f);
        // Stops at the first request so that it is read on the frame it was raised; a case that
        // expects none gets three updates in which to prove it.
        for (int frame = 0; frame < 3 && !weapon.fireRequest && !weapon.launchRequest; ++frame) weapon.Update();
        EXPECT_EQ(weapon.fireRequest, c.fire) << c.name;
        EXPECT_EQ(weapon.launchRequest, c.launch) << c.name;
    }
}

// A gun firing at something on the ground holds its fire while a live unit of its own side stands
// in the way, as the rear tanks of a column put their rounds into the tanks ahead; a unit beside
// the line, behind the gun or beyond the target, a wreck, or the other side's unit does not stop
// it, and flak at an aircraft is never held. The gun stands at the origin facing its target 1500 m
// up the y axis.
TEST_F(WeaponSystemTest, AGunHoldsItsFireWhileAUnitOfItsOwnSideStandsInTheLine) {
    // The cases at 5.9 and 6.1 m put the edge of the blocked lane about 6 m to the side of the
    // line of fire.
    struct Case {
        const char* name;
        double x, y;             // the other unit; y 0 and x 0: none
        AlignmentRelation side;  // the other unit's, to the gun's
        bool wreck;
        int targetFlags;
        int fire;
    } cases[] = {
        {"nobody else", 0.0, 0.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 1},
        {"a tank of its own 35 m ahead on the line", 0.0, 35.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 0},
        {"its own 5.9 m off the line halfway", 5.9, 750.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 0},
        {"its own 6.1 m off the line halfway", 6.1, 750.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 1},
        {"its own 30 m behind the gun", 0.0, -30.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 1},
        {"its own beyond the target", 0.0, 1520.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_GROUND, 1},
        {"a wreck of its own on the line", 0.0, 35.0, ALIGNMENT_SAME_SIDE, true, TEST_FLAG_GROUND, 1},
        {"an enemy on the line", 0.0, 35.0, ALIGNMENT_HOSTILE, false, TEST_FLAG_GROUND, 1},
        {"its own on the line of flak at an aircraft", 0.0, 35.0, ALIGNMENT_SAME_SIDE, false, TEST_FLAG_AIR, 1},
    };
    for (const Case& c : cases) {
        // The units of the cases before stay alive (the gun may still hold one) but leave OBJ.
        objects.objects.clear();
        objects.objectGroups.clear();
        FakeUnitObject* target = AddObject(0.0, 1500.0, 0.0, c.targetFlags);
        // Well above the 50 m gun floor, so that in the flak case altitude cannot be what holds
        // the gun.
        target->answers.Set("GetFloatValue", 500.0f);
        objects.objectGroups[target->GetId()] = c.targetFlags == TEST_FLAG_AIR ? TEST_AIRCRAFT_GROUP : TEST_LANDFIX_GROUP;
        if (c.x != 0.0 || c.y != 0.0) {
            FakeUnitObject* other = AddObject(c.x, c.y, 0.0, TEST_FLAG_GROUND);
            objects.objectGroups[other->GetId()] = TEST_LANDFIX_GROUP;
            if (c.wreck) other->damage = DamageState::DESTROYED;
        }
        // The relation is set even when no other unit is placed. "Nobody else" therefore runs with
        // the same-side answer and must still fire, so the target must not count as a unit in its
        // own line of fire.
        mission.answers.Set("msnGetRelation", static_cast<int>(c.side));
        weapon.Init(&state, &weaponData);
        weapon.Enable(1);
        systems.flags = UNIT_SYSTEMS_STATIONARY;
        weapon.SetTarget(target);
        Step(0.1f);
        for (int frame = 0; frame < 3 && !weapon.fireRequest; ++frame) weapon.Update();
        EXPECT_EQ(weapon.fireRequest, c.fire) << c.name;
    }
}

TEST_F(WeaponSystemTest, TheAccuracyTablesAreNeverReadPastTheirLastEntry) {
    // Each entry is a hundredth of its index, so the aim offset that comes out tells which entry
    // was read.
    for (int i = 0; i < WEAPON_AI_TABLE_SIZE; ++i) g_SurfaceLibrary.aimOffset[i] = 0.01f * i;
    weaponData.rangeFinder = 7;
    weapon.Init(&state, &weaponData);
    FakeUnitObject* target = AddObject(0.0, 1000.0, 0.0, TEST_FLAG_GROUND);
    weapon.SetTarget(target);
    weapon.accuracyLevel = 9;
    // A fired burst would normally raise the accuracy level in the next Update; at 9 it has to
    // stay put.
    weapon.burstFired = 1;
    weapon.Update();
    EXPECT_EQ(weapon.accuracyLevel, 9) << "bursts raise the level only below 9";
    // Aim offset 0.09 (index 9) over 1000 m, plus the drop of 1.2 s: 0.5 x 9.81 x 1.44.
    float z = 1000.0f * 0.09f + 0.5f * 9.81f * 1.2f * 1.2f;
    // The aim vector has unit length, so its z is the rise over the slant distance: 90 m of offset
    // plus 7.06 m of drop gives 97.06 / 1004.7, about 0.0966.
    EXPECT_NEAR(weapon.aimVector[2], z / std::sqrt(1000.0f * 1000.0f + z * z), 1e-6f);
}

TEST_F(WeaponSystemTest, AMissileEndingWithNoneInFlightLeavesZero) {
    // Were the count to fall to -1 here, the launch that follows would bring it only to 0 instead
    // of 1.
    weapon.MissileEvent(-1);
    EXPECT_EQ(weapon.missilesInFlight, 0);
    weapon.MissileEvent(1);
    EXPECT_EQ(weapon.missilesInFlight, 1);
    EXPECT_EQ(weapon.nextLauncherId, 2);
}

TEST_F(WeaponSystemTest, TheOwnerTellsItsReplicaWhenItFiresAndTheReplicaAimsAndFiresAlike) {
    FakeUnitObject* target = AddObject(0.0, 1500.0, 0.0, TEST_FLAG_GROUND);
    // Owner 2 and remote id 77 are how the target is known on the network; the fire message must
    // carry this pair rather than the local object id.
    net.replicated[target->GetId()] = NetObjectRef{2, 77};
    net.replicated[TEST_UNIT_ID] = NetObjectRef{1, TEST_UNIT_ID};
    self.flags |= TEST_FLAG_NET;
    weapon.SetTarget(target);
    for (int frame = 0; frame < 5 && !weapon.fireRequest; ++frame) weapon.Update();
    ASSERT_EQ(weapon.fireRequest, 1);
    ASSERT_FALSE(net.objectMessages.empty());
    const FakeNetwork::SentMessage& fire = net.objectMessages.back();
    EXPECT_EQ(fire.objectId, TEST_UNIT_ID);
    EXPECT_EQ(fire.code, WEAPON_FIRE_MESSAGE);
    ASSERT_EQ(fire.data.size(), static_cast<size_t>(WEAPON_FIRE_MESSAGE_SIZE));
    WeaponFireMessage message;
    ASSERT_TRUE(ReadWeaponFireMessage(fire.data.data(), WEAPON_FIRE_MESSAGE_SIZE, true, &message));
    EXPECT_EQ(message.targetOwner, 2);
    EXPECT_EQ(message.targetRemoteId, 77);

    WeaponSystemClass replica;
    // The replica is given the same state and data as the owner, so the message has to supply the
    // target, the aim and the request to fire.
    replica.Init(&state, &weaponData);
    // The receiver takes the data after the first 8 bytes of the message. Here the length given is
    // one byte less than that remainder, which must leave the replica unchanged.
    replica.ReceiveFireMessage(fire.data.data() + 8, WEAPON_FIRE_MESSAGE_SIZE - 9);
    EXPECT_EQ(replica.fireRequest, 0) << "a short message is ignored";
    replica.ReceiveFireMessage(fire.data.data() + 8, WEAPON_FIRE_MESSAGE_SIZE - 8);
    EXPECT_EQ(replica.target, target);
    EXPECT_EQ(replica.fireRequest, 1);
    // The yaw travels packed, so the replica matches the owner's angle after packing and
    // unpacking, not necessarily the exact float.
    EXPECT_FLOAT_EQ(replica.turretYaw, UnpackAngle(PackAngle(weapon.turretYaw)));

    // Disabling alone is not what the test relies on: the Update after it lets the weapon send its
    // cease-fire, which is then the newest message.
    weapon.Enable(0);
    weapon.Update();
    const FakeNetwork::SentMessage& cease = net.objectMessages.back();
    EXPECT_EQ(cease.code, WEAPON_CEASE_FIRE_MESSAGE);
    EXPECT_EQ(cease.data.size(), static_cast<size_t>(WEAPON_CEASE_FIRE_MESSAGE_SIZE));
    replica.ReceiveCeaseFireMessage(cease.data.data() + 8, static_cast<int>(cease.data.size()) - 8);
    EXPECT_EQ(replica.fireRequest, 0);
    EXPECT_EQ(replica.target, nullptr) << "a cease-fire naming no object clears the target";
}

}  // namespace
