// The engagement decisions: air manoeuvre by range, aspect and weapons; ground attack by target
// and weapons; the threat checks; the terrain pull-up.
#include <cmath>

#include <gtest/gtest.h>

#include "interfaces/ground_types.h"
#include "tests/ai/engagement_fixture.h"

namespace {

using DecisionTest = EngagementTest;

struct AirDecisionCase {
    const char* name;
    double distance;  // straight ahead
    uint32_t weapons;
    int startState;
    int expected;
};

// Each row makes one EngageAirTarget call and compares the state it leaves. With engagingAssigned
// set the chances play no part, so range, weapons and starting state are what differ between rows.
TEST_F(DecisionTest, OffensiveChoiceByRangeAndWeapons) {
    // The first two rows pin the 3500 m limit from both sides. The three rows with guns and
    // rockets at 1200 m differ only in starting state: either attack is kept once begun, while the
    // pursuit turns to the guns.
    const AirDecisionCase cases[] = {
        {"3500 m exactly is near: close pursuit", 3500.0, AVAILABLE_GUNS, AI_HOLD, AI_CLOSE_PURSUIT},
        {"beyond 3500 m: pursuit", 3501.0, AVAILABLE_GUNS, AI_HOLD, AI_PURSUIT},
        {"beyond 3500 m with radar missiles", 5000.0, AVAILABLE_GUNS | AVAILABLE_RADAR_MISSILES, AI_HOLD, AI_RHM_ATTACK},
        {"guns and rockets at 1200 m keep the rocket attack", 1200.0, AVAILABLE_GUNS | AVAILABLE_ROCKETS,
         AI_ROCKET_AIR_ATTACK, AI_ROCKET_AIR_ATTACK},
        {"guns and rockets at 1200 m in the gun attack", 1200.0, AVAILABLE_GUNS | AVAILABLE_ROCKETS, AI_GUN_ATTACK,
         AI_GUN_ATTACK},
        {"guns and rockets at 1200 m from another state", 1200.0, AVAILABLE_GUNS | AVAILABLE_ROCKETS, AI_PURSUIT,
         AI_GUN_ATTACK},
        {"guns only beyond 1500 m", 1600.0, AVAILABLE_GUNS, AI_HOLD, AI_CLOSE_PURSUIT},
        {"rockets inside 2000 m", 1800.0, AVAILABLE_ROCKETS, AI_HOLD, AI_ROCKET_AIR_ATTACK},
        {"all-aspect missile beyond its minimum", 2000.0, AVAILABLE_ALL_ASPECT_INFRARED | AVAILABLE_GUNS, AI_HOLD,
         AI_ASIRM_ATTACK},
        {"too close for the missile: guns", 800.0, AVAILABLE_ALL_ASPECT_INFRARED | AVAILABLE_GUNS, AI_HOLD, AI_GUN_ATTACK},
        {"rear-aspect missile behind the target", 2000.0, AVAILABLE_REAR_INFRARED, AI_HOLD, AI_RQIRM_ATTACK},
    };
    target.speed = 120.0f;
    for (const AirDecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        own.availableWeapons = c.weapons;
        pilot.state = c.startState;
        pilot.engagingAssigned = 1;  // offensive whatever the chances
        // Cleared for each row, so that the 1 expected below comes from this row's call and not
        // from the one before.
        pilot.engaged = 0;
        PlaceTarget(0.0, c.distance, 0.0);
        pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, 1, 1);
        EXPECT_EQ(pilot.state, c.expected);
        EXPECT_EQ(pilot.GetTargetId(), ENGAGEMENT_TARGET_ID);
        EXPECT_EQ(pilot.engaged, 1);
        EXPECT_EQ(pilot.stateBusy, 1);
        EXPECT_EQ(RadarMode(), RADAR_MODE_OFF);  // the type has no air-intercept radar
    }
}

