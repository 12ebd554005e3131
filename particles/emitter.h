// An emitter: a running instance of an emitter type at a placement. It owns a ring of particles,
// emits at its type's rate while it lives or while its owner refreshes it, moves by itself when
// nobody refreshes it, and ends when it has finished and its last particle has died, or when it
// is beyond its visible distance.
#pragma once
#include <cstdint>

#include "interfaces/pts.h"
#include "particles/particle_types.h"

class DynamicMeshClass;
struct DynamicMeshRecord;
class CameraBaseClass;
class ParticleEngineClass;

enum : uint32_t {
    PARTICLE_ALIVE = 0x1,
    PARTICLE_ORIENTATION_SHIFT = 24,  // bits 24 to 31: the texture turn 0..3
};

enum : uint32_t {
    EMITTER_ACTIVE = 0x1,
    EMITTER_REFRESHED = 0x4,
    EMITTER_STARTED = 0x8,
};

struct Particle {
    uint32_t flags;
    float ageFraction;
    float inverseLifetime;
    const ParticleType* type;
    double position[3];
    float velocity[3];
    float pitch, yaw, roll;
    float sizeFactor;
    DynamicMeshRecord* mesh;
};

// The ring of particles of one emitter slot and the mesh they are drawn with; made at load.
struct ParticleBatch {
    int16_t capacity;
    int16_t liveCount;
    int16_t usedCount;  // ring entries used so far, at most the type's particle count
    int16_t cursor;     // the next entry to write
    Particle* particles;
    DynamicMeshClass* mesh;
};

struct Emitter {
    ParticleHandle handle;
    uint32_t flags;
    float ageFraction;      // 0 at birth, 1 at the end of the emitter's life
    float inverseLifetime;  // 0: no lifetime
    float emissionTimer;    // seconds to the next emission
    float distanceSquared;  // to the camera at the last update
    const EmitterType* type;
    ParticlePlacement placement;
    double previousPosition[3];
    float previousAngles[3];  // pitch, yaw, roll (oriented emitters)
    ParticleBatch batch;

    void Start(ParticleEngineClass& engine, ParticleHandle newHandle, const EmitterType* emitterType,
               const ParticlePlacement& at, float phase);
    void Refresh(const ParticlePlacement& at, float phase);
    // Returns whether the emitter is still active.
    int Update(ParticleEngineClass& engine, float dt);
    // Rebuilds the batch mesh and queues it (when a particle lives), then submits the light.
    void Render(ParticleEngineClass& engine, CameraBaseClass* camera);

    bool IsActive() const { return (flags & EMITTER_ACTIVE) != 0; }

private:
    void _EmissionLoop(ParticleEngineClass& engine, float dt);
    void _Emit(ParticleEngineClass& engine, float phase);
    void _Move(float t);
    Particle* _NextRingEntry();
    void _StartParticle(Particle* particle, const ParticlePlacement& at);
    void _Replace(Particle* particle) const;
    void _AdvanceParticles(ParticleEngineClass& engine, float dt);
    void _SubmitLight(ParticleEngineClass& engine);
};

// The placement's rotation (rows right, forward, up) from its pitch, yaw and roll.
void PlacementRotation(const ParticlePlacement& at, float m[9]);
// One particle's step of dt seconds: its age, then its motion by its update type.
void AdvanceParticle(ParticleEngineClass& engine, Particle* particle, float dt);
