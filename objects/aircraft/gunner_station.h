// A gunner's turret: every think it picks the nearest enemy aircraft in its arc and range, slews
// its two model nodes toward a lead solution at fixed rates and orders the flexible guns that hang
// on it to fire bursts. On the network the owning copy tells the replicas what the gunner does
// (messages 19 fire and 20 cease), which they take through ReceiveFire and ReceiveCease.
#pragma once
#include <cstdint>

#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

class GameObjectInterface;
class ModelClass;

// Object messages between copies of an aircraft about its gunners.
enum GunnerMessage : int { GUNNER_MESSAGE_FIRE = 19, GUNNER_MESSAGE_CEASE = 20 };
constexpr int GUNNER_FIRE_MESSAGE_SIZE = 20;
constexpr int GUNNER_CEASE_MESSAGE_SIZE = 16;

class GunnerStationClass : public ObjectSystemClass {
public:
    GunnerStationClass(GunnerStationData* stationData, UnitState* state);
    ~GunnerStationClass() override;

    void UpdateState() override;
    void UpdateVisuals() override;
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    virtual int GetPitchNode() { return gunner ? gunner->pitchNode : -1; }
    virtual int GetGunnerID() { return gunner ? gunner->gunnerId : 0; }
    // A replica takes what the owning copy's gunner does; the payloads are the messages' bytes
    // after the aircraft checked their size, component and system.
    virtual void ReceiveFire(const uint8_t* payload, int size);
    virtual void ReceiveCease(const uint8_t* payload, int size);

    GunnerStationData* gunner;
    int16_t mode = 0;
    int16_t previousMode = 0;
    int16_t skillLevel = -1;
    int16_t aimQuality = 0;
    float thinkTimer = 0.0f;
    float thinkInterval = -1.0f;
    ModelClass* figure = nullptr;
    ModelClass* seatModel = nullptr;
    int16_t fireOrder = 0;
    GameObjectInterface* target = nullptr;  // written through HoldObject
    float desiredPitch = 0.0f, desiredYaw = 0.0f, currentPitch = 0.0f, currentYaw = 0.0f;
    float aimDirection[3] = {0.0f, 1.0f, 0.0f};
    int32_t atRest = 0;

private:
    void _IdleLook();
    void _Send(bool fireChanged, GameObjectInterface* lastTarget, int16_t lastFire);
};

// Whether a candidate at body-axes direction d and squared distance may be the gunner's target and
// its score (lower is better: the squared distance, four times it for a DISABLED one); -1 when the
// candidate is out of range, out of sight, destroyed or outside the turret's arc.
float GunnerTargetScore(const GunnerStationData* gunner, const float d[3], float distanceSquared, int damageState, float visualSize);
// Moves the turret's angles toward the desired ones at its rates for dt; true when it is on them.
bool GunnerTurretStep(const GunnerStationData* gunner, float dt, float desiredPitch, float desiredYaw, float* pitch, float* yaw);
