// The ground attack runs: the release run over a waypoint, level and dive bombing, rocket and
// strafing passes, and the single guided releases. Each attacks only in phase 1 of its run; the
// other phases steer toward the point the state's entry set.
#include <cmath>

#include "core/geometry.h"
#include "interfaces/msn.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/ai/ai_queries.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float LEVEL_ROLL = 0.08726646f;     // 5 degrees
constexpr float DIVE_TRIGGER = -0.2617994f;   // 15 degrees below the nose
constexpr float VERTICAL_RECOVERY_FLOOR = 1000.0f;  // metres above the ground
constexpr float ROCKET_INVERSE_SPEED = 0.0022f;
constexpr float STRAFE_INVERSE_SPEED = 0.001f;
constexpr float SALVO_PAUSE_PER_METRE = 0.00176f;
constexpr float FIRST_ROUND_COSINE = 0.98480775f;  // 10 degrees
constexpr float STRAFE_WALK = 0.034906585f;        // 2 degrees
constexpr float STRAFE_WALK_BAND = 2.5e7f;
constexpr float STRAFE_WALK_SLOPE = 1.3962634e-9f;
constexpr float RUN_LINE_UP_SECONDS = 4.0f;      // the release run closes its heading error at this pace
constexpr float RUN_LINE_UP_ERROR = 0.7853982f;  // 45 degrees: beyond it the run still turns in

float _AttackClamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

void _IntoRunAxes(const float axes[9], const float v[3], float out[3]) {
    for (int row = 0; row < 3; ++row) out[row] = v[0] * axes[3 * row] + v[1] * axes[3 * row + 1] + v[2] * axes[3 * row + 2];
}

// How near the line of a gun burst or a rocket ripple another aircraft of the shooter's side may
// fly before the shooter holds his fire: a wingspan and the spread of a ripple.
constexpr double FRIENDLY_LINE_CLEARANCE = 40.0;

// The shooter, the line of his fire and the view of his missile's seeker while the search below
// runs.
struct FriendlyLineSearch {
    GameObjectInterface* shooter;
    int shooterId;
    double from[3];
    double direction[3];  // unit length
    double length;
    double coneCos;       // the seeker's view about the line: its cosine, and how far it sees
    double coneRange;     // (0: no seeker)
};
FriendlyLineSearch s_friendlyLine;

int _FriendlyAircraftInLine(GameObjectInterface* candidate, int candidateId) {
    const FriendlyLineSearch& s = s_friendlyLine;
    if (!candidate || candidateId == s.shooterId) return 0;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!msn || msn->msnGetRelation(s.shooter, candidate) != ALIGNMENT_SAME_SIDE) return 0;
    if (AIQuery::IsAtLeast(AIQuery::DamageOf(candidate), DamageState::DESTROYED)) return 0;
    double position[3];
    if (!AIQuery::PositionOf(candidate, position)) return 0;
    if (PointBesideSegment(s.from, s.direction, s.length, position, FRIENDLY_LINE_CLEARANCE)) return 1;
    if (!(s.coneRange > 0.0)) return 0;
    double offset[3], distance = 0.0, along = 0.0;
    for (int i = 0; i < 3; ++i) {
        offset[i] = position[i] - s.from[i];
        distance += offset[i] * offset[i];
        along += offset[i] * s.direction[i];
    }
    distance = std::sqrt(distance);
    return distance > 0.0 && distance <= s.coneRange && along >= s.coneCos * distance ? 1 : 0;
}

}  // namespace

// Whether an aircraft of the pilot's own side flies in his line of fire, from his nose out to range
// along the direction given: a wingman rippling his rockets just after his leader's would put them
// into the leader pulling out ahead of him.
bool AircraftAIClass::_FriendlyInLineOfFire(const float direction[3], float range) {
    return _FriendlyInLineOrSeekerView(direction, range, 1.0f, 0.0f);
}

