// A weapon store: hangs on its launcher's station while attached (drawn there, not simulated),
// and once released flies by itself (motor, guidance, aerodynamics) until it detonates, times
// out or is removed. StoreObjectClass is the carriage and the body; MissileClass the weapon.
#pragma once
#include <cstdint>
#include <cstring>

#include "interfaces/wire_format.h"

#include "interfaces/pts.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/framework/game_object_class.h"
#include "objects/framework/rigid_body.h"

class WarheadEffectClass;

enum MissileState : uint32_t {
    MISSILE_BURNING = 0x1,
    MISSILE_MOTOR_SOUND = 0x2,
    MISSILE_IGNITED = 0x4,
    MISSILE_STEERING = 0x8,
    MISSILE_HIT_ROLLED = 0x10,
    MISSILE_CLUTTER_CHECKED = 0x20,
    MISSILE_FUZED = 0x40,
    MISSILE_ANIMATING = 0x100,
    MISSILE_HAS_BOOSTER = 0x200,
    MISSILE_HEIGHT_FUZE = 0x400,
    MISSILE_WARNED_2S = 0x1000,
    MISSILE_WARNED_3S = 0x2000,
    MISSILE_WARNED_4S = 0x4000,
    MISSILE_WARNED_5S = 0x8000,
    MISSILE_SUN_LOCK = 0x10000,
    MISSILE_GUIDED = 0x1000000,
    MISSILE_PLAYER_EASY = 0x10000000,
    MISSILE_PLAYER_REDUCED = 0x20000000,
    MISSILE_NORMAL = 0x40000000,
};

// The kinds of a detonation, and the record the owning copy sends its replicas (object message
// DETONATION_MESSAGE, DETONATION_WIRE_SIZE bytes little-endian: kind at 0, position at 8, velocity
// at 32, object id at 44).
enum DetonationKind : int32_t { DETONATION_NONE = 0, DETONATION_GROUND = 1, DETONATION_WATER = 2, DETONATION_OBJECT = 3, DETONATION_AIR = 4 };
struct DetonationRecord {
    int32_t kind;
    double position[3];
    float velocity[3];
    int32_t objectId;  // the object hit (kind 3), else -1
};
constexpr int DETONATION_MESSAGE = 11;
constexpr int DETONATION_WIRE_SIZE = 48;
inline void WriteDetonationRecord(const DetonationRecord& record, uint8_t out[DETONATION_WIRE_SIZE]) {
    std::memset(out, 0, DETONATION_WIRE_SIZE);
    WirePutU32(out, static_cast<uint32_t>(record.kind));
    for (int i = 0; i < 3; ++i) WirePutF64(out + 8 + 8 * i, record.position[i]);
    for (int i = 0; i < 3; ++i) WirePutF32(out + 32 + 4 * i, record.velocity[i]);
    WirePutU32(out + 44, static_cast<uint32_t>(record.objectId));
}

// False (out untouched) when fewer than DETONATION_WIRE_SIZE bytes arrived or the kind is unknown.
inline bool ReadDetonationRecord(const void* data, int size, DetonationRecord* out) {
    if (!data || !out || size < DETONATION_WIRE_SIZE) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    DetonationRecord record;
    record.kind = static_cast<int32_t>(WireGetU32(bytes));
    if (record.kind < DETONATION_NONE || record.kind > DETONATION_AIR) return false;
    for (int i = 0; i < 3; ++i) record.position[i] = WireGetF64(bytes + 8 + 8 * i);
    for (int i = 0; i < 3; ++i) record.velocity[i] = WireGetF32(bytes + 32 + 4 * i);
    record.objectId = static_cast<int32_t>(WireGetU32(bytes + 44));
    *out = record;
    return true;
}

class StoreObjectClass : public GameObjectClass, public ObjectMotionInterface, public MissileLaunchInterface {
public:
    StoreObjectClass();

    // ObjectMotionInterface on the body.
    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double position[3]) override;
    void SetVelocity(const float velocity[3]) override;
    void SetOrientation(const float orientation[9]) override;
    void SetAngles(const float angles[3]) override;

    // MissileLaunchInterface.
    int IsAttached() override { return attached; }
    void SetLauncher(GameObjectInterface* value) override {
        launcher = value;
        launcherObjectId = value ? value->GetId() : -1;
    }
    int GetLauncherId() override { return launcher ? launcher->GetId() : -1; }
    int GetRideAlong() override { return rideAlong; }
    void SetRideAlong(int value) override { rideAlong = value; }
    void SetLaunchOffset(const float offset[3]) override;
    int SetLaunchOrientation(const float orientation[9]) override;
    void GetLaunchOffset(float out[3]) override;
    void GetLaunchOrientation(float out[9]) override;
    ModelClass* GetModel(ModelClass** out) override;
    void SetModel(int type, ModelClass* value) override;
    void SetVisible(int value) override { visible = value; }

    int modelType = -1;
    ModelClass* model = nullptr;
    RigidBodyClass body;
    GameObjectInterface* launcher = nullptr;
    // The launcher's id when it was set: the pointer is only trusted while OBJ still knows it.
    int launcherObjectId = -1;
    int rideAlong = 1;
    int attached = 0;
    int visible = 1;
    float launchOffset[3] = {0.0f, 0.0f, 0.0f};
    float launchOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int launchOrientationIsIdentity = 1;
};

