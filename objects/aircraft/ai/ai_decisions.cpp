// The engagement decisions: which manoeuvre against an air target, which run against a ground
// target, whether a threat or a radar contact is worth it, and when the terrain forces a pull-up.
#include <algorithm>
#include <cmath>

#include "core/chance.h"
#include "interfaces/ground_types.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/ter.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/ai/ai_queries.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_object.h"

namespace {

// Chooses what the pilot does next and passes the choice to SetState. The Check methods filter
// threats and radar contacts by the leader's target and by chance; threats then go to
// EngageAirTarget or EngageGroundTarget, while a radar contact is only claimed through
// ClaimTarget. The two engagement methods weigh range, geometry, weapons and skill, and keep
// targetId, engaged, stateBusy and normalFlight in step with the result. CheckGroundClearance can
// interrupt with a pull-up, but only while normalFlight is set, which a ground attack clears and
// an air engagement sets again.
constexpr float NEAR_RANGE_SQUARED = 1.225e7f;  // 3500 m
// The square of 1500 m; the rocket range below is the square of 2000 m.
constexpr float GUN_DECISION_RANGE_SQUARED = 2.25e6f;
constexpr float ROCKET_DECISION_RANGE_SQUARED = 4.0e6f;
// Marks an id as a mission target, which EngageGroundTarget keeps as an assigned id instead of
// looking up an object.
constexpr int MISSION_TARGET_BIT = 1 << 30;
constexpr float CLEARANCE_HEIGHT = 166.0f;
constexpr float CLEARANCE_SPEED = 200.0f;  // m/s
constexpr float STOP_SINK_MOST_LOAD = 4.0f;    // g
constexpr float STOP_SINK_LEAST_SPARE = 0.25f; // g
constexpr int AIRCRAFT_FLAG_NO_ENGAGE_COMMAND = 0x40;

// Relies on the air defence roles standing together in the enumeration, as it tests only the two
// ends.
bool _IsSurfaceAirDefence(int role) { return role >= LANDFIX_ROLE_MOBILE_AAA && role <= LANDFIX_ROLE_SAM_RADAR; }

// Whether the ground leaves the look-ahead line free. The terrain answers every line with an end
// beyond its edge as blocked, although the only ground out there is the flat ground at height 0
// that its height queries give: taken as it stands, that answer would keep a pilot beyond the
// edge pulling up for as long as it flies there. So the part of the line over the terrain is
// asked of the terrain, and the rest must stay above height 0.
bool _LookAheadIsClear(TerrainInterface* ter, const double from[3], const double to[3]) {
    double width = ter->terGetTerrainWidth(), length = ter->terGetTerrainLength();
    // The far edges are excluded, so a point exactly at width or length counts as outside.
    auto inside = [&](const double p[3]) { return p[0] >= 0.0 && p[0] < width && p[1] >= 0.0 && p[1] < length; };
    if (inside(from) && inside(to)) return ter->terHasLineOfSight(from, to) != 0;
    // Height is linear along the line: above 0 at both ends, above 0 all along.
    if (!(from[2] > 0.0 && to[2] > 0.0)) return false;
    // With no terrain area the flat ground is all there is, and both ends have just passed the
    // height test.
    if (width <= 0.0 || length <= 0.0) return true;
    // The stretch of the line over the terrain, as fractions t0..t1 of it.
    double t0 = 0.0, t1 = 1.0;
    const double bounds[2] = {width, length};
    for (int axis = 0; axis < 2; ++axis) {
        double d = to[axis] - from[axis];
        // A line that does not move along this axis cannot be divided by d: it is either outside
        // for its whole length or unrestricted by this axis.
        if (d == 0.0) {
            if (from[axis] < 0.0 || from[axis] >= bounds[axis]) return true;
            continue;
        }
        // The fractions where the line crosses the two edges. With a width of 1000, a line from
        // -500 to 1500 gives 0.25 and 0.75.
        double a = (0.0 - from[axis]) / d, b = (bounds[axis] - from[axis]) / d;
        if (a > b) std::swap(a, b);
        // Keeps the latest entry and the earliest exit over both axes, which leaves the stretch
        // inside both at once.
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
    }
    // An empty stretch means the line passes by the terrain altogether.
    if (t0 >= t1) return true;
    // Its ends, held a millimetre inside the edge so that the terrain takes them as its own.
    double near[3], far[3];
    for (int axis = 0; axis < 3; ++axis) {
        near[axis] = from[axis] + t0 * (to[axis] - from[axis]);
        far[axis] = from[axis] + t1 * (to[axis] - from[axis]);
    }
    for (int axis = 0; axis < 2; ++axis) {
        near[axis] = std::fmin(std::fmax(near[axis], 0.0), bounds[axis] - 0.001);
        far[axis] = std::fmin(std::fmax(far[axis], 0.0), bounds[axis] - 0.001);
    }
    return ter->terHasLineOfSight(near, far) != 0;
}

}  // namespace

