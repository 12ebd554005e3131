// The air combat states: when the guns open fire and for how long, when missiles leave the rails,
// the pursuit's reversal and the turns.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/ai/engagement_fixture.h"

namespace {

using AirCombatTest = EngagementTest;

struct GunFireCase {
    int skill;
    double distance;
    bool fires;
    float burst;
};

TEST_F(AirCombatTest, GunsOpenFireByRangeAndSkillOnceAnEntry) {
    row.cannonFireCosine = std::cos(0.0872665f);
    const GunFireCase cases[] = {
        {0, 1390.0, true, 0.5f},  {0, 1050.0, true, 0.5f},  {0, 400.0, true, 0.5f},
        {4, 1390.0, false, 0.0f}, {4, 1010.0, false, 0.0f}, {4, 990.0, true, 0.25f},
        {4, 499.0, true, 0.5f},   {1, 1250.0, true, 0.25f}, {1, 1310.0, false, 0.0f},
    };
    target.flags = g_ObjectLibrary.flags.air;
    for (const GunFireCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << " at " << c.distance);
        pilot.skillLevel = c.skill;
        pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
        PlaceTarget(0.0, c.distance, 0.0);
        pilot.state = AI_PURSUIT;
        ASSERT_EQ(pilot.SetState(AI_GUN_ATTACK), 1);
        Control(ENGAGEMENT_GUN_TRIGGER) = 0.0f;
        pilot.burstLength = 0.0f;
        pilot.FlyGunAttack();
        EXPECT_EQ(Control(ENGAGEMENT_GUN_TRIGGER) == 1.0f, c.fires);
        EXPECT_EQ(pilot.burstLength, c.burst);
        if (!c.fires) continue;
        // The burst runs out and no second one follows while the state lasts.
        int framesFiring = 0;
        for (int frame = 0; frame < 100; ++frame) {
            pilot.FlyGunAttack();
            framesFiring += Control(ENGAGEMENT_GUN_TRIGGER) == 1.0f;
        }
        EXPECT_NEAR(framesFiring * own.unitState.dt, c.burst, 0.021f);
        EXPECT_EQ(Control(ENGAGEMENT_GUN_TRIGGER), 0.0f);
    }
}

struct GunConeCase {
    const char* what;
    float offNose;  // radians right of the boresight, at 1000 m
    float closing;  // the target's speed toward the own aircraft along the line of sight, m/s
    bool fires;
};

// The cone is an angle whatever the target does along the line of sight: a target closing on the
// nose is fired at, one flying away outside the cone is not. The trigger pulled is the guns' own
// control; the store release's index stays untouched.
TEST_F(AirCombatTest, TheGunConeIsAnAngleForClosingAndOpeningTargets) {
    row.cannonFireCosine = std::cos(0.05235988f);  // 3 degrees
    const GunConeCase cases[] = {
        {"closing on the nose", 0.0f, 250.0f, true},     {"closing 2 degrees off", 0.0349066f, 250.0f, true},
        {"closing 4 degrees off", 0.0698132f, 250.0f, false}, {"opening on the nose", 0.0f, -250.0f, true},
        {"opening 5 degrees off", 0.0872665f, -250.0f, false},
    };
    target.flags = g_ObjectLibrary.flags.air;
    for (const GunConeCase& c : cases) {
        SCOPED_TRACE(c.what);
        float los[3] = {std::sin(c.offNose), std::cos(c.offNose), 0.0f};
        PlaceTarget(1000.0 * los[0], 1000.0 * los[1], 0.0);
        for (int i = 0; i < 3; ++i) target.velocity[i] = -c.closing * los[i];
        float level[3] = {0.0f, 0.0f, 0.0f};
        own.body.SetAngles(level);
        pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
        pilot.state = AI_PURSUIT;
        ASSERT_EQ(pilot.SetState(AI_GUN_ATTACK), 1);
        Control(ENGAGEMENT_GUN_TRIGGER) = 0.0f;
        pilot.FlyGunAttack();
        EXPECT_EQ(Control(ENGAGEMENT_GUN_TRIGGER) == 1.0f, c.fires);
        EXPECT_EQ(Control(17), 0.0f);
    }
}

TEST_F(AirCombatTest, AimAssistDrawsTheNoseOnlyInsideGunRange) {
    PlaceTarget(200.0, 1000.0, 0.0);
    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    pilot.state = AI_GUN_ATTACK;
    own.unitState.dt = 1.0f;
    pilot.FlyGunAttack();
    // At d^2 = 1040000 the step is (1 - d^2 / 1400^2) x 1 s x 0.05 per component of the nose.
    float step = (1.0f - 1040000.0f / 1960000.0f) * 0.05f;
    float aimForward = 1000.0f / std::sqrt(1040000.0f);
    float nose[2] = {step, 1.0f + std::fmax(-step, aimForward - 1.0f)};
    EXPECT_NEAR(own.body.orientation[3], nose[0] / std::hypot(nose[0], nose[1]), 1e-5f);
    float angles[3] = {0.0f, 0.0f, 0.0f};
    own.body.SetAngles(angles);
    PlaceTarget(200.0, 1500.0, 0.0);
    pilot.FlyGunAttack();
    EXPECT_FLOAT_EQ(own.body.orientation[3], 0.0f);
}

