// An effect: a timed list of up to 16 elements, each placing, holding or scattering emitters of
// one emitter type at the effect's placement.
#pragma once
#include <cstdint>

#include "interfaces/pts.h"
#include "particles/particle_types.h"

class ParticleEngineClass;

struct EffectElementState {
    ParticleHandle heldHandle;  // the held emitter, -1 none
    int32_t active;
    float startTime;
    float ejectTime;
};

struct Effect {
    int32_t active;
    int32_t updated;  // 0 after a start or refresh, 1 after the next update
    ParticleHandle handle;
    float age;        // seconds since the start, counted from the phase
    float distanceSquared;
    const EffectType* type;
    ParticlePlacement placement;
    int32_t remainingElements;
    EffectElementState elements[MAX_EFFECT_ELEMENTS];

    void Start(ParticleHandle newHandle, const EffectType* effectType, const ParticlePlacement& at, float phase);
    void Refresh(const ParticlePlacement& at, float phase);
    // Returns whether the effect is still active.
    int Update(ParticleEngineClass& engine, float dt);

private:
    void _Scatter(ParticleEngineClass& engine, const EffectElement& element);
};
