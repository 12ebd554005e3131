// The control laws: how the AI turns errors of heading, bank, pitch, altitude and speed into
// stick, pedal and throttle, as a player's hands would, and the output stage that clamps them.
// The shared steps of take-off, station keeping and the approach live here too.
#include <cmath>

#include "interfaces/surface_objects.h"
#include "objects/aircraft/ai/ai_links.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/framework/unit_state.h"
#include "core/angles.h"

namespace {

// Turns error values supplied by the flying states into control inputs in the aircraft's control
// value array. The bank, pitch and speed laws combine a term for the error with a term for its
// rate, take their gains from the shared configuration, and assign their input outright. What a
// turn or a throttle at its limit demands of the pitch gathers in pitchBias instead, which
// ApplyPitchBias subtracts after the pitch law has run. FinishControls then limits pitch and roll,
// so it belongs after the laws. Both heading laws keep lastHeadingError as their memory between
// frames.
const AircraftControlLaws& _Laws() { return g_AircraftConfiguration.controlLaws; }

float _ClampLaw(float low, float high, float value) { return value < low ? low : (value > high ? high : value); }

constexpr float SPEED_BAND = 1.286109983921051f;  // 2.5 knots, m/s

}  // namespace

// The tests compare in double, so the float nearest to pi, which lies slightly above it, already
// counts as beyond the half turn.
float AircraftAIClass::WrapAngle(float angle) {
    return WrapByTurns(
        angle, AI_TWO_PI, [](float a) { return a > 3.141592653589793; }, [](float a) { return a < -3.141592653589793; });
}

// Lets callers read and write without checks: with no array or an index out of range they get a
// static dummy, reset to zero on each such call.
float& AircraftAIClass::_Input(int index) {
    static float unused;
    if (aircraft && aircraft->controlValues && index >= 0 && index < aircraft->controlValueCount) return aircraft->controlValues[index];
    unused = 0.0f;
    return unused;
}

float AircraftAIClass::_FrameTime() { return unitRecord ? unitRecord->dt : 0.0f; }

float AircraftAIClass::_InverseFrameTime() {
    float dt = _FrameTime();
    // A frame time of zero gives 0, so the rate terms built on it vanish instead of dividing by
    // zero.
    return dt > 0.0f ? 1.0f / dt : 0.0f;
}

float AircraftAIClass::_HeightAboveGround() { return aircraft ? aircraft->flight.heightAboveGround : 0.0f; }

float AircraftAIClass::_Altitude() {
    return unitRecord && unitRecord->body ? static_cast<float>(unitRecord->body->position[2]) : 0.0f;
}

void AircraftAIClass::_TurnAssist(float headingError, float step) {
    RigidBodyClass* body = unitRecord->body;
    // Turns the body itself by at most step, apart from the stick, and leaves pitch and bank as
    // they are. Callers must have checked unitRecord and its body.
    float angles[3] = {body->angles[0], body->angles[1] + _ClampLaw(-step, step, headingError), body->angles[2]};
    body->SetAngles(angles);
}

// Into the bank the nose is held up by a growing bias and the pull is kept below the up axis'
// height; against it the pull fades with how far the wings are from level.
void AircraftAIClass::_BankPitchCoupling(bool intoBank) {
    float upZ = unitRecord->body->orientation[8];
    float& pitch = _Input(AI_PITCH_CONTROL);
    if (intoBank) {
        if (pitch > upZ) pitch = upZ;
    } else {
        pitch *= std::fabs(upZ);
    }
}

