// PTS: smoke, fire, explosions, sparks and rain for every library. A caller starts an emitter or
// an effect of a type at a placement and keeps the handle it gets; passing the same handle back
// every frame refreshes that running instance (it follows its owner), and a handle that is no
// longer live simply starts a new instance. The flight session hands the engine the camera, the
// wind and the light level each frame. All operations run on the host's thread.
#pragma once
#include <cstdint>

// A started emitter or effect: the slot in the low 16 bits and the start's serial number
// (15 bits) in bits 16 to 30; -1 for none. Emitter and effect handles come from separate slots
// and serials, so a caller must know which kind it holds. A handle survives 32768 starts of its
// kind at most before a newer instance in the same slot can carry the same value.
typedef int32_t ParticleHandle;

constexpr ParticleHandle PARTICLE_HANDLE_NONE = -1;

// Where an emitter or effect stands. Nothing starts or refreshes unless scale is above 0.
struct ParticlePlacement {
    double position[3]; // world metres
    float velocity[3];  // world axes, m/s
    float pitch;        // radians; used by oriented emitters and rotating particles
    float yaw;          // radians, from +y toward +x
    float roll;         // radians
    float scale;        // size factor of the instance
};

// One live effect as the engine holds it: its handle, its type's name (the engine's own text,
// valid while the data stay loaded), where it was last placed and how long it has run.
struct ParticleEffectReport {
    ParticleHandle handle;
    const char* typeName;
    double position[3];  // world metres
    float age;           // seconds
};

class ParticleEngineInterface {
public:
    // Releases everything, then loads the particle data file and sizes the instance slots by the
    // detail level; 0 when the file does not exist (nothing allocated), else 1.
    virtual int ptsLoadSparkfieldData(const char* file, int detailLevel) = 0;
    // Frees every instance, mesh, type and material of the load.
    virtual void ptsReleaseParticleData() = 0;
    // The frame's camera, world metres; starts farther than a type's visible distance are refused.
    virtual void ptsSetCameraPosition(const double position[3]) = 0;
    // The camera's velocity, m/s (streaked particles).
    virtual void ptsSetCameraVelocity(const float velocity[3]) = 0;
    // The camera's orientation, rows right, forward, up (camera-facing particles).
    virtual void ptsSetCameraOrientation(const float orientation[9]) = 0;
    // The wind the particles drift with, world axes, m/s.
    virtual void ptsSetWind(const float velocity[3]) = 0;
    // Daylight level (1.0 at start) that darkens light-sensitive particles and emitter lights.
    virtual void ptsSetLightLevel(float level) = 0;
    // Index of the first emitter type with exactly this name (case matters); -1 when none or for
    // a null or empty name.
    virtual int ptsFindEmitterType(const char* name) = 0;
    // The same for effect types.
    virtual int ptsFindEffectType(const char* name) = 0;
    // The same for field types; always -1 (no field type has a name).
    virtual int ptsFindFieldType(const char* name) = 0;
    // Refreshes the emitter *handle names while it is live (the type is then not consulted), else
    // starts one of emitterType and writes its handle; phase advances the instance by seconds.
    // 1 started or refreshed; 0 with *handle = -1 when refused (scale not above 0, unknown type,
    // beyond the type's visible distance, no free slot): the caller tries again next frame.
    virtual int ptsStartEmitter(ParticleHandle* handle, int emitterType, const ParticlePlacement* placement, float phase) = 0;
    // The same for effects.
    virtual int ptsStartEffect(ParticleHandle* handle, int effectType, const ParticlePlacement* placement, float phase) = 0;
    // Advances every effect, then every emitter, by dt seconds; ended instances free their slots.
    virtual void ptsUpdateParticles(float dt) = 0;
    // Queues every active emitter's particles and light for the current GFX camera.
    virtual void ptsRenderParticles() = 0;

    // For a host that reports what burns and explodes: the number of live effects, the first max
    // of them written to out in slot order.
    virtual int ptsGetEffectReports(ParticleEffectReport* out, int max) = 0;
};