// Neither the flag passed in nor the pilot's earlier offensive value, both 1 for odd seeds, may
// keep it on the offensive. The chances of 50 let seeds lead to different manoeuvres, so a set of
// states is accepted; hold is among them for a pilot that picks no turn.
TEST_F(DecisionTest, WithoutAirWeaponsANearTargetIsAlwaysMetDefensively) {
    own.availableWeapons = AVAILABLE_BOMBS;
    row.chanceBreakTurn = row.chanceHardTurn = row.chanceDefensiveTurn = 50;
    row.chanceContinue = row.chanceTurnDirection = 50;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        host.Random().rndSetSeed(seed);
        pilot.state = AI_HOLD;
        pilot.offensive = static_cast<int>(seed & 1);
        PlaceTarget(seed * 50.0, 1000.0, 0.0);
        pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, static_cast<int>(seed & 1), 1);
        EXPECT_EQ(pilot.offensive, 0);
        EXPECT_TRUE(pilot.state == AI_HOLD || pilot.state == AI_DEFENSIVE_TURN || pilot.state == AI_BREAK_TURN ||
                    pilot.state == AI_HARD_TURN)
            << pilot.state;
    }
}

TEST_F(DecisionTest, AnAttackerSeenOnTheRightIsBrokenIntoAndCalledOut) {
    // Behind on the right, pointing at the pilot, who is on the player's side.
    own.availableWeapons = AVAILABLE_GUNS;
    // The attacker at (300, -600) lies at a cosine of -600 / 670.8 = -0.89 from a nose pointing
    // north. No cosine is below -1, so the lookout covers it.
    row.lookoutCosine = -1.0f;  // sees all round
    row.chanceBreakTurn = row.chanceTurnDirection = 100;
    PlaceTarget(300.0, -600.0, 0.0);
    float toPilot[3] = {-300.0f, 600.0f, 0.0f};
    float length = std::sqrt(toPilot[0] * toPilot[0] + toPilot[1] * toPilot[1]);
    // Elements 3 and 4 are the x and y of the nose. Dividing by the length, 670.8, gives (-0.447,
    // 0.894), a unit vector toward the pilot at the origin.
    target.orientation[3] = toPilot[0] / length;
    target.orientation[4] = toPilot[1] / length;
    mission.answers.Set("msnGetRelationToPlayer", static_cast<int>(ALIGNMENT_SAME_SIDE));
    Script({99});  // the aggression roll fails: defensive
    pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, 0, 1);
    EXPECT_EQ(pilot.state, AI_BREAK_TURN);
    EXPECT_EQ(pilot.offensive, 0);
    // Gathered in the order spoken and compared as a whole, so a missing, extra or swapped call
    // fails as well as a wrong number.
    std::vector<int> concepts;
    for (const RecordedCall& call : mission.log.Calls())
        if (call.name == "msnPlaySpeechConcept") concepts.push_back(static_cast<int>(call.Int(2)));
    EXPECT_EQ(concepts, (std::vector<int>{64, 49}));
}

// Engages, loses the target, then asks about it without applying. The loss has to undo what the
// engagement set: state, target, the engaged and busy marks, and the assigned engagement.
TEST_F(DecisionTest, ALostTargetEndsTheEngagement) {
    own.availableWeapons = AVAILABLE_GUNS;
    pilot.engagingAssigned = 1;
    pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, 1, 1);
    // ASSERT rather than EXPECT: had nothing been engaged, finding the marks cleared further down
    // would prove little.
    ASSERT_EQ(pilot.engaged, 1);
    target.damage = DamageState::DISABLED;
    pilot.EngageAirTarget(-1, 0, 1);
    EXPECT_EQ(pilot.state, AI_HOLD);
    EXPECT_EQ(pilot.GetTargetId(), -1);
    EXPECT_EQ(pilot.engaged, 0);
    EXPECT_EQ(pilot.stateBusy, 0);
    EXPECT_EQ(pilot.engagingAssigned, 0);
    // Without apply only the validity is answered.
    target.damage = DamageState::NONE;
    EXPECT_EQ(pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, 1, 0), 1);
    target.flags = g_ObjectLibrary.flags.ground;
    EXPECT_EQ(pilot.EngageAirTarget(ENGAGEMENT_TARGET_ID, 1, 0), 0);
}

