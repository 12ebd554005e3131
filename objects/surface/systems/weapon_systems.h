// The two weapon-carrying unit systems: the gun (bursts of rounds, tracers, muzzle flash, light and
// sound, a mission-log entry per burst) and the missile launcher (a missile on its rail that deploys
// and stows with the unit's motion, follows the turret and leaves when the weapon system asks and
// the rail looks at the aim). Both read the weapon system through the unit's UnitSystemRecord.
#pragma once
#include <cstdint>

#include "interfaces/pts.h"
#include "objects/framework/object_system.h"
#include "objects/surface/unit/ground_type_data.h"

class GameObjectInterface;
class WeaponSystemClass;
class MissileLaunchInterface;

class GunSystemClass : public ObjectSystemClass {
public:
    GunSystemClass(SystemData* systemData, UnitState* state);
    void UpdateState() override;    // firing
    void UpdateVisuals() override;  // muzzle light and looped sound
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }
    // One air burst at the target in place of a projectile: a blast at the target's position,
    // scattered by the gun type's accuracy and led by its flight time over the range, going off
    // after most of that flight time. Nothing without the target's motion.
    void FlakBurst(GameObjectInterface* target);

    const GunSystemData* record;
    float muzzleOffset[3] = {0.0f, 0.0f, 0.0f};  // world axes, from the unit's position
    float roundTimer = 0.0f;
    float flashTimer = 0.0f;
    int16_t firing = 0;
    int16_t roundsInBurst = 0;
    int16_t burstLeft = 0;
    int16_t ammo = 0;
    int16_t tracerPhase = -1;
    int16_t tracerLoading = 0;
    int32_t eventIndex = -1;
    bool burstReported = false;  // this burst was offered to the log, taken or not
    ParticleHandle muzzleHandle = PARTICLE_HANDLE_NONE;
    int32_t soundSlot = -1;

private:
    void _UpdateMuzzle(WeaponSystemClass* weapons);
    void _FireRound(WeaponSystemClass* weapons, int tracer);
    // The weapon system's target when the gun's rounds burst in the air and it is an active
    // aircraft; else null (the rounds fly as projectiles).
    GameObjectInterface* _AirBurstTarget(WeaponSystemClass* weapons) const;
};

class MissileLauncherClass : public ObjectSystemClass {
public:
    MissileLauncherClass(SystemData* systemData, UnitState* state);
    void UpdateState() override;    // deploy, aim, launch
    void UpdateVisuals() override;  // deploy animation
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }
    // A disabled launcher drops its rail missile as a station drops a store.
    int Disable(int explode, int notify) override;
    void Launch(int targetId);

    const MissileSystemData* record;
    GameObjectInterface* railMissile = nullptr;  // the host's object, not owned
    int32_t loaded = 0;
    float deployPhase = 0.0f;
    int32_t deployed = 0;

private:
    // The wreckage of a shown rail missile, as debris of the unit (only while the unit is drawn).
    void _DropRailMissileWreck(MissileLaunchInterface* launch);
    void _CreateRailMissile();
};

// Guns of one library start their tracer sequences out of step; tests put the counter back.
void ResetGunTracerCounter();
