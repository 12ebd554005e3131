// The ground attack runs: the release run under a formation, level-bomb counts, rocket salvos and
// their pause, strafing bursts, dive-bomb releases and the single guided release.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/ai/engagement_fixture.h"
#include "tests/support/fake_formation.h"

namespace {

// Gives each test a ground target, a pilot 600 m above the ground and blank attack profiles, then
// starts the pilot in the middle of a run so that FlyState can be stepped frame by frame.
class GroundAttackTest : public EngagementTest {
protected:
    void SetUp() override {
        EngagementTest::SetUp();
        target.flags = g_ObjectLibrary.flags.ground;
        own.flight.heightAboveGround = 600.0f;
        // The profiles are global, so values from an earlier test are wiped and each test depends
        // only on the fields it sets.
        for (BombAttackProfile& profile : g_AircraftConfiguration.bombAttack) profile = BombAttackProfile{};
    }
    // Starts a run at phase 1 in the state, as its entry would leave it.
    void StartRun(int attackState) {
        // The target is changed first, so the run fields below end up with the values given here
        // whatever the change does to them.
        pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
        pilot.state = attackState;
        pilot.attackPhase = 1;
        pilot.stateValue = 0.0f;
        pilot.missilesInFlight = 0;
        pilot.runActive = 0;
        pilot.burstTimer = 0.0f;
        std::memcpy(pilot.destination, target.position, sizeof pilot.destination);
        // Heading and destination are taken from the target's position now, so PlaceTarget has to
        // come before StartRun.
        pilot.desiredHeading = pilot.HeadingTo(target.position);
        // Discards a release still pending from an earlier run, which would otherwise be counted
        // in this one.
        TakeRelease();
    }
};

TEST_F(GroundAttackTest, ReleaseRunDropsOnTheFormationsCommandUnderAFormation) {
    FakeFormationObject formation;
    formation.Register(objects, 50);
    g_AircraftConfiguration.bombAttack[LEVEL_BOMB_ATTACK].releaseInterval = 0.5f;
    for (bool withFormation : {true, false}) {
        SCOPED_TRACE(withFormation);
        pilot.InitAI(&own.unitState, withFormation ? &formation : nullptr);
        pilot.aircraft = &own;
        own.availableWeapons = AVAILABLE_BOMBS;
        pilot.state = AI_RELEASE_RUN;
        pilot.stateBusy = 1;
        pilot.stateValue = 0.0f;
        TakeRelease();
        pilot.FlyState();
        EXPECT_EQ(pilot.runActive, 1);
        // The timer started at 0, so the drop came at once and the timer now holds the interval to
        // the next one.
        EXPECT_FLOAT_EQ(pilot.stateValue, 0.5f);
        // Under a formation the pilot drops nothing himself in this frame but sends the command;
        // alone he releases directly.
        EXPECT_EQ(TakeRelease(), !withFormation);
        // The log covers both passes, so a count still at 1 in the second pass shows that the lone
        // pilot sent no command.
        EXPECT_EQ(formation.log.Count("SendCommand"), 1);
        EXPECT_EQ(formation.log.Last("SendCommand").Int(0), 12);
        EXPECT_EQ(formation.log.Last("SendCommand").Int(1), -1);
        EXPECT_EQ(pilot.stateBusy, 1);
    }
    // Out of bombs the run lets the think cycle choose again.
    own.availableWeapons = 0;
    pilot.FlyState();
    EXPECT_EQ(pilot.stateBusy, 0);
}

TEST_F(GroundAttackTest, LevelBombingReleasesItsCountThenOpensTheDistance) {
    BombAttackProfile& profile = g_AircraftConfiguration.bombAttack[LEVEL_BOMB_ATTACK];
    profile.releaseCount = 3;
    profile.releaseInterval = 0.1f;
    own.availableWeapons = AVAILABLE_BOMBS;
    PlaceTarget(0.0, 300.0, -600.0);
    StartRun(AI_LEVEL_BOMB);
    int releases = 0;
    // 50 frames of 0.02 s make 1 s, while three releases 0.1 s apart need only about 0.2 s. The
    // time left over would show a fourth bomb.
    for (int frame = 0; frame < 50; ++frame) {
        pilot.FlyState();
        releases += TakeRelease();
    }
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(pilot.attackPhase, 2);
    EXPECT_EQ(pilot.runActive, 0);
}

TEST_F(GroundAttackTest, RocketSalvoIsFollowedByAPauseOfItsDistance) {
    BombAttackProfile& profile = g_AircraftConfiguration.bombAttack[ROCKET_ATTACK];
    profile.releaseCount = 2;
    profile.releaseInterval = 0.1f;
    profile.releaseRangeSquared = 3000.0f * 3000.0f;
    profile.pullOutRangeSquared = 200.0f * 200.0f;
    profile.pullOutAltitude = 100.0f;
    own.availableWeapons = AVAILABLE_ROCKETS;
    PlaceTarget(0.0, 2000.0, -300.0);
    StartRun(AI_ROCKET_ATTACK);
    float distance = static_cast<float>(std::sqrt(2000.0 * 2000.0 + 300.0 * 300.0));
    int releases = 0;
    int frame = 0;
    // The frame counter is raised once more after the second release, so it ends as the number of
    // FlyState calls made, not as the index of the last one.
    for (; frame < 20 && releases < 2; ++frame) {
        pilot.FlyState();
        releases += TakeRelease();
    }
    ASSERT_EQ(releases, 2);
    EXPECT_EQ(frame, 7);  // 0.1 s apart at 0.02 s a frame
    EXPECT_EQ(pilot.missilesInFlight, 0);
    // The pause grows with the distance to the target: about 2022 m times 0.00176 gives about
    // 3.56. The phase stays at 1, so the run is not over after one salvo.
    EXPECT_NEAR(pilot.stateValue, distance * 0.00176f, 1e-3f);
    EXPECT_EQ(pilot.attackPhase, 1);
    // Past the pull-out range the pass ends, with the call for a pilot of the player's side.
    mission.answers.Set("msnGetRelationToPlayer", static_cast<int>(ALIGNMENT_SAME_SIDE));
    // The distance is now about 156 m, inside the 200 m pull-out range. The pilot is still 120 m
    // above the target, over the 100 m pull-out altitude, so it is the range that ends the pass.
    PlaceTarget(0.0, 100.0, -120.0);
    pilot.FlyState();
    EXPECT_EQ(pilot.attackPhase, 2);
    EXPECT_EQ(mission.log.Last("msnRadioMessage").Int(2), 72);
}

// A wingman rippling his rockets or firing his guns just after his leader's would put them into
// the leader pulling out ahead of him: the pilot holds his fire while an aircraft of his own side
// flies within 40 m of his line of fire, out to his target's range, and fires once it is clear. An
// enemy there, or a friend beyond the target or well off the line, does not stop him.
TEST_F(GroundAttackTest, RocketsAndGunsWaitWhileAnAircraftOfTheOwnSideIsInTheLineOfFire) {
    BombAttackProfile& rockets = g_AircraftConfiguration.bombAttack[ROCKET_ATTACK];
    rockets.releaseCount = 2;
    rockets.releaseInterval = 0.1f;
    rockets.releaseRangeSquared = 3000.0f * 3000.0f;
    rockets.pullOutRangeSquared = 200.0f * 200.0f;
    rockets.pullOutAltitude = 100.0f;
    BombAttackProfile& guns = g_AircraftConfiguration.bombAttack[STRAFE_ATTACK];
    guns.releaseRangeSquared = 3000.0f * 3000.0f;
    guns.releaseInterval = 0.2f;
    guns.pullOutRangeSquared = 100.0f * 100.0f;
    guns.pullOutAltitude = 50.0f;
    FakeUnitObject leader;
    leader.Register(objects, 3);
    // The leader is put in the aircraft group and the target in another, so the leader is the
    // aircraft the line of fire is checked against.
    objects.objectGroups[3] = g_ObjectLibrary.aircraftGroup;
    objects.objectGroups[ENGAGEMENT_TARGET_ID] = g_ObjectLibrary.landfixGroup;
    struct Case {
        const char* name;
        double x, y, z;  // the other aircraft, from the pilot's
        AlignmentRelation side;
        bool fires;
    } cases[] = {
        {"the leader 600 m ahead, 30 m below the nose", 0.0, 600.0, -30.0, ALIGNMENT_SAME_SIDE, false},
        {"the leader 600 m ahead, 39 m beside the nose", 39.0, 600.0, 0.0, ALIGNMENT_SAME_SIDE, false},
        {"the leader 600 m ahead, 41 m beside the nose", 41.0, 600.0, 0.0, ALIGNMENT_SAME_SIDE, true},
        {"the leader beyond the target", 0.0, 2100.0, 0.0, ALIGNMENT_SAME_SIDE, true},
        {"an enemy 600 m ahead on the nose", 0.0, 600.0, 0.0, ALIGNMENT_HOSTILE, true},
    };
    // The cases at 39 m and 41 m lie on either side of the 40 m limit, and 2100 m is just past the
    // target at 2000 m. Both weapons have to give the same answers.
    for (bool strafe : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(strafe ? "guns: " : "rockets: ") + c.name);
            own.availableWeapons = strafe ? AVAILABLE_GUNS : AVAILABLE_ROCKETS;
            // The leader is put back at the pilot's position first, because the case's offsets are
            // added on and would otherwise pile up from case to case.
            for (int i = 0; i < 3; ++i) leader.position[i] = own.body.position[i];
            leader.position[0] += c.x;
            leader.position[1] += c.y;
            leader.position[2] += c.z;
            mission.answers.Set("msnGetRelation", static_cast<int>(c.side));
            PlaceTarget(0.0, 2000.0, 0.0);
            StartRun(strafe ? AI_STRAFE : AI_ROCKET_ATTACK);
            int fired = 0;
            for (int frame = 0; frame < 20; ++frame) {
                pilot.FlyState();
                // Rockets show up as a release and guns as a trigger value of 1, so one count
                // serves both. TakeRelease stands first so that it is called in every frame.
                fired += TakeRelease() || Control(ENGAGEMENT_GUN_TRIGGER) == 1.0f;
            }
            EXPECT_EQ(fired > 0, c.fires);
            // A trigger left at 1 could be counted as firing in the next case.
            Control(ENGAGEMENT_GUN_TRIGGER) = 0.0f;
        }
    }
}

