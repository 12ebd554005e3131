/*
 * Builds creation records for flying wreckage and hands them to OBJ, drawing on one shared
 * DebrisKind per configuration section. A kind is read first, then bound to the flight's ids, and
 * only then used for throwing. SpawnDebris and LaunchDebris clear the kind's single record, refill
 * it and create one object from it. Shrapnel splits that work: PrepareShrapnel fills the record
 * once and LaunchShrapnel reuses it for each piece, so nothing else may throw the same kind in
 * between.
 */
#include "objects/framework/debris.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

DebrisKind g_DebrisKinds[DEBRIS_KINDS];

namespace {

// Indexed by DebrisKindIndex, so the order here must match that enum.
const char* const SECTIONS[DEBRIS_KINDS] = {"ComponentDebris", "SystemDebris", "ShrapnelDebris"};
constexpr float PI = 3.14159265f;

// A draw of 0 gives PI and a draw of a half turn gives about 0, so pieces spin either way. Without
// RND the draw is 0 and the rate is PI, not zero.
float _RandomRate() { return PI - RandomFloat(FULL_TURN); }

// A created debris object owns the model. When OBJ is unbound or refuses the object, nobody else
// would free the detached model, so it is destroyed here and callers must not touch it after this
// call.
void _Create(DebrisKind& kind, ModelClass* model) {
    int id = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objCreateObject(kind.classId, kind.groupId, &kind.record) : -1;
    if (id == -1 && model) DestroyModel(&model);
}

// Must run after the record is cleared, or the clearing would wipe these values. It copies the
// bound ids, so a kind that was never bound passes -1 for its effects and sounds.
void _RecordDefaults(DebrisKind& kind) {
    DebrisCreateRecord& record = kind.record;
    record.dragFactor = kind.dragFactor;
    record.lifeTime = kind.lifeTime;
    record.shrapnelChance = kind.shrapnelChance;
    record.shrapnelCount = kind.shrapnelCount;
    record.groundHitEffect = kind.groundHitEffectId;
    record.groundHitSound = kind.groundHitSoundId;
    record.objectHitEffect = kind.objectHitEffectId;
    record.objectHitSound = kind.objectHitSoundId;
}

}  // namespace

// The kind is reset before the null check, so without a configuration it still ends with empty
// names, zero numbers and ids of -1. Reading again also drops earlier bindings, so BindDebrisType
// has to follow.
void ReadDebrisKind(IniFileClass* ini, const char* section, DebrisKind& kind) {
    std::memset(&kind, 0, sizeof kind);
    kind.classId = kind.groupId = -1;
    kind.trailingEffects[0] = kind.trailingEffects[1] = kind.trailingEffects[2] = -1;
    kind.objectHitEffectId = kind.groundHitEffectId = kind.objectHitSoundId = kind.groundHitSoundId = -1;
    if (!ini) return;
    ini->GetString(section, "SmokeEffect", "", kind.smokeEffect, sizeof kind.smokeEffect, 0);
    ini->GetString(section, "FireEffect", "", kind.fireEffect, sizeof kind.fireEffect, 0);
    ini->GetString(section, "ObjectHitEffect", "", kind.objectHitEffect, sizeof kind.objectHitEffect, 0);
    ini->GetString(section, "GroundHitEffect", "", kind.groundHitEffect, sizeof kind.groundHitEffect, 0);
    ini->GetString(section, "ObjectHitSound", "", kind.objectHitSound, sizeof kind.objectHitSound, 0);
    ini->GetString(section, "GroundHitSound", "", kind.groundHitSound, sizeof kind.groundHitSound, 0);
    kind.velocity = ini->GetFloat(section, "Velocity", 0.0f);
    kind.velocityDeviation = ini->GetFloat(section, "VelocityDeviation", 0.0f);
    kind.angleRateFactor = ini->GetFloat(section, "AngleRateFactor", 0.0f);
    kind.dragFactor = ini->GetFloat(section, "DragFactor", 0.0f);
    kind.lifeTime = ini->GetFloat(section, "LifeTime", 0.0f);
    kind.shrapnelChance = ini->GetInt(section, "ShrapnelChance", 0);
    kind.shrapnelCount = ini->GetInt(section, "ShrapnelCount", 0);
}

