// The host's "DebrisObject": a piece of wreckage (a detached model, or shrapnel without one) that
// flies ballistically with drag and spin until its life time runs out or it reaches the surface.
// It owns its model and destroys it through GFX. Where it lands or strikes an object it starts its
// record's ground- or object-hit effect and sound, once.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/host_objects.h"

class RenderSystemInterface;
class WorldInterface;
class ParticleEngineInterface;
class SoundInterface;
class RoundWorld;

class DebrisObject final : public GameObjectInterface, public ObjectMotionInterface {
public:
    // gfx and world may be null; gravity in m/s², pointing down.
    DebrisObject(const DebrisCreateRecord& record, RenderSystemInterface* gfx, WorldInterface* world, float gravity);
    ~DebrisObject();
    // What it may strike and how it shows it; each may be null (then nothing is struck or shown).
    void SetSurroundings(RoundWorld* world, ParticleEngineInterface* pts, SoundInterface* snd);

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void SetId(int value) override { m_id = value; }
    int GetId() override { return m_id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override;
    bool IsActive() override { return m_active != 0; }
    void SetActive(int value) override { m_active = value; }
    int GetFlags() override { return m_flags; }
    void SetFlags(int value) override { m_flags = value; }
    void Update(float dt) override;
    void UpdateVisuals(float dt) override;
    void UpdateSounds() override {}
    bool IsInactive() override { return !m_active; }
    int SetInactive(int flag) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override;

    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double position[3]) override;
    void SetVelocity(const float velocity[3]) override;
    void SetOrientation(const float orientation[9]) override;
    void SetAngles(const float angles[3]) override;

    const DebrisCreateRecord& Record() const { return m_record; }
    float Age() const { return m_age; }

private:
    DebrisCreateRecord m_record;
    RenderSystemInterface* m_gfx;
    WorldInterface* m_world;
    float m_gravity;
    int m_id = -1;
    int m_active = 1;
    int m_flags = 0;
    double m_position[3];
    float m_velocity[3];
    float m_angles[3];  // pitch, heading, roll
    float m_age = 0.0f;
    ModelClass* m_model;
    RoundWorld* m_objects = nullptr;
    ParticleEngineInterface* m_pts = nullptr;
    SoundInterface* m_snd = nullptr;

    void _Matrix(float out[9]) const;
    void _Impact(int effect, int sound);
};
