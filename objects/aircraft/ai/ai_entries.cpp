// What each state sets up when it is entered: desired values, the limits of the control laws,
// timers, the weapon and the radar mode, and whether the state can be flown at all. An entry runs
// before SetState stores the new number, so `state` still names the state being left: "again"
// below means the state is entered while it is already flown (the think cycle does that while a
// state is busy).
#include <cmath>

#include "core/chance.h"
#include "interfaces/env.h"
#include "interfaces/msn.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/weapon_types.h"
#include "interfaces/wld.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/ai/store_fall.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float SIXTY_DEGREES = 1.0471976f;
constexpr float FIFTEEN_DEGREES = 0.2617994f;
constexpr float ROLLOUT_RUNWAY_CHANGE = 0.7853982f;  // 45 degrees: another runway, not the one rolled on
constexpr float ALIGNED = 0.5235987755982988f;
constexpr int MISSION_TARGET = 1 << 30;

float _Gravity() {
    EnvironmentInterface* env = g_ObjectLibrary.env;
    float g = env ? env->envGetGravity() : g_ObjectLibrary.gravity;
    return g > 0.0f ? g : 9.80665f;
}

// A rocket run flies the line from its roll-in at the target and may fire only inside its release
// range, while above its pull-out height over the ground under it. A run rolled in on a line that
// reaches the release range below that height pulls out before its first rocket: rolled in a few
// hundred metres above the target it did so on every pass, and close-support flights came home
// with every rocket aboard. The line must pass the release range this much above the pull-out
// height (the run sinks a little below the line it rolled in on).
constexpr float ROCKET_LINE_MARGIN = 1.4f;
// The ground under the line is looked at this often (metres along the ground).
constexpr double ROCKET_LINE_STEP = 100.0;

// The height above the target from which the roll-in range gives such a line over flat ground; 0
// when none is asked.
float _RocketRollInHeight(const BombAttackProfile& profile) {
    float pullOut = ROCKET_LINE_MARGIN * profile.pullOutAltitude;
    if (!(pullOut > 0.0f) || !(profile.releaseRangeSquared > pullOut * pullOut)) return 0.0f;
    return pullOut * std::sqrt(profile.rollInRangeSquared / (profile.releaseRangeSquared - pullOut * pullOut));
}

}  // namespace

// ---- Shared measures ----

float AircraftAIClass::_CruiseTrueSpeed() {
    return aircraft ? aircraft->flightControl.GetCruiseSpeed() * AITrueAirspeedFactor() : 0.0f;
}

float AircraftAIClass::_TopTrueSpeed() {
    return aircraft ? aircraft->flightControl.GetMaxSpeedSL() * AITrueAirspeedFactor() : 0.0f;
}

float AircraftAIClass::_CornerTrueSpeed() {
    return aircraft ? aircraft->flightControl.GetCornerSpeed() * AITrueAirspeedFactor() : 0.0f;
}

float AircraftAIClass::_HorizontalDistanceSquaredTo(const double point[3]) {
    double own[3];
    _OwnPosition(own);
    double dx = point[0] - own[0], dy = point[1] - own[1];
    return static_cast<float>(dx * dx + dy * dy);
}

float AircraftAIClass::_GroundSpeed() {
    if (!unitRecord || !unitRecord->body) return 0.0f;
    const float* v = unitRecord->body->velocity;
    return std::sqrt(v[0] * v[0] + v[1] * v[1]);
}

float AircraftAIClass::_SecondsToRelease(const double aim[3], float ground) {
    if (!unitRecord || !unitRecord->body) return 0.0f;
    RigidBodyClass* body = unitRecord->body;
    // The store leaves with the aircraft's velocity and the push its station gives it.
    float v[3] = {body->velocity[0], body->velocity[1], body->velocity[2]};
    float push[3];
    if (aircraft && aircraft->SelectedStoreEjection(push)) {
        float world[3];
        body->BodyToWorld(world, push);
        for (int i = 0; i < 3; ++i) v[i] += world[i];
    }
    const float altitude = _Altitude();
    float dragAreaPerMass = 0.0f;
    if (const WeaponRecord* store = aircraft ? aircraft->selectedStore : nullptr) {
        float mass = store->Mass > 0.0f ? store->Mass : store->LoadedMass;
        if (mass > 0.0f && store->DragArea > 0.0f) dragAreaPerMass = store->DragArea / mass;
    }
    EnvironmentInterface* env = g_ObjectLibrary.env;
    float releaseDensity = env ? env->envGetAirDensity(altitude) : 1.225f;
    float groundDensity = env ? env->envGetAirDensity(ground) : 1.225f;
    StoreFall fall = ReckonStoreFall(altitude - ground, v, dragAreaPerMass, releaseDensity, groundDensity, _Gravity());
    float groundSpeed = _GroundSpeed();
    float distance = std::sqrt(_HorizontalDistanceSquaredTo(aim));
    // The store's throw is counted along the way the aircraft flies; without way there is no
    // throw to count and the distance itself stands.
    if (!(groundSpeed > 1.0f)) return distance;
    float forward = (fall.travel[0] * v[0] + fall.travel[1] * v[1]) / groundSpeed;
    return (distance - forward) / groundSpeed;
}

float AircraftAIClass::_HeadingDifferenceTo(float bearing) {
    return WrapAngle(bearing - (unitRecord ? unitRecord->heading : 0.0f));
}