// The same, and besides: whether one flies inside a missile seeker's view about that line (the
// cone given by its cosine, out to the seeker's range). A heat seeker that passes its target
// searches its cone for the hottest engine it sees, a friend's as readily as the enemy's.
bool AircraftAIClass::_FriendlyInLineOrSeekerView(const float direction[3], float range, float coneCos, float coneRange) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    if (!obj || !self || !unitRecord->body || !(range > 0.0f)) return false;
    FriendlyLineSearch& s = s_friendlyLine;
    s.shooter = self;
    s.shooterId = self->GetId();
    double length = 0.0;
    for (int i = 0; i < 3; ++i) {
        s.from[i] = unitRecord->body->position[i];
        s.direction[i] = direction[i];
        length += s.direction[i] * s.direction[i];
    }
    length = std::sqrt(length);
    if (!(length > 1e-6)) return false;
    for (double& d : s.direction) d /= length;
    s.length = range;
    s.coneCos = coneCos;
    s.coneRange = coneRange > 0.0f ? coneRange : 0.0;
    ObjectSearchFilter filter{};
    filter.shape = 1;
    filter.groupId = g_ObjectLibrary.aircraftGroup;
    filter.range = range * 0.5 + FRIENDLY_LINE_CLEARANCE;
    for (int i = 0; i < 3; ++i) filter.position[i] = s.from[i] + s.direction[i] * range * 0.5;
    if (s.coneRange > 0.0) {
        // The whole view: every point of it lies within its range of the shooter.
        filter.range = std::fmax(static_cast<double>(range), s.coneRange) + FRIENDLY_LINE_CLEARANCE;
        for (int i = 0; i < 3; ++i) filter.position[i] = s.from[i];
    }
    filter.callback = _FriendlyAircraftInLine;
    return obj->objFindObject(0, 1, &filter) != -1;
}

void AircraftAIClass::_RunInSteering(bool withSpeed) {
    RigidBodyClass* body = unitRecord->body;
    if (withSpeed) HoldSpeed(desiredAirspeed - unitRecord->speed);
    HoldAltitude(desiredAltitude - _Altitude());
    TurnToHeading(WrapAngle(desiredHeading - body->angles[1]), -body->angles[0]);
    ApplyPitchBias();
    CentreRudder();
}

void AircraftAIClass::_AimedPull(float aimAngle) {
    const AircraftControlLaws& law = g_AircraftConfiguration.controlLaws;
    RigidBodyClass* body = unitRecord->body;
    _Input(AI_PITCH_CONTROL) =
        -_AttackClamp(5.0f * aimAngle, -1.0f, 1.0f) * law.elevatorDeltaPitch - 2.0f * law.elevatorPitchRate * body->angularVelocity[0];
    TurnToHeading(WrapAngle(desiredHeading - body->angles[1]), aimAngle);
    ApplyPitchBias();
}

void AircraftAIClass::_AttitudeAssist(float aimAngle, float degreesPerSecond) {
    RigidBodyClass* body = unitRecord->body;
    float step = degreesPerSecond * AI_DEGREE * _FrameTime();
    float angles[3] = {body->angles[0] + _AttackClamp(aimAngle, -step, step),
                       body->angles[1] + _AttackClamp(WrapAngle(desiredHeading - body->angles[1]), -step, step),
                       body->angles[2]};
    body->SetAngles(angles);
}

bool AircraftAIClass::_IntoTheDive(float aimAngle, float diveAngle) {
    if (attackPhase != 1) return false;
    // The vertical recovery that rolls the aircraft into the dive is refused this low: handed to
    // it, the pilot held level instead and lost the run (and with its route gone on past the
    // objective, the attack); the aimed pull brings the nose down instead.
    if (!(_HeightAboveGround() > VERTICAL_RECOVERY_FLOOR)) return false;
    RigidBodyClass* body = unitRecord->body;
    float headingError = WrapAngle(desiredHeading - body->angles[1]);
    if (!(std::fabs(headingError) < AI_HALF_PI) || !(aimAngle < DIVE_TRIGGER)) return false;
    desiredBank = headingError;
    desiredPitch = std::fmax(aimAngle + body->angles[0], -diveAngle);
    SetState(AI_VERTICAL_RECOVERY);
    return true;
}

void AircraftAIClass::_AttackDone() {
    attackPhase = 2;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    GameObjectInterface* self = unitRecord ? unitRecord->self : nullptr;
    if (msn && msn->msnGetRelationToPlayer(self) == ALIGNMENT_SAME_SIDE) msn->msnRadioMessage(_OwnId(), -1, 72, nullptr);
}

void AircraftAIClass::FlyReleaseRun() {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    RigidBodyClass* body = unitRecord->body;
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    _SteerReleaseRun();
    HoldAltitude(desiredAltitude - _Altitude());
    ApplyPitchBias();
    CentreRudder();
    // Until the first release the point is reckoned afresh each frame from how the aircraft
    // moves now: a climb or sink of a few metres a second at the release moves the strike by
    // tens of metres, and the hold swings more than that between two thinks.
    if (!runActive && currentWaypoint) stateValue = _SecondsToRelease(currentWaypoint->position, _ReleaseRunGround());
    stateValue -= _FrameTime();
    if (stateValue < 0.0f && std::fabs(body->angles[2]) < LEVEL_ROLL) {
        runActive = 1;
        stateValue = AIBombAttackProfile(LEVEL_BOMB_ATTACK).releaseInterval;
        // Under a formation the flight drops together on its command.
        if (formationObject && formationCommand)
            formationCommand->SendCommand(12, -1, nullptr);
        else
            _RequestRelease();
    }
    if (!(aircraft->availableWeapons & AVAILABLE_BOMBS)) stateBusy = 0;
}