TEST_F(GroundAttackTest, StrafingFiresOneBurstInsideTheReleaseRange) {
    BombAttackProfile& profile = g_AircraftConfiguration.bombAttack[STRAFE_ATTACK];
    profile.releaseRangeSquared = 1000.0f * 1000.0f;
    profile.releaseInterval = 0.2f;
    profile.pullOutRangeSquared = 100.0f * 100.0f;
    profile.pullOutAltitude = 50.0f;
    own.availableWeapons = AVAILABLE_GUNS;
    // About 1105 m away, just outside the 1000 m release range.
    PlaceTarget(0.0, 1100.0, -100.0);
    StartRun(AI_STRAFE);
    pilot.FlyState();
    EXPECT_EQ(Control(ENGAGEMENT_GUN_TRIGGER), 0.0f);  // not yet inside the release range
    // About 904 m away, now inside the range. StartRun is not called again, so the same run
    // carries on as the target comes closer.
    PlaceTarget(0.0, 900.0, -80.0);
    int framesFiring = 0;
    for (int frame = 0; frame < 40; ++frame) {
        pilot.FlyState();
        framesFiring += Control(ENGAGEMENT_GUN_TRIGGER) == 1.0f;
    }
    // The release interval serves as the burst length here: 0.2 s is 10 frames of 0.02 s, and the
    // tolerance allows one frame more or less. All 40 frames, 0.8 s, are added up, so a second
    // burst would fail the check too.
    EXPECT_NEAR(framesFiring * own.unitState.dt, 0.2f, 0.021f);
    EXPECT_EQ(Control(ENGAGEMENT_GUN_TRIGGER), 0.0f);
}

