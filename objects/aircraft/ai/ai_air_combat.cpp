// The air combat states: gun, rocket and missile attacks, the pursuits that bring the aircraft
// into a firing position, the vertical reversal, the turns, the recoveries and the escort.
#include <cmath>

#include "interfaces/weapon_types.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/ai/ai_queries.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float GUN_BAND_SQUARED = 1960000.0f;      // 1400 m
constexpr float CLOSE_BAND_SQUARED = 250000.0f;     // 500 m
constexpr float CONTACT_BAND_SQUARED = 2500.0f;     // 50 m
constexpr float ROCKET_BAND_SQUARED = 4000000.0f;   // 2000 m
constexpr float ROCKET_MID_SQUARED = 1000000.0f;    // 1000 m
constexpr float GUN_INVERSE_SPEED = 0.001f;
constexpr float RECOVERY_ROLL = 2.8274333f;         // 162 degrees
constexpr float FIVE_DEGREES = 0.08726646f;
constexpr float FORTY_FIVE_DEGREES = 0.7853982f;

// Closing on a target within the attack band: its speed, plus a closing rate while beyond the
// band's edge and ahead of it, or less while inside the edge and faster than it.
float _MatchedSpeed(float d2, float edgeSquared, float ahead, float targetSpeed, float speed) {
    float desired = targetSpeed;
    if (d2 > edgeSquared) {
        if (ahead > 0.0f) desired += (d2 - edgeSquared) * ahead * 0.0001f;
    } else if (targetSpeed < speed) {
        desired += (d2 - edgeSquared) * 0.001f;
    }
    return desired;
}

float _CombatClamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

void _IntoAxes(const float axes[9], const float v[3], float out[3]) {
    for (int row = 0; row < 3; ++row) out[row] = v[0] * axes[3 * row] + v[1] * axes[3 * row + 1] + v[2] * axes[3 * row + 2];
}

const AircraftControlLaws& _CombatLaws() { return g_AircraftConfiguration.controlLaws; }

// Where an aircraft is, how it moves and where its nose points; at rest at the origin facing
// north when it has no motion.
void _MotionOf(GameObjectInterface* object, double position[3], float velocity[3], float forward[3]) {
    for (int i = 0; i < 3; ++i) {
        position[i] = 0.0;
        velocity[i] = forward[i] = 0.0f;
    }
    forward[1] = 1.0f;
    if (ObjectMotionInterface* motion = AIMotionOf(object)) {
        motion->GetPosition(position);
        motion->GetVelocity(velocity);
        motion->GetForwardVector(forward);
    }
}

}  // namespace

// The lead point's direction, of unit length: the firing cones compare its component along the
// boresight with the cosine of an angle. Scaled by the distance to where the target is now, it
// came out shorter than 1 against a target closing on the nose (never inside the cone, however
// well aimed) and longer against one flying away (inside it well off the nose). The bands of
// the attack still take that distance.
float AircraftAIClass::_AimAtTarget(float direction[3], float inverseSpeed) {
    float distance = LeadAimPointFull(direction, targetObject, inverseSpeed, 0.0f);
    float length = std::sqrt(AIQuery::Dot(direction, direction));
    if (distance > 1.0f && length > 1.1920929e-7f)
        for (int i = 0; i < 3; ++i) direction[i] /= length;
    return distance;
}

void AircraftAIClass::_TurnedAxes(float angle, float axes[9]) {
    const float* m = unitRecord->body->orientation;
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        axes[i] = m[i];
        axes[3 + i] = m[3 + i] * c + m[6 + i] * s;
        axes[6 + i] = m[6 + i] * c - m[3 + i] * s;
    }
}

void AircraftAIClass::_RequestRelease() {
    if (aircraft) aircraft->flightFlags |= FLIGHT_RELEASE;
}

