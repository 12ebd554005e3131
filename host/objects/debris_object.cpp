/*
 * Flies one piece of wreckage and draws it while it is active. Update applies gravity, drag and
 * spin, then tests the path just flown for an object, the surface and the end of the life time,
 * each of which clears m_active and so stops both movement and drawing. Attitude is kept as three
 * angles, from which _Matrix builds the axes on demand. SetSurroundings has to come before the
 * first Update if the piece is to strike objects or show and sound its impacts.
 */
#include "host/objects/debris_object.h"

#include <cmath>
#include <cstring>

#include "host/objects/flying_objects.h"
#include "interfaces/gfx.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/wld.h"

DebrisObject::DebrisObject(const DebrisCreateRecord& record, RenderSystemInterface* gfx, WorldInterface* world, float gravity)
    : m_record(record), m_gfx(gfx), m_world(world), m_gravity(gravity), m_model(record.model) {
    std::memcpy(m_position, record.position, sizeof m_position);
    std::memcpy(m_velocity, record.velocity, sizeof m_velocity);
    m_angles[0] = record.pitch;
    m_angles[1] = record.heading;
    m_angles[2] = record.roll;
}

DebrisObject::~DebrisObject() { Shutdown(); }

void DebrisObject::SetSurroundings(RoundWorld* world, ParticleEngineInterface* pts, SoundInterface* snd) {
    m_objects = world;
    m_pts = pts;
    m_snd = snd;
}

// Plays at m_position, so Update first moves the piece to the point of contact. An id of -1 means
// no effect or no sound, and either can be absent without the other.
void DebrisObject::_Impact(int effect, int sound) {
    if (m_pts && effect != -1) {
        ParticlePlacement placement;
        std::memset(&placement, 0, sizeof placement);
        std::memcpy(placement.position, m_position, sizeof placement.position);
        placement.scale = 1.0f;
        ParticleHandle handle = PARTICLE_HANDLE_NONE;
        m_pts->ptsStartEffect(&handle, effect, &placement, 0.0f);
    }
    if (m_snd && sound != -1) {
        int channel = -1;
        m_snd->sndPlaySoundAt(&channel, sound, m_position, 0);
    }
}

// The casts matter: with two base classes each interface has its own address inside the object,
// and a void pointer can't be adjusted afterwards. An unknown id stores null.
bool DebrisObject::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    if (iid == OBJIF_GAME_OBJECT) found = static_cast<GameObjectInterface*>(this);
    if (iid == OBJIF_MOTION) found = static_cast<ObjectMotionInterface*>(this);
    if (out) *out = found;
    return found != nullptr;
}

int DebrisObject::Destroy() {
    Shutdown();
    delete this;
    return 1;
}

// Returns the new active state: SetInactive(0) gives 1, SetInactive(1) gives 0.
int DebrisObject::SetInactive(int flag) {
    m_active = !flag;
    return !flag;
}

// Bit 0 set frees the object and returns null. Otherwise just the model is released, and the
// caller still owns the memory behind the returned pointer.
GameObjectInterface* DebrisObject::DeleteObject(int freeMemory) {
    if (freeMemory & 1) {
        delete this;
        return nullptr;
    }
    Shutdown();
    return this;
}

void DebrisObject::Shutdown() {
    if (m_model && m_gfx) m_gfx->gfxDestroyModel(&m_model);
    // Clearing the pointer lets Shutdown run twice, as it does when Destroy calls it and the
    // destructor calls it again.
    m_model = nullptr;
    m_active = 0;
}