class MissileClass final : public StoreObjectClass,
                           public ObjectInfoInterface,
                           public ObjectNetworkInterface,
                           public MissileGuidanceInterface {
public:
    explicit MissileClass(WeaponCreateRecord* record);

    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void Update(float dt) override;
    void UpdateVisuals(float dt) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;

    void SetAttached(int value) override;

    // ObjectInfoInterface.
    const char* GetName() override { return record ? record->Name : ""; }
    const char* GetTypeFullName() override { return record ? record->Name : nullptr; }
    int GetInfo3() override { return typeIndex; }
    void GetTypeEntry(void** entry) override {
        if (entry) *entry = record;
    }
    float GetSpeed() override { return 0.0f; }
    float GetHeading() override { return 0.0f; }
    float GetFloatValue(int) override { return 0.0f; }
    int GetIntValue(int code) override;

    // ObjectNetworkInterface: a store travels by motion snapshots alone, and its detonation.
    void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) override;
    int GetControlPacketSize() override { return 0; }
    int PackControls(short*) override { return 0; }
    void UnpackControls(const short*) override {}
    int GetStatePacketSize() override { return 0; }
    int PackState(void*) override { return active; }
    void UnpackState(const void*) override {}
    void SetNetObject() override;
    void SetRemoteObject() override;
    float GetUpdateInterval() override { return 0.5f; }

    // MissileGuidanceInterface.
    void SetTarget(int id) override;
    int GetTargetId() override { return targetId; }
    void ApplyJamming(int jammerKind, float strength) override;
    void ApplyDecoy(int kind, int decoyId) override;

    // The flight's steps (missile_flight.cpp).
    bool _LauncherKnown();
    void _WatchLauncher();
    void _Motor(float dt);
    void _Forces(float dt);
    void _TrailEffects();
    void _Collision(const double previous[3]);
    void _HeightFuze();
    void _DropBooster(ModelClass* booster);
    void _EndOfFlightCommand(bool wasActive);
    // Guidance (missile_guidance.cpp).
    void _Guide(float dt);
    // Warhead (missile_warhead.cpp).
    void _Blast(const double point[3]);
    void _AirBurst(const double point[3], float height);
    void _Detonate(int kind, const double point[3], const float velocity[3], int objectId);
    void _PlayDetonation(DetonationRecord* detonation);
    void _ClearTarget();

    bool IsReplica() const;
    const WarheadData* Warhead() const { return warhead; }
    const MissileWeaponRecord* Missile() const { return WeaponRecordAsMissile(record); }

    WeaponRecord* record = nullptr;
    const WarheadData* warhead = nullptr;
    const GuidanceData* guidance = nullptr;
    WarheadEffectClass* effectClass = nullptr;
    int launcherId = -1;
    int typeIndex = -1;
    int targetAssigned = 0;
    ParticleHandle trailHandle = PARTICLE_HANDLE_NONE;
    ParticleHandle flameHandle = PARTICLE_HANDLE_NONE;
    uint32_t state = 0;
    float flightTime = 0.0f;
    float lostTime = 0.0f;
    float steerRamp = 0.0f;
    GameObjectInterface* targetObject = nullptr;
    int targetId = -1;
    float previousLos[3] = {0.0f, 1.0f, 0.0f};
    int damageSuppressed = 0;
    // The machine that launched a replicated store (its create record's launch player), 0 unknown:
    // only that machine may send the store's detonation.
    uint32_t ownerPlayerId = 0;
    // The frame's step and the infrared seeker's look direction (world).
    float frameDt = 0.0f;
    float lookDirection[3] = {0.0f, 1.0f, 0.0f};
};

// The object's interface of a kind, or null.
template <class T> T* InterfaceOf(GameObjectInterface* object, ObjectInterfaceId id) {
    void* out = nullptr;
    if (object) object->QueryObjectInterface(id, &out);
    return static_cast<T*>(out);
}