void ReadDebrisType(IniFileClass* ini, int index) { ReadDebrisKind(ini, SECTIONS[index], g_DebrisKinds[index]); }

// Resolves the names stored by ReadDebrisType, which must have run before. Without OBJ the class
// and group ids become -1.
void BindDebrisType(int index) {
    DebrisKind& kind = g_DebrisKinds[index];
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    kind.classId = obj ? obj->objGetClassId("DebrisObject") : -1;
    kind.groupId = obj ? obj->objGetGroupId("DebrisGroup") : -1;
    // Slot 0 stays -1 so that a trailing value of 0 selects no effect.
    kind.trailingEffects[0] = -1;
    kind.trailingEffects[1] = LibraryEffectId(kind.smokeEffect);
    kind.trailingEffects[2] = LibraryEffectId(kind.fireEffect);
    kind.objectHitEffectId = LibraryEffectId(kind.objectHitEffect);
    kind.groundHitEffectId = LibraryEffectId(kind.groundHitEffect);
    kind.objectHitSoundId = LibrarySoundId(kind.objectHitSound);
    kind.groundHitSoundId = LibrarySoundId(kind.groundHitSound);
}

void SpawnDebris(int index, ModelClass* child, UnitState* state, const float offset[3], int trailing) {
    DebrisKind& kind = g_DebrisKinds[index];
    DebrisCreateRecord& record = kind.record;
    std::memset(&record, 0, sizeof record);
    _RecordDefaults(kind);
    RigidBodyClass* body = state->body;
    record.model = child;
    body->BodyPointToWorld(record.position, offset);

    float world[3];
    // The offset from the body's origin, turned into world axes, doubles as the outward direction
    // of the throw.
    body->BodyToWorld(world, offset);
    Vector3 direction = {world[0], world[1], world[2]};
    float length = ApproxLength(direction);
    // An offset too close to the origin has no usable direction and is left undivided, so the
    // piece gets almost no outward speed of its own.
    if (length > SMALL_LENGTH) VectorDivide(&direction, direction, length);
    Vector3 base = {direction.x * kind.velocity, direction.y * kind.velocity, direction.z * kind.velocity};
    Vector3 jittered;
    // With velocity 20 and deviation 0.25 the jitter scale is 5 on each axis; a deviation of 0 or
    // above 1 leaves the base velocity unchanged.
    JitterVector(&jittered, base, kind.velocity, kind.velocityDeviation);
    record.velocity[0] = body->velocity[0] + jittered.x;
    record.velocity[1] = body->velocity[1] + jittered.y;
    record.velocity[2] = body->velocity[2] + jittered.z;
    // A piece of a surface unit that would head down bounces up at reduced speed instead: -5
    // becomes 2.
    if ((state->stateFlags & UNIT_SURFACE) && record.velocity[2] < 0.0f) record.velocity[2] *= -0.4f;

    // The identity matrix stands in when there is no child and yields zero heading, pitch and
    // roll.
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (child) child->GetOrientation(m);
    record.heading = std::atan2(m[3], m[4]);
    // Rounding can push a matrix element slightly past 1, where asin would return NaN, hence the
    // clamp.
    record.pitch = std::asin(ClampValue(-1.0f, 1.0f, m[5]));
    record.roll = -std::atan2(m[2], m[8]);
    record.angleRates[0] = body->angularVelocity[0] + _RandomRate() * kind.angleRateFactor;
    record.angleRates[1] = body->angularVelocity[2] + _RandomRate() * kind.angleRateFactor;
    record.angleRates[2] = body->angularVelocity[1] + _RandomRate() * kind.angleRateFactor;
    record.trailingEffect = trailing >= 0 && trailing <= 2 ? kind.trailingEffects[trailing] : -1;
    record.ownerId = state->self ? state->self->GetId() : -1;
    _Create(kind, child);
}

