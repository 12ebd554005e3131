/*
 * Moves bullets, shells and countermeasures along simple ballistic paths and ends them.
 * FlyingObject::Update does the shared step of gravity, movement and ageing, then asks the derived
 * class through _AfterStep whether the object goes on; false, or reaching the life time, clears
 * m_active. Attitude isn't stored but worked out from the velocity, so the nose follows the path
 * and roll stays 0. Bullets look for something to hit, shells stop at the surface, and
 * countermeasures just slow down.
 */
#include "host/objects/flying_objects.h"

#include <cmath>
#include <cstring>

#include "interfaces/wld.h"

FlyingObject::FlyingObject(const double position[3], const float velocity[3], float gravity, float lifeTime)
    : m_gravity(gravity), m_lifeTime(lifeTime) {
    std::memcpy(m_position, position, sizeof m_position);
    std::memcpy(m_velocity, velocity, sizeof m_velocity);
}

bool FlyingObject::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    if (iid == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
    if (iid == OBJIF_MOTION) found = static_cast<ObjectMotionInterface*>(this);
    if (out) *out = found;
    return found != nullptr;
}

int FlyingObject::Destroy() {
    delete this;
    return 1;
}

int FlyingObject::SetInactive(int flag) {
    m_active = !flag;
    return !flag;
}

// Without bit 0 the object is merely switched off and handed back, its memory still allocated.
GameObjectInterface* FlyingObject::DeleteObject(int freeMemory) {
    if (freeMemory & 1) {
        delete this;
        return nullptr;
    }
    m_active = 0;
    return this;
}

void FlyingObject::Update(float dt) {
    if (!(dt > 0.0f) || !m_active) return;
    double from[3] = {m_position[0], m_position[1], m_position[2]};
    // Velocity changes before position, so the new speed carries the whole step: from level flight
    // with gravity 9.81 and dt 0.1, the object falls 0.098 m in the first step.
    m_velocity[2] -= m_gravity * dt;
    for (int i = 0; i < 3; ++i) m_position[i] += static_cast<double>(m_velocity[i]) * dt;
    m_age += dt;
    // _AfterStep stands first in the condition so that it runs on the last step too; a bullet
    // whose time runs out in this frame can still hit.
    if (!_AfterStep(from, dt) || m_age >= m_lifeTime) m_active = 0;
}

void FlyingObject::GetPosition(double out[3]) { std::memcpy(out, m_position, sizeof m_position); }

float* FlyingObject::GetVelocity(float out[3]) {
    std::memcpy(out, m_velocity, sizeof m_velocity);
    return out;
}

float* FlyingObject::GetForwardVector(float out[3]) {
    float speed = std::sqrt(m_velocity[0] * m_velocity[0] + m_velocity[1] * m_velocity[1] + m_velocity[2] * m_velocity[2]);
    // At zero speed there is no direction to divide out, so forward falls back to +y, which
    // GetAngles turns into heading 0 and pitch 0.
    for (int i = 0; i < 3; ++i) out[i] = speed > 0.0f ? m_velocity[i] / speed : (i == 1 ? 1.0f : 0.0f);
    return out;
}

float* FlyingObject::GetAngles(float out[3]) {
    float forward[3];
    GetForwardVector(forward);
    out[0] = std::asin(forward[2] < -1.0f ? -1.0f : forward[2] > 1.0f ? 1.0f : forward[2]);
    // Heading is measured from +y towards +x: flying along +x gives 90 degrees, along +y gives 0.
    out[1] = std::atan2(forward[0], forward[1]);
    out[2] = 0.0f;
    return out;
}

void FlyingObject::GetOrientation(float out[9]) {
    float angles[3];
    GetAngles(angles);
    float sp = std::sin(angles[0]), cp = std::cos(angles[0]), sh = std::sin(angles[1]), ch = std::cos(angles[1]);
    // Rows are right, forward and up, the same layout as DebrisObject::_Matrix with roll set to 0.
    const float m[9] = {ch, -sh, 0.0f, sh * cp, ch * cp, sp, -sh * sp, -ch * sp, cp};
    std::memcpy(out, m, sizeof m);
}

void FlyingObject::SetPosition(const double position[3]) { std::memmove(m_position, position, sizeof m_position); }