// The run steers for its point and must roll level on the line to it before the release comes.
// A heading hold banks in proportion to the heading error, but some kilometres out the bearing of
// the point swings as the aircraft closes on it as fast as that bank turns the aircraft: the error
// stops shrinking, the wings never come level and the release never comes (a run in from a wide
// turn at its initial point circled its target for good). Once turned in, the run banks for the
// turn that follows the bearing's own swing and takes out what is left of the error within a few
// seconds, so it comes level on the line. Until the first release the bearing is taken each frame.
void AircraftAIClass::_SteerReleaseRun() {
    RigidBodyClass* body = unitRecord->body;
    if (runActive || !currentWaypoint) {
        SteerToHeading(WrapAngle(desiredHeading - body->angles[1]));
        return;
    }
    _SteerRunOnto(currentWaypoint->position);
}

// Banks for the turn that keeps the aircraft on the line to the point and closes what is left of
// its heading error within seconds (see the release run above); beyond 45 degrees of error, and
// without speed or gravity, the plain heading hold turns it in.
void AircraftAIClass::_SteerRunOnto(const double point[3]) {
    RigidBodyClass* body = unitRecord->body;
    float error = WrapAngle(desiredHeading - body->angles[1]);
    float gravity = g_ObjectLibrary.gravity;
    float speed = unitRecord->speed;
    if (!(gravity > 0.0f) || !(speed > 1.0f)) {
        SteerToHeading(error);
        return;
    }
    float distance = std::sqrt(_HorizontalDistanceSquaredTo(point));
    error = WrapAngle(HeadingTo(point) - body->angles[1]);
    if (!(distance > 1.0f) || !(std::fabs(error) < RUN_LINE_UP_ERROR)) {
        SteerToHeading(error);
        return;
    }
    float turnRate = speed * std::sin(error) / distance + error / RUN_LINE_UP_SECONDS;
    float bank = _AttackClamp(std::atan(turnRate * speed / gravity), -bankLimit, bankLimit);
    HoldBank(bank - body->angles[2]);
    _TurnAssist(error, _FrameTime() * AI_DEGREE);
    lastHeadingError = error;
}

void AircraftAIClass::FlyLevelBomb() {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    if (!targetObject && assignedTargetId == -1) {
        SetState(AI_HOLD);
        return;
    }
    // The run-in's heading hold banks in proportion to the heading error, and on the run at the
    // target the target's bearing swings as fast as that bank turns the aircraft: it held 22 to 31
    // degrees of bank all the way in, never came within the 5 degrees of level the release waits
    // for, passed the target and circled it for good. Until the first bomb goes the run steers
    // as the release run does, onto the line to the target, and comes level on it.
    double target[3];
    bool aiming = attackPhase == 1 && !runActive && missilesInFlight == 0 && (aircraft->availableWeapons & AVAILABLE_BOMBS) &&
                  _TargetPosition(target);
    if (aiming) {
        HoldSpeed(desiredAirspeed - unitRecord->speed);
        HoldAltitude(desiredAltitude - _Altitude());
        _SteerRunOnto(target);
        ApplyPitchBias();
        CentreRudder();
    } else {
        _RunInSteering(true);
    }
    if (attackPhase != 1 || !(aircraft->availableWeapons & AVAILABLE_BOMBS)) return;
    const BombAttackProfile& profile = AIBombAttackProfile(LEVEL_BOMB_ATTACK);
    // As on the release run, the point is reckoned afresh each frame until the first release.
    if (aiming) stateValue = _SecondsToRelease(target, static_cast<float>(target[2]));
    stateValue -= _FrameTime();
    if (stateValue < 0.0f && std::fabs(unitRecord->body->angles[2]) < LEVEL_ROLL) {
        runActive = 1;
        stateValue = profile.releaseInterval;
        _RequestRelease();
        ++missilesInFlight;
        if (missilesInFlight >= profile.releaseCount) {
            attackPhase = 2;
            runActive = 0;
        }
    }
}