int AircraftAIClass::EngageAirTarget(int objectId, int offensiveHint, int apply) {
    using namespace AIQuery;
    // A recovery must not be broken off, so the call reports 1 without touching target or state.
    if (state == AI_VERTICAL_RECOVERY || state == AI_STALL_RECOVERY) return 1;
    if (!_IsPlayersUnit() && aircraft) aircraft->radar.RequestMode(RADAR_MODE_ACQUIRE);
    // An id of -1 means deciding again about the present target, with the offensive flag left as
    // it was.
    if (objectId != -1) {
        SetTarget(objectId);
        offensive = offensiveHint;
    }
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    bool valid = targetId != -1 && targetObject && targetObject->IsActive() &&
                 HasFlags(targetObject, g_ObjectLibrary.flags.air) &&
                 !IsAtLeast(DamageOf(targetObject), DamageState::DISABLED) && unitRecord && unitRecord->body;
    int decision = 0;
    int turnDirection = 0;
    // Both are percentages that grow with skill: level 2 gives 50 for reaction and 75 for
    // aggression.
    const int reaction = 15 * skillLevel + 20;
    const int aggression = 25 * skillLevel + 25;
    // A pilot without a skill record uses the third row of the dogfight table, so row can be read
    // below without a check.
    const DogfightSkillRecord* row = skill ? skill : &g_AircraftConfiguration.dogfight[2];

    if (valid) {
        RigidBodyClass* body = unitRecord->body;
        desiredAirspeed = _CornerTrueSpeed();
        pitchLimit = bankLimit = AI_HALF_PI;
        normalFlight = 1;
        throttleLimit = 1.0f;
        double targetPosition[3] = {0.0, 0.0, 0.0};
        PositionOf(targetObject, targetPosition);
        float lineOfSight[3];
        // Subtracted in double before narrowing, which keeps the small difference between large
        // coordinates exact enough.
        for (int i = 0; i < 3; ++i) lineOfSight[i] = static_cast<float>(targetPosition[i] - body->position[i]);
        float distanceSquared = Dot(lineOfSight, lineOfSight);
        float targetSpeed = SpeedOf(targetObject);
        float ownSpeed = unitRecord->speed;
        float targetForward[3];
        ForwardOf(targetObject, targetForward);
        const float* ownForward = body->orientation + 3;
        uint32_t weapons = aircraft ? aircraft->availableWeapons : 0u;

        // The long-range choice of a pilot who cannot or will not fight: 20, 21 or 22.
        auto disengageDecision = [&]() {
            int choice = AI_LONG_RANGE_20;
            // A pilot who fails the reaction roll looks at speed alone; one who passes compares
            // rating, then ceiling, then speed, and the first advantage found decides.
            if (!PercentChance(reaction)) {
                if (ownSpeed < targetSpeed) choice = AI_LONG_RANGE_21;
                return choice;
            }
            AircraftTypeEntry* theirs = nullptr;
            if (ObjectInfoInterface* info = InterfaceOf<ObjectInfoInterface>(targetObject, OBJIF_INFO))
                info->GetTypeEntry(reinterpret_cast<void**>(&theirs));
            // Without both type records there is nothing to compare, and the default choice
            // stands.
            if (!theirs || !typeEntry) return choice;
            if (typeEntry->missionData.rating > theirs->missionData.rating)
                choice = AI_LONG_RANGE_21;
            else if (typeEntry->missionData.ceiling > theirs->missionData.ceiling)
                choice = AI_LONG_RANGE_22;
            else if (ownSpeed < targetSpeed)
                choice = AI_LONG_RANGE_21;
            return choice;
        };

        if (distanceSquared > NEAR_RANGE_SQUARED) {
            // Little fuel, serious damage or no air weapons each rule out a fight at long range.
            bool unfit = (aircraft && aircraft->flight.fuelRemaining <= 10.0f) ||
                         IsAtLeast(unitRecord->damageState, DamageState::DISABLED) || !HasAirWeapons();
            if (unfit) {
                decision = disengageDecision();
            } else if (weapons & AVAILABLE_RADAR_MISSILES) {
                decision = AI_RHM_ATTACK;
            } else {
                float length = std::sqrt(distanceSquared);
                // The cosine between the target's course and the line to it: 1 when it flies
                // straight away, negative when it comes closer.
                float away = length > 0.0f ? Dot(targetForward, lineOfSight) / length : 0.0f;
                bool pursue = true;
                // The chance of chasing a faster target falls with the speed at which it escapes.
                // With an aggression of 75 and a target 40 m/s faster flying straight away, 35
                // percent is left.
                if (targetSpeed > ownSpeed && away > 0.0f)
                    pursue = PercentChance(aggression - static_cast<int>(away * (targetSpeed - ownSpeed)));
                if (pursue) {
                    decision = AI_PURSUIT;
                } else if (escortTargetObject) {
                    decision = AI_ESCORT_ATTACK;
                    // Sends the escort case through the branch at the end that drops the target
                    // and clears the engagement flags.
                    valid = false;
                } else if (PercentChance(reaction)) {
                    decision = disengageDecision();
                }
            }
        } else {
            float length = std::sqrt(distanceSquared);
            // A target at the very same position keeps a zero vector, so both aspects below become
            // 0 instead of NaN.
            if (length != 0.0f)
                for (float& component : lineOfSight) component /= length;
            // The cosine of the target off the own nose; threatAspect is that of this aircraft off
            // the target's nose, so 1 means it points straight here.
            float aspect = Dot(lineOfSight, ownForward);
            float threatAspect = -Dot(targetForward, lineOfSight);
            // The tests run in order and the first match decides. An assigned engagement attacks
            // even with damage or without air weapons, so it has to come first. After that the
            // aggression roll can be rescued by a reaction roll only if the pilot was already on
            // the offensive.
            bool attack;
            if (engagingAssigned)
                attack = true;
            else if (IsAtLeast(unitRecord->damageState, DamageState::DISABLED) || !HasAirWeapons())
                attack = false;
            else if (!PercentChance(aggression) && (offensive == 0 || !PercentChance(reaction)))
                attack = false;
            else if (aspect > row->defensiveCosine)
                attack = true;
            else if (offensive == 1)
                attack = threatAspect < NOSE_ON_COSINE;
            else if (threatAspect >= NOSE_ON_COSINE || (!(weapons & AVAILABLE_ALL_ASPECT_INFRARED) && threatAspect >= 0.0f))
                attack = false;
            else
                attack = PercentChance(reaction);

            MissionControlInterface* msn = g_ObjectLibrary.msn;
            if (attack) {
                offensive = 1;
                decision = AI_CLOSE_PURSUIT;
                ObjectInfoInterface* info = InterfaceOf<ObjectInfoInterface>(targetObject, OBJIF_INFO);
                float loadValue = info ? info->GetFloatValue(14) : 0.0f;
                // The least distance for an infrared shot, 1000 m plus 200 m for each unit of
                // loadValue above 1: a value of 3 gives 1400 m.
                float missileRange = (loadValue - 1.0f > 0.0f ? loadValue - 1.0f : 0.0f) * 200.0f + 1000.0f;
                float missileRangeSquared = missileRange * missileRange;
                // Weapons come into play only with the target near the nose; otherwise close
                // pursuit stands. Infrared missiles are tried first, then guns, rockets and radar
                // missiles. A rocket attack already under way is kept within gun range, so the
                // choice does not flip between the two.
                if (aspect > NOSE_ON_COSINE) {
                    if ((weapons & AVAILABLE_ALL_ASPECT_INFRARED) && distanceSquared > missileRangeSquared)
                        decision = AI_ASIRM_ATTACK;
                    else if ((weapons & AVAILABLE_REAR_INFRARED) && Dot(targetForward, ownForward) > NOSE_ON_COSINE &&
                             distanceSquared > missileRangeSquared)
                        decision = AI_RQIRM_ATTACK;
                    else if ((weapons & AVAILABLE_GUNS) && distanceSquared < GUN_DECISION_RANGE_SQUARED)
                        decision = (weapons & AVAILABLE_ROCKETS) && state == AI_ROCKET_AIR_ATTACK ? AI_ROCKET_AIR_ATTACK
                                                                                               : AI_GUN_ATTACK;
                    else if ((weapons & AVAILABLE_ROCKETS) && distanceSquared < ROCKET_DECISION_RANGE_SQUARED)
                        decision = AI_ROCKET_AIR_ATTACK;
                    else if (weapons & AVAILABLE_RADAR_MISSILES)
                        decision = AI_RHM_ATTACK;
                }
                // Replaces the corner speed set above, since the attacker wants to stay with the
                // target and not run past it.
                desiredAirspeed = targetSpeed;
                // Speaks only when the state is about to change, as repeated decisions for the
                // same attack would otherwise repeat the call.
                if (decision != state && msn && msn->msnGetRelationToPlayer(self) != ALIGNMENT_SAME_SIDE &&
                    aspect > NOSE_ON_COSINE && threatAspect < -NOSE_ON_COSINE)
                    msn->msnPlaySpeechConcept(-1, targetId, 54);
            } else {
                offensive = 0;
                float local[3];
                body->WorldToBody(local, lineOfSight);
                bool bankedRight = desiredBank > 0.0f;
                // The target lies outside the pilot's lookout, so he must first pass a reaction
                // roll, and a new turn goes to a random side.
                if (aspect <= row->lookoutCosine) {
                    if (PercentChance(reaction)) {
                        if ((state == AI_BREAK_TURN || state == AI_HARD_TURN) && PercentChance(row->chanceContinue)) {
                            decision = state;
                            // A good reaction carries on in the direction already banked; a poor
                            // one may reverse the turn by chance. A value of 1 means right.
                            turnDirection = PercentChance(reaction) ? bankedRight : PercentChance(50);
                        } else if (PercentChance(row->chanceBreakTurn / 2)) {
                            decision = AI_BREAK_TURN;
                            turnDirection = PercentChance(50);
                        } else if (PercentChance(row->chanceHardTurn)) {
                            decision = AI_HARD_TURN;
                            turnDirection = PercentChance(50);
                        }
                    }
                } else if ((state == AI_DEFENSIVE_TURN || state == AI_BREAK_TURN || state == AI_HARD_TURN) &&
                           PercentChance(row->chanceContinue)) {
                    decision = state;
                    turnDirection = bankedRight;
                } else {
                    float heightAboveGround = aircraft ? aircraft->flight.heightAboveGround : 0.0f;
                    // The defensive turn needs height to spare; below the row's altitude the pilot
                    // goes on to the other turns. If each roll fails, decision stays 0.
                    if (heightAboveGround > row->safeAltitude && PercentChance(row->chanceDefensiveTurn))
                        decision = AI_DEFENSIVE_TURN;
                    else if (PercentChance(row->chanceBreakTurn))
                        decision = AI_BREAK_TURN;
                    else if (PercentChance(row->chanceHardTurn))
                        decision = AI_HARD_TURN;
                    // A pilot who judges the direction well turns toward the target's side, where
                    // local[0] is positive to the right; otherwise the side is a coin toss.
                    if (decision == AI_BREAK_TURN || decision == AI_HARD_TURN)
                        turnDirection = PercentChance(row->chanceTurnDirection) ? local[0] >= 0.0f : PercentChance(50);
                    // The warning needs a target behind this aircraft with its nose on it, and
                    // goes out only for units on the player's side.
                    if (msn && msn->msnGetRelationToPlayer(self) == ALIGNMENT_SAME_SIDE && threatAspect > NOSE_ON_COSINE &&
                        aspect < 0.0f) {
                        msn->msnPlaySpeechConcept(self ? self->GetId() : -1, -1, 64);
                        if (ObjectCommandInterface* command = InterfaceOf<ObjectCommandInterface>(targetObject, OBJIF_COMMAND))
                            command->ReportThreat(self ? self->GetId() : -1);
                    }
                }
            }
        }
    }

    if (valid) {
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        // Has to be tested before engaged is set below, so that the call is spoken at the start of
        // an engagement and not at each new decision.
        if (!engaged && IsSameSideAsPlayer(self) && msn) msn->msnPlaySpeechConcept(self ? self->GetId() : -1, -1, 49);
        stateBusy = 1;
        engaged = 1;
        if (!(aircraft && (aircraft->flightFlags & AIRCRAFT_FLAG_NO_ENGAGE_COMMAND))) {
            if (ownCommand) ownCommand->SendCommand(24, -1, nullptr);
            // Only an aircraft without a leader passes the command on to the formation; a wingman
            // informs just its own command interface.
            if (!leaderObject && formationCommand) formationCommand->SendCommand(24, self ? self->GetId() : -1, nullptr);
        }
    } else {
        // Clearing the assignment too keeps the next decision from attacking without regard to
        // damage or weapons.
        engagingAssigned = 0;
        stateBusy = 0;
        engaged = 0;
        SetTarget(-1);
        if (escortTargetObject) decision = AI_ESCORT_ATTACK;
    }
    // With apply at 0 the target, flags and commands above have still been changed; only the state
    // is left alone. turnDirection is passed by address and lives just for this call.
    if (apply) return SetState(decision, &turnDirection);
    return valid ? 1 : 0;
}

