// The unit's fire control: target, aim, turret slew and the fire and launch requests its guns and
// launchers read. (Placeholder declarations: the systems' own implementation replaces this file.)
#pragma once
#include <cstdint>

#include "interfaces/game_object.h"
#include "interfaces/ground_types.h"

struct UnitState;

class WeaponSystemClass {
public:
    void Init(UnitState* owner, const WeaponSystemData* data);
    void Enable(int value);
    int SetTarget(GameObjectInterface* object);
    int GetTargetId();
    void MissileEvent(int delta);
    void Update();
    // Replica: the owner's fire and cease-fire messages (the bytes after the system reference).
    void ReceiveFireMessage(const uint8_t* data, int size);
    void ReceiveCeaseFireMessage(const uint8_t* data, int size);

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
    GameObjectInterface* target = nullptr;
    float desiredPitch = 0.0f, desiredYaw = 0.0f;
    float turretPitch = 0.0f, turretYaw = 0.0f, turretRoll = 0.0f;
    float aimVector[3] = {0.0f, 0.0f, 0.0f};
    int32_t turretAtRest = 0;
};