// One target with the pilot's weapons, role and height, and the attack expected. releases is
// compared only where an attack is expected, not in the hold rows.
struct GroundDecisionCase {
    const char* name;
    bool missionTarget;
    int landfixRole;  // -1: the object is not on the ground
    bool targetRadar;
    uint32_t weapons;
    int role;
    float heightAboveGround;
    int expected;
    int releases;
};

TEST_F(DecisionTest, GroundAttackChosenByTargetWeaponsAndRole) {
    g_AircraftConfiguration.bombAttack[LEVEL_BOMB_ATTACK].releaseAltitude = 300.0f;
    g_AircraftConfiguration.bombAttack[DIVE_BOMB_ATTACK].releaseCount = 3;
    // The mission target rows with bombs expect three releases, the air defence site two and the
    // other attacks one. Where several weapons fit, the rows fix their order: rockets before guns
    // and guided weapons before bombs on a tank, anti-radar missiles before bombs or guided
    // weapons on a radar site.
    const GroundDecisionCase cases[] = {
        {"mission target, bombs", true, 0, false, AVAILABLE_BOMBS | AVAILABLE_GUNS, AIRCRAFT_ATTACK, 2000.0f, AI_DIVE_BOMB, 3},
        {"dive bomb from below the level release altitude", true, 0, false, AVAILABLE_BOMBS, AIRCRAFT_ATTACK, 299.0f,
         AI_LEVEL_BOMB, 3},
        {"a bomber bombs level", true, 0, false, AVAILABLE_BOMBS, AIRCRAFT_BOMBER, 2000.0f, AI_LEVEL_BOMB, 3},
        {"tank, rockets and guns", false, LANDFIX_ROLE_TANK, false, AVAILABLE_ROCKETS | AVAILABLE_GUNS, AIRCRAFT_ATTACK,
         2000.0f, AI_ROCKET_ATTACK, 1},
        {"tank, guns only", false, LANDFIX_ROLE_TANK, false, AVAILABLE_GUNS, AIRCRAFT_ATTACK, 2000.0f, AI_STRAFE, 1},
        {"radar site, anti-radar missiles", false, LANDFIX_ROLE_SAM_RADAR, true, AVAILABLE_ANTI_RADAR | AVAILABLE_BOMBS,
         AIRCRAFT_ATTACK, 2000.0f, AI_ANTI_RADAR_ATTACK, 1},
        {"air defence, bombs: two releases", false, LANDFIX_ROLE_STATIC_AAA, false, AVAILABLE_BOMBS, AIRCRAFT_ATTACK,
         2000.0f, AI_DIVE_BOMB, 2},
        {"guided weapons", false, LANDFIX_ROLE_TANK, false, AVAILABLE_GUIDED_GROUND | AVAILABLE_BOMBS, AIRCRAFT_ATTACK,
         2000.0f, AI_GUIDED_ATTACK, 1},
        {"guided and anti-radar on a radar site", false, LANDFIX_ROLE_EW_RADAR, true,
         AVAILABLE_GUIDED_GROUND | AVAILABLE_ANTI_RADAR, AIRCRAFT_ATTACK, 2000.0f, AI_ANTI_RADAR_ATTACK, 1},
        {"a bomber with guns only holds", false, LANDFIX_ROLE_TANK, false, AVAILABLE_GUNS, AIRCRAFT_BOMBER, 2000.0f,
         AI_HOLD, 1},
        {"an aircraft is no ground target", false, -1, false, AVAILABLE_BOMBS, AIRCRAFT_ATTACK, 2000.0f, AI_HOLD, 1},
        {"nothing to attack with", true, 0, false, AVAILABLE_REAR_INFRARED, AIRCRAFT_ATTACK, 2000.0f, AI_HOLD, 1},
    };
    // The target only points at this record, so it lives outside the loop and is rewritten for
    // each row. The braces zero the fields that no row sets.
    GroundTypeRecord groundType{};
    target.typeEntry = &groundType;
    mission.answers.Set("msnGetTargetPlacement", 1);
    const int missionTargetId = (1 << 30) | 7;
    for (const GroundDecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects the route state, so whatever is found afterwards, the hold included, was
        // set by the call.
        pilot.state = AI_ROUTE;
        pilot.stateBusy = 0;
        own.availableWeapons = c.weapons;
        ownType.missionData.role = static_cast<int16_t>(c.role);
        own.flight.heightAboveGround = c.heightAboveGround;
        target.flags = c.landfixRole >= 0 ? g_ObjectLibrary.flags.ground : g_ObjectLibrary.flags.air;
        groundType.missionData.role = c.landfixRole;
        groundType.detectSystem.flags = c.targetRadar ? DETECT_RADAR : 0u;
        int result = pilot.EngageGroundTarget(c.missionTarget ? missionTargetId : ENGAGEMENT_TARGET_ID);
        EXPECT_EQ(pilot.state, c.expected);
        // The result is nonzero exactly when an attack was begun, but the radar goes to ground
        // mode even when the pilot holds.
        EXPECT_EQ(result != 0, c.expected != AI_HOLD);
        EXPECT_EQ(RadarMode(), RADAR_MODE_GROUND);
        if (c.expected == AI_HOLD) {
            EXPECT_EQ(pilot.GetTargetId(), -1);
            continue;
        }
        EXPECT_EQ(pilot.releasesLeft, c.releases);
        EXPECT_EQ(pilot.stateBusy, 1);
        EXPECT_EQ(pilot.normalFlight, 0);
        // The two kinds of target are kept in different places: a mission target's id in
        // assignedTargetId with GetTargetId at -1, an object's id the other way round.
        EXPECT_EQ(pilot.assignedTargetId, c.missionTarget ? missionTargetId : -1);
        EXPECT_EQ(pilot.GetTargetId(), c.missionTarget ? -1 : ENGAGEMENT_TARGET_ID);
    }
}

