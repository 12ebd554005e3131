/*
 * Hands out emitter and effect instances from two fixed slot arrays and drives them each frame. A
 * start call takes a handle from the caller: if it still names a live instance, that one is
 * refreshed, otherwise a new one is started in a free slot and the handle is rewritten. Updating
 * advances the effects and then the emitters, and rendering visits only the active emitters.
 * Camera, wind and light level are shared state that the host sets through the setters. Start has
 * to run before any of this, and the slots exist only after data has been loaded.
 */
#include "particles/particle_engine.h"

#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "particles/particle_random.h"

ParticleEngineClass g_ParticleEngine;

namespace {

// The low 16 bits hold the slot and the 15 bits above them the serial, so slot 5 with serial 3
// gives 0x00030005. The serial changes with each start, which makes an old handle fail to match
// once its slot is used again. It repeats after 32768 starts.
ParticleHandle _MakeHandle(int slot, int32_t serial) {
    return static_cast<ParticleHandle>(static_cast<uint32_t>(slot) | ((static_cast<uint32_t>(serial) & 0x7FFFu) << 16));
}

// Returns the index of the first match, so with duplicate names the type loaded first wins. An
// empty name finds nothing.
template <class Type> int _FindByName(const Type* types, int count, const char* name) {
    if (StrIsEmpty(name)) return -1;
    for (int i = 0; i < count; ++i)
        if (types[i].name && StrEqual(types[i].name, name, 1)) return i;
    return -1;
}

}  // namespace

// Prepares the engine without any particle data. If GFX is missing, gfx and light stay null, which
// the rest of the code tests for.
void ParticleEngineClass::Start() {
    maxParticlesPerEmitter = maxEmitters = maxEffects = maxFields = batchSize = 0;
    materials = nullptr;
    materialCount = 0;
    gfx = nullptr;
    if (ShellRegistry()) ShellRegistry()->AcquireComponent("GFX", reinterpret_cast<void**>(&gfx));
    // Two random angles give a vector of length 1, since cos²b (sin²a + cos²a) + sin²b = 1.
    // Without a random source both angles are 0 and each entry is (0, 1, 0).
    for (auto& direction : randomDirections) {
        float a = ShellRandom() ? ShellRandom()->rndGetFloat(6.2831855f) : 0.0f;
        float b = ShellRandom() ? ShellRandom()->rndGetFloat(6.2831855f) : 0.0f;
        direction[0] = std::cos(b) * std::sin(a);
        direction[1] = std::cos(b) * std::cos(a);
        direction[2] = std::sin(b);
    }
    randomDirectionCursor = 0;
    scratchPlacement = ParticlePlacement{};
    light = gfx ? gfx->gfxCreateLight(LIGHT_POINT) : nullptr;
    if (light) light->GetRecord()->specular = 0;
    lightLevel = 1.0f;
}

void ParticleEngineClass::Exit() {
    // Meshes and the light are destroyed through gfx, so both go before the component is released.
    ptsReleaseParticleData();
    if (gfx && light) gfx->gfxDestroyLight(&light);
    light = nullptr;
    if (gfx && ShellRegistry()) ShellRegistry()->ReleaseComponent("GFX", reinterpret_cast<void**>(&gfx));
    gfx = nullptr;
}

void ParticleEngineClass::ptsSetCameraPosition(const double position[3]) {
    // A null pointer keeps the last value, here and in the setters below.
    if (position) std::memcpy(cameraPosition, position, sizeof cameraPosition);
}

void ParticleEngineClass::ptsSetCameraVelocity(const float velocity[3]) {
    if (velocity) std::memcpy(cameraVelocity, velocity, sizeof cameraVelocity);
}

void ParticleEngineClass::ptsSetCameraOrientation(const float orientation[9]) {
    if (orientation) std::memcpy(cameraOrientation, orientation, sizeof cameraOrientation);
}

