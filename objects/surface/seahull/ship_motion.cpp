/*
 * Moves a floating ship one time step at a time, either under way or going down. Both kinds of
 * step steer first, then settle the speed, shift the body along its forward axis and build a new
 * orientation from the water surface, a spring-like pitch and, when sinking, a roll. Speed,
 * heading and dt live in the shared unit state, position and orientation in the rigid body. Init
 * must supply movement data, state and body before a step does anything, and StartSinking sets the
 * rates that UpdateSinking uses.
 */
#include "objects/surface/seahull/ship_motion.h"

#include <cmath>
#include <cstring>

#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "core/angles.h"

ShipLibraryValues g_ShipLibrary;

namespace {

constexpr float SHIP_PI = 3.1415927f;

double _WaterHeight(double x, double y) {
    TerrainInterface* ter = g_ObjectLibrary.ter;
    return ter ? ter->terGetBaseHeight(x, y) : 0.0;
}

void _SurfaceOrientation(const double position[3], float heading, float out[9]) {
    if (WorldInterface* wld = g_ObjectLibrary.wld) {
        wld->wldGetSurfaceOrientation(position, heading, out);
        return;
    }
    float s = std::sin(heading), c = std::cos(heading);
    // Rows are right, forward and up, starting at indices 0, 3 and 6. Heading 0 gives forward (0,
    // 1, 0) and a quarter turn gives (1, 0, 0), so a growing heading turns from +y toward +x.
    const float level[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(out, level, sizeof level);
}

void _Normalize(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > SMALL_LENGTH)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

void _Cross(float out[3], const float a[3], const float b[3]) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

}  // namespace

void ShipMotion::Init(const MovementSystemData* movement, UnitState* state, RigidBodyClass* rigidBody,
                      UnitSystemRecord* record, float speed, float heading) {
    *this = ShipMotion();
    movementData = movement;
    objectRecord = state;
    body = rigidBody;
    systems = record;
    desiredSpeed = speed;
    desiredHeading = heading;
}

void ShipMotion::SetSpeedOrder(int level) {
    float top = movementData ? movementData->maxOffRoadSpeed : 0.0f;
    switch (level) {
    case 1: desiredSpeed = 0.333f * top; break;
    case 2: desiredSpeed = 0.667f * top; break;
    case 3: desiredSpeed = top; break;
    default: desiredSpeed = 0.0f; break;
    }
}

void ShipMotion::_Steer() {
    float& h = objectRecord->heading;
    if (systems && (systems->flags & SHIP_STOP_ORDER)) {
        desiredSpeed = 0.0f;
        // Both orders are overwritten, so the ship does not resume its old speed or heading when
        // the flag is cleared.
        desiredHeading = h;
    }
    float e = desiredHeading - h;
    // The error is wrapped so the ship turns the short way round: from heading 3.0 to -3.0 the raw
    // error is -6.0, which becomes about +0.28.
    e = WrapByTurns(e, FULL_TURN, [](float a) { return a > SHIP_PI; }, [](float a) { return a < -SHIP_PI; });
    if (std::fabs(e) > SMALL_LENGTH) {
        float step = movementData->maxTurnRate * objectRecord->dt;
        if (e < -step) h -= step;
        else if (e > step) h += step;
        else h = desiredHeading;
        turned = true;
    }
}

void ShipMotion::_SeaMotion(float s[9]) {
    if (!(objectRecord->cameraDistanceSquared < g_ShipLibrary.detailMovementDistSquared)) return;
    float v = objectRecord->speed, dt = objectRecord->dt;
    float noise = (RandomFloat(2.0f) - 1.0f) * g_ShipLibrary.waterRoughness * v;
    // The pitch acts as a spring: the gap between the surface's forward slope and the body's
    // present one feeds the rate, and the rate moves the slope from where the body is, not from
    // the surface. The noise scales with speed, so it vanishes at rest.
    pitchRate += (noise + s[5] - body->orientation[5]) * movementData->suspensionConstant * dt;
    s[5] = body->orientation[5] + pitchRate * dt;
    _Normalize(&s[0]);
    // Changing s[5] alone leaves the axes out of square. Up is rebuilt from right and forward,
    // then forward from up and right, so the matrix is orthonormal again.
    _Cross(&s[6], &s[0], &s[3]);
    _Normalize(&s[6]);
    _Cross(&s[3], &s[6], &s[0]);
}

void ShipMotion::_Wake(bool moved, const double* waterHeight) {
    if (!moved) {
        if (systems) systems->flags |= 0x1;
        wakeHandle = PARTICLE_HANDLE_NONE;
        return;
    }
    ParticlePlacement placement = g_ObjectLibrary.placement;
    std::memcpy(placement.velocity, body->velocity, sizeof placement.velocity);
    placement.pitch = body->angles[0];
    placement.yaw = body->angles[1];
    placement.roll = body->angles[2];
    body->BodyPointToWorld(placement.position, movementData->emitterPosition);
    // A sinking ship passes the water height, because its own position is already below the
    // surface and would drag the wake down with it.
    placement.position[2] = waterHeight ? *waterHeight : body->position[2] + movementData->emitterPosition[2];
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    if (movementData->emitterType != -1 && pts) {
        placement.scale = movementData->emitterSize;
        if (movementData->flags & MOVEMENT_USE_EFFECT)
            pts->ptsStartEffect(&wakeHandle, movementData->emitterType, &placement, 0.0f);
        else
            pts->ptsStartEmitter(&wakeHandle, movementData->emitterType, &placement, 0.0f);
    }
    if (systems) systems->flags &= ~0x1u;
}

bool ShipMotion::Update() {
    if (!movementData || !objectRecord || !body) return false;
    turned = false;
    _Steer();
    float& v = objectRecord->speed;
    float dt = objectRecord->dt;
    if (desiredSpeed > movementData->maxRoadSpeed) desiredSpeed = movementData->maxRoadSpeed;
    float dv = desiredSpeed - v;
    if (std::fabs(dv) > SMALL_LENGTH) {
        if (dv > 0.0f) {
            float massSpeed = objectRecord->mass * v;
            // At rest (or without mass) the power limit does not bind: the ordered speed is taken.
            if (!(massSpeed > 0.0f)) {
                v = desiredSpeed;
            } else {
                // Power over mass times speed is an acceleration, so the gain shrinks as the ship
                // gets faster: power 1000, mass 100 and speed 5 give 2 per second, or 0.2 in a
                // step of 0.1.
                float step = movementData->powerAvailable / massSpeed * dt;
                v = dv <= step ? desiredSpeed : v + step;
            }
        } else {
            float step = movementData->maxDeceleration * dt;
            v = -dv <= step ? desiredSpeed : v - step;
        }
    }
    bool moved = false;
    if (v > SMALL_LENGTH) {
        // The orientation is still the previous step's; the new heading reaches it only below,
        // after the move.
        for (int i = 0; i < 3; ++i) body->position[i] += body->orientation[3 + i] * v * dt;
        if (WorldInterface* wld = g_ObjectLibrary.wld) wld->wldClampPosition(body->position);
        // The height is looked up after the clamp so that it belongs to the final x and y.
        body->position[2] = _WaterHeight(body->position[0], body->position[1]);
        moved = true;
    }
    if (moved || turned) {
        float s[9];
        _SurfaceOrientation(body->position, objectRecord->heading, s);
        _SeaMotion(s);
        body->SetOrientation(s);
        float forward[3] = {0.0f, v, 0.0f};
        body->SetBodyVelocity(forward);
    }
    _Wake(moved, nullptr);
    // A ship that only turned on the spot has a new orientation but still reports false.
    return moved;
}

void ShipMotion::StartSinking(float hullTop, float sinkTime) {
    sinkDepth = 0.0f;
    rollAngle = 0.0f;
    // A hull top of 20 and a sink time of 40 give 0.5 per second. Without a positive time the
    // whole height is lost in one second.
    sinkRate = sinkTime > 0.0f ? hullTop / sinkTime : hullTop;
    rollRate = (RandomFloat(SHIP_PI) - SHIP_PI / 2.0f) * 0.05f;
}

bool ShipMotion::UpdateSinking() {
    if (!movementData || !objectRecord || !body) return false;
    _Steer();
    float& v = objectRecord->speed;
    float dt = objectRecord->dt;
    if (desiredSpeed > movementData->maxRoadSpeed) desiredSpeed = movementData->maxRoadSpeed;
    // A sinking ship can only slow down; a higher ordered speed is ignored.
    if (desiredSpeed < v) {
        float step = movementData->maxDeceleration * dt;
        v = v - desiredSpeed <= step ? desiredSpeed : v - step;
    }
    bool moved = false;
    if (v > SMALL_LENGTH) {
        for (int i = 0; i < 2; ++i) body->position[i] += body->orientation[3 + i] * v * dt;
        if (WorldInterface* wld = g_ObjectLibrary.wld) wld->wldClampPosition(body->position);
        moved = true;
    }
    double water = _WaterHeight(body->position[0], body->position[1]);
    sinkDepth += sinkRate * dt;
    body->position[2] = water - sinkDepth;
    float s[9];
    _SurfaceOrientation(body->position, objectRecord->heading, s);
    _SeaMotion(s);
    rollAngle += rollRate * dt;
    float c = std::cos(rollAngle), sn = std::sin(rollAngle);
    float right[3], up[3];
    for (int i = 0; i < 3; ++i) {
        // Right and up turn about the forward axis by the whole angle so far, since s is built
        // afresh from the surface. Both are computed from the old rows before either is copied
        // back. The forward row stays as it was, so the roll does not disturb the pitch spring.
        right[i] = c * s[i] - sn * s[6 + i];
        up[i] = sn * s[i] + c * s[6 + i];
    }
    std::memcpy(&s[0], right, sizeof right);
    std::memcpy(&s[6], up, sizeof up);
    body->SetOrientation(s);
    float forward[3] = {0.0f, v, 0.0f};
    body->SetBodyVelocity(forward);
    _Wake(moved, &water);
    return moved;
}