struct ClearanceCase {
    const char* name;
    float heightAboveGround;
    int normalFlight;
    DamageState damage;
    int terrainClear;
    int pullsUp;
};

TEST_F(DecisionTest, TerrainClearance) {
    // Low height and a blocked way ahead are each enough: at 100 m the pilot pulls up though the
    // terrain answers clear, at 500 m only when it answers blocked. During a run (normalFlight 0)
    // or in a disabled aircraft the same 100 m brings no pull-up, while heavy damage does not
    // prevent one.
    const ClearanceCase cases[] = {
        {"100 m above ground, whatever lies ahead", 100.0f, 1, DamageState::NONE, 1, 1},
        {"high with the way ahead clear", 500.0f, 1, DamageState::NONE, 1, 0},
        {"high with a ridge ahead", 500.0f, 1, DamageState::HEAVY, 0, 1},
        {"low during a run", 100.0f, 0, DamageState::NONE, 1, 0},
        {"low and disabled", 100.0f, 1, DamageState::DISABLED, 1, 0},
    };
    // The aircraft flies over the middle of a terrain.
    terrain.answers.Set("terGetTerrainWidth", 100000.0f);
    terrain.answers.Set("terGetTerrainLength", 100000.0f);
    own.body.position[0] = own.body.position[1] = 50000.0;
    for (const ClearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot.state = AI_ROUTE;
        // Set so that the pull-up can be seen to end the engagement.
        pilot.engaged = 1;
        pilot.normalFlight = static_cast<int16_t>(c.normalFlight);
        own.unitState.damageState = c.damage;
        own.flight.heightAboveGround = c.heightAboveGround;
        terrain.answers.Set("terHasLineOfSight", c.terrainClear);
        EXPECT_EQ(pilot.CheckGroundClearance(), c.pullsUp);
        EXPECT_EQ(pilot.state == AI_TERRAIN_PULLUP, c.pullsUp == 1);
        if (c.pullsUp) {
            EXPECT_EQ(pilot.engaged, 0);
        }
    }
}

