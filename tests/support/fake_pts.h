// Recording PTS: a particle engine that draws nothing. Types are lists of names (found case
// sensitively); a start is refused with *handle = -1 when the placement's scale is not above 0 or
// when "ptsStartEmitter" / "ptsStartEffect" is answered 0, else a live handle is kept (refresh)
// and a new one is handed out for -1. Every start keeps a copy of its placement.
#pragma once
#include <string>
#include <vector>

#include "interfaces/pts.h"
#include "tests/support/fake_registration.h"

class FakeParticleEngine final : public ParticleEngineInterface {
public:
    CallLog log;
    CallAnswers answers;
    std::vector<std::string> emitterTypes;
    std::vector<std::string> effectTypes;
    std::vector<ParticlePlacement> placements;
    std::vector<ParticleHandle> startHandles;  // the handle each start left (-1 refused, or no handle)
    double cameraPosition[3] = {0.0, 0.0, 0.0};
    float wind[3] = {0.0f, 0.0f, 0.0f};
    float lightLevel = 1.0f;
    ParticleHandle nextHandle = 0;

    bool Register(Host& host) { return RegisterFakeAs<ParticleEngineInterface>(host, "PTS", this); }

    int ptsLoadSparkfieldData(const char* file, int detailLevel) override;
    void ptsReleaseParticleData() override;
    void ptsSetCameraPosition(const double position[3]) override;
    void ptsSetCameraVelocity(const float velocity[3]) override;
    void ptsSetCameraOrientation(const float orientation[9]) override;
    void ptsSetWind(const float velocity[3]) override;
    void ptsSetLightLevel(float level) override;
    int ptsFindEmitterType(const char* name) override;
    int ptsFindEffectType(const char* name) override;
    int ptsFindFieldType(const char* name) override;
    int ptsStartEmitter(ParticleHandle* handle, int emitterType, const ParticlePlacement* placement, float phase) override;
    int ptsStartEffect(ParticleHandle* handle, int effectType, const ParticlePlacement* placement, float phase) override;
    void ptsUpdateParticles(float dt) override;
    void ptsRenderParticles() override;
    // Reports no live effect: the fake runs none.
    int ptsGetEffectReports(ParticleEffectReport* out, int max) override;

private:
    int _Start(const char* operation, ParticleHandle* handle, const ParticlePlacement* placement);
};
