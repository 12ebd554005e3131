/*
 * Plays a timed list of elements by starting emitters through the particle engine. Start draws
 * each element's times, and Update compares them with the effect's age, retiring elements as they
 * finish and the effect once none remain or the camera is too far away. Refresh supplies a new
 * placement and age without restarting the elements; between refreshes Update advances the age
 * itself.
 */
#include "particles/effect.h"

#include "particles/particle_engine.h"
#include "particles/particle_random.h"

namespace {

// Zero and negative times pass unchanged, since an eject time of 0 or less selects a different way
// of holding in Update.
float _TimeWithDeviation(float time, float deviation) {
    return time > 0.0f ? WithDeviation(time, deviation) : time;
}

}  // namespace

void Effect::Start(ParticleHandle newHandle, const EffectType* effectType, const ParticlePlacement& at, float phase) {
    handle = newHandle;
    active = 1;
    updated = 0;
    age = phase;
    placement = at;
    type = effectType;
    distanceSquared = 0.0f;
    for (int i = 0; i < effectType->elementCount; ++i) {
        const EffectElement& element = effectType->elements[i];
        EffectElementState& state = elements[i];
        state.heldHandle = PARTICLE_HANDLE_NONE;
        state.active = 1;
        state.startTime = _TimeWithDeviation(element.startTime, element.startTimeDeviation);
        state.ejectTime = _TimeWithDeviation(element.ejectTime, element.ejectTimeDeviation);
    }
    remainingElements = effectType->elementCount;
}

void Effect::Refresh(const ParticlePlacement& at, float phase) {
    updated = 0;
    placement = at;
    age = phase;
}

int Effect::Update(ParticleEngineClass& engine, float dt) {
    if (!active) return 0;
    distanceSquared = engine.DistanceSquaredToCamera(placement.position);
    if (distanceSquared > type->visibleDistanceSquared) {
        active = 0;
        updated = 1;
        return 0;
    }
    // After a start or refresh the age has just been set from outside, so adding dt would count
    // that time twice.
    if (updated == 1) age += dt;
    for (int i = 0; i < type->elementCount; ++i) {
        const EffectElement& element = type->elements[i];
        EffectElementState& state = elements[i];
        if (!state.active || !element.emitterType) continue;
        float d = age - state.startTime;
        if (d < 0.0f) continue;
        bool done = true;
        switch (element.elementType) {
        case PLACE_EMITTER: {
            ParticleHandle placed = PARTICLE_HANDLE_NONE;
            engine.StartEmitterForEffect(&placed, element.emitterType, &placement, 0.0f, distanceSquared);
            break;
        }
        case HOLD_EMITTER:
            // With an eject time the emitter is held until the effect's age passes it: start 1 and
            // eject 3 hold for 2 seconds, not 3. Without one it is held just in updates that
            // follow a start or refresh, and the first update without a refresh retires the
            // element.
            if ((state.ejectTime <= 0.0f || age <= state.ejectTime) && (state.ejectTime > 0.0f || updated == 0)) {
                engine.StartEmitterForEffect(&state.heldHandle, element.emitterType, &placement, d, distanceSquared);
                done = false;
            }
            break;
        case SCATTER_EMITTERS: _Scatter(engine, element); break;
        default: break;
        }
        if (done) {
            state.active = 0;
            --remainingElements;
        }
    }
    if (remainingElements <= 0) active = 0;
    updated = 1;
    return active;
}

void Effect::_Scatter(ParticleEngineClass& engine, const EffectElement& element) {
    float base[3];
    for (int c = 0; c < 3; ++c) base[c] = placement.velocity[c] + element.scatterVelocityBias[c];
    // This placement is shared through the engine, so it is reset first. The effect's scale is
    // copied but its angles are not.
    ParticlePlacement& scattered = engine.scratchPlacement;
    scattered = ParticlePlacement{};
    scattered.scale = placement.scale;
    for (int n = 0; n < element.scatterCount; ++n) {
        // A draw of 0.5 with a volume of 4 shifts the position by (0.5 - 1) * 4 = -2.
        for (int c = 0; c < 3; ++c)
            scattered.position[c] = placement.position[c] + (DrawTwo() - 1.0f) * element.scatterVolume[c];
        for (int c = 0; c < 3; ++c) scattered.velocity[c] = base[c] + (DrawTwo() - 1.0f) * element.scatterVelocity[c];
        ParticleHandle placed = PARTICLE_HANDLE_NONE;
        engine.StartEmitterForEffect(&placed, element.emitterType, &scattered, 0.0f, distanceSquared);
    }
}