void AircraftAIClass::TurnToHeading(float e, float climbDemand) {
    if (!unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    RigidBodyClass* body = unitRecord->body;
    e = WrapAngle(e);
    float limit = bankLimit;
    float height = _HeightAboveGround();
    // Fades the bank limit near the ground: at 125 m half of it is left, at 0 m nothing.
    if (height < 250.0f) limit *= height * 0.004f;
    // Only the branch for a climb demand of zero or more scales the limit from above; the others
    // replace it. A demand of 0.3 leaves 70 percent, 0.8 stops at half. A demand of -0.5 gives 135
    // degrees, which meets the constant of the last branch without a jump.
    if (std::fabs(e) >= AI_HALF_PI)
        limit = AI_HALF_PI;
    else if (climbDemand >= 0.0f)
        limit *= std::fmax(1.0f - climbDemand, 0.5f);
    else if (climbDemand >= -0.5f)
        limit = (90.0f - 90.0f * climbDemand) * AI_DEGREE;
    else
        limit = 2.3561945f;
    // Positive while a positive error shrinks: from 0.20 to 0.19 in 0.02 s gives 0.5.
    float rate = -(e - lastHeadingError) * _InverseFrameTime();
    float target = _ClampLaw(-limit, limit, law.rollForHeading * e + law.rollForHeadingRate * rate);
    float roll = body->angles[2];
    HoldBank(target - roll);

    float upZ = body->orientation[8];
    bool intoBank = (e > 0.0f && roll > 0.0f) || (e < 0.0f && roll < 0.0f);
    if (intoBank) {
        float m = (0.3f * skillLevel + 1.0f) * law.pitchForRoll;
        // Follows the extra lift a level turn needs: nothing with wings level, 0.25 at an up
        // component of 0.8, and the full gain from 0.5 downward.
        if (std::fabs(upZ) > 0.5f) m *= 1.0f / std::fabs(upZ) - 1.0f;
        // A negative bias left by an earlier step is dropped rather than offset, so it cannot
        // weaken the pull of the turn.
        if (m > 0.0f) pitchBias = pitchBias < 0.0f ? m : pitchBias + m;
    }
    _BankPitchCoupling(intoBank);
    _TurnAssist(e, (0.4f * skillLevel + 1.0f) * _FrameTime() * AI_DEGREE);
    lastHeadingError = e;
}

void AircraftAIClass::SteerToHeading(float e) {
    if (!unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    RigidBodyClass* body = unitRecord->body;
    e = WrapAngle(e);
    float rate = -(e - lastHeadingError) * _InverseFrameTime();
    float limit = bankLimit;
    float target;
    float size = std::fabs(e);
    // Below 5 degrees the gain is halved, the rate term is ten times stronger and the bank stays
    // within 10 degrees, which damps the roll-out. Up to 45 degrees the limit is twice the error,
    // so it joins the 10 degrees without a step.
    if (size < 0.08726646f) {
        target = 0.5f * law.rollForHeading * e + 10.0f * law.rollForHeadingRate * rate;
        limit = std::fmin(limit, 0.17453292f);
    } else if (size < 0.7853982f) {
        target = law.rollForHeading * e + law.rollForHeadingRate * rate;
        limit = std::fmin(limit, 2.0f * size);
    } else {
        target = law.rollForHeading * e;
    }
    float height = _HeightAboveGround();
    if (height < 250.0f) limit *= height * 0.004f;
    float roll = body->angles[2];
    HoldBank(_ClampLaw(-limit, limit, target) - roll);
    if (size >= 0.08726646f) {
        float upZ = body->orientation[8];
        bool intoBank = (e > 0.0f && roll > 0.0f) || (e < 0.0f && roll < 0.0f);
        // Unlike TurnToHeading this adds to a negative bias too, and an inverted aircraft gets the
        // full gain.
        if (intoBank) pitchBias += upZ > 0.5f ? law.pitchForRoll * (1.0f / upZ - 1.0f) : law.pitchForRoll;
        _BankPitchCoupling(intoBank);
    }
    _TurnAssist(e, _FrameTime() * AI_DEGREE);
    lastHeadingError = e;
}

void AircraftAIClass::HoldPitch(float pitchError) {
    if (!unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    // Assigns the input, so a pitch value written earlier in the frame is lost; corrections meant
    // to survive must go into pitchBias.
    _Input(AI_PITCH_CONTROL) = -(law.elevatorDeltaPitch * pitchError) - law.elevatorPitchRate * unitRecord->body->angularVelocity[0];
}

float AircraftAIClass::ShapePitchDemand(float error) {
    if (!unitRecord || !unitRecord->body) return error;
    const float* R = unitRecord->body->orientation;
    // R[2] is the vertical part of the wing axis, so k runs from 1 with wings level to 0 at 90
    // degrees of bank, and turns negative when inverted.
    float k = 1.0f - std::fabs(R[2]);
    if (R[8] < 0.0f) k = -k;
    if (error <= 0.0f) return error * k;
    // Also catches k at or below zero, so the division below has a positive divisor. With k 0.5,
    // an error of 0.2 becomes 0.4 and 0.6 becomes 1.
    if (error >= k) return 1.0f;
    return error / k;
}

void AircraftAIClass::HoldAltitude(float altitudeError) {
    if (!unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    RigidBodyClass* body = unitRecord->body;
    float target = law.pitchForAltitude * altitudeError + law.pitchForVerticalVelocity * body->velocity[2];
    // Written as a negated test so that a NaN target also ends at the minimum pitch.
    if (!(target > law.minPitchForAltitude))
        target = law.minPitchForAltitude;
    else if (target > pitchLimit)
        target = pitchLimit;
    HoldPitch(ShapePitchDemand(target - body->angles[0]));
}

void AircraftAIClass::SetPitchInput(float value) { _Input(AI_PITCH_CONTROL) = _ClampLaw(-1.0f, 1.0f, -0.2f * value); }

void AircraftAIClass::HoldBank(float bankError) {
    if (!unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    _Input(AI_ROLL_CONTROL) = law.aileronRollRate * unitRecord->body->angularVelocity[1] + law.aileronDeltaRoll * bankError;
}

void AircraftAIClass::HoldSpeed(float e) {
    if (!aircraft || !unitRecord || !unitRecord->body) return;
    const AircraftControlLaws& law = _Laws();
    float cap = throttleLimit;
    // A small speed deficit is held to the _AIThrottle() setting; only a larger one may use the
    // whole throttleLimit.
    if (e > 0.0f && e < law.deltaSpeedForAfterburner) cap = std::fmin(cap, _AIThrottle());
    bool airbrakes = e <= 0.0f && e < law.deltaSpeedForAirbrakes;
    float t = _ThrottleReference();
    if (std::fabs(e) >= SPEED_BAND) t += law.throttleDeltaSpeed * e + law.throttleVelocity * unitRecord->body->bodyAcceleration[1];
    _Input(AI_THROTTLE_CONTROL) = t <= 0.0f ? 0.0f : std::fmin(t, cap);
    // Throttle demand beyond the available range is passed to the pitch: a demand of -0.2 adds 0.2
    // times the gain to the bias, and 1.3 against a cap of 1 takes off 0.3 times.
    if (t < 0.0f) pitchBias -= law.pitchForThrottle * t;
    if (t > cap) pitchBias -= law.pitchForThrottle * (t - cap);
    // Between the two conditions neither command is sent, so the last one stands and small speed
    // changes do not toggle it.
    if (airbrakes)
        _Command(20);
    else if (e >= 0.0f)
        _Command(21);
}

// The throttle that would balance the last frame's drag with thrust: the flight control's
// throttle per newton of thrust times the drag.
float AircraftAIClass::_ThrottleReference() {
    if (!aircraft) return 0.0f;
    return aircraft->flightControl.throttleRatio * aircraft->flightControl.lastDrag;
}

void AircraftAIClass::ApplyPitchBias() {
    float factor = 1.0f;
    if (pitchBias < 0.0f) {
        float height = _HeightAboveGround();
        // Near the ground a negative bias is faded, to half at 250 m, while a positive one is
        // applied whole.
        if (height < 500.0f) factor = height * 0.002f;
    }
    _Input(AI_PITCH_CONTROL) -= factor * pitchBias;
    // Cleared once used, or the next frame would apply the same correction again.
    pitchBias = 0.0f;
}

void AircraftAIClass::CentreRudder() { _Input(AI_YAW_CONTROL) = 0.0f; }

void AircraftAIClass::FinishControls() {
    if (!aircraft) return;
    // The upper pitch limit shrinks as the stall nears: a measure of 0.3 leaves 0.7. While
    // engaged, the skill record can narrow both ends further.
    float upper = 1.0f - aircraft->flight.stallMeasure;
    float lower = -1.0f;
    if (engaged && skill) {
        lower = -skill->maxPitchInput;
        upper = std::fmin(upper, skill->maxPitchInput);
    }
    float& pitch = _Input(AI_PITCH_CONTROL);
    pitch = !(pitch > lower) ? lower : std::fmin(pitch, upper);
    float& roll = _Input(AI_ROLL_CONTROL);
    roll = _ClampLaw(-1.0f, 1.0f, roll);
}

float AircraftAIClass::LimitBankAngle(float angle) {
    float limit = _HeightAboveGround() >= 150.0f ? AI_PI : AI_HALF_PI;
    return _ClampLaw(-limit, limit, angle);
}

float AircraftAIClass::LimitPitchAngle(float angle) {
    // Below 150 m the nose may go no lower than 10 degrees under the horizon.
    float lowest = _HeightAboveGround() >= 150.0f ? -AI_HALF_PI : -10.0f * AI_DEGREE;
    return _ClampLaw(lowest, AI_HALF_PI, angle);
}

// ---- Shared steps ----

bool AircraftAIClass::CheckAirborne() {
    // Each call above 35 m runs CompleteTakeOff again, so the caller should stop asking once this
    // returns true.
    if (_HeightAboveGround() <= 35.0f) return false;
    CompleteTakeOff();
    return true;
}

void AircraftAIClass::CompleteTakeOff() {
    normalFlight = 1;
    HandleOrder(TASK_ROUTE, 0);
    SetState(AI_ROUTE);
    SetState(AI_TERRAIN_PULLUP);
    if (waypointIndex <= 1) SetWaypointIndex(2);
    if (formationCommand) formationCommand->SendCommand(29, _OwnId(), nullptr);
    // Clearing the carrier and the slot afterwards keeps a second call from releasing the catapult
    // twice.
    if (carrierObject && deckSlot != -1) {
        DeckRequest request = {};
        request.value = deckSlot;
        if (ObjectCommandInterface* carrier = AICommandOf(carrierObject)) carrier->SendCommand(DECK_RELEASE_CATAPULT, _OwnId(), &request);
        carrierObject = nullptr;
        deckSlot = -1;
    }
}

void AircraftAIClass::CheckLowSpeed() {
    if (!aircraft || !unitRecord) return;
    // The stall speed is scaled to true airspeed first, since unitRecord->speed is compared in
    // that measure.
    if (aircraft->flight.stallMeasure >= 1.0f ||
        aircraft->flightControl.GetStallSpeed() * AITrueAirspeedFactor() > unitRecord->speed)
        SetState(AI_STALL_RECOVERY);
}

void AircraftAIClass::ShiftHoldingPoint(const double a[3], const double b[3], int extraSlots) {
    attackPhase = 0;
    if (!formationCommand) return;
    void* found = nullptr;
    if (!formationCommand->QueryObjectInterface(OBJIF_FORMATION, &found) || !found) return;
    int place = static_cast<FormationObjectInterface*>(found)->GetMemberPlace(_OwnId());
    // The place doubles as the attack phase, and is stored even when negative, in which case the
    // destination stays put.
    attackPhase = place;
    if (place < 0) return;
    float direction[3] = {static_cast<float>(a[0] - b[0]), static_cast<float>(a[1] - b[1]), static_cast<float>(a[2] - b[2])};
    float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (length > 1.1920929e-7f)
        for (float& d : direction) d /= length;
    direction[2] *= 0.2f;
    // Moves the point back along the line from b to a, 2000 m per slot and with a fifth of the
    // slope: place 1 with one extra slot gives 4000 m.
    for (int i = 0; i < 3; ++i) destination[i] -= direction[i] * (extraSlots + place) * 2000.0;
}

void AircraftAIClass::SlewTowardPoint(const double point[3], float speed) {
    if (!unitRecord || !unitRecord->body) return;
    double step = speed * _FrameTime();
    double* position = unitRecord->body->position;
    for (int i = 0; i < 3; ++i) {
        double difference = point[i] - position[i];
        // Snapping to the point within one step prevents swinging around it. The axes move
        // independently, so a diagonal move is faster than speed.
        if (std::fabs(difference) <= step)
            position[i] = point[i];
        else
            position[i] += difference > 0.0 ? step : -step;
    }
}