int AircraftAIClass::EngageGroundTarget(int objectId) {
    using namespace AIQuery;
    if (state == AI_VERTICAL_RECOVERY || state == AI_STALL_RECOVERY) return 1;
    if (!_IsPlayersUnit() && aircraft) aircraft->radar.RequestMode(RADAR_MODE_GROUND);
    // Ends a ground attack in one way for each refusal: back to holding, no target, and 0 for the
    // caller.
    auto giveUp = [this]() {
        SetState(AI_HOLD);
        SetTarget(-1);
        return 0;
    };
    if (objectId == -1) return giveUp();

    releasesLeft = 1;
    uint32_t weapons = aircraft ? aircraft->availableWeapons : 0u;
    const BombAttackProfile& diveProfile = g_AircraftConfiguration.bombAttack[DIVE_BOMB_ATTACK];
    const BombAttackProfile& levelProfile = g_AircraftConfiguration.bombAttack[LEVEL_BOMB_ATTACK];
    bool missionTarget = (objectId & MISSION_TARGET_BIT) != 0;
    bool groundObject = false;
    bool airDefence = false;
    bool hasRadar = false;
    bool typeKnown = false;
    // Target object and assigned id exclude each other: a mission target clears the one, an object
    // resets the other to -1.
    if (missionTarget) {
        assignedTargetId = objectId;
        ClearTarget();
    } else {
        SetTarget(objectId);
        assignedTargetId = -1;
        if (targetObject && HasFlags(targetObject, g_ObjectLibrary.flags.ground)) {
            groundObject = true;
            GroundTypeRecord* type = nullptr;
            if (ObjectInfoInterface* info = InterfaceOf<ObjectInfoInterface>(targetObject, OBJIF_INFO))
                info->GetTypeEntry(reinterpret_cast<void**>(&type));
            // Without a type record the target's kind stays unknown, and an attack without guided
            // weapons then finds no decision.
            if (type) {
                typeKnown = true;
                airDefence = _IsSurfaceAirDefence(type->missionData.role);
                hasRadar = (type->detectSystem.flags & DETECT_RADAR) != 0;
            }
        }
    }

    int decision = 0;
    bool diveBomb = false;
    bool keepReleases = false;
    if (!(weapons & AVAILABLE_GUIDED_GROUND)) {
        // Against ordinary targets bombs come first, then rockets, then guns.
        if (missionTarget || (groundObject && typeKnown && !airDefence)) {
            if (weapons & AVAILABLE_BOMBS)
                diveBomb = true;
            else if (weapons & AVAILABLE_ROCKETS)
                decision = AI_ROCKET_ATTACK;
            else if (weapons & AVAILABLE_GUNS)
                decision = AI_STRAFE;
        } else if (groundObject && typeKnown) {
            // Against air defence the order changes: a radar draws the anti-radar weapon, and
            // rockets come before bombs.
            if ((weapons & AVAILABLE_ANTI_RADAR) && hasRadar) {
                decision = AI_ANTI_RADAR_ATTACK;
            } else if (weapons & AVAILABLE_ROCKETS) {
                decision = AI_ROCKET_ATTACK;
            } else if (weapons & AVAILABLE_BOMBS) {
                diveBomb = true;
                // Protects the two releases set next from being overwritten by the count of the
                // dive profile below.
                keepReleases = true;
                releasesLeft = 2;
            } else if (weapons & AVAILABLE_GUNS) {
                decision = AI_STRAFE;
            }
        }
        if (diveBomb) {
            if (!keepReleases) releasesLeft = static_cast<int16_t>(diveProfile.releaseCount);
            float heightAboveGround = aircraft ? aircraft->flight.heightAboveGround : 0.0f;
            // Below the release altitude of the level attack there is no height for a dive, so the
            // bombs go in level flight.
            decision = heightAboveGround < levelProfile.releaseAltitude ? AI_LEVEL_BOMB : AI_DIVE_BOMB;
        }
    } else if (missionTarget || groundObject) {
        decision = AI_GUIDED_ATTACK;
        // Guided weapons serve for any ground object, but a radar of the air defence is better met
        // with the weapon made for it.
        if (airDefence && hasRadar && (weapons & AVAILABLE_ANTI_RADAR)) decision = AI_ANTI_RADAR_ATTACK;
    }

    // Bombers neither dive nor strafe: a dive becomes a level run with the profile's release
    // count, and a strafing run is given up.
    if (typeEntry && typeEntry->missionData.role == AIRCRAFT_BOMBER) {
        if (decision == AI_DIVE_BOMB) {
            decision = AI_LEVEL_BOMB;
            releasesLeft = static_cast<int16_t>(diveProfile.releaseCount);
        } else if (decision == AI_STRAFE) {
            return giveUp();
        }
    }
    if (decision == 0) return giveUp();
    int result = SetState(decision);
    // SetState may refuse, and then the target must go too, or the pilot would keep a target
    // without flying an attack on it.
    if (result == 0) {
        SetTarget(-1);
        return 0;
    }
    engaged = 0;
    // Switches off CheckGroundClearance for the run, which would otherwise pull the aircraft out
    // of its dive.
    normalFlight = 0;
    stateBusy = 1;
    return result;
}