void ParticleEngineClass::ptsSetWind(const float velocity[3]) {
    if (velocity) std::memcpy(wind, velocity, sizeof wind);
}

void ParticleEngineClass::ptsSetLightLevel(float level) { lightLevel = level; }

int ParticleEngineClass::ptsFindEmitterType(const char* name) { return _FindByName(emitterTypes, emitterTypeCount, name); }

int ParticleEngineClass::ptsFindEffectType(const char* name) { return _FindByName(effectTypes, effectTypeCount, name); }

int ParticleEngineClass::ptsFindFieldType(const char* name) {
    if (StrIsEmpty(name)) return -1;
    for (int i = 0; i < fieldTypeCount; ++i)
        if (fieldTypeNames[i] && StrEqual(fieldTypeNames[i], name, 1)) return i;
    return -1;
}

float ParticleEngineClass::DistanceSquaredToCamera(const double position[3]) const {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) {
        // Subtracting in double keeps the precision of positions far from the origin. Only the
        // final sum is narrowed.
        double d = position[c] - cameraPosition[c];
        sum += d * d;
    }
    return static_cast<float>(sum);
}

// Most far placements fail on the first axis or two. With a visible distance of 0 the strict
// comparisons make this false even at the camera itself.
bool ParticleEngineClass::_WithinVisibleDistance(const ParticlePlacement* placement, float visibleDistanceSquared) const {
    float dx = static_cast<float>(placement->position[0] - cameraPosition[0]);
    float dy = static_cast<float>(placement->position[1] - cameraPosition[1]);
    float dz = static_cast<float>(placement->position[2] - cameraPosition[2]);
    float x2 = dx * dx, xy2 = x2 + dy * dy;
    return x2 < visibleDistanceSquared && xy2 < visibleDistanceSquared && xy2 + dz * dz <= visibleDistanceSquared;
}

const float* ParticleEngineClass::NextRandomDirection() { return randomDirections[randomDirectionCursor++]; }

int ParticleEngineClass::ptsStartEmitter(ParticleHandle* handle, int emitterType, const ParticlePlacement* placement,
                                         float phase) {
    if (!handle) return 0;
    // Written as a negation so that a scale that is not a number is refused too, along with zero
    // and negative ones.
    if (!placement || !(placement->scale > 0.0f)) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    return _StartEmitter(handle, emitterType, placement, phase, false, 0.0f);
}

int ParticleEngineClass::StartEmitterForEffect(ParticleHandle* handle, const EmitterType* type,
                                               const ParticlePlacement* placement, float phase,
                                               float effectDistanceSquared) {
    // Recovers the index from the pointer, so type must point into emitterTypes. A null type
    // becomes -1 and is refused as an unknown index.
    int index = type && emitterTypes ? static_cast<int>(type - emitterTypes) : -1;
    return _StartEmitter(handle, index, placement, phase, true, effectDistanceSquared);
}

// On success the handle names a running emitter and the result is 1. On failure it is set to none
// and the result is 0. A caller can therefore pass the same handle each frame: the emitter is
// refreshed while it lives and started anew once it has ended.
int ParticleEngineClass::_StartEmitter(ParticleHandle* handle, int typeIndex, const ParticlePlacement* placement,
                                       float phase, bool fromEffect, float effectDistanceSquared) {
    if (*handle != PARTICLE_HANDLE_NONE) {
        int slot = *handle & 0xFFFF;
        // The slot number is checked before it is used as an index, as the handle comes from the
        // caller. Comparing the whole handle rejects a slot that now runs a different emitter.
        if (slot < maxEmitters && emitters && emitters[slot].IsActive() && emitters[slot].handle == *handle) {
            emitters[slot].Refresh(*placement, phase);
            return 1;
        }
    }
    if (typeIndex < 0 || typeIndex >= emitterTypeCount) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    const EmitterType* type = &emitterTypes[typeIndex];
    // An effect passes in its own distance, so the camera test is not repeated for each of its
    // emitters.
    bool visible = fromEffect ? !(effectDistanceSquared > type->visibleDistanceSquared)
                              : _WithinVisibleDistance(placement, type->visibleDistanceSquared);
    if (!visible) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    // No slot below the search start is free: a start moves it past the slot taken, and an update
    // moves it back when a lower slot ends. When all slots are taken it equals maxEmitters and the
    // search fails at once.
    int slot = emitterSearchStart < 0 ? 0 : emitterSearchStart;
    while (emitters && slot < maxEmitters && emitters[slot].IsActive()) ++slot;
    if (!emitters || slot >= maxEmitters) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    *handle = _MakeHandle(slot, emitterSerial);
    emitters[slot].Start(*this, *handle, type, *placement, phase);
    emitterSearchStart = slot + 1;
    ++emitterSerial;
    return 1;
}