float AircraftAIClass::_RunwayHeading() {
    double own[3];
    _OwnPosition(own);
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    const float heading = unitRecord ? unitRecord->heading : 0.0f;
    float runway = msn ? msn->msnGetRunwayHeadingAtPoint(own) : heading;
    // Off every runway the answer is "none" (-1 radian), no heading: a pilot touching down short of
    // the runway's end rolled out 57 degrees left of north, off across the field. It keeps its own.
    if (runway == -1.0f) return heading;
    if (std::fabs(_HeadingDifferenceTo(runway)) > AI_HALF_PI) runway += AI_PI;
    return runway;
}

// The final begins kilometres out, where no runway lies under the aircraft (the heading asked there
// is the answer "none", -1 radian): the landing heading is that of the runway at the touchdown
// point, the way the line from the line-up point runs to it.
float AircraftAIClass::_FinalHeading() {
    double own[3];
    _OwnPosition(own);
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!msn || msn->msnGetRunwayHeadingAtPoint(own) != -1.0f || !currentWaypoint || !previousWaypoint) return _RunwayHeading();
    float runway = msn->msnGetRunwayHeadingAtPoint(currentWaypoint->position);
    const double* to = currentWaypoint->position;
    const double* from = previousWaypoint->position;
    float line = static_cast<float>(std::atan2(to[0] - from[0], to[1] - from[1]));
    if (runway == -1.0f) return line;
    float off = runway - line;
    while (off > AI_PI) off -= 2.0f * AI_PI;
    while (off < -AI_PI) off += 2.0f * AI_PI;
    if (std::fabs(off) > AI_HALF_PI) runway += AI_PI;
    return runway;
}

bool AircraftAIClass::_TargetPosition(double out[3]) {
    if (assignedTargetId != -1 && (assignedTargetId & MISSION_TARGET)) {
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        if (!msn || !msn->msnGetTargetPlacement(assignedTargetId, out)) return false;
        out[2] += 2.0;
        return true;
    }
    ObjectSignatureInterface* signature = AIInterfaceOf<ObjectSignatureInterface>(targetObject, OBJIF_SIGNATURE);
    if (!signature) return false;
    signature->GetTargetPosition(out);
    return true;
}

// The offset to the target turned back on itself and ten times as long: a point well away from
// the target to open the distance towards.
void AircraftAIClass::_AwayFromTarget(const double target[3], double altitude) {
    double own[3];
    _OwnPosition(own);
    destination[0] = own[0] - 10.0 * (target[0] - own[0]);
    destination[1] = own[1] - 10.0 * (target[1] - own[1]);
    destination[2] = altitude;
    desiredHeading = HeadingTo(destination);
}

// Whether the line from the aircraft to the target stays that far above the ground under it
// until it enters the release range, so the run can fire before its height above the ground ends
// it. The ground counts, not the target's height alone: a gun pit in a valley, rolled in on over
// the ridge before it, was passed at the pull-out height over the ridge, short of the release
// range, on every pass. Without terrain the ground is taken at the target's height. A profile
// whose release range does not reach that height at all asks nothing.
bool AircraftAIClass::_RocketLineReachesRelease(const BombAttackProfile& profile, const double target[3]) {
    const double margin = ROCKET_LINE_MARGIN * profile.pullOutAltitude;
    if (!(margin > 0.0) || !(profile.releaseRangeSquared > margin * margin)) return true;
    double own[3];
    _OwnPosition(own);
    const double offset[3] = {own[0] - target[0], own[1] - target[1], own[2] - target[2]};
    const double length = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    if (!(offset[2] > 0.0) || !(length > 0.0)) return false;
    // Along the line from the target (0) to the aircraft (1): the release range is entered at
    // s = range / length; the aircraft already inside it is judged where it is.
    const double entry = std::fmin(1.0, std::sqrt(static_cast<double>(profile.releaseRangeSquared)) / length);
    const double across = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1]);
    const int steps = static_cast<int>(std::ceil((1.0 - entry) * across / ROCKET_LINE_STEP));
    TerrainInterface* ter = g_ObjectLibrary.ter;
    for (int i = 0; i <= steps; ++i) {
        const double s = steps > 0 ? entry + (1.0 - entry) * i / steps : entry;
        const double x = target[0] + s * offset[0], y = target[1] + s * offset[1];
        const double ground = ter ? ter->terGetGroundHeight(x, y) : target[2];
        if (target[2] + s * offset[2] - ground < margin) return false;
    }
    return true;
}

// ---- Flight states ----

// Plain flight at the default limits, engaged with nothing, at the AI's throttle.
void AircraftAIClass::_CruiseDisengaged() {
    _DefaultLimits();
    engaged = 0;
    stateBusy = 0;
    normalFlight = 1;
    throttleLimit = _AIThrottle();
}

int AircraftAIClass::EnterHold(int*) {
    desiredAirspeed = _CruiseTrueSpeed();
    if (state != AI_HOLD) desiredAltitude = _Altitude();
    _CruiseDisengaged();
    return 1;
}

int AircraftAIClass::EnterRoute(int*) {
    _Quiet(RADAR_MODE_OFF);
    _DefaultLimits();
    normalFlight = 1;
    stateBusy = 0;
    throttleLimit = _AIThrottle();
    if (!leaderObject && wingmanObject) throttleLimit *= 0.9f;
    if (!formationCommand) return 0;
    waypointIndex = formationCommand->GetWaypointIndex();
    previousWaypoint = currentWaypoint = nullptr;
    formationCommand->GetWaypoint(waypointIndex - 1, reinterpret_cast<void**>(&previousWaypoint));
    formationCommand->GetWaypoint(waypointIndex, reinterpret_cast<void**>(&currentWaypoint));
    if (!currentWaypoint) return 0;
    for (int i = 0; i < 3; ++i) destination[i] = currentWaypoint->position[i];
    desiredHeading = HeadingTo(destination);
    desiredAltitude = static_cast<float>(destination[2]);
    desiredAirspeed = _CruiseTrueSpeed();
    return 1;
}

