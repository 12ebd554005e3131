#include "tests/support/fake_pts.h"

#include <cstring>

namespace {

int _Find(const std::vector<std::string>& names, const char* name) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int FakeParticleEngine::ptsLoadSparkfieldData(const char* file, int detailLevel) {
    log.Record("ptsLoadSparkfieldData", file, detailLevel);
    return answers.Next<int>("ptsLoadSparkfieldData", 1);
}

void FakeParticleEngine::ptsReleaseParticleData() { log.Record("ptsReleaseParticleData"); }

void FakeParticleEngine::ptsSetCameraPosition(const double position[3]) {
    log.Record("ptsSetCameraPosition", position);
    if (position) std::memcpy(cameraPosition, position, sizeof cameraPosition);
}

void FakeParticleEngine::ptsSetCameraVelocity(const float velocity[3]) { log.Record("ptsSetCameraVelocity", velocity); }

void FakeParticleEngine::ptsSetCameraOrientation(const float orientation[9]) {
    log.Record("ptsSetCameraOrientation", orientation);
}

void FakeParticleEngine::ptsSetWind(const float velocity[3]) {
    log.Record("ptsSetWind", velocity);
    if (velocity) std::memcpy(wind, velocity, sizeof wind);
}

void FakeParticleEngine::ptsSetLightLevel(float level) {
    log.Record("ptsSetLightLevel", level);
    lightLevel = level;
}

int FakeParticleEngine::ptsFindEmitterType(const char* name) {
    log.Record("ptsFindEmitterType", name);
    return _Find(emitterTypes, name);
}

int FakeParticleEngine::ptsFindEffectType(const char* name) {
    log.Record("ptsFindEffectType", name);
    return _Find(effectTypes, name);
}

int FakeParticleEngine::ptsFindFieldType(const char* name) {
    log.Record("ptsFindFieldType", name);
    return -1;
}

int FakeParticleEngine::_Start(const char* operation, ParticleHandle* handle, const ParticlePlacement* placement) {
    if (placement) placements.push_back(*placement);
    bool accepted = placement && placement->scale > 0.0f && answers.Next<int>(operation, 1) != 0;
    if (!handle) return accepted ? 1 : 0;
    if (!accepted) {
        *handle = PARTICLE_HANDLE_NONE;
        return 0;
    }
    if (*handle == PARTICLE_HANDLE_NONE) *handle = nextHandle++;
    return 1;
}

int FakeParticleEngine::ptsStartEmitter(ParticleHandle* handle, int emitterType, const ParticlePlacement* placement,
                                        float phase) {
    log.Record("ptsStartEmitter", handle, emitterType, placement, phase);
    int started = _Start("ptsStartEmitter", handle, placement);
    startHandles.push_back(handle ? *handle : PARTICLE_HANDLE_NONE);
    return started;
}

int FakeParticleEngine::ptsStartEffect(ParticleHandle* handle, int effectType, const ParticlePlacement* placement,
                                       float phase) {
    log.Record("ptsStartEffect", handle, effectType, placement, phase);
    int started = _Start("ptsStartEffect", handle, placement);
    startHandles.push_back(handle ? *handle : PARTICLE_HANDLE_NONE);
    return started;
}

void FakeParticleEngine::ptsUpdateParticles(float dt) { log.Record("ptsUpdateParticles", dt); }

void FakeParticleEngine::ptsRenderParticles() { log.Record("ptsRenderParticles"); }

int FakeParticleEngine::ptsGetEffectReports(ParticleEffectReport* out, int max) {
    log.Record("ptsGetEffectReports", max);
    (void)out;
    return 0;
}
