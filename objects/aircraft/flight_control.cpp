/*
 * Shapes the control values around each frame's force computation: ApplyDampers changes them
 * beforehand, and UpdateFilters afterwards turns the gathered sums into history and zeroes them.
 * The trim links the two, since UpdateFilters finds it from the frame's moments and ApplyDampers
 * adds it in the next. Init must bind a unit first; without one the dampers do nothing.
 */
#include "objects/aircraft/flight_control.h"

#include <cmath>

#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/flight_state.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

void FlightControlClass::Init(const AircraftFlightControlData* data, float serviceCeiling, int hasAfterburner,
                              UnitState* state) {
    *this = FlightControlClass();
    record = data;
    ceiling = serviceCeiling;
    afterburner = hasAfterburner;
    unitState = state;
}

void FlightControlClass::ApplyDampers() {
    if (!unitState || g_AircraftFrame.level <= 0) return;
    AircraftFlightState* flight = FlightStateOf(unitState);
    if (!flight || !flight->controlValues || !record) return;
    // With a gear on the ground the inputs pass through untouched, with neither trim nor clamping.
    if (flight->aircraft && flight->aircraft->gearsInContact > 0) return;
    float* c = flight->controlValues;
    const float* w = unitState->body->angularVelocity;
    c[0] += w[0] * record->pitchDamper;
    if (!IsFullFlightModel()) {
        c[1] -= 0.5f * w[1];
    } else {
        // A pilot who commands the roll already happening gets less damping against it.
        float f = 1.0f;
        // At c[1] = -0.3 with a roll the same way, f is 1 - 0.6 = 0.4; beyond half deflection the
        // damping is gone.
        if (w[1] < 0.0f && c[1] < 0.0f)
            f = c[1] < -0.5f ? 0.0f : 2.0f * c[1] + 1.0f;
        else if (w[1] > 0.0f && c[1] > 0.0f)
            f = c[1] > 0.5f ? 0.0f : 1.0f - 2.0f * c[1];
        c[1] -= f * record->rollDamper * w[1];
        c[2] += w[2] * record->yawDamper * 5.0f;
    }
    c[0] += trim;
    for (int i = 0; i < 3; ++i) c[i] = ClampValue(-1.0f, 1.0f, c[i]);
    c[3] = ClampValue(0.0f, 1.0f, c[3]);
}

void FlightControlClass::UpdateFilters() {
    lastLift = liftSum;
    lastDrag = dragSum;
    lastThrust = thrustSum;
    liftSum = dragSum = thrustSum = 0.0f;
    AircraftFlightState* flight = unitState ? FlightStateOf(unitState) : nullptr;
    float throttle = flight && flight->controlValues ? flight->controlValues[3] : 0.0f;
    if (throttle > 0.1f) throttleRatio = lastThrust > 1.0f ? throttle / lastThrust : 0.0f;
    settleValue = 0.7f * settleValue + 0.3f;
    trim = 0.0f;
    if (g_AircraftFrame.level >= 1 && flight) {
        float m = pitchControlPower * flight->dynamicPressure;
        // The input that would cancel the moment left once pitchControlMoment is taken out: 200
        // left over with m = 2000 gives -0.1.
        if (std::fabs(m) > SMALL_LENGTH) trim = ClampValue(-0.2f, 0.2f, -(pitchMoment - pitchControlMoment) / m);
    }
    if (flight && flight->angleOfAttack > 0.01f)
        liftSlope = 0.7f * liftSlope + 0.3f * (lastLift > 0.0f ? lastLift / flight->angleOfAttack : 0.0f);
    pitchMoment = pitchControlMoment = 0.0f;
}