TEST_F(GroundAttackTest, DiveBombReleasesUntilThePullOutForAnAssignedTarget) {
    BombAttackProfile& profile = g_AircraftConfiguration.bombAttack[DIVE_BOMB_ATTACK];
    profile.releaseInterval = 0.1f;
    profile.pullOutRangeSquared = 50.0f * 50.0f;
    profile.pullOutAltitude = 100.0f;
    own.availableWeapons = AVAILABLE_BOMBS;
    for (bool assigned : {false, true}) {
        SCOPED_TRACE(assigned);
        PlaceTarget(0.0, 1000.0, -100.0);
        StartRun(AI_DIVE_BOMB);
        // Set after StartRun, which puts stateValue back to 0.
        pilot.releasesLeft = 2;
        pilot.stateValue = 3500.0f;  // the release altitude, above the aircraft
        if (assigned) pilot.assignedTargetId = (1 << 30) | 3;
        int releases = 0;
        for (int frame = 0; frame < 40; ++frame) {
            float level[3] = {0.0f, 0.0f, 0.0f};
            // Attitude and state are restored before each call, so every frame flies the dive-bomb
            // state from level flight whatever the last one left behind.
            own.body.SetAngles(level);
            pilot.state = AI_DIVE_BOMB;
            pilot.FlyState();
            releases += TakeRelease();
        }
        // In 0.8 s at 0.1 s apart there is time for well over two bombs. With an assigned target
        // the count of 2 does not stop the drops and the run stays in phase 1; otherwise the
        // second bomb ends it.
        if (assigned) {
            EXPECT_GT(releases, 2);
            EXPECT_EQ(pilot.attackPhase, 1);
        } else {
            EXPECT_EQ(releases, 2);
            EXPECT_EQ(pilot.attackPhase, 2);
        }
        pilot.assignedTargetId = -1;
    }
}