void FlyingObject::SetVelocity(const float velocity[3]) { std::memmove(m_velocity, velocity, sizeof m_velocity); }

BulletObject::BulletObject(const BulletCreateRecord& record, const BulletTypeEntry* entry, RoundWorld* world, float gravity)
    : FlyingObject(record.position, record.velocity, gravity, LIFE_TIME),
      m_record(record),
      m_mass(entry ? entry->mass : 0.0f),
      m_world(world) {
    float speed = entry ? entry->muzzleSpeed : 0.0f;
    // The muzzle speed is added to the record's velocity: 200 m/s along the firing direction plus
    // a muzzle speed of 800 leaves at 1000 m/s. Without an entry both speed and mass count as 0,
    // so the round keeps the record's velocity and carries no energy.
    for (int i = 0; i < 3; ++i) m_velocity[i] += speed * record.direction[i];
}

bool BulletObject::_AfterStep(const double from[3], float) {
    // With no world there is nothing to hit, and the life time alone ends the round.
    if (!m_world) return true;
    float speedSquared = m_velocity[0] * m_velocity[0] + m_velocity[1] * m_velocity[1] + m_velocity[2] * m_velocity[2];
    // Kinetic energy in joules from the speed after this step's gravity: 0.1 kg at 1000 m/s gives
    // 50,000 J.
    float energy = 0.5f * m_mass * speedSquared;
    double hit[3];
    if (GameObjectInterface* struck = m_world->FirstObjectOnSegment(from, m_position, m_record.shooterId, hit)) {
        // The hit is logged before the damage, so a kill it causes comes after it in the log.
        m_world->LogGunHit(EVENT_GUN_HIT_OBJECT, m_record.shooterId, struck->GetId(), m_record.bulletType, hit);
        void* found = nullptr;
        // An object without the damage interface still stops the round and has its hit logged, but
        // takes no damage from it.
        if (struck->QueryObjectInterface(OBJIF_DAMAGE, &found) && found)
            static_cast<ObjectDamageInterface*>(found)->ApplyProjectileHit(from, m_position, energy, m_record.shooterId,
                                                                           m_record.bulletType);
        m_hitObject = struck->GetId();
        return false;
    }
    // Placed targets are tried when no object was struck on this segment, so one round can't
    // damage both.
    TargetID target = m_world->PlacedTargetOnSegment(from, m_position, hit);
    if (target != NO_TARGET) {
        m_world->LogGunHit(EVENT_GUN_HIT_TARGET, m_record.shooterId, target, m_record.bulletType, hit);
        m_world->HitPlacedTarget(target, energy, m_record.shooterId, m_record.bulletType);
        return false;
    }
    // The ground comes last, so a target hit just before the path dips below the surface still
    // counts. A round that ends in the ground logs nothing.
    return m_position[2] > m_world->SurfaceHeight(m_position[0], m_position[1]);
}

ShellObject::ShellObject(const ShellCreateRecord& record, WorldInterface* world, float gravity)
    : FlyingObject(record.position, record.velocity, gravity, LIFE_TIME), m_world(world) {}

bool ShellObject::_AfterStep(const double[3], float) {
    // Without a world the surface is taken as height 0.
    double surface = m_world ? m_world->wldGetSurfaceHeight(m_position[0], m_position[1]) : 0.0;
    return m_position[2] > surface;
}

// Falls under its own SINK_GRAVITY instead of a gravity passed in, as the other two kinds take.
CounterMeasureObject::CounterMeasureObject(const CounterMeasureCreateRecord& record)
    : FlyingObject(record.position, record.velocity, SINK_GRAVITY, LIFE_TIME), m_kind(record.kind) {}

bool CounterMeasureObject::_AfterStep(const double[3], float dt) {
    // Light decoys lose their ejection speed quickly; they stay up for their seconds.
    float slow = 1.0f - DRAG * dt;
    // A long frame could make the factor negative and reverse the motion, so it stops at 0.
    if (slow < 0.0f) slow = 0.0f;
    // Drag acts on the vertical speed too, so over short steps the fall levels off near
    // SINK_GRAVITY / DRAG rather than growing.
    for (float& v : m_velocity) v *= slow;
    // No surface test here: the life time checked in Update is what ends a decoy.
    return true;
}