int AircraftAIClass::EnterFormation(int*) {
    if (!leaderObject || !leaderCommand) return 1;
    _Quiet(RADAR_MODE_OFF);
    pitchLimit = bankLimit = SIXTY_DEGREES;
    normalFlight = 1;
    stateBusy = 0;
    waypointIndex = -1;
    throttleLimit = _AIThrottle();
    if (ObjectInfoInterface* info = AIInfoOf(leaderObject)) {
        float leaderThrottle = info->GetFloatValue(4);
        if (leaderThrottle > throttleLimit) throttleLimit = std::fmin(leaderThrottle, 1.0f);
    }
    _StationError(formationError);
    return 1;
}

// The station (leader position plus the offset turned by the leader's heading) less the own
// position, in the leader's axes: right, forward.
void AircraftAIClass::_StationError(float out[2]) {
    out[0] = out[1] = 0.0f;
    ObjectMotionInterface* motion = AIMotionOf(leaderObject);
    if (!motion) return;
    double leader[3], own[3];
    float angles[3];
    motion->GetPosition(leader);
    motion->GetAngles(angles);
    _OwnPosition(own);
    float h = angles[1];
    double ex = leader[0] + formationOffset[0] * std::cos(h) + formationOffset[1] * std::sin(h) - own[0];
    double ey = leader[1] - formationOffset[0] * std::sin(h) + formationOffset[1] * std::cos(h) - own[1];
    out[0] = static_cast<float>(ex * std::cos(h) - ey * std::sin(h));
    out[1] = static_cast<float>(ey * std::cos(h) + ex * std::sin(h));
}

// ---- Air combat entries ----

int AircraftAIClass::EnterGunAttack(int*) {
    burstTimer = 0.0f;
    aimOffset = RandomFloat(0.2f);
    return 1;
}

int AircraftAIClass::EnterRocketAirAttack(int*) {
    _Command(9);
    if (state != AI_ROCKET_AIR_ATTACK) stateValue = 0.0f;
    aimOffset = RandomFloat(0.2f);
    return 1;
}

bool AircraftAIClass::_FromMissileAttack() {
    return state == AI_RQIRM_ATTACK || state == AI_ASIRM_ATTACK || state == AI_RHM_ATTACK;
}

int AircraftAIClass::EnterRearInfraredAttack(int*) {
    _Command(5);
    if (!_FromMissileAttack()) missilesInFlight = 0, stateValue = 0.0f;
    aimOffset = RandomFloat(0.2f);
    return 1;
}

int AircraftAIClass::EnterAllAspectInfraredAttack(int*) {
    _Command(6);
    if (!_FromMissileAttack()) missilesInFlight = 0, stateValue = 0.0f;
    aimOffset = RandomFloat(0.2f);
    return 1;
}

int AircraftAIClass::EnterRadarMissileAttack(int*) {
    _Command(7);
    if (!_IsPlayersUnit()) _SetRadarMode(RADAR_MODE_TRACK);
    if (!_FromMissileAttack()) missilesInFlight = 0, stateValue = 0.0f;
    return 1;
}

// Pursuing again, the pilot may look for a better target: the best threat to the aircraft it
// escorts, or what the look-out finds.
void AircraftAIClass::_RecheckPursuitTarget() {
    if (!skill || !PercentChance(skill->chanceCheckNewTarget)) return;
    if (engagingAssigned && escortTargetObject) {
        int pick = ChooseDefensiveTarget(escortTargetObject);
        if (pick != targetId) {
            SetTarget(pick);
            ThinkNow();
        }
    } else if (RequestDetectedTarget()) {
        ThinkNow();
    }
}

int AircraftAIClass::EnterPursuit(int*) {
    _Command(21);
    if (state == AI_PURSUIT) _RecheckPursuitTarget();
    return 1;
}

int AircraftAIClass::EnterClosePursuit(int*) {
    if (state == AI_CLOSE_PURSUIT) _RecheckPursuitTarget();
    return 1;
}

