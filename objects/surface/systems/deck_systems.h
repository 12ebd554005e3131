// The carrier deck's systems: the flight deck (its footprint, height, angles, aim point and the
// optional collision mesh that shapes it), the catapults (their ready, launch and return cycle,
// shuttle and push) and the arrester cables (which hook point lies across them). The ship reads
// them to answer aircraft's deck queries and commands.
#pragma once
#include "interfaces/pts.h"
#include "objects/framework/object_system.h"
#include "objects/surface/unit/ground_type_data.h"

class CollisionMeshClass;

class FlightDeckSystemClass : public ObjectSystemClass {
public:
    FlightDeckSystemClass(SystemData* systemData, UnitState* state);
    ~FlightDeckSystemClass() override;

    // Whether the body-axes point lies over the deck: strictly inside the rectangle and, with a
    // collision mesh, above one of its faces (the point's height plays no part).
    int ContainsPoint(const float p[3]) const;
    float GetHeight() const { return record->deckHeight; }
    float GetLandAngle() const { return record->landDeckAngle; }
    float GetLaunchAngle() const { return record->launchDeckAngle; }
    // (aim x, aim y, deck height), body axes; nothing for a null out.
    void GetAimPoint(float out[3]) const;

    const FlightDeckSystemData* record;
    CollisionMeshClass* deckMesh = nullptr;  // owned, null when none
};

enum CatapultPhase : int { CATAPULT_IDLE = 0, CATAPULT_READY = 1, CATAPULT_LAUNCH = 2, CATAPULT_RETURN = 3 };
// Seconds a ready catapult with launch mode 1 holds after its ready animation before it fires.
constexpr float CATAPULT_HOLD_TIME = 6.0f;

class CatapultSystemClass : public ObjectSystemClass {
public:
    CatapultSystemClass(SystemData* systemData, UnitState* state);

    // Back to idle (timers, launch mode 0, shuttle at the start); the ready animation is put back
    // to its start when forced or while readying or returning.
    void Reset(int force);
    void Update() override;       // the launch cycle
    void UpdateState() override;  // its effects
    void UpdateVisuals() override;  // the ready animation
    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    int GetCatapultId() const { return record->catapultId; }
    int IsFree() const { return phase == CATAPULT_IDLE; }
    // Readies an idle, launching or returning catapult; a ready one does not change.
    void StartLaunchSequence();
    // out = the shuttle (body axes); 1 unless returning.
    int GetShuttlePosition(float out[3]) const;
    float GetLaunchHeading() const { return record->heading; }
    // out = the stroke's acceleration while launching, else zero; 1 unless returning.
    int GetLaunchPush(float out[3]) const;
    // Forced reset, and the aircraft's reservation is dropped.
    void Release();

    const CatapultSystemData* record;
    float launchTimer = 0.0f;
    float readyTimer = 0.0f;
    float holdTimer = 0.0f;
    int phase = CATAPULT_IDLE;
    int launchMode = 0;   // 0 hold, 1 launch after the hold, 2 launch at once
    int attachedId = 0;   // 1 while an aircraft has reserved the catapult
    float shuttlePosition[3] = {0.0f, 0.0f, 0.0f};
    ParticleHandle launchEffectHandle = PARTICLE_HANDLE_NONE;
    ParticleHandle catapultEffectHandle = PARTICLE_HANDLE_NONE;
};

class ArresterCableSystemClass : public ObjectSystemClass {
public:
    ArresterCableSystemClass(SystemData* systemData, UnitState* state)
        : ObjectSystemClass(systemData, state), record(static_cast<const ArresterCableSystemData*>(systemData)) {}

    // The cable id when the body-axes hook point lies across the cable (the cable subtends more
    // than about 101 degrees at it), else -1.
    int TestHook(const float p[3]) const;

    const ArresterCableSystemData* record;
};
