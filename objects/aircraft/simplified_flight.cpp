// Level 0 of the flight model: the pilot's inputs set the rates directly and only the force along
// the nose changes the speed, limited by stall speed, corner speed, the type's role and the ground.
#include <cmath>
#include <cstring>

#include "interfaces/wld.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

namespace {

// A role outside the four gets 0 and cannot roll at all.
float _RollAuthority(int role) {
    switch (role) {
    case AIRCRAFT_FIGHTER: return 1.8f;
    case AIRCRAFT_ATTACK: return 1.6f;
    case AIRCRAFT_BOMBER: return 0.8f;
    case AIRCRAFT_TRANSPORT: return 0.7f;
    default: return 0.0f;
    }
}

// value moved toward target by at most step, taking it when it lies within the step.
float _Toward(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return target > value ? value + step : value - step;
}

}  // namespace

// Works in a fixed order: forces, speed limits, turn rates, one body step, then the ground and
// world corrections. A replica skips the pilot's part and moves on with zero force and moment; a
// frozen unit is not moved.
void AircraftClass::UpdateSimplifiedMotion() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    const AircraftFrameData& frame = g_AircraftFrame;
    float dt = unitState.dt;
    float slow = 0.0f;
    if (IsReplica()) {
        std::memset(body.force, 0, sizeof body.force);
        std::memset(body.moment, 0, sizeof body.moment);
    } else {
        float mass = unitState.mass;
        float weight[3], bodyWeight[3];
        // Gravity is turned into body axes, but only its part along the nose survives the lines
        // below, so it slows a climb and speeds up a dive without pulling the aircraft down.
        for (int i = 0; i < 3; ++i) weight[i] = g_ObjectLibrary.gravityVector[i] * mass;
        body.WorldToBody(bodyWeight, weight);
        for (int i = 0; i < 3; ++i) body.force[i] += bodyWeight[i];
        const float* c = controlValues;
        // A missing control reads as 0.
        float c0 = c && controlValueCount > 0 ? c[0] : 0.0f;
        float c1 = c && controlValueCount > 1 ? c[1] : 0.0f;
        float c2 = c && controlValueCount > 2 ? c[2] : 0.0f;
        float c3 = c && controlValueCount > 3 ? c[3] : 0.0f;
        // At c3 = 0.5 the force is left as it was; 1 adds half of lastThrust and 0 takes half
        // away.
        float forward = body.force[1] + (c3 - 0.5f) * flightControl.lastThrust;
        body.force[0] = body.force[2] = 0.0f;
        body.force[1] = forward;

        float u[3];
        body.WorldToBody(u, body.velocity);
        float equivalent = u[1] * frame.densityRatioRoot;
        float stallSpeed = flightControl.GetStallSpeed();
        // The shortfall below the stall: at a stall speed of 60 and an equivalent speed of 45,
        // slow is 0.25 and k is 0.75.
        if (stallSpeed > 0.0f && equivalent < stallSpeed) slow = 1.0f - equivalent / stallSpeed;
        float k = 1.0f - slow;

        float v = u[1];
        // Without atmosphere data there is no equivalent-speed limit to keep.
        if (frame.inverseDensityRatioRoot > 0.0f) {
            float cap = flightControl.GetMaxSpeedSL() * frame.inverseDensityRatioRoot;
            // Written as a negated comparison so that a NaN speed also ends at the cap.
            if (!(v < cap)) v = cap;
        }
        if (frame.inverseSpeedOfSound > 0.0f) {
            float cap = flightControl.GetMachLimit() / frame.inverseSpeedOfSound;
            if (!(v < cap)) v = cap;
        }
        // Sideways and vertical speed are dropped in each step, so the aircraft moves where its
        // nose points.
        float velocity[3] = {0.0f, v, 0.0f};
        body.SetBodyVelocity(velocity);
        std::memset(body.moment, 0, sizeof body.moment);

        const float* R = body.orientation;
        const float* U = body.orientation + 6;
        // Banking adds a pull by itself: with c0 = 0 and U[2] = 0, e is -0.25, which at full
        // authority (A = B = 1) gives a load factor of 2 and a pitch rate of 0.075.
        float e = ClampValue(-1.0f, 1.0f, c0 + (std::fabs(U[2]) - 1.0f) * 0.25f);
        float corner = flightControl.GetCornerSpeed();
        float A, B;
        // Authority peaks at the corner speed. With a corner of 150 and no stall, 75 gives A = B =
        // 0.5, while 300 keeps the load at A = 1 but halves the rate with B = 0.5.
        if (equivalent > corner) {
            A = 1.0f;
            B = equivalent > 0.0f ? k * corner / equivalent : 0.0f;
        } else {
            A = B = corner > 0.0f ? k * equivalent / corner : 0.0f;
        }
        float maxG = flightControl.GetMaxG();
        float pitchRate;
        // A full pull (e = -1, A = 1) reaches exactly maxG; a full push reaches 1 - 4 = -3
        // whatever the type.
        if (c0 < 0.0f) {
            flight.loadFactor = 1.0f - (maxG - 1.0f) * e * A;
            pitchRate = -0.08f * e * maxG * B;
        } else {
            flight.loadFactor = 1.0f - 4.0f * e * A;
            pitchRate = -0.3f * e * B;
        }
        float rollRate = k * c1 * _RollAuthority(type->missionData.role);
        float yawRate = -0.05f * c2;

        if (flightFlags & FLIGHT_ON_GROUND) {
            pitchRate *= k;
            rollRate = 0.0f;
            bool brake;
            if (type->airframe.gearCount > 0) {
                // Steering on wheels is strongest at rest, where slow is 1 and the rate doubles.
                yawRate *= slow + 1.0f;
                brake = (flightFlags & FLIGHT_WHEEL_BRAKES) != 0;
            } else {
                yawRate *= k;
                // A type without gear brakes whenever it is on the ground.
                brake = true;
            }
            if (brake) body.force[1] += -0.67f * mass * v;
        } else if (slow > 0.0f) {
            // Below the stall the nose drops and swings toward the low wing.
            pitchRate -= U[2] * slow;
            yawRate += R[2] * slow;
        }
        float* w = body.angularVelocity;
        // Pitch and roll approach their targets gradually, by at most 0.0785 and 0.209 in a step
        // of 0.1, while yaw is taken at once.
        w[0] = _Toward(w[0], pitchRate, dt * 0.7853982f);
        w[1] = _Toward(w[1], rollRate, dt * 2.0943952f);
        w[2] = yawRate;
    }

    body.SetMass(unitState.mass);
    body.SetInertia(unitState.accumulators);
    body.StepClamped(dt);

    WorldInterface* wld = g_ObjectLibrary.wld;
    if (flightFlags & FLIGHT_ON_GROUND) {
        double height = (wld ? wld->wldGetSurfaceHeight(body.position[0], body.position[1]) : 0.0) + type->airframe.restHeight;
        // Below the stall speed the aircraft is held on the surface in its resting attitude,
        // keeping its heading. Otherwise it is only kept from sinking below it, so it can lift
        // off.
        if (slow > 0.0f) {
            body.position[2] = height;
            float angles[3] = {type->airframe.restPitch, body.angles[1], 0.0f};
            body.SetAngles(angles);
        } else if (body.position[2] < height) {
            body.position[2] = height;
        }
    }
    if (wld) wld->wldClampPosition(body.position);
    UpdateCourse();
    // Comes last so that the world is given the final, clamped position.
    if (wld) wld->wldMoveObject(this, body.position, &worldCell);
}