void DebrisObject::Update(float dt) {
    // Written as a negated comparison so that a NaN time step is turned away along with zero and
    // negative ones.
    if (!(dt > 0.0f) || !m_active) return;
    double from[3] = {m_position[0], m_position[1], m_position[2]};
    m_velocity[2] -= m_gravity * dt;
    float slow = 1.0f - m_record.dragFactor * dt;
    // Drag 0.5 over 0.1 s keeps 0.95 of the speed. Drag 20 over 0.1 s would give -1 and throw the
    // piece backwards, so the factor stops at 0.
    if (slow < 0.0f) slow = 0.0f;
    for (int i = 0; i < 3; ++i) {
        m_velocity[i] *= slow;
        m_position[i] += static_cast<double>(m_velocity[i] * dt);
        m_angles[i] += m_record.angleRates[i] * dt;
    }
    m_age += dt;
    double surface = m_world ? m_world->wldGetSurfaceHeight(m_position[0], m_position[1]) : 0.0;
    double hit[3];
    // The whole segment of this step is tested, so a fast piece can't jump over an object between
    // frames. Objects come before the ground: a piece that passes through one and ends below the
    // surface counts as an object hit.
    if (m_objects && m_objects->FirstObjectOnSegment(from, m_position, m_record.ownerId, hit)) {
        std::memcpy(m_position, hit, sizeof m_position);
        _Impact(m_record.objectHitEffect, m_record.objectHitSound);
        m_active = 0;
    } else if (m_position[2] <= surface) {
        m_position[2] = surface;
        _Impact(m_record.groundHitEffect, m_record.groundHitSound);
        m_active = 0;
    } else if (m_record.lifeTime > 0.0f && m_age >= m_record.lifeTime) {
        m_active = 0;
    }
}

// The rows are right, forward and up, with x to the right and y ahead at heading 0. Heading turns
// clockwise seen from above: at 90 degrees and level, forward is (1, 0, 0) and right is (0, -1,
// 0). Up is the cross product of right and forward, which keeps the three perpendicular.
void DebrisObject::_Matrix(float m[9]) const {
    float p = m_angles[0], h = m_angles[1], r = m_angles[2];
    float sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sr = std::sin(r), cr = std::cos(r);
    float right[3] = {sr * sh * sp + cr * ch, sp * sr * ch - sh * cr, -sr * cp};
    float forward[3] = {sh * cp, ch * cp, sp};
    float up[3] = {right[1] * forward[2] - right[2] * forward[1], right[2] * forward[0] - right[0] * forward[2],
                   right[0] * forward[1] - right[1] * forward[0]};
    for (int i = 0; i < 3; ++i) {
        m[i] = right[i];
        m[3 + i] = forward[i];
        m[6 + i] = up[i];
    }
}

void DebrisObject::UpdateVisuals(float) {
    if (!m_model || !m_gfx || !m_active) return;
    CameraBaseClass* camera = m_gfx->gfxGetCamera();
    if (!camera) return;
    float relative[3], m[9];
    // World positions are doubles; the model gets a float offset from the camera, which keeps
    // precision far from the world origin.
    camera->ToCameraRelative(relative, m_position);
    _Matrix(m);
    m_model->SubmitAt(relative, m);
}

void DebrisObject::GetPosition(double out[3]) { std::memcpy(out, m_position, sizeof m_position); }

float* DebrisObject::GetVelocity(float out[3]) {
    std::memcpy(out, m_velocity, sizeof m_velocity);
    return out;
}

void DebrisObject::GetOrientation(float out[9]) { _Matrix(out); }

float* DebrisObject::GetForwardVector(float out[3]) {
    float m[9];
    _Matrix(m);
    std::memcpy(out, m + 3, 3 * sizeof(float));
    return out;
}

float* DebrisObject::GetAngles(float out[3]) {
    std::memcpy(out, m_angles, sizeof m_angles);
    return out;
}

void DebrisObject::SetPosition(const double position[3]) { std::memmove(m_position, position, sizeof m_position); }

void DebrisObject::SetVelocity(const float velocity[3]) { std::memmove(m_velocity, velocity, sizeof m_velocity); }

// Undoes _Matrix: m[3] and m[4] are the sine and cosine of heading times cos(pitch), m[5] is
// sin(pitch), and m[2] and m[8] are -sin(roll) and cos(roll) times cos(pitch), hence the minus
// sign for roll. The clamp keeps a rounded value such as 1.0000001 from making asin return NaN.
void DebrisObject::SetOrientation(const float m[9]) {
    m_angles[1] = std::atan2(m[3], m[4]);
    m_angles[0] = std::asin(m[5] < -1.0f ? -1.0f : (m[5] > 1.0f ? 1.0f : m[5]));
    m_angles[2] = -std::atan2(m[2], m[8]);
}

void DebrisObject::SetAngles(const float angles[3]) { std::memmove(m_angles, angles, sizeof m_angles); }