int AircraftAIClass::EnterVerticalRecovery(int*) {
    if (state == AI_VERTICAL_RECOVERY) return 1;
    if (!(_HeightAboveGround() > 1000.0f)) return 0;
    savedState = state;
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterDefensiveTurn(int*) {
    if (state == AI_DEFENSIVE_TURN) _RecheckDefensiveTarget();
    return 1;
}

void AircraftAIClass::_RecheckDefensiveTarget() {
    if (!engagingAssigned && skill && PercentChance(skill->chanceCheckNewTarget)) SwitchToDetectedTarget();
}

int AircraftAIClass::_EnterTurn(int turnState, int* argument) {
    if (state == turnState) {
        _RecheckDefensiveTarget();
        return 1;
    }
    desiredAltitude = _Altitude();
    bool right = argument ? *argument != 0 : PercentChance(50);
    desiredBank = right ? SIXTY_DEGREES : -SIXTY_DEGREES;
    normalFlight = 1;
    throttleLimit = _AIThrottle();
    return 1;
}

int AircraftAIClass::EnterBreakTurn(int* argument) { return _EnterTurn(AI_BREAK_TURN, argument); }

int AircraftAIClass::EnterHardTurn(int* argument) { return _EnterTurn(AI_HARD_TURN, argument); }

int AircraftAIClass::EnterStallRecovery(int*) {
    assignedTargetId = -1;
    desiredPitch = -10.0f * AI_DEGREE;
    desiredAirspeed = _TopTrueSpeed();
    _DefaultLimits();
    normalFlight = 1;
    throttleLimit = 0.0f;
    if (state != AI_STALL_RECOVERY && state != AI_TERRAIN_PULLUP) savedState = state;
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterEscortAttack(int*) {
    GameObjectInterface* escorted = escortTargetObject ? escortTargetObject : leaderObject;
    if (!escorted || static_cast<int>(AIDamageStateOf(escorted)) > static_cast<int>(DamageState::HEAVY)) return 0;
    pitchLimit = bankLimit = AI_HALF_PI;
    throttleLimit = _AIThrottle();
    if (ObjectInfoInterface* info = AIInfoOf(escorted)) {
        float value = info->GetFloatValue(4);
        if (value > throttleLimit) throttleLimit = std::fmin(value, 1.0f);
    }
    normalFlight = 1;
    stateBusy = 1;
    engaged = 0;
    if (aircraft && !(aircraft->flightFlags & FLIGHT_JETTISON_ALL)) {
        ObjectCommandInterface* command = AICommandOf(escorted);
        if (command && command->SendCommand(66, -1, nullptr)) _Command(24);
    }
    if (state == AI_ESCORT_ATTACK) {
        int pick = ChooseDefensiveTarget(escorted);
        if (pick != -1 && EngageAirTarget(pick, 1, 0)) engagingAssigned = 1;
    }
    return 1;
}

// ---- Ground attack entries ----

int AircraftAIClass::EnterReleaseRun(int*) {
    pitchLimit = g_AircraftConfiguration.controlLaws.maxPitchForAltitude;
    bankLimit = SIXTY_DEGREES;
    if (!currentWaypoint) return 0;
    stateBusy = 1;
    if (runActive) return 1;
    desiredHeading = HeadingTo(currentWaypoint->position);
    // The run holds the height it began at: taken again at every think, the height would follow
    // the hold's own swings down, trough by trough, and the release reckoned from it would go stale.
    const float waypointAltitude = static_cast<float>(currentWaypoint->position[2]);
    desiredAltitude = std::fmin(state == AI_RELEASE_RUN ? desiredAltitude : _Altitude(), waypointAltitude);
    desiredAirspeed = currentWaypoint->speed;
    stateValue = _SecondsToRelease(currentWaypoint->position, _ReleaseRunGround());
    return 1;
}

float AircraftAIClass::_ReleaseRunGround() {
    TerrainInterface* ter = g_ObjectLibrary.ter;
    if (!ter || !currentWaypoint) return 0.0f;
    return static_cast<float>(ter->terGetGroundHeight(currentWaypoint->position[0], currentWaypoint->position[1]));
}

// A ground attack state needs its weapon; without it the target goes back to the engagement
// decision, which may pick another run.
int AircraftAIClass::_HandOnWithoutWeapon(uint32_t bit) {
    if (aircraft && (aircraft->availableWeapons & bit)) return -1;
    int id = assignedTargetId != -1 ? assignedTargetId : targetId;
    return EngageGroundTarget(id) ? 2 : 0;
}

bool AircraftAIClass::_AttackAgain(int attackState) {
    return state == attackState || state == AI_VERTICAL_RECOVERY || state == AI_STALL_RECOVERY;
}

int AircraftAIClass::EnterLevelBomb(int*) {
    int handed = _HandOnWithoutWeapon(AVAILABLE_BOMBS);
    if (handed != -1) return handed;
    double target[3];
    if (!_TargetPosition(target)) return 0;
    _Command(8);
    const BombAttackProfile& profile = AIBombAttackProfile(LEVEL_BOMB_ATTACK);
    float d2 = _HorizontalDistanceSquaredTo(target);
    bool aligned = std::fabs(_HeadingDifferenceTo(HeadingTo(target))) < ALIGNED;
    if (_AttackAgain(AI_LEVEL_BOMB)) {
        if (attackPhase == 1 && d2 < profile.pullOutRangeSquared) {
            attackPhase = 2;
        } else if (attackPhase == 2 && d2 > profile.secondPassRangeSquared) {
            attackPhase = 1;
            missilesInFlight = 0;
        }
    } else {
        stateValue = 0.0f;
        runActive = 0;
        missilesInFlight = 0;
        attackPhase = d2 >= profile.pullOutRangeSquared && (d2 >= profile.secondPassRangeSquared || aligned) ? 1 : 2;
    }
    desiredAirspeed = _CruiseTrueSpeed();
    throttleLimit = _AIThrottle();
    pitchLimit = g_AircraftConfiguration.controlLaws.maxPitchForAltitude;
    bankLimit = AI_HALF_PI;
    normalFlight = 0;
    stateBusy = 1;
    if (attackPhase == 2) {
        desiredAltitude = static_cast<float>(target[2]) + profile.releaseAltitude;
        _AwayFromTarget(target, desiredAltitude);
        stateValue = 0.0f;
        runActive = 0;
    } else if (runActive) {
        desiredAltitude = _Altitude();
    } else {
        float release = std::fmin(static_cast<float>(target[2]) + profile.releaseAltitude, _Altitude());
        desiredAltitude = release;
        destination[0] = target[0];
        destination[1] = target[1];
        destination[2] = release;
        desiredHeading = HeadingTo(destination);
        stateValue = _SecondsToRelease(target, static_cast<float>(target[2]));
        missilesInFlight = 0;
    }
    return 1;
}

// Dive bombing, rockets and strafing share one run: 0 approach off to one side, 1 the dive or
// run, 2 pull out and open the distance, 3 come round for another pass.
int AircraftAIClass::_EnterDiveRun(int attackState, int kind, uint32_t bit) {
    int handed = _HandOnWithoutWeapon(bit);
    if (handed != -1) return handed;
    double target[3];
    if (!_TargetPosition(target)) return 0;
    if (attackState == AI_DIVE_BOMB) {
        _Command(8);
        _Command(23);
    } else if (attackState == AI_ROCKET_ATTACK) {
        _Command(9);
        _Command(23);
    } else {
        _Command(23);
    }
    const BombAttackProfile& profile = AIBombAttackProfile(kind);
    float d2 = _HorizontalDistanceSquaredTo(target);
    float h = _Altitude() - static_cast<float>(target[2]);
    float bearing = HeadingTo(target);
    float difference = _HeadingDifferenceTo(bearing);
    bool aligned = std::fabs(difference) < ALIGNED;
    bool inPosition = attackState == AI_ROCKET_ATTACK ? aligned && h * h < d2 && _RocketLineReachesRelease(profile, target) : aligned;
    bool diving = attackState == AI_DIVE_BOMB;
    int radioCode = 0;

    if (!_AttackAgain(attackState)) {
        stateValue = 0.0f;
        if (diving) runActive = 0, missilesInFlight = 0;
        if (attackState == AI_ROCKET_ATTACK) missilesInFlight = 0;
        if (attackState == AI_STRAFE &&
            (missilesInFlight > 0 || state == AI_LEVEL_BOMB || state == AI_DIVE_BOMB || state == AI_ROCKET_ATTACK))
            attackPhase = 2;
        else if (d2 < profile.pullOutRangeSquared || (d2 < profile.secondPassRangeSquared && !inPosition))
            attackPhase = 2;
        else if (d2 < profile.rollInRangeSquared || (diving && h > profile.secondPassAltitude) || !inPosition)
            attackPhase = 3;
        else
            attackPhase = 0;
    } else {
        float pullOut = profile.pullOutAltitude;
        if (attackState == AI_STRAFE && unitRecord && unitRecord->body) pullOut -= 2.0f * unitRecord->body->velocity[2];
        if (attackPhase == 1) {
            if (d2 < profile.pullOutRangeSquared || _HeightAboveGround() < pullOut) {
                attackPhase = 2;
                radioCode = 72;
            }
        } else if (attackPhase == 2) {
            if (!inPosition && d2 > profile.secondPassRangeSquared && h > profile.secondPassAltitude) attackPhase = 3;
        } else if (attackPhase == 3) {
            if (inPosition && d2 < profile.rollInRangeSquared) {
                attackPhase = 1;
                radioCode = 71;
                missilesInFlight = 0;
                if (attackState == AI_ROCKET_ATTACK) stateValue = 0.0f;
                // A burst may begin only at a zero timer: each pass gets its own.
                if (attackState == AI_STRAFE) burstTimer = 0.0f;
            }
        } else if (d2 < profile.rollInRangeSquared && (!diving || h > profile.secondPassAltitude)) {
            if (inPosition) {
                attackPhase = 1;
                radioCode = 71;
                missilesInFlight = 0;
                runActive = 0;
                if (attackState == AI_STRAFE) burstTimer = 0.0f;
            } else {
                attackPhase = 3;
            }
        }
    }

    throttleLimit = _AIThrottle();
    pitchLimit = diving ? g_AircraftConfiguration.controlLaws.maxPitchForAltitude : SIXTY_DEGREES;
    bankLimit = AI_HALF_PI;
    normalFlight = 0;

    float rollIn = static_cast<float>(target[2]) + profile.rollInAltitude;
    if (diving) {
        desiredAltitude = rollIn;
    } else {
        float low = std::fmax(2.0f * (static_cast<float>(target[2]) + profile.pullOutAltitude), _Altitude());
        desiredAltitude = attackPhase == 2 ? rollIn : std::fmin(rollIn, low);
        // Coming in to roll in, the run climbs to where its line will reach the release range.
        if (attackState == AI_ROCKET_ATTACK && attackPhase != 2)
            desiredAltitude = std::fmax(desiredAltitude, std::fmin(rollIn, static_cast<float>(target[2]) + _RocketRollInHeight(profile)));
    }

    switch (attackPhase) {
    case 0: {
        destination[0] = target[0];
        destination[1] = target[1];
        destination[2] = diving ? target[2] : desiredAltitude;
        float offset = FIFTEEN_DEGREES;
        if (d2 > profile.rollInRangeSquared && d2 > 0.0f) offset *= profile.rollInRangeSquared / d2;
        desiredHeading = difference > 0.0f ? bearing - offset : bearing + offset;
        desiredAirspeed = _TopTrueSpeed();
        if (diving) runActive = 0;
        break;
    }
    case 1:
        if (!diving || !runActive) {
            desiredAirspeed = _CornerTrueSpeed();
            for (int i = 0; i < 3; ++i) destination[i] = target[i];
            desiredHeading = bearing;
        }
        if (diving && !runActive) {
            float s = unitRecord && unitRecord->body ? -unitRecord->body->velocity[2] : 0.0f;
            float a = _Gravity() * 0.5f;
            float discriminant = s * s + 4.0f * a * profile.releaseAltitude;
            float t = 0.0f;
            if (a != 0.0f && discriminant >= 0.0f) {
                float root = std::sqrt(discriminant);
                float t1 = (-s - root) / (2.0f * a), t2 = (-s + root) / (2.0f * a);
                t = t1 > 0.0f && (t1 < t2 || t2 <= 0.0f) ? t1 : (t2 > 0.0f ? t2 : 0.0f);
            }
            destination[2] = target[2] + profile.releaseAltitude - 0.975f * s * t;
            aimOffset = -RandomFloat(releasesLeft * 0.004363323f);
            stateValue = static_cast<float>(target[2]) + profile.releaseAltitude;
        } else if (!diving) {
            aimOffset = RandomFloat(0.034906585f);
            if (attackState == AI_STRAFE) missilesInFlight = 0;
        }
        break;
    case 2:
        _AwayFromTarget(target, desiredAltitude);
        pitchLimit = g_AircraftConfiguration.controlLaws.maxPitchForAltitude;
        desiredAirspeed = _TopTrueSpeed();
        if (_HeightAboveGround() < profile.pullOutAltitude) throttleLimit = 1.0f;
        if (diving) runActive = 0;
        break;
    default:
        destination[0] = target[0];
        destination[1] = target[1];
        destination[2] = desiredAltitude;
        desiredHeading = bearing;
        desiredAirspeed = _CornerTrueSpeed();
        break;
    }

    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (radioCode && msn && unitRecord && msn->msnGetRelationToPlayer(unitRecord->self) == ALIGNMENT_SAME_SIDE)
        msn->msnRadioMessage(_OwnId(), -1, radioCode, nullptr);
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterDiveBomb(int*) { return _EnterDiveRun(AI_DIVE_BOMB, DIVE_BOMB_ATTACK, AVAILABLE_BOMBS); }

int AircraftAIClass::EnterRocketAttack(int*) { return _EnterDiveRun(AI_ROCKET_ATTACK, ROCKET_ATTACK, AVAILABLE_ROCKETS); }

int AircraftAIClass::EnterStrafe(int*) { return _EnterDiveRun(AI_STRAFE, STRAFE_ATTACK, AVAILABLE_GUNS); }

// Missile runs: in towards the weapon's reach, then away to open the distance again.
int AircraftAIClass::_EnterMissileRun(int attackState, uint32_t bit) {
    int handed = _HandOnWithoutWeapon(bit);
    if (handed != -1) return handed;
    double target[3];
    if (!_TargetPosition(target)) return 0;
    _Command(attackState == AI_ANTI_RADAR_ATTACK ? 11 : 10);
    const BombAttackProfile& profile = AIBombAttackProfile(ROCKET_ATTACK);
    ObjectInfoInterface* own = unitRecord ? AIInfoOf(unitRecord->self) : nullptr;
    float minimum = own ? own->GetFloatValue(22) : 0.0f;
    float maximum = own ? own->GetFloatValue(23) : 0.0f;
    float reach = 0.5f * (minimum + maximum);
    float d2 = _HorizontalDistanceSquaredTo(target);
    bool antiRadar = attackState == AI_ANTI_RADAR_ATTACK;
    if (_AttackAgain(attackState)) {
        if (attackPhase == 1 && (antiRadar ? d2 < profile.pullOutRangeSquared : minimum * minimum > d2))
            attackPhase = 2;
        else if (attackPhase == 2 && d2 > reach * reach)
            attackPhase = 1;
    } else {
        stateValue = 0.0f;
        runActive = 0;
        missilesInFlight = 0;
        attackPhase = (antiRadar ? d2 > profile.pullOutRangeSquared : d2 > minimum * minimum) ? 1 : 2;
    }
    desiredAirspeed = _CruiseTrueSpeed();
    throttleLimit = _AIThrottle();
    pitchLimit = g_AircraftConfiguration.controlLaws.maxPitchForAltitude;
    bankLimit = AI_HALF_PI;
    normalFlight = 0;
    stateBusy = 1;
    float runAltitude = static_cast<float>(target[2]) + profile.rollInAltitude;
    if (attackPhase == 2) {
        desiredAltitude = runAltitude;
        _AwayFromTarget(target, runAltitude);
        return 1;
    }
    desiredAltitude = std::fmin(runAltitude, _Altitude());
    destination[0] = target[0];
    destination[1] = target[1];
    destination[2] = desiredAltitude;
    float bearing = HeadingTo(target);
    desiredHeading = bearing;
    if (missilesInFlight == 0) {
        runActive = 0;
    } else if (antiRadar) {
        desiredHeading = _HeadingDifferenceTo(bearing) > 0.0f ? bearing - 0.7853982f : bearing + 0.7853982f;
    }
    return 1;
}

int AircraftAIClass::EnterAntiRadarAttack(int*) { return _EnterMissileRun(AI_ANTI_RADAR_ATTACK, AVAILABLE_ANTI_RADAR); }

int AircraftAIClass::EnterGuidedAttack(int*) { return _EnterMissileRun(AI_GUIDED_ATTACK, AVAILABLE_GUIDED_GROUND); }

// ---- Ground handling, take-off and landing ----

int AircraftAIClass::EnterTaxi(int* argument) {
    if (carrierObject) return EnterHoldOnGround(argument) ? 2 : 0;
    _Command(26);
    _Command(18);
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterTurnOnSpot(int*) {
    if (!takeoffCleared) {
        _Command(25);
        _Command(18);
    }
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterHoldOnGround(int*) {
    if (_IsAirborne()) return 0;
    if (!(state == AI_HOLD_ON_GROUND && carrierObject && deckSlot != -1)) {
        WorldInterface* wld = g_ObjectLibrary.wld;
        double own[3];
        _OwnPosition(own);
        if (wld && wld->wldIsOverSurfaceObject(own[0], own[1])) {
            GameObjectInterface* surface = nullptr;
            wld->wldGetSurfaceObject(&surface);
            if (surface) {
                carrierObject = surface;
                carrierObjectId = surface->GetId();
                DeckRequest request = {};
                request.value = -1;
                ObjectCommandInterface* carrier = AICommandOf(surface);
                if (carrier && carrier->SendCommand(DECK_RESERVE_CATAPULT, _OwnId(), &request))
                    deckSlot = request.value;
                else
                    _SetAsleep();
            }
        }
    }
    _HoldWhereStanding();
    _Command(25);
    _Command(18);
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterTakeoffRoll(int*) {
    if (_IsAirborne()) return 0;
    if (carrierObject && deckSlot != -1) return SetState(AI_CATAPULT) ? 2 : 0;
    _Quiet(RADAR_MODE_NONE);
    desiredHeading = _RunwayHeading();
    desiredAirspeed = aircraft ? aircraft->flightControl.GetClimbSpeed() : 0.0f;
    throttleLimit = 1.0f;
    _Command(18);
    normalFlight = 0;
    stateBusy = 1;
    return 1;
}

int AircraftAIClass::EnterClimbAfterTakeoff(int*) {
    desiredPitch = FIFTEEN_DEGREES;
    return 1;
}

// The formation's landing site: 0 when it names none, else the id of the ship or -1 for an
// airfield in *site.
int AircraftAIClass::_LandingSite(int* site) {
    *site = -1;
    return formationCommand ? formationCommand->SendCommand(69, -1, site) : 0;
}

int AircraftAIClass::EnterApproach(int*) {
    _Quiet(RADAR_MODE_NONE);
    pitchLimit = SIXTY_DEGREES;
    bankLimit = 0.5235988f;
    normalFlight = 1;
    stateBusy = 1;
    throttleLimit = _AIThrottle();
    if (g_ObjectLibrary.lightLevel < 0.25f) _Command(27);
    int site = -1;
    if (!_LandingSite(&site)) return 1;
    if (site == -1) {
        if (!_IsPlayersUnit()) _SetAsleep();
        return 1;
    }
    if (aircraft && !(aircraft->flightFlags & FLIGHT_JETTISON_ALL)) _Command(24);
    GameObjectInterface* ship = AIFindObject(site);
    ObjectCommandInterface* command = AICommandOf(ship);
    ObjectMotionInterface* motion = AIMotionOf(ship);
    if (!command || !motion || !currentWaypoint) return 1;
    float deckHeading = desiredHeading;
    command->SendCommand(17, -1, &deckHeading);
    desiredHeading = deckHeading;
    double landing[3] = {0.0, 0.0, 0.0};
    command->SendCommand(19, -1, landing);
    float velocity[3];
    motion->GetVelocity(velocity);
    const double* w = currentWaypoint->position;
    double distance = std::sqrt((landing[0] - w[0]) * (landing[0] - w[0]) + (landing[1] - w[1]) * (landing[1] - w[1]));
    float speed = unitRecord && unitRecord->speed > 1.0f ? unitRecord->speed : 1.0f;
    double t = distance / speed;
    for (int i = 0; i < 3; ++i) landing[i] += velocity[i] * t;
    double start[3] = {landing[0] - distance * std::sin(deckHeading), landing[1] - distance * std::cos(deckHeading), 0.0};
    double shipSpeed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    start[2] = w[2] + (distance > 0.0 ? t * shipSpeed * (w[2] / distance) : 0.0);
    for (int i = 0; i < 3; ++i) destination[i] = w[i];
    ShiftHoldingPoint(landing, start, 0);
    return 1;
}

int AircraftAIClass::EnterFinal(int*) {
    _Quiet(RADAR_MODE_NONE);
    if (state != AI_FINAL) {
        attackPhase = 0;
        finalPitchTrim = 0.0f;
    }
    if (formationCommand) {
        int site = -1;
        if (!_LandingSite(&site)) {
            desiredHeading = _FinalHeading();
        } else if (site != -1) {
            if (ObjectCommandInterface* ship = AICommandOf(AIFindObject(site))) ship->SendCommand(17, -1, &desiredHeading);
        }
    }
    pitchLimit = bankLimit = 0.7853982f;
    normalFlight = 0;
    stateBusy = 1;
    throttleLimit = _AIThrottle();
    return 1;
}

int AircraftAIClass::EnterRollout(int*) {
    const bool rolling = state == AI_ROLLOUT;
    const float kept = desiredHeading;
    if (!rolling) attackPhase = 0;
    desiredHeading = unitRecord ? unitRecord->heading : 0.0f;
    float rest = typeEntry ? typeEntry->airframe.restHeight : 0.0f;
    desiredAltitude = rest + (currentWaypoint ? static_cast<float>(currentWaypoint->position[2]) : 0.0f);
    // A touchdown point given below the runway lies on it (see the landing pattern).
    if (currentWaypoint && g_ObjectLibrary.ter)
        desiredAltitude = std::fmax(desiredAltitude, rest + static_cast<float>(g_ObjectLibrary.ter->terGetGroundHeight(
                                                          currentWaypoint->position[0], currentWaypoint->position[1])));
    if (formationCommand) {
        int site = -1;
        if (!_LandingSite(&site)) {
            // Rolling out, the runway under the aircraft is asked again each think; where two
            // runways cross the first one listed answers, and a jet rolling along the cross runway
            // swung onto the main runway's heading there and left the runway. The heading taken
            // at touchdown is kept against a runway far off it.
            const float runway = _RunwayHeading();
            desiredHeading = rolling && std::fabs(WrapAngle(runway - kept)) > ROLLOUT_RUNWAY_CHANGE ? kept : runway;
        } else if (site != -1) {
            GameObjectInterface* ship = AIFindObject(site);
            FlightDeckInterface* deck = AIInterfaceOf<FlightDeckInterface>(ship, OBJIF_FLIGHT_DECK);
            double own[3];
            _OwnPosition(own);
            if (deck) desiredAltitude = deck->GetDeckHeight(own[0], own[1]) + rest;
            if (ObjectCommandInterface* command = AICommandOf(ship)) command->SendCommand(17, -1, &desiredHeading);
        }
    }
    desiredAirspeed = 0.0f;
    return 1;
}

int AircraftAIClass::EnterTerrainPullup(int* argument) {
    if (unitRecord && AIDamageAtLeast(unitRecord->damageState, DamageState::DISABLED) && !_IsPlayersUnit())
        return EnterOutOfControl(argument);
    _Quiet(RADAR_MODE_NONE);
    if (state != AI_STALL_RECOVERY && state != AI_TERRAIN_PULLUP) savedState = state;
    pitchLimit = AI_HALF_PI;
    bankLimit = g_AircraftConfiguration.controlLaws.maxRollForHeading;
    desiredAirspeed = _TopTrueSpeed();
    throttleLimit = 1.0f;
    stateBusy = 0;
    desiredPitch = FIFTEEN_DEGREES;
    TerrainInterface* ter = g_ObjectLibrary.ter;
    if (!ter || !unitRecord || !unitRecord->body) return 1;
    const RigidBodyClass* body = unitRecord->body;
    double dx = body->velocity[0] * thinkInterval, dy = body->velocity[1] * thinkInterval;
    double here = ter->terGetBaseHeight(body->position[0], body->position[1]);
    double ahead = ter->terGetBaseHeight(body->position[0] + dx, body->position[1] + dy);
    double rise = ahead - here;
    if (rise > 0.0) {
        float climb = static_cast<float>(std::atan2(rise, std::sqrt(dx * dx + dy * dy))) + FIFTEEN_DEGREES;
        if (climb > desiredPitch) desiredPitch = climb;
    }
    return 1;
}

int AircraftAIClass::EnterOutOfControl(int*) {
    _Quiet(RADAR_MODE_NONE);
    pitchLimit = bankLimit = AI_HALF_PI;
    normalFlight = 0;
    stateBusy = 1;
    if (state == AI_OUT_OF_CONTROL) return 1;
    float bank = (5.0f + RandomFloat(20.0f)) * AI_DEGREE;
    if (unitRecord && unitRecord->body && unitRecord->body->angularAcceleration[1] > 0.0f) bank = -bank;
    desiredBank = bank;
    desiredPitch = -0.5235988f;
    return 1;
}

int AircraftAIClass::EnterReturn(int*) {
    desiredAirspeed = _TopTrueSpeed();
    desiredAltitude = static_cast<float>(destination[2]);
    desiredHeading = HeadingTo(destination);
    _CruiseDisengaged();
    return 1;
}

int AircraftAIClass::EnterOrbit(int*) {
    _DefaultLimits();
    normalFlight = 0;
    throttleLimit = _AIThrottle();
    if (!formationCommand || !formationCommand->SendCommand(67, -1, destination)) return 0;
    stateValue = 0.0f;
    desiredAltitude = 50.0f;
    desiredAirspeed = _CornerTrueSpeed();
    int named = formationCommand->SendCommand(57, _OwnId(), nullptr);
    GameObjectInterface* object = AIFindObject(named);
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (object && object->IsActive() && (object->GetFlags() & g_ObjectLibrary.flags.ground) && msn && unitRecord &&
        msn->msnGetRelation(unitRecord->self, object) == ALIGNMENT_HOSTILE) {
        if (ObjectMotionInterface* motion = AIMotionOf(object)) motion->GetPosition(destination);
    }
    return 1;
}

int AircraftAIClass::EnterCatapult(int*) {
    if (!carrierObject) return 0;
    if (state != AI_CATAPULT)
        if (ObjectCommandInterface* carrier = AICommandOf(carrierObject)) {
            // Launch mode 1: the catapult fires once its ready cycle has run (0 would hold it
            // ready for good, and state 47 waits for the launch).
            DeckRequest request = {};
            request.value = deckSlot;
            request.launchMode = 1;
            carrier->SendCommand(DECK_LAUNCH_CATAPULT, _OwnId(), &request);
        }
    _Quiet(RADAR_MODE_NONE);
    desiredAirspeed = aircraft ? aircraft->flightControl.GetClimbSpeed() : 0.0f;
    throttleLimit = 1.0f;
    _Command(18);
    normalFlight = 0;
    stateBusy = 1;
    return 1;
}