// Unlike SpawnDebris, this takes the position from the child itself and adds no body motion, so
// the caller's velocity must already include it. Without a child the position stays at zero. The
// piece has no trailing effect and no owner.
void LaunchDebris(int index, ModelClass* child, const float velocity[3]) {
    DebrisKind& kind = g_DebrisKinds[index];
    DebrisCreateRecord& record = kind.record;
    std::memset(&record, 0, sizeof record);
    _RecordDefaults(kind);
    record.model = child;
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (child) {
        child->GetWorldPosition(record.position);
        child->GetOrientation(m);
    }
    record.heading = std::atan2(m[3], m[4]);
    record.pitch = std::asin(ClampValue(-1.0f, 1.0f, m[5]));
    record.roll = -std::atan2(m[2], m[8]);
    Vector3 given = {velocity[0], velocity[1], velocity[2]}, jittered;
    // The jitter is scaled by the kind's own speed, not by the given velocity, so a fast unit does
    // not widen the scatter.
    JitterVector(&jittered, given, kind.velocity, kind.velocityDeviation);
    record.velocity[0] = jittered.x;
    record.velocity[1] = jittered.y;
    record.velocity[2] = jittered.z;
    for (float& rate : record.angleRates) rate = _RandomRate() * kind.angleRateFactor;
    record.trailingEffect = -1;
    record.ownerId = -1;
    _Create(kind, child);
}

void ThrowModelNode(UnitState* state, int node) {
    if (!state || !state->model || node == -1) return;
    RigidBodyClass* body = state->body;
    const DebrisKind& kind = g_DebrisKinds[SYSTEM_DEBRIS];
    // The node's position is read while it still belongs to the unit's model, because the node
    // index is used up by DetachNode below.
    double world[3];
    state->model->GetNodeWorldPosition(node, world);
    Vector3 offset = {static_cast<float>(world[0] - body->position[0]), static_cast<float>(world[1] - body->position[1]),
                      static_cast<float>(world[2] - body->position[2])};
    float length = ApproxLength(offset);
    if (length > SMALL_LENGTH) VectorDivide(&offset, offset, length);
    float velocity[3] = {offset.x * kind.velocity + body->velocity[0], offset.y * kind.velocity + body->velocity[1],
                         offset.z * kind.velocity + body->velocity[2]};
    // Only the vertical part is replaced; the sideways push and the unit's own horizontal motion
    // remain.
    if (state->stateFlags & UNIT_SURFACE) velocity[2] = kind.velocity;
    ModelClass* child = state->model->DetachNode(node);
    // DetachNode may give nothing, and then no debris is created.
    if (child) LaunchDebris(SYSTEM_DEBRIS, child, velocity);
}

// Works out once what all pieces of a burst share. The base and owner velocities are kept in the
// kind, outside the record, so that each launch can jitter afresh from the same start.
void PrepareShrapnel(int index, UnitState* state, const float point[3]) {
    DebrisKind& kind = g_DebrisKinds[index];
    DebrisCreateRecord& record = kind.record;
    std::memset(&record, 0, sizeof record);
    _RecordDefaults(kind);
    RigidBodyClass* body = state->body;
    body->BodyPointToWorld(record.position, point);
    float world[3];
    body->BodyToWorld(world, point);
    Vector3 base = {world[0], world[1], world[2]};
    float length = ApproxLength(base);
    if (length > SMALL_LENGTH) VectorDivide(&base, base, length);
    kind.launchBase = {base.x * kind.velocity, base.y * kind.velocity, base.z * kind.velocity};
    kind.ownerVelocity = {body->velocity[0], body->velocity[1], body->velocity[2]};
    // For a surface unit a downward speed is mirrored at full size, so -5 becomes 5.
    if ((state->stateFlags & UNIT_SURFACE) && kind.ownerVelocity.z < 0.0f) kind.ownerVelocity.z = -kind.ownerVelocity.z;
    record.model = nullptr;
    record.trailingEffect = -1;
    record.ownerId = -1;
}

// Rewrites only velocity and spin; position, effects and the null model stay as PrepareShrapnel
// left them. Jitter starts from launchBase every time, so deviations do not add up from piece to
// piece.
void LaunchShrapnel(int index) {
    DebrisKind& kind = g_DebrisKinds[index];
    DebrisCreateRecord& record = kind.record;
    Vector3 jittered;
    JitterVector(&jittered, kind.launchBase, kind.velocity, kind.velocityDeviation);
    record.velocity[0] = kind.ownerVelocity.x + jittered.x;
    record.velocity[1] = kind.ownerVelocity.y + jittered.y;
    record.velocity[2] = kind.ownerVelocity.z + jittered.z;
    for (float& rate : record.angleRates) rate = _RandomRate();
    _Create(kind, nullptr);
}