// terrainAsked is the number of line-of-sight questions the terrain should receive, which tells a
// terrain left unasked from one that answered clear.
struct EdgeClearanceCase {
    const char* name;
    double x, y;       // flying north at 200 m/s, 2000 m above the ground
    int terrainClear;  // the terrain's answer for the stretch over it
    int terrainAsked;
    int pullsUp;
};

// The terrain takes every line that leaves it as blocked: only the stretch over it is asked of
// it, and beyond its edge the line need only stay above the flat ground at height 0.
TEST_F(DecisionTest, TerrainClearanceAtTheTerrainsEdge) {
    // The terrain covers 0 to 20000 m on both axes. At 200 m/s north, y = 19900 is half a second
    // from leaving it and y = -100 half a second from entering. The two rows beyond an edge never
    // cross it and have the terrain answer blocked, so that asking it there would show as a
    // pull-up.
    const EdgeClearanceCase cases[] = {
        {"over the terrain with a ridge ahead", 10000.0, 10000.0, 0, 1, 1},
        {"over the terrain with the way ahead clear", 10000.0, 10000.0, 1, 1, 0},
        {"beyond the west edge", -5000.0, 10000.0, 0, 0, 0},
        {"beyond the north edge", 10000.0, 25000.0, 0, 0, 0},
        {"flying out over the edge with a ridge before it", 10000.0, 19900.0, 0, 1, 1},
        {"flying out over the edge with nothing before it", 10000.0, 19900.0, 1, 1, 0},
        {"flying in over the edge toward a ridge", 10000.0, -100.0, 0, 1, 1},
    };
    terrain.answers.Set("terGetTerrainWidth", 20000.0f);
    terrain.answers.Set("terGetTerrainLength", 20000.0f);
    for (const EdgeClearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot.state = AI_ROUTE;
        pilot.normalFlight = 1;
        own.unitState.damageState = DamageState::NONE;
        own.flight.heightAboveGround = 2000.0f;
        own.body.position[0] = c.x;
        own.body.position[1] = c.y;
        terrain.answers.Set("terHasLineOfSight", c.terrainClear);
        // Emptied for each row, or the count would include questions from earlier rows.
        terrain.log.Clear();
        EXPECT_EQ(pilot.CheckGroundClearance(), c.pullsUp);
        EXPECT_EQ(pilot.state == AI_TERRAIN_PULLUP, c.pullsUp == 1);
        EXPECT_EQ(terrain.log.Count("terHasLineOfSight"), c.terrainAsked);
    }
}

struct SinkClearanceCase {
    const char* name;
    double height;    // beyond the terrain's edge, where the line must stay above height 0
    float speed;      // along the level nose, m/s
    float sink;       // m/s
    int pullsUp;
};