int AircraftAIClass::CheckGroundClearance() {
    if (!normalFlight || !unitRecord || !unitRecord->body) return 0;
    if (AIQuery::IsAtLeast(unitRecord->damageState, DamageState::DISABLED)) return 0;
    RigidBodyClass* body = unitRecord->body;
    float lookAhead = 2.0f;
    float forwardUp = body->orientation[5];
    // A lowered nose lengthens the look ahead: a forward axis pointing down by 0.5 gives 6 seconds
    // instead of 2.
    if (forwardUp < 0.0f) lookAhead = 2.0f - 8.0f * forwardUp;
    // The arc of a pull-up grows with the square of the speed: two seconds ahead is room enough
    // at a propeller fighter's speed, not for a jet at 400 m/s, which saw a ridge's flank 800 m
    // ahead and flew into it climbing. Above CLEARANCE_SPEED the line looks ahead the longer.
    float speed = unitRecord->speed;
    // Scales in proportion, so 400 m/s doubles the time and, with the speed itself, quadruples the
    // distance.
    if (speed > CLEARANCE_SPEED) lookAhead *= speed / CLEARANCE_SPEED;
    // A pilot sinking at low speed needs room to stop the sink: the load its speed allows above
    // one g (the square of its margin over the stall, at most STOP_SINK_MOST_LOAD) takes time to
    // turn its path level, and the line looks ahead by that time as well. A jet slowed to 90 m/s
    // in a descending turn, sinking 50 m/s, was pulled up 270 m above the ground and went in.
    float sink = -body->velocity[2];
    if (sink > 0.0f && aircraft) {
        float stall = aircraft->flightControl.GetStallSpeed() * AITrueAirspeedFactor();
        // Without a usable stall speed the full load is assumed, which also avoids dividing by a
        // value near zero.
        float margin = stall > 1.0f ? speed / stall : STOP_SINK_MOST_LOAD;
        float load = std::fmin(margin * margin, STOP_SINK_MOST_LOAD);
        // The floor matters at or below stall speed, where no load would be spare and the time
        // would become infinite or negative. At 1.5 times the stall speed the load is 2.25 g, so a
        // sink of 50 m/s adds about 4 seconds.
        float spare = std::fmax(load - 1.0f, STOP_SINK_LEAST_SPARE) * g_ObjectLibrary.gravity;
        if (spare > 0.0f) lookAhead += sink / spare;
    }
    float heightAboveGround = aircraft ? aircraft->flight.heightAboveGround : 0.0f;
    // Below this height the line would start near or under the ground, so the pull-up follows
    // without asking the terrain.
    if (heightAboveGround >= CLEARANCE_HEIGHT) {
        // Starting the line this far below the aircraft means that a free line leaves that much
        // height over the ground.
        double from[3] = {body->position[0], body->position[1], body->position[2] - CLEARANCE_HEIGHT};
        double to[3];
        for (int i = 0; i < 3; ++i) to[i] = from[i] + static_cast<double>(body->velocity[i]) * lookAhead;
        TerrainInterface* ter = g_ObjectLibrary.ter;
        if (!ter || _LookAheadIsClear(ter, from, to)) return 0;
    }
    // Ends the engagement flag along with the state, as the pull-up takes precedence over a fight.
    engaged = 0;
    SetState(AI_TERRAIN_PULLUP);
    return 1;
}