// Follows the same steps as _StartEmitter, with the effect slots, their own serial and their own
// search start.
int ParticleEngineClass::ptsStartEffect(ParticleHandle* handle, int effectType, const ParticlePlacement* placement,
                                        float phase) {
    if (!handle) return 0;
    if (!placement || !(placement->scale > 0.0f)) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    if (*handle != PARTICLE_HANDLE_NONE) {
        int slot = *handle & 0xFFFF;
        if (slot < maxEffects && effects && effects[slot].active && effects[slot].handle == *handle) {
            effects[slot].Refresh(*placement, phase);
            return 1;
        }
    }
    if (effectType < 0 || effectType >= effectTypeCount) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    const EffectType* type = &effectTypes[effectType];
    int slot = effectSearchStart < 0 ? 0 : effectSearchStart;
    if (!_WithinVisibleDistance(placement, type->visibleDistanceSquared) || !effects) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    while (slot < maxEffects && effects[slot].active) ++slot;
    if (slot >= maxEffects) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    *handle = _MakeHandle(slot, effectSerial);
    effects[slot].Start(*handle, type, *placement, phase);
    effectSearchStart = slot + 1;
    ++effectSerial;
    return 1;
}

// Effects go first, so an emitter started or refreshed during their update is itself updated in
// the same call.
void ParticleEngineClass::ptsUpdateParticles(float dt) {
    for (int slot = 0; effects && slot < maxEffects; ++slot) {
        if (!effects[slot].active) continue;
        // Moving the search start back to the lowest slot that ended is what makes it available
        // again.
        if (!effects[slot].Update(*this, dt) && slot < effectSearchStart) effectSearchStart = slot;
    }
    for (int slot = 0; emitters && slot < maxEmitters; ++slot) {
        if (!emitters[slot].IsActive()) continue;
        if (!emitters[slot].Update(*this, dt) && slot < emitterSearchStart) emitterSearchStart = slot;
    }
}

void ParticleEngineClass::ptsRenderParticles() {
    camera = gfx ? gfx->gfxGetCamera() : nullptr;
    for (int slot = 0; emitters && slot < maxEmitters; ++slot)
        if (emitters[slot].IsActive()) emitters[slot].Render(*this, camera);
}

// Returns the number of active effects even when it is greater than max, and writes no more than
// max reports. Passing null for out just counts them.
int ParticleEngineClass::ptsGetEffectReports(ParticleEffectReport* out, int max) {
    int count = 0;
    for (int slot = 0; effects && slot < maxEffects; ++slot) {
        const Effect& effect = effects[slot];
        if (!effect.active) continue;
        if (out && count < max) {
            ParticleEffectReport& report = out[count];
            report.handle = effect.handle;
            // Points to the type's own string, so it is valid only until the particle data is
            // released or loaded again.
            report.typeName = effect.type ? effect.type->name : nullptr;
            std::memcpy(report.position, effect.placement.position, sizeof report.position);
            report.age = effect.age;
        }
        ++count;
    }
    return count;
}