// A dive or a gun or rocket run whose target is gone ends (its attack counted once begun) and the
// pilot holds; true when it did.
bool AircraftAIClass::_RunLostItsTarget() {
    if (targetObject || assignedTargetId != -1) return false;
    if (attackPhase == 1) _AttackDone();
    runActive = 0;
    SetState(AI_HOLD);
    return true;
}

void AircraftAIClass::FlyDiveBomb() {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    if (_RunLostItsTarget()) return;
    RigidBodyClass* body = unitRecord->body;
    const BombAttackProfile& profile = AIBombAttackProfile(DIVE_BOMB_ATTACK);
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    if (attackPhase != 1) {
        _RunInSteering(false);
        return;
    }
    float g[3];
    for (int i = 0; i < 3; ++i) g[i] = static_cast<float>(destination[i] - body->position[i]);
    float horizontalSquared = g[0] * g[0] + g[1] * g[1];
    float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    if (length > 0.0f)
        for (float& component : g) component /= length;
    float axes[9];
    _TurnedAxes(-aircraft->flight.angleOfAttack, axes);
    float v[3];
    _IntoRunAxes(axes, g, v);
    if (!(v[1] > 0.0f)) {
        _RunInSteering(false);
        if (runActive) _AttackDone();
        runActive = 0;
        return;
    }
    _Input(AI_YAW_CONTROL) = 0.5f * v[0];
    float aimAngle = std::atan2(v[2], v[1]) + aimOffset + missilesInFlight * AI_DEGREE;
    _AimedPull(aimAngle);

    if (horizontalSquared >= profile.pullOutRangeSquared && _HeightAboveGround() >= profile.pullOutAltitude &&
        (aircraft->availableWeapons & AVAILABLE_BOMBS)) {
        // stateValue holds the release altitude until the first release.
        if (!runActive && _Altitude() < stateValue && std::fabs(body->angles[2]) < LEVEL_ROLL && v[1] > 0.5f) {
            stateValue = 0.0f;
            runActive = 1;
        }
        if (runActive) {
            stateValue -= _FrameTime();
            if (stateValue < 0.0f) {
                stateValue = profile.releaseInterval;
                _RequestRelease();
                ++missilesInFlight;
                // An assigned mission target is bombed until the pull-out.
                if (missilesInFlight >= releasesLeft && assignedTargetId == -1) {
                    attackPhase = 2;
                    runActive = 0;
                }
            }
        }
        _AttitudeAssist(aimAngle, 2.0f + 0.8f * skillLevel);
        if (_IntoTheDive(aimAngle, profile.rollInAngle)) return;
        if (attackPhase == 2) _AttackDone();
    } else {
        attackPhase = 2;
        runActive = 0;
        _AttackDone();
    }
}