// A pilot sinking at low speed has little load to spare for stopping the sink (the square of its
// margin over the 60 m/s stall, less one g): the line looks ahead the longer, by the time that
// load takes to level its path. At speed the same sink is stopped in a second or so.
TEST_F(DecisionTest, TerrainClearanceLooksFurtherAheadForASlowAircraftSinking) {
    // At 70 m/s the spare load is (70 / 60)^2 - 1 = 0.36 g, or 3.5 m/s^2, which needs about 11 s
    // to stop a 40 m/s sink. Sinking on for that long costs some 450 m beyond the usual look
    // ahead, so 600 m is too low and 900 m enough. The first and last rows show that neither low
    // speed nor the sink alone causes the pull-up.
    const SinkClearanceCase cases[] = {
        {"level at 70 m/s, 400 m up", 400.0, 70.0f, 0.0f, 0},
        {"sinking 40 m/s at 70 m/s, 600 m up", 600.0, 70.0f, 40.0f, 1},
        {"sinking 40 m/s at 70 m/s, 900 m up", 900.0, 70.0f, 40.0f, 0},
        {"sinking 40 m/s at 240 m/s, 600 m up", 600.0, 240.0f, 40.0f, 0},
    };
    terrain.answers.Set("terGetTerrainWidth", 20000.0f);
    terrain.answers.Set("terGetTerrainLength", 20000.0f);
    // Gravity is global, so the old value is put back after the loop. The checks inside have to
    // stay EXPECT: a failed ASSERT would leave the function before the restore.
    const float gravity = g_ObjectLibrary.gravity;
    g_ObjectLibrary.gravity = 9.81f;
    for (const SinkClearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot.state = AI_ROUTE;
        pilot.normalFlight = 1;
        own.unitState.damageState = DamageState::NONE;
        own.flight.heightAboveGround = static_cast<float>(c.height);
        // West of the terrain and flying north, so the ground is the flat one at height 0 and the
        // height above it equals position[2].
        own.body.position[0] = -5000.0;
        own.body.position[1] = 10000.0;
        own.body.position[2] = c.height;
        own.unitState.speed = c.speed;
        own.body.velocity[0] = 0.0f;
        own.body.velocity[1] = c.speed;
        own.body.velocity[2] = -c.sink;
        EXPECT_EQ(pilot.CheckGroundClearance(), c.pullsUp);
        EXPECT_EQ(pilot.state == AI_TERRAIN_PULLUP, c.pullsUp == 1);
    }
    g_ObjectLibrary.gravity = gravity;
}

TEST_F(DecisionTest, AnActiveAirContactIsClaimedWithoutFormationOrLeader) {
    own.radar.contact = &target;
    own.radar.trackState = TRACK_FOLLOW;
    EXPECT_EQ(pilot.CheckRadarTarget(), 1);  // no leader, no formation
    // The track state stays on follow, so the missing contact alone turns the answer to 0.
    own.radar.contact = nullptr;
    EXPECT_EQ(pilot.CheckRadarTarget(), 0);
}

// "Guns gone" is said once, when the last round is spent. The guns set their bit of the aircraft's
// weapons only as they update, after the pilot's first thinking: a jet as loaded, its gun bit not
// yet set, has not spent its rounds.
TEST_F(DecisionTest, GunsGoneIsCalledOnceWhenTheLastRoundIsSpentAndNotAsTheFlightBegins) {
    // Counts over the whole log, which is not cleared here, so the figure is a running total: the
    // final 1 also shows that the second Update after the rounds ran out added no call.
    auto gunsGoneCalls = [&] {
        int calls = 0;
        for (const RecordedCall& call : mission.log.Calls())
            if (call.name == "msnRadioMessage" && call.Int(2) == 85) ++calls;
        return calls;
    };
    mission.answers.Set("msnGetRelationToPlayer", static_cast<int>(ALIGNMENT_SAME_SIDE));
    // Guns aboard with no gun bit among the weapons is the state as loaded, which must not be
    // taken for spent rounds.
    own.flightFlags |= FLIGHT_GUNS_ABOARD;
    own.availableWeapons = 0;
    pilot.InitAI(&own.unitState, nullptr);
    pilot.aircraft = &own;
    pilot.radioFlags |= RADIO_GUNS_EMPTY;  // as its start leaves a jet with guns aboard
    pilot.Update();
    EXPECT_EQ(gunsGoneCalls(), 0) << "called before the guns first ran";
    // The bit appears, as it does once the guns have updated. Losing it after this is what counts
    // as the last round spent.
    own.availableWeapons = AVAILABLE_GUNS;
    pilot.Update();
    EXPECT_EQ(gunsGoneCalls(), 0);
    own.availableWeapons = 0;
    pilot.Update();
    pilot.Update();
    EXPECT_EQ(gunsGoneCalls(), 1);
}

}  // namespace
