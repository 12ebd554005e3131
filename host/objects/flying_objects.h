// The host's small flying objects made by the weapons: "BulletObject" rounds, "ShellObject" shell
// cases and "CounterMeasureObject" decoys. Each flies ballistically from its create record until
// the ground or its life time ends it. A round tests the segment of each step against the objects
// and the placed targets and hits the first it meets; a decoy stays active with a position for its
// seconds, since a decoyed missile takes it as its target.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/host_objects.h"
#include "interfaces/mission_records.h"

class WorldInterface;

// What a round asks of the world it flies in.
class RoundWorld {
public:
    virtual ~RoundWorld() = default;
    // The object (other than the shooter and the host's own objects) whose live parts the segment
    // meets nearest to from; null when none. hit receives the point.
    virtual GameObjectInterface* FirstObjectOnSegment(const double from[3], const double to[3], int shooterId, double hit[3]) = 0;
    // The placed target the segment meets (hit receives the point); NO_TARGET when none.
    virtual TargetID PlacedTargetOnSegment(const double from[3], const double to[3], double hit[3]) = 0;
    // The placed target takes the hit.
    virtual void HitPlacedTarget(TargetID target, float energy, int shooterId, int weapon) = 0;
    // A round struck: EVENT_GUN_HIT_OBJECT (struck: the object's id) or EVENT_GUN_HIT_TARGET (its
    // TargetID) into the mission log, so the debriefing counts it as a hit of the shooter.
    virtual void LogGunHit(uint32_t type, int shooterId, int32_t struck, int weapon, const double at[3]) = 0;
    virtual double SurfaceHeight(double x, double y) = 0;
};

class FlyingObject : public GameObjectInterface, public ObjectMotionInterface {
public:
    FlyingObject(const double position[3], const float velocity[3], float gravity, float lifeTime);
    virtual ~FlyingObject() = default;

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
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    bool IsInactive() override { return !m_active; }
    int SetInactive(int flag) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override { m_active = 0; }

    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double position[3]) override;
    void SetVelocity(const float velocity[3]) override;
    void SetOrientation(const float[9]) override {}
    void SetAngles(const float[3]) override {}

    float Age() const { return m_age; }

protected:
    // After each step of the flight from the previous position; return false to end the flight.
    virtual bool _AfterStep(const double from[3], float dt) = 0;

    int m_id = -1;
    int m_active = 1;
    int m_flags = 0;
    double m_position[3];
    float m_velocity[3];
    float m_gravity;
    float m_lifeTime;
    float m_age = 0.0f;
};

class BulletObject final : public FlyingObject {
public:
    static constexpr float LIFE_TIME = 4.0f;

    // velocity: the shooter's world velocity plus the entry's muzzle speed along the record's direction.
    BulletObject(const BulletCreateRecord& record, const BulletTypeEntry* entry, RoundWorld* world, float gravity);
    const BulletCreateRecord& Record() const { return m_record; }
    // The object the round struck, -1 none.
    int HitObjectId() const { return m_hitObject; }

private:
    bool _AfterStep(const double from[3], float dt) override;

    BulletCreateRecord m_record;
    float m_mass;
    RoundWorld* m_world;
    int m_hitObject = -1;
};

class ShellObject final : public FlyingObject {
public:
    static constexpr float LIFE_TIME = 10.0f;
    ShellObject(const ShellCreateRecord& record, WorldInterface* world, float gravity);

private:
    bool _AfterStep(const double from[3], float dt) override;
    WorldInterface* m_world;
};

class CounterMeasureObject final : public FlyingObject {
public:
    static constexpr float LIFE_TIME = 6.0f;
    // Flares and chaff slow down in the air and sink slowly.
    static constexpr float DRAG = 1.5f;
    static constexpr float SINK_GRAVITY = 2.0f;
    explicit CounterMeasureObject(const CounterMeasureCreateRecord& record);
    int Kind() const { return m_kind; }

private:
    bool _AfterStep(const double from[3], float dt) override;
    int m_kind;
};