void AircraftAIClass::_FlyGunOrRocketRun(bool strafe) {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    if (_RunLostItsTarget()) return;
    RigidBodyClass* body = unitRecord->body;
    const BombAttackProfile& profile = AIBombAttackProfile(strafe ? STRAFE_ATTACK : ROCKET_ATTACK);
    HoldSpeed(desiredAirspeed - unitRecord->speed);

    float inverseSpeed = strafe ? STRAFE_INVERSE_SPEED : ROCKET_INVERSE_SPEED;
    float aim[3];
    float distance;
    if (targetObject) {
        distance = LeadAimPointFull(aim, targetObject, inverseSpeed, 0.0f);
    } else {
        AimPointWithDrop(aim, destination, inverseSpeed);
        distance = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
    }
    // The distance is the target's (its range decides the release); the direction is the aim
    // point's, a unit vector: divided by the target's distance, the aim point above the target
    // that the drop puts there came out short of unit length, and the first rocket, which waits
    // for the boresight within 10 degrees of it, never went.
    float aimLength = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
    if (aimLength > 0.0f)
        for (float& component : aim) component /= aimLength;
    float boresight = strafe ? aircraft->flightControl.GetGunBoresightAngle()
                             : 0.5f * aircraft->flightControl.GetRocketBoresightAngle();
    float axes[9];
    _TurnedAxes(boresight, axes);
    float v[3];
    _IntoRunAxes(axes, aim, v);
    if (attackPhase != 1 || !(v[1] > 0.0f)) {
        _RunInSteering(false);
        return;
    }

    float d2 = distance * distance;
    float& trigger = _GunTrigger();
    _Input(AI_YAW_CONTROL) = 0.5f * v[0];
    float aimAngle = std::atan2(v[2], v[1]);
    if (strafe) {
        float beyond = d2 - profile.releaseRangeSquared;
        float walk = 0.0f;
        if (beyond > STRAFE_WALK_BAND) {
            walk = STRAFE_WALK;
        } else if (beyond > 0.0f) {
            walk = beyond * STRAFE_WALK_SLOPE;
        } else if (trigger == 1.0f) {
            burstTimer += _FrameTime();
            if (burstTimer > burstLength)
                trigger = 0.0f;
            else if (burstLength > 0.0f)
                walk = (reserved ? -1.0f : 1.0f) * (burstTimer / burstLength) * STRAFE_WALK;
        }
        aimAngle += walk;
    } else {
        float walk = missilesInFlight * 0.5f * AI_DEGREE;
        aimAngle += aimOffset + (reserved ? -walk : walk);
    }
    _AimedPull(aimAngle);

    float lineOfFire[3];
    AIQuery::ForwardOf(unitRecord->self, lineOfFire);
    bool loaded = (aircraft->availableWeapons & (strafe ? AVAILABLE_GUNS : AVAILABLE_ROCKETS)) != 0;
    float pullOutHeight = strafe ? profile.pullOutAltitude - 2.0f * body->velocity[2] : profile.pullOutAltitude;
    if (!(d2 >= profile.pullOutRangeSquared && _HeightAboveGround() >= pullOutHeight && loaded)) {
        attackPhase = 2;
        runActive = 0;
        _AttackDone();
        return;
    }
    if (strafe) {
        // One burst per entry: the entry zeroes the timer.
        if (d2 < profile.releaseRangeSquared && burstTimer == 0.0f && v[1] > FIRST_ROUND_COSINE &&
            !_FriendlyInLineOfFire(lineOfFire, distance)) {
            trigger = 1.0f;
            reserved = v[2] < 0.0f;
            burstLength = profile.releaseInterval;
        }
    } else {
        stateValue -= _FrameTime();
        if (stateValue < 0.0f && d2 < profile.releaseRangeSquared && missilesInFlight < profile.releaseCount) {
            stateValue = profile.releaseInterval;
            bool release = missilesInFlight > 0;
            if (!release && v[1] > FIRST_ROUND_COSINE) {
                release = true;
                reserved = v[2] < 0.0f;
            }
            if (release && _FriendlyInLineOfFire(lineOfFire, distance)) release = false;
            if (release) {
                _RequestRelease();
                ++missilesInFlight;
            }
            if (missilesInFlight >= profile.releaseCount) {
                missilesInFlight = 0;
                stateValue = distance * SALVO_PAUSE_PER_METRE;
            }
        }
    }
    _AttitudeAssist(aimAngle, strafe ? skillLevel + 4.0f : 2.0f + 0.8f * skillLevel);
    if (_IntoTheDive(aimAngle, profile.rollInAngle)) return;
    if (attackPhase == 2) _AttackDone();
}

void AircraftAIClass::FlyRocketAttack() { _FlyGunOrRocketRun(false); }

void AircraftAIClass::FlyStrafe() { _FlyGunOrRocketRun(true); }

void AircraftAIClass::_FlyMissileRun(bool antiRadar) {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    if (!targetObject && assignedTargetId == -1) {
        SetState(AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    _RunInSteering(true);
    if (attackPhase != 1) return;
    float g[3];
    for (int i = 0; i < 3; ++i) g[i] = static_cast<float>(destination[i] - body->position[i]);
    float d2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    uint32_t bit = antiRadar ? AVAILABLE_ANTI_RADAR : AVAILABLE_GUIDED_GROUND;
    float minimum = aircraft->GetFloatValue(22);
    float maximum = aircraft->GetFloatValue(23);
    float pullOut = antiRadar ? AIBombAttackProfile(ROCKET_ATTACK).pullOutRangeSquared : minimum * minimum;
    if (!(d2 >= pullOut && (aircraft->availableWeapons & bit))) {
        attackPhase = 2;
        runActive = 0;
        return;
    }
    if (missilesInFlight == 0 && !runActive && std::fabs(body->angles[2]) < LEVEL_ROLL) {
        float headingError = WrapAngle(desiredHeading - body->angles[1]);
        if (d2 < maximum * maximum && std::fabs(headingError) < (0.2f * skillLevel + 1.0f) * AI_DEGREE) {
            _RequestRelease();
            runActive = 1;
        }
    }
}

void AircraftAIClass::FlyAntiRadarAttack() { _FlyMissileRun(true); }

void AircraftAIClass::FlyGuidedAttack() { _FlyMissileRun(false); }
