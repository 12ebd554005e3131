/*
 * Moves a vehicle along the ground, one Step per frame, from the desired speed and heading that
 * its AI sets. Step settles the heading, then the speed, then the position, and only then lets
 * _Orient fit the body to the ground at the new place. The results go straight into the shared
 * UnitState and its body, and the stationary flag tells the rest of the unit whether it moved.
 */
#include "objects/surface/landmover/vehicle_movement.h"

#include <cmath>
#include <cstring>

#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/unit/steering_ai.h"
#include "objects/surface/unit/surface_library.h"

namespace {

constexpr float EPSILON = 1.1920929e-7f;

// Where the dust of the library's vehicles starts; filled immediately before each use.
ParticlePlacement s_DustPlacement;

void _Normalize(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of almost no length stays as it is, which avoids a division by zero.
    if (length > EPSILON)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

void _Cross(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void VehicleMovementClass::SetSpeedOrder(int level) {
    float offRoad = data ? data->maxOffRoadSpeed : 0.0f;
    switch (level) {
    case 1: desiredSpeed = offRoad * 0.333f; break;
    case 2: desiredSpeed = offRoad * 0.667f; break;
    case 3: desiredSpeed = offRoad; break;
    default: desiredSpeed = 0.0f; break;
    }
}

void VehicleMovementClass::Init(UnitState* owner, const MovementSystemData* movementData) {
    record = owner;
    data = movementData;
    // Starting from the unit's own speed and heading keeps a unit created on the move going until
    // its first order.
    desiredSpeed = owner ? owner->speed : 0.0f;
    desiredHeading = owner ? owner->heading : 0.0f;
    bounce = 0.0f;
    emitterHandle = PARTICLE_HANDLE_NONE;
}

void VehicleMovementClass::_Orient(float speed) {
    RigidBodyClass* body = record->body;
    float m[9];
    if (g_ObjectLibrary.wld) {
        g_ObjectLibrary.wld->wldGetSurfaceOrientation(body->position, record->heading, m);
    } else {
        float angles[3] = {0.0f, record->heading, 0.0f};
        RigidBodyClass flat;
        flat.SetAngles(angles);
        std::memcpy(m, flat.orientation, sizeof m);
    }
    if (record->cameraDistanceSquared < g_SurfaceLibrary.detailMovementDistSquared) {
        // Forward z, the nose's slope, as the last frame left it; it must be read before
        // SetOrientation replaces it.
        float previousForwardZ = body->orientation[5];
        float r = RandomFloat(2.0f);
        // bounce is the rate at which the nose's slope changes. The random part pushes it up or
        // down in proportion to speed, and the second part pulls it toward the slope of the
        // ground.
        bounce += ((r - 1.0f) * g_SurfaceLibrary.groundRoughness * speed + (m[5] - previousForwardZ)) *
                  data->suspensionConstant * record->dt;
        m[5] = previousForwardZ + bounce * record->dt;
        float* right = m;
        float* forward = m + 3;
        float* up = m + 6;
        // Changing m[5] leaves the axes no longer perpendicular. Right is kept, up is rebuilt from
        // right and the tilted forward, and forward last from those two, so it needs no
        // normalizing of its own.
        _Normalize(right);
        _Cross(up, right, forward);
        _Normalize(up);
        _Cross(forward, up, right);
    }
    body->SetOrientation(m);
    float velocity[3] = {0.0f, speed, 0.0f};
    body->SetBodyVelocity(velocity);
}

int VehicleMovementClass::Step() {
    if (!record || !record->body || !data) return 0;
    RigidBodyClass* body = record->body;
    auto* systems = static_cast<UnitSystemRecord*>(record->subclassRecord);
    float dt = record->dt;

    bool turned = false;
    float error = WrapSurfaceAngle(desiredHeading - record->heading);
    if (std::fabs(error) > EPSILON) {
        // The turn is capped per frame: at 0.5 rad/s and dt 0.1 it is at most 0.05. A smaller
        // error lands exactly on the desired heading, so the unit does not swing around it.
        float most = data->maxTurnRate * dt;
        if (error < -most)
            record->heading -= most;
        else if (error > most)
            record->heading += most;
        else
            record->heading = desiredHeading;
        turned = true;
    }

    if (desiredSpeed > data->maxRoadSpeed) desiredSpeed = data->maxRoadSpeed;
    float speed = record->speed;
    float difference = desiredSpeed - speed;
    if (std::fabs(difference) > EPSILON) {
        if (difference > 0.0f) {
            float momentum = record->mass * speed;
            // No division is possible at rest, so the desired speed is taken at once.
            if (momentum == 0.0f) {
                speed = desiredSpeed;
            } else {
                // Power divided by momentum is acceleration, so the gain shrinks with speed: power
                // 50000, mass 1000, speed 10 and dt 0.1 add 0.5, but only 0.25 at speed 20.
                float step = data->powerAvailable / momentum * dt;
                speed = difference <= step ? desiredSpeed : speed + step;
            }
        } else {
            float step = data->maxDeceleration * dt;
            speed = difference >= -step ? desiredSpeed : speed - step;
        }
    }
    record->speed = speed;

    bool moved = false;
    if (speed > EPSILON) {
        // Travel follows the forward axis from the last _Orient, so this frame's turn bends the
        // path from the next frame on.
        for (int i = 0; i < 3; ++i) body->position[i] += static_cast<double>(body->orientation[3 + i] * speed * dt);
        if (g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldClampPosition(body->position);
        if (g_ObjectLibrary.ter) body->position[2] = g_ObjectLibrary.ter->terGetGroundHeight(body->position[0], body->position[1]);
        moved = true;
    }
    if (turned || moved) _Orient(speed);

    ParticlePlacement& placement = s_DustPlacement;
    std::memcpy(placement.velocity, body->velocity, sizeof placement.velocity);
    placement.pitch = body->angles[0];
    placement.yaw = body->angles[1];
    placement.roll = body->angles[2];
    if (!moved) {
        if (systems) systems->flags |= UNIT_SYSTEMS_STATIONARY;
        // Forgetting the handle makes the next move start its dust with an empty one.
        emitterHandle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    body->BodyPointToWorld(placement.position, data->emitterPosition);
    if (data->emitterType != -1 && g_ObjectLibrary.pts) {
        placement.scale = data->emitterSize;
        if (data->flags & MOVEMENT_USE_EFFECT)
            g_ObjectLibrary.pts->ptsStartEffect(&emitterHandle, data->emitterType, &placement, 0.0f);
        else
            g_ObjectLibrary.pts->ptsStartEmitter(&emitterHandle, data->emitterType, &placement, 0.0f);
    }
    if (systems) systems->flags &= ~UNIT_SYSTEMS_STATIONARY;
    return 1;
}