TEST_F(GroundAttackTest, GuidedWeaponLeavesOnceInRangeAndOnHeading) {
    own.availableWeapons = AVAILABLE_GUIDED_GROUND;
    own.weaponMinimumRange = 500.0f;
    own.weaponMaximumRange = 5000.0f;
    struct GuidedCase {
        double distance;
        float headingOff;
        bool releases;
    };
    // The first case is beyond the 5000 m maximum range, the second is in range and lined up, and
    // the third is in range but 0.1 off the heading.
    const GuidedCase cases[] = {{6000.0, 0.0f, false}, {4000.0, 0.0f, true}, {4000.0, 0.1f, false}};
    for (const GuidedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.headingOff);
        PlaceTarget(0.0, c.distance, -500.0);
        StartRun(AI_GUIDED_ATTACK);
        // Replaces the heading StartRun aimed at the target. The target lies straight ahead, so 0
        // is lined up and 0.1 is enough to hold the weapon back.
        pilot.desiredHeading = c.headingOff;
        pilot.FlyState();
        EXPECT_EQ(TakeRelease(), c.releases);
        EXPECT_EQ(pilot.runActive, c.releases ? 1 : 0);
        // After a release runActive is 1 and the conditions still hold, yet a second call must not
        // release again.
        pilot.FlyState();
        EXPECT_FALSE(TakeRelease());
    }
    // Inside the minimum range the run is over.
    PlaceTarget(0.0, 300.0, -200.0);
    // The distance is about 361 m, under the 500 m minimum.
    StartRun(AI_GUIDED_ATTACK);
    pilot.FlyState();
    EXPECT_EQ(pilot.attackPhase, 2);
}

}  // namespace
