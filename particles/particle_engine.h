// Sparkfield's one component, PTS: the particle types of the loaded data, the emitter and effect
// slots with their handles, and the frame's camera, wind and light level.
#pragma once
#include <cstdint>

#include "interfaces/pts.h"
#include "particles/effect.h"
#include "particles/emitter.h"
#include "particles/particle_types.h"

class CameraBaseClass;
class IniFileClass;
class LightClass;
class RenderSystemInterface;

constexpr int RANDOM_DIRECTION_COUNT = 256;

class ParticleEngineClass final : public ParticleEngineInterface {
public:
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
    int ptsGetEffectReports(ParticleEffectReport* out, int max) override;

    // InitDLL: acquires GFX, draws the random directions, makes the shared light.
    void Start();
    // ExitDLL: releases the data, the light and GFX.
    void Exit();

    // An effect element's start or refresh of an emitter: no scale test, and the type is refused
    // when the effect itself stands farther than the type's visible distance.
    int StartEmitterForEffect(ParticleHandle* handle, const EmitterType* type, const ParticlePlacement* placement,
                              float phase, float effectDistanceSquared);
    // The next of the 256 random unit directions.
    const float* NextRandomDirection();
    // Squared distance from a world position to the camera.
    float DistanceSquaredToCamera(const double position[3]) const;

    int32_t emitterSearchStart = -1;
    int32_t emitterSerial = -1;
    Emitter* emitters = nullptr;
    int32_t effectSearchStart = -1;
    int32_t effectSerial = -1;
    Effect* effects = nullptr;
    EmitterType* emitterTypes = nullptr;
    int32_t emitterTypeCount = 0;
    EffectType* effectTypes = nullptr;
    int32_t effectTypeCount = 0;
    char** fieldTypeNames = nullptr;
    int32_t fieldTypeCount = 0;
    MaterialRecord** materials = nullptr;
    int32_t materialCount = 0;
    int16_t maxParticlesPerEmitter = 0;
    int16_t maxEmitters = 0;
    int16_t maxEffects = 0;
    int16_t maxFields = 0;
    int16_t batchSize = 0;

    double cameraPosition[3] = {0, 0, 0};
    float cameraVelocity[3] = {0, 0, 0};
    float cameraOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float wind[3] = {0, 0, 0};
    float lightLevel = 1.0f;
    CameraBaseClass* camera = nullptr;
    LightClass* light = nullptr;
    RenderSystemInterface* gfx = nullptr;
    float randomDirections[RANDOM_DIRECTION_COUNT][3] = {};
    uint8_t randomDirectionCursor = 0;
    ParticlePlacement scratchPlacement = {};

private:
    int _StartEmitter(ParticleHandle* handle, int typeIndex, const ParticlePlacement* placement, float phase,
                      bool fromEffect, float effectDistanceSquared);
    bool _WithinVisibleDistance(const ParticlePlacement* placement, float visibleDistanceSquared) const;

    // Loading (particle_data.cpp).
    void _ReadLimits(IniFileClass* ini, int detailLevel);
    int _ListAdditionalFiles(IniFileClass* ini, char (**names)[260], int* emitterSections, int* effectSections);
    bool _LoadEmitterType(EmitterType* type, IniFileClass* ini, const char* section, int detailLevel);
    bool _LoadEffectType(EffectType* type, IniFileClass* ini, const char* section, int detailLevel);
    MaterialRecord* _LoadMaterial(IniFileClass* ini, const char* section);
    void _LoadTypesOf(IniFileClass* ini, int detailLevel, bool effects);
    bool _AllocateSlots();
    void _FreeEmitterType(EmitterType* type);
};

extern ParticleEngineClass g_ParticleEngine;
