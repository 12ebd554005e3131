// A gun on a gunner's turret: it fires from the turret's current pitch and yaw along the gunner's
// aim, a burst after each fire order of its station.
#pragma once
#include <cstdint>

#include "interfaces/pts.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

class GunnerStationClass;

class FlexibleGunClass : public ObjectSystemClass {
public:
    FlexibleGunClass(FlexibleGunData* gunData, UnitState* state);

    void Update() override;
    void UpdateState() override;
    ~FlexibleGunClass() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    // Keeps the first station whose gunner id is the gun's.
    virtual void AttachToGunnerStation(GunnerStationClass* stations[], int count);

    FlexibleGunData* gun;
    GunnerStationClass* station = nullptr;
    float muzzleOffset[3] = {0.0f, 0.0f, 0.0f};
    float nextRoundTime = 0.0f;
    float flashTimeLeft = 0.0f;
    int16_t firing = 0;
    int16_t burstRounds = 0;
    int16_t burstLeft = 0;
    int16_t ammunition = 0;
    int16_t tracerCounter = 0;
    int16_t tracerInterval = 0;
    int32_t eventHandle = -1;
    ParticleHandle flashEffect = PARTICLE_HANDLE_NONE;
    int32_t soundSlot = -1;
};