int AircraftAIClass::CheckAirThreat() {
    if (!threatObject || !AIQuery::HasFlags(threatObject, g_ObjectLibrary.flags.air)) return 0;
    // Copied first, since the engagement may change the pilot's threat before the method is done
    // with the id.
    int threat = threatId;
    if (!IsNotLeadersTarget(threat)) return 0;
    // Two separate rolls, threat and worth as a target, must both succeed; freeEngage skips only
    // the first. A failed roll leaves the threat in place, so a later call can roll again.
    if (!freeEngage && !PercentChance(ThreatScore(threatObject))) return 0;
    if (!PercentChance(TargetScore(threatObject))) return 0;
    int result = EngageAirTarget(threat, 1, 1);
    // The threat is dropped even if the engagement was refused, so the same one is not tried each
    // time.
    ClearThreat();
    return result;
}

// Uses the same filters as CheckAirThreat for ground objects, but the choice of weapon is left to
// EngageGroundTarget.
int AircraftAIClass::CheckGroundThreat() {
    if (!threatObject || !AIQuery::HasFlags(threatObject, g_ObjectLibrary.flags.ground)) return 0;
    int threat = threatId;
    if (!IsNotLeadersTarget(threat)) return 0;
    if (!freeEngage && !PercentChance(ThreatScore(threatObject))) return 0;
    if (!PercentChance(TargetScore(threatObject))) return 0;
    int result = EngageGroundTarget(threat);
    ClearThreat();
    return result;
}