void AircraftAIClass::_PursuitLaws(const float r[3], int attackState, float walk) {
    const AircraftControlLaws& law = _CombatLaws();
    RigidBodyClass* body = unitRecord->body;
    float targetAngles[3] = {0.0f, 0.0f, 0.0f};
    if (ObjectMotionInterface* motion = AIMotionOf(targetObject)) motion->GetAngles(targetAngles);
    float bank;
    if (attackState == AI_ASIRM_ATTACK) {
        bank = 0.5f * law.rollForHeading * r[0];
    } else {
        float overhead = std::atan2(r[0], r[2]);
        float rollDifference = WrapAngle(targetAngles[2] - body->angles[2]);
        float headingDifference = WrapAngle(targetAngles[1] - body->angles[1]);
        // Matching the target's roll and heading sets up a pass from behind it; against a target
        // met nose to nose it would turn the pilot away, so there only the aim point steers.
        bool noseToNose = std::fabs(headingDifference) > AI_HALF_PI;
        float matching = noseToNose ? r[0] * law.rollForHeading * 0.5f
                                    : rollDifference + (r[0] + 0.5f * headingDifference) * law.rollForHeading * 0.5f;
        float weight = attackState == AI_RQIRM_ATTACK ? std::fabs(r[0]) : 2.0f * (r[0] * r[0] + r[2] * r[2]);
        if (weight > 1.0f) weight = 1.0f;
        bank = LimitBankAngle(matching * (1.0f - weight) + overhead * weight);
    }
    HoldBank(bank);

    float pull;
    if (attackState == AI_GUN_ATTACK || attackState == AI_ROCKET_AIR_ATTACK) {
        float g = _CombatClamp(5.0f * std::atan2(r[2], r[1]), -1.0f, 1.0f);
        pull = g + walk;
        _Input(AI_PITCH_CONTROL) =
            -pull * law.elevatorDeltaPitch - 2.0f * law.elevatorPitchRate * body->angularVelocity[0] - aimOffset;
    } else {
        pull = 2.0f * std::atan2(r[2], r[1]);
        HoldPitch(pull);
        _Input(AI_PITCH_CONTROL) -= aimOffset;
    }
    if (pull > 0.0f) {
        pitchBias = std::fabs(bank) * law.pitchForRoll;
        _Input(AI_PITCH_CONTROL) -= pitchBias;
    }
    switch (attackState) {
    case AI_GUN_ATTACK: _Input(AI_YAW_CONTROL) = 0.5f * r[0]; break;
    case AI_RQIRM_ATTACK: _Input(AI_YAW_CONTROL) = r[0]; break;
    default: _Input(AI_YAW_CONTROL) = 0.0f; break;
    }
}

