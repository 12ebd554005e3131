// A gun fixed to the airframe: fires along its line while its control is held and its gun group is
// selected, one round object per round through the host's object service, with tracers, recoil,
// ejected shells, muzzle flash and light, firing sound, gun-port animation and one mission event
// per burst.
#pragma once
#include <cstdint>

#include "interfaces/aircraft_types.h"
#include "interfaces/pts.h"
#include "objects/framework/object_system.h"

struct BulletCreateRecord;

class FixedGunClass : public ObjectSystemClass {
public:
    FixedGunClass(FixedGunData* gunData, UnitState* state);

    void Update() override;
    void UpdateState() override;
    ~FixedGunClass() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    // ammunition = percent x ammunition / 100, truncated.
    virtual void ScaleAmmo(int percent);
    // The type's group index, -1 without type.
    virtual int GetGunGroup();
    // The bullet type's full name, null while unresolved.
    virtual const char* GetBulletName();

    FixedGunData* gun;
    int16_t trigger = 0;
    int16_t burstRounds = 0;
    float nextRoundTime = 0.0f;
    float flashTimeLeft = 0.0f;
    int16_t ammunition = 0;
    int16_t tracerCounter = 0;
    int16_t tracerInterval = 6;
    int16_t halfRound = 0;
    int32_t eventHandle = -1;
    ParticleHandle flashEffect = PARTICLE_HANDLE_NONE;
    int32_t soundSlot = -1;
    float gunPortOpening = 0.0f;

private:
    bool _TriggerHeld();
    void _Fire(bool fire);
};

// The library's count of guns made, which gives each new gun its tracer phase.
extern int g_GunRoundCounter;
// A sound slot of the unit (3 to 5) for a gun's looped firing sound: the first already holding the
// sound or free (then taken); -1 when none is left.
int TakeGunSoundSlot(UnitState* state, int sound);
// A round's world velocity: the firing aircraft's own (the shared placement may still hold the
// velocity of whichever unit wrote it last).
void FillBulletVelocity(BulletCreateRecord* record, UnitState* state);
// The mission event of a burst: added at its first round, updated with the burst's rounds at release.
void AddBurstEvent(UnitState* state, int bulletType, int32_t* handle);
void EndBurstEvent(UnitState* state, int bulletType, int rounds, int32_t* handle);
// One frame of a gun's trigger: letting go ends the burst's event; a fresh press fires at once, a
// held one when the round interval has run down. True when the gun fires this frame.
bool StepGunTrigger(UnitState* state, int bulletType, bool wasHeld, bool held, float dt, float* nextRoundTime,
                    int16_t* burstRounds, int32_t* eventHandle);
// After a frame's rounds: the muzzle flash starts, a one-shot firing sound plays at the muzzle and
// the burst's event is added (once a burst).
void EndVolley(UnitState* state, const BulletTypeEntry* bullet, int bulletType, const double muzzle[3], float* flashTimeLeft,
               int32_t* eventHandle);
// Lights the library's shared light at the muzzle while the flash lasts.
void ShowMuzzleLight(const BulletTypeEntry* bullet, float flashTimeLeft, const float cameraRelative[3]);