struct MissileCase {
    int state;
    int skill;
    int inFlight;
    bool launches;
    float nextLaunch;
};

TEST_F(AirCombatTest, MissilesLeaveOnlyWhileFewerThanTwoFly) {
    row.rearInfraredFireCosine = row.allAspectInfraredFireCosine = row.radarMissileFireCosine = NOSE_ON_COSINE;
    own.weaponMaximumRange = 8000.0f;
    const MissileCase cases[] = {
        {AI_RQIRM_ATTACK, 4, 2, false, 0.0f}, {AI_RQIRM_ATTACK, 4, 1, true, 20.0f}, {AI_RQIRM_ATTACK, 3, 0, true, 5.0f},
        {AI_ASIRM_ATTACK, 2, 0, true, 20.0f}, {AI_RHM_ATTACK, 3, 0, true, 10.0f},   {AI_RHM_ATTACK, 2, 0, true, 60.0f},
        {AI_RHM_ATTACK, 4, 2, false, 0.0f},
    };
    PlaceTarget(0.0, 3000.0, 0.0);
    for (const MissileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " skill " << c.skill << " in flight " << c.inFlight);
        pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
        pilot.state = c.state;
        pilot.skillLevel = c.skill;
        pilot.missilesInFlight = static_cast<int16_t>(c.inFlight);
        pilot.stateValue = 0.0f;
        TakeRelease();
        pilot.FlyState();
        EXPECT_EQ(TakeRelease(), c.launches);
        EXPECT_EQ(pilot.stateValue, c.nextLaunch);
        // Nothing more until the timer has run.
        pilot.FlyState();
        EXPECT_FALSE(TakeRelease());
    }
}

TEST_F(AirCombatTest, PursuitOfATargetFarAboveReversesThroughTheVertical) {
    PlaceTarget(0.0, 5000.0, 1500.0);
    pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
    float angles[3] = {1.3f, 0.0f, 0.0f};  // nose far above the climb angle
    own.body.SetAngles(angles);
    pilot.state = AI_PURSUIT;
    own.flight.heightAboveGround = 3000.0f;
    pilot.FlyPursuit();
    EXPECT_EQ(pilot.state, AI_VERTICAL_RECOVERY);
    EXPECT_EQ(pilot.savedState, AI_PURSUIT);
    // It rolls toward 162 degrees on the side of the bearing kept in desiredBank.
    for (float bank : {0.5f, -0.5f}) {
        pilot.desiredBank = bank;
        float level[3] = {0.0f, 0.0f, 0.0f};
        own.body.SetAngles(level);
        pilot.FlyVerticalRecovery();
        EXPECT_EQ(Control(AI_ROLL_CONTROL) > 0.0f, bank > 0.0f) << bank;
    }
}

TEST_F(AirCombatTest, TurnsHoldTheirBankAndALostTargetEndsTheAttack) {
    pilot.state = AI_BREAK_TURN;
    pilot.desiredBank = 1.0471976f;
    pilot.desiredAltitude = 3000.0f;
    pilot.FlyHardTurn();
    EXPECT_GT(Control(AI_ROLL_CONTROL), 0.0f);
    EXPECT_EQ(Control(AI_YAW_CONTROL), 0.0f);

    for (int attack : {AI_GUN_ATTACK, AI_ROCKET_AIR_ATTACK, AI_RQIRM_ATTACK, AI_PURSUIT, AI_CLOSE_PURSUIT}) {
        SCOPED_TRACE(attack);
        pilot.ClearTarget();
        pilot.state = attack;
        pilot.FlyState();
        EXPECT_EQ(pilot.state, AI_HOLD);
    }
}

}  // namespace

// Met nose to nose a few degrees off the nose, the gun attack banks toward the target whichever
// side of south its heading lies: matching the heading of a target flying the other way would
// turn the pilot away from it (to one side or the other by a degree of the target's heading).
TEST_F(AirCombatTest, AGunAttackMetNoseToNoseBanksTowardTheTarget) {
    struct Case {
        float offNose;        // radians right of the nose, at 1500 m
        float targetHeading;  // radians
    };
    const Case cases[] = {{-0.05f, 3.05f}, {-0.05f, -3.05f}, {0.05f, 3.05f}, {0.05f, -3.05f}};
    target.flags = g_ObjectLibrary.flags.air;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "off the nose " << c.offNose << ", heading " << c.targetHeading);
        PlaceTarget(1500.0 * std::sin(c.offNose), 1500.0 * std::cos(c.offNose), 0.0);
        target.heading = c.targetHeading;
        for (int i = 0; i < 3; ++i) target.velocity[i] = 0.0f;
        target.velocity[1] = -150.0f;
        float level[3] = {0.0f, 0.0f, 0.0f};
        own.body.SetAngles(level);
        pilot.ChangeTarget(ENGAGEMENT_TARGET_ID);
        pilot.state = AI_PURSUIT;
        ASSERT_EQ(pilot.SetState(AI_GUN_ATTACK), 1);
        pilot.FlyGunAttack();
        EXPECT_GT(Control(AI_ROLL_CONTROL) * c.offNose, 0.0f);
    }
}
