// The fire control of a surface unit: takes the AI's target, aims with the crew's lead and aim
// skill, slews the turret within the type's limits and rates, drives the turret's model nodes and
// decides each frame whether the guns may fire and a missile may leave. The guns and launchers
// (unit systems of the unit's components) read its requests and turret angles. Without a target
// it moves the turret through idle patterns; the owner of a networked unit tells its replicas
// when it fires and ceases fire, and a replica takes its aim and fire state from them.
#pragma once
#include <cstdint>

#include "interfaces/ground_types.h"

class GameObjectInterface;
struct UnitState;

// Network messages of the weapon system (object message codes).
enum : int { WEAPON_FIRE_MESSAGE = 19, WEAPON_CEASE_FIRE_MESSAGE = 20 };
constexpr int WEAPON_FIRE_MESSAGE_SIZE = 20;
constexpr int WEAPON_CEASE_FIRE_MESSAGE_SIZE = 16;

// What a fire or cease-fire message carries (the wire form is little-endian, field by field:
// i32 -1, i32 -1, the target's network reference {owner, remote id}, and for a fire message the
// turret's pitch and yaw as packed angles).
struct WeaponFireMessage {
    int32_t targetOwner;   // 0 and -1 when there is no target
    int32_t targetRemoteId;
    int16_t pitch;         // radians x 32768 / pi
    int16_t yaw;
};
void WriteWeaponFireMessage(uint8_t out[WEAPON_FIRE_MESSAGE_SIZE], const WeaponFireMessage& message);
// False when size is below the message's (a cease-fire message needs 16 bytes, a fire 20).
bool ReadWeaponFireMessage(const uint8_t* data, int size, bool fire, WeaponFireMessage* out);
// The same for the bytes after the system reference (8 fewer), as the unit hands them on.
bool ReadWeaponFireBody(const uint8_t* body, int size, bool fire, WeaponFireMessage* out);

// The UnitSystemRecord flag of a ship, which fires and launches under way.
constexpr uint32_t UNIT_SYSTEMS_SHIP = 0x100;

enum WeaponIdlePattern : int16_t {
    IDLE_HOLD = 0, IDLE_FACE_VIEWER = 1, IDLE_SWEEP_LEFT = 2, IDLE_SWEEP_RIGHT = 3, IDLE_TARGET_LOST = 4,
};

class WeaponSystemClass {
public:
    WeaponSystemClass() = default;
    ~WeaponSystemClass();
    WeaponSystemClass(const WeaponSystemClass&) = default;
    WeaponSystemClass& operator=(const WeaponSystemClass&) = default;

    // Every field cleared, the turret's goal at its default angles; the AI hears the gun and missile
    // ranges; the turret nodes (-1 none) are put at the default angles.
    void Init(UnitState* owner, const WeaponSystemData* data, int pitchNode = -1, int yawNode = -1);
    // 0 holds fire and also drops the target (the turret returns to 0, 0).
    void Enable(int value);
    // A new target (null included) resets the crew's accuracy; 1.
    int SetTarget(GameObjectInterface* object);
    int GetTargetId() const;
    // The target while OBJ still knows it (null once it was removed, before the next update drops it).
    GameObjectInterface* ConfirmedTarget() const;
    // delta above 0: a missile was launched; otherwise one of the unit's missiles ended.
    void MissileEvent(int delta);
    // A replica's fire and cease-fire messages: the bytes after the system reference {-1, -1}.
    void ReceiveFireMessage(const uint8_t* data, int size);
    void ReceiveCeaseFireMessage(const uint8_t* data, int size);
    // Once per frame after the AI step, before the components' systems.
    void Update();
    // aimVector = from the unit to the object, raised by the aim offset x distance and the drop of
    // a round at 1000 m/s (x 1.2), led by the object's velocity; the distance (1.0 without object).
    float AimAt(GameObjectInterface* object, float lead, float offset);
    // False while a live unit of the owner's side stands between the gun and the object.
    bool LineOfFireClear(GameObjectInterface* aimedAt) const;
    // One slew step toward the desired angles; true when both axes reached them.
    bool TurretSlew();
    // The turret orientation (rows right, forward, up) of the current angles in body axes.
    void TurretOrientation(float out[9]) const;
    // The yaw pivot plus the pitch offset turned by the turret's yaw.
    void TurretPivot(float out[3], const float yawPivot[3], const float pitchOffset[3], bool hasPitchNode) const;

    int16_t enabled = 0;
    int16_t newOrder = 0;
    int16_t fireRequest = 0;
    int16_t launchRequest = 0;
    int16_t idlePattern = 0;
    int16_t lastIdlePattern = 0;
    int16_t gunCycling = 0;
    int16_t burstAllowed = 0;
    int16_t burstFired = 0;
    int16_t accuracyLevel = 0;
    int16_t inRange = 0;
    float launchTimer = 0.0f;
    int32_t nextLauncherId = 1;
    int32_t missilesInFlight = 0;
    const WeaponSystemData* data = nullptr;
    UnitState* owner = nullptr;
    GameObjectInterface* target = nullptr;  // not owned; written through HoldObject
    float desiredPitch = 0.0f;
    float desiredYaw = 0.0f;
    float turretPitch = 0.0f;
    float turretYaw = 0.0f;
    float turretRoll = 0.0f;
    float aimVector[3] = {0.0f, 0.0f, 0.0f};
    int32_t turretAtRest = 0;
    int pitchNodeId = -1;
    int yawNodeId = -1;

private:
    void _NewTargetAccuracy();
    void _TakeMessageTarget(const WeaponFireMessage& message);
    void _ChooseIdlePattern();
    void _DesiredFromWorld(const float aim[3]);
    void _SetTurretNodes();
    void _SendNetwork(int16_t previousFire, GameObjectInterface* previousTarget);
    bool _IsReplica() const;
};