void AircraftAIClass::FlyGunAttack() {
    if (!targetObject || !unitRecord || !unitRecord->body || !aircraft) {
        SetState(AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    float dt = _FrameTime();
    float aim[3];
    float distance = _AimAtTarget(aim, GUN_INVERSE_SPEED);
    float d2 = distance * distance;

    // Close in, the nose is drawn onto the aim point: at most 0.05 per second per axis at 0 m.
    if (d2 < GUN_BAND_SQUARED) {
        float step = (1.0f - d2 / GUN_BAND_SQUARED) * dt * 0.05f;
        float rows[9];
        std::copy(body->orientation, body->orientation + 9, rows);
        float* forward = rows + 3;
        float* up = rows + 6;
        for (int i = 0; i < 3; ++i) forward[i] += _CombatClamp(aim[i] - forward[i], -step, step);
        float length = std::sqrt(AIQuery::Dot(forward, forward));
        if (length > 1.1920929e-7f)
            for (int i = 0; i < 3; ++i) forward[i] /= length;
        length = std::sqrt(AIQuery::Dot(up, up));
        if (length > 1.1920929e-7f)
            for (int i = 0; i < 3; ++i) up[i] /= length;
        rows[0] = forward[1] * up[2] - forward[2] * up[1];
        rows[1] = forward[2] * up[0] - forward[0] * up[2];
        rows[2] = forward[0] * up[1] - forward[1] * up[0];
        body->SetOrientation(rows);
    }

    float axes[9];
    _TurnedAxes(aircraft->flightControl.GetGunBoresightAngle(), axes);
    float r[3];
    _IntoAxes(axes, aim, r);

    float walk = 0.0f;
    float& trigger = _GunTrigger();
    if (trigger == 1.0f) {
        burstTimer += dt;
        if (burstTimer > burstLength) {
            trigger = 0.0f;
        } else if (burstLength > 0.0f) {
            walk = 0.25f * burstTimer / burstLength;
            if (reserved) walk = -walk;
        }
    }
    _PursuitLaws(r, AI_GUN_ATTACK, walk);

    float targetSpeed = AIQuery::SpeedOf(targetObject);
    float speed = unitRecord->speed;
    float ahead = AIQuery::Dot(body->orientation + 3, aim);
    if (d2 >= GUN_BAND_SQUARED) {
        float desired = desiredAirspeed;
        if (ahead > 0.0f) desired = std::fmax(desired, targetSpeed) + d2 * ahead * 0.0001f;
        HoldSpeed(desired - speed);
        return;
    }
    if (d2 >= CONTACT_BAND_SQUARED) {
        HoldSpeed(_MatchedSpeed(d2, CLOSE_BAND_SQUARED, ahead, targetSpeed, speed) - speed);
    } else {
        HoldSpeed(targetSpeed < speed ? -speed : 0.0f);
    }

    // One burst per entry: the entry zeroes the timer.
    float openFire = 1400.0f - 100.0f * skillLevel;
    float fireCosine = skill ? skill->cannonFireCosine : 1.0f;
    if (burstTimer == 0.0f && d2 < openFire * openFire && r[1] > fireCosine) {
        trigger = 1.0f;
        reserved = r[2] < 0.0f;
        burstLength = skillLevel > 0 && d2 > CLOSE_BAND_SQUARED ? 0.25f : 0.5f;
    }
}

void AircraftAIClass::FlyRocketAirAttack() {
    if (!targetObject || !unitRecord || !unitRecord->body || !aircraft) {
        SetState(AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    float aim[3];
    float distance = _AimAtTarget(aim, GUN_INVERSE_SPEED);
    float d2 = distance * distance;
    float axes[9];
    _TurnedAxes(aircraft->flightControl.GetRocketBoresightAngle(), axes);
    float r[3];
    _IntoAxes(axes, aim, r);
    _PursuitLaws(r, AI_ROCKET_AIR_ATTACK, 0.0f);

    float targetSpeed = AIQuery::SpeedOf(targetObject);
    float speed = unitRecord->speed;
    float ahead = AIQuery::Dot(body->orientation + 3, aim);
    if (d2 >= ROCKET_BAND_SQUARED) {
        float desired = desiredAirspeed;
        if (ahead > 0.0f) desired = std::fmax(desired, targetSpeed) + std::fmin(desired, d2 * 0.0001f) * ahead;
        HoldSpeed(desired - speed);
    } else if (d2 >= CLOSE_BAND_SQUARED) {
        HoldSpeed(_MatchedSpeed(d2, ROCKET_MID_SQUARED, ahead, targetSpeed, speed) - speed);
    } else {
        HoldSpeed(targetSpeed < speed ? -speed : 0.0f);
    }

    float openFire = 1400.0f - 100.0f * skillLevel;
    if (d2 < openFire * openFire) {
        stateValue -= _FrameTime();
        if (stateValue < 0.0f) {
            stateValue = 0.05f;
            if (r[1] > std::cos((2.0f - 0.25f * skillLevel) * AI_DEGREE)) _RequestRelease();
        }
    }
}

void AircraftAIClass::FlyRearInfraredAttack() {
    if (!targetObject || !unitRecord || !unitRecord->body) {
        SetState(AI_HOLD);
        return;
    }
    bool allAspect = state == AI_ASIRM_ATTACK;
    RigidBodyClass* body = unitRecord->body;
    if (stateValue > 0.0f) stateValue -= _FrameTime();
    float aim[3];
    float distance = _AimAtTarget(aim, GUN_INVERSE_SPEED);
    float d2 = distance * distance;
    float axes[9];
    _TurnedAxes(0.0f, axes);
    float r[3];
    _IntoAxes(axes, aim, r);
    _PursuitLaws(r, allAspect ? AI_ASIRM_ATTACK : AI_RQIRM_ATTACK, 0.0f);

    float targetSpeed = AIQuery::SpeedOf(targetObject);
    float speed = unitRecord->speed;
    float ahead = AIQuery::Dot(body->orientation + 3, aim);
    if (d2 > ROCKET_BAND_SQUARED) {
        float desired = ahead > 0.0f ? targetSpeed + (d2 - ROCKET_BAND_SQUARED) * ahead * 0.0001f
                                     : (allAspect ? desiredAirspeed : targetSpeed);
        HoldSpeed(desired - speed);
    } else {
        HoldSpeed(targetSpeed < speed ? -speed : 0.0f);
    }

    // Never a third missile in the air; a good pilot fires again sooner while none flies. Nor one
    // while an aircraft of his own side flies in its line or inside its seeker's view toward the
    // target: a seeker that passes its target takes the hottest engine in its cone, whoever's.
    float fireCosine = !skill ? 1.0f : (allAspect ? skill->allAspectInfraredFireCosine : skill->rearInfraredFireCosine);
    if (!(stateValue > 0.0f) && missilesInFlight < 2 && ahead > fireCosine && !_FriendlyInSeekerView(aim, distance)) {
        _RequestRelease();
        stateValue = missilesInFlight == 0 && skillLevel >= 3 ? 5.0f : 20.0f;
    }
    if (allAspect) _Input(AI_YAW_CONTROL) = 0.0f;
}

void AircraftAIClass::FlyAllAspectInfraredAttack() { FlyRearInfraredAttack(); }

// Whether an aircraft of the pilot's own side flies in the line toward his target or where the
// selected missile's seeker may look for it on the way: within the wider of its search and track
// cones about that line, out to its seeker range. The seeker turns its search cone with the target
// it follows, anywhere within its track cone, so a friend near a turning target comes into view
// though it stood outside the search cone at the launch.
bool AircraftAIClass::_FriendlyInSeekerView(const float direction[3], float range) {
    const WeaponRecord* store = aircraft && aircraft->selectedStation >= 0 && aircraft->selectedStation < AIRCRAFT_STATIONS
                                    ? aircraft->stationStores[aircraft->selectedStation]
                                    : nullptr;
    const MissileWeaponRecord* missile = WeaponRecordAsMissile(store);
    if (!missile || missile->guidance.GuidanceCode == 0) return _FriendlyInLineOfFire(direction, range);
    float view = std::fmin(missile->guidance.SearchConeCos, missile->guidance.TrackConeCos);
    return _FriendlyInLineOrSeekerView(direction, range, view, missile->guidance.SeekerRange);
}

void AircraftAIClass::FlyRadarMissileAttack() {
    if (!targetObject || !unitRecord || !unitRecord->body || !aircraft) {
        SetState(AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    if (stateValue > 0.0f) stateValue -= _FrameTime();
    float offset[3];
    RelativePositionOf(offset, targetObject);
    float distance = std::sqrt(AIQuery::Dot(offset, offset));
    bankLimit = AI_HALF_PI;
    if (aircraft->GetFloatValue(23) > distance && distance > 0.0f) {
        for (float& component : offset) component /= distance;
        float c = AIQuery::Dot(body->orientation + 3, offset);
        float fireCosine = skill ? skill->radarMissileFireCosine : 1.0f;
        if (c > fireCosine && std::fabs(body->angles[2]) < FIVE_DEGREES && !(stateValue > 0.0f) && missilesInFlight < 2) {
            _RequestRelease();
            stateValue = missilesInFlight == 0 && skillLevel >= 3 ? 10.0f : 60.0f;
        }
        if (c > NOSE_ON_COSINE) bankLimit = FORTY_FIVE_DEGREES;
    }
    _FlyPursuitOf(false);
    _Input(AI_YAW_CONTROL) = 0.0f;
}

void AircraftAIClass::_FlyPursuitOf(bool close) {
    RigidBodyClass* body = unitRecord->body;
    double position[3];
    float velocity[3], forward[3];
    _MotionOf(targetObject, position, velocity, forward);
    const float* ownForward = body->orientation + 3;
    float a = AIQuery::Dot(forward, ownForward);
    float closing[3];
    for (int i = 0; i < 3; ++i) closing[i] = velocity[i] + (a < 0.0f ? a * body->velocity[i] : 0.0f);
    float closingSpeed = ApproxLength(closing[0], closing[1], closing[2]);
    float dx = static_cast<float>(position[0] - body->position[0]);
    float dy = static_cast<float>(position[1] - body->position[1]);
    float horizontal = ApproxLength(dx, dy, 0.0f);

    float lead;
    if (close) {
        lead = std::fmin((dx * dx + dy * dy) * 0.000032f - 2.0f, 2.0f);
    } else {
        lead = closingSpeed > 0.0f ? std::fmin(horizontal / closingSpeed, 4.0f) : 4.0f;
    }
    double aimPoint[3];
    for (int i = 0; i < 3; ++i) aimPoint[i] = position[i] - lead * velocity[i];
    if (skillLevel > 1) aimPoint[2] += (skillLevel - 1) * (close ? 50.0 : 100.0);

    float altitude = _Altitude();
    float pitch = body->angles[0];
    float aimHorizontal[2] = {static_cast<float>(aimPoint[0] - body->position[0]),
                              static_cast<float>(aimPoint[1] - body->position[1])};
    float aimDistance = std::sqrt(aimHorizontal[0] * aimHorizontal[0] + aimHorizontal[1] * aimHorizontal[1]);
    if (close) {
        float targetSpeed = AIQuery::SpeedOf(targetObject);
        float desired = desiredAirspeed;
        float aimAhead = forward[0] * aimHorizontal[0] + forward[1] * aimHorizontal[1];
        if (aimAhead > 0.0f && targetSpeed > 0.0f && aimDistance > 0.0f)
            desired = std::fmax(desired, targetSpeed) +
                      AIQuery::Dot(forward, velocity) * (dx * dx + dy * dy) * 0.0002f * aimAhead / aimDistance;
        HoldSpeed(desired - unitRecord->speed);
        if (desired > unitRecord->speed) pitchBias = 0.0f;
    } else {
        _Input(AI_THROTTLE_CONTROL) = a > 0.0f ? 1.0f : _AIThrottle();
    }

    float climbError = std::atan2(static_cast<float>(aimPoint[2]) - altitude, horizontal) - pitch;
    float demand = ShapePitchDemand(climbError);
    HoldPitch(demand);
    float bearing = HeadingTo(aimPoint);
    TurnToHeading(bearing - body->angles[1], demand);
    if (close && demand < 0.0f) pitchBias *= 0.5f;
    ApplyPitchBias();

    // A target far above: reverse through the vertical.
    if (aimPoint[2] - altitude > 1000.0 && climbError < -FORTY_FIVE_DEGREES) {
        desiredPitch = climbError + pitch;
        desiredBank = bearing;
        SetState(AI_VERTICAL_RECOVERY);
    }
}

void AircraftAIClass::FlyPursuit() {
    if (!targetObject || !unitRecord || !unitRecord->body) {
        SetState(AI_HOLD);
        return;
    }
    _FlyPursuitOf(false);
}

void AircraftAIClass::FlyClosePursuit() {
    if (!targetObject || !unitRecord || !unitRecord->body) {
        SetState(AI_HOLD);
        return;
    }
    _FlyPursuitOf(true);
}

void AircraftAIClass::FlyVerticalRecovery() {
    if (!unitRecord || !unitRecord->body) return;
    RigidBodyClass* body = unitRecord->body;
    float side = desiredBank > 0.0f ? 1.0f : -1.0f;
    float roll = body->angles[2];
    HoldBank(side * RECOVERY_ROLL - roll);
    bool onSide = (roll > 0.0f) == (side > 0.0f);
    HoldPitch(onSide && std::fabs(roll) > AI_HALF_PI ? std::fabs(roll) - AI_HALF_PI : 0.0f);
    _Input(AI_YAW_CONTROL) = 0.0f;
    HoldSpeed(0.0f);
    if (body->angles[0] < desiredPitch - FIVE_DEGREES && std::fabs(roll) > AI_HALF_PI) {
        SetState(savedState);
        savedState = AI_VERTICAL_RECOVERY;
    }
}

void AircraftAIClass::FlyDefensiveTurn() {
    if (!targetObject || !unitRecord || !unitRecord->body) {
        SetState(AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    float offset[3];
    RelativePositionOf(offset, targetObject);
    float r[3];
    body->WorldToBody(r, offset);
    float roll = body->angles[2];
    float pitch = body->angles[0];
    float sigma = std::atan2(r[0], r[2]);
    HoldBank(LimitBankAngle(roll + sigma) - roll);
    float spread = std::fabs(sigma);
    if (r[1] > 0.0f)
        HoldPitch(spread < 1.0f ? (LimitPitchAngle(std::atan2(r[2], r[1]) + pitch) - pitch) * (1.0f - spread) : 0.0f);
    else
        SetPitchInput(spread < 1.0f ? (1.0f - spread) * 7.0f : 1.0f);
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    _Input(AI_YAW_CONTROL) = 0.0f;
    CheckLowSpeed();
}

void AircraftAIClass::FlyHardTurn() {
    if (!unitRecord || !unitRecord->body) return;
    RigidBodyClass* body = unitRecord->body;
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    HoldBank(desiredBank - body->angles[2]);
    HoldAltitude(desiredAltitude - _Altitude());
    CentreRudder();
    CheckLowSpeed();
}

void AircraftAIClass::FlyStallRecovery() {
    if (!unitRecord || !unitRecord->body || !aircraft) return;
    RigidBodyClass* body = unitRecord->body;
    HoldBank(-body->angles[2]);
    _Input(AI_YAW_CONTROL) = 0.0f;
    if (desiredPitch >= body->angles[0])
        _Input(AI_PITCH_CONTROL) = 0.0f;
    else
        HoldPitch(desiredPitch - body->angles[0]);
    HoldSpeed(desiredAirspeed - unitRecord->speed);
    pitchBias = 0.0f;
    if (!(aircraft->flight.stallMeasure > 0.0f) &&
        unitRecord->speed > aircraft->flightControl.GetStallSpeed() * AITrueAirspeedFactor())
        SetState(savedState);
}

void AircraftAIClass::FlyEscortAttack() {
    if (!unitRecord || !unitRecord->body) return;
    GameObjectInterface* followed = escortTargetObject ? escortTargetObject : leaderObject;
    if (!followed) {
        SetState(AI_HOLD);
        return;
    }
    if (AIQuery::IsAtLeast(AIQuery::DamageOf(followed), DamageState::DISABLED)) {
        SetState(leaderObject ? AI_FORMATION : AI_HOLD);
        return;
    }
    RigidBodyClass* body = unitRecord->body;
    double position[3];
    float velocity[3], forward[3];
    _MotionOf(followed, position, velocity, forward);
    double aimPoint[3];
    for (int i = 0; i < 3; ++i) aimPoint[i] = position[i] - 5.0 * velocity[i];
    if (skillLevel > 1) aimPoint[2] += (skillLevel - 1) * 100.0;
    float offset[2] = {static_cast<float>(aimPoint[0] - body->position[0]), static_cast<float>(aimPoint[1] - body->position[1])};
    float d2h = offset[0] * offset[0] + offset[1] * offset[1];
    float horizontal = std::sqrt(d2h);
    float itsSpeed = AIQuery::SpeedOf(followed);
    float desired = desiredAirspeed;
    float aimAhead = forward[0] * offset[0] + forward[1] * offset[1];
    if (aimAhead > 0.0f && itsSpeed > 0.0f && horizontal > 0.0f) {
        if (d2h > CLOSE_BAND_SQUARED)
            desired = itsSpeed;
        else
            desired = std::fmax(desired, itsSpeed) +
                      aimAhead * std::fmin(desired, (d2h - CLOSE_BAND_SQUARED) * 0.0001f) * itsSpeed / horizontal;
    }
    HoldSpeed(desired - unitRecord->speed);
    if (desired > unitRecord->speed) pitchBias = 0.0f;
    // It turns for the point it follows, no steeper than a turn for a heading. Without a bank of
    // its own the roll the state before left in force held on: a wingman come out of a hard turn
    // onto its leader flew on at 80 to 90 degrees of bank, bled its speed to 100 m/s and
    // spiralled into the ground. The state's own limit (a quarter turn) lets the steering do the
    // same whenever the leader lies behind.
    const float stateLimit = bankLimit;
    bankLimit = std::fmin(bankLimit, g_AircraftConfiguration.controlLaws.maxRollForHeading);
    SteerToHeading(HeadingTo(aimPoint) - unitRecord->heading);
    bankLimit = stateLimit;
    CentreRudder();
    float climbError = std::atan2(static_cast<float>(aimPoint[2]) - _Altitude(), horizontal) - body->angles[0];
    if (climbError < 0.0f) pitchBias *= 0.5f;
    HoldPitch(ShapePitchDemand(climbError));
    ApplyPitchBias();
}