int AircraftAIClass::CheckRadarTarget() {
    if (!aircraft) return 0;
    GameObjectInterface* contact = aircraft->radar.ConfirmedContact();
    if (!contact || !contact->IsActive() || !AIQuery::HasFlags(contact, g_ObjectLibrary.flags.air)) return 0;
    int contactId = contact->GetId();
    if (!IsNotLeadersTarget(contactId)) return 0;
    int track = aircraft->radar.trackState;
    // A radar that has gone beyond idle or search has already settled on the contact, so no roll
    // is needed. Otherwise the score must succeed twice: 60 percent becomes 36.
    if (!freeEngage && (track == TRACK_IDLE || track == TRACK_SEARCH)) {
        int score = TargetScore(contact);
        if (!PercentChance(score) || !PercentChance(score)) return 0;
    }
    return ClaimTarget(contactId);
}

// True as well when there is no leader, so a lone aircraft is free in its choice.
bool AircraftAIClass::IsNotLeadersTarget(int objectId) { return !(leaderCommand && leaderCommand->GetTargetId() == objectId); }

int AircraftAIClass::ClaimTarget(int objectId) {
    if (formationCommand) {
        int ownId = unitRecord && unitRecord->self ? unitRecord->self->GetId() : -1;
        // The target id travels as a pointer to it, as every data word does.
        int claimed = objectId;
        // The formation's answer decides whether the claim holds. The pointer refers to a local
        // variable and is valid only during the call.
        return formationCommand->SendCommand(51, ownId, &claimed);
    }
    // Without a formation to ask, the leader's target is the only possible conflict.
    return IsNotLeadersTarget(objectId) ? 1 : 0;
}
