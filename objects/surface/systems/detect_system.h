// The sensors of a surface unit: a search radar, a track radar and an optical sight as the type's
// DetectSystem section describes them. A small state machine each frame scans for the nearest
// contact, builds and holds a lock, adopts the lock of a linked radar unit, and answers the radar
// questions other objects ask through the unit's signature interface. Replicas run no sensing:
// their mode, state and target come from the owner's state packet.
#pragma once
#include "interfaces/ground_types.h"

class GameObjectInterface;
struct UnitState;

enum DetectMode : int { DETECT_OFF = 0, DETECT_VISUAL = 1, DETECT_SEARCH = 2, DETECT_TRACK = 3 };
enum RadarState : int { RADAR_IDLE = 0, RADAR_SEARCH = 1, RADAR_ACQUIRE = 2, RADAR_LOCKED = 3 };

// Seconds between two lock re-checks and lock-loss rolls.
constexpr float DETECT_RECHECK_PERIOD = 4.0f;

class DetectSystemClass {
public:
    DetectSystemClass() = default;
    ~DetectSystemClass();
    DetectSystemClass(const DetectSystemClass&) = default;
    DetectSystemClass& operator=(const DetectSystemClass&) = default;

    // Every field cleared, owner and data kept; the scan timer starts at a random phase so units
    // of one type scan out of step.
    void Init(UnitState* owner, const DetectSystemData* data);
    // The sensors to use; a mode the type cannot serve falls back one step at a time.
    void SetMode(int newMode);
    // Makes the object (or null) the target without a test (a replica's state packet).
    void SetTargetObject(GameObjectInterface* object);
    // The target and the linked unit while OBJ still knows them (null once removed, before the
    // next update drops them).
    GameObjectInterface* ConfirmedTarget() const;
    GameObjectInterface* ConfirmedLinkedUnit() const;
    // The data-link source (null for none).
    void SetLinkedUnit(GameObjectInterface* unit);
    // Once per frame before the AI step.
    void Update();
    // The optical search of the AI's think tick.
    void VisualSearch();
    // Whether the unit may take the object as a target.
    bool CanSee(GameObjectInterface* object);
    // A decoy released by objectId; kind 1 (chaff) breaks a lock held on it.
    void NotifyCountermeasure(int objectId, int kind, int decoyId);
    // The search radar's strength at the point; 0 while idle, out of range or hidden.
    float GetRadarEmission(const double point[3]);
    // The state while it is 1, 2 or 3, else 0.
    int GetRadarLevel() const { return state >= RADAR_SEARCH && state <= RADAR_LOCKED ? state : 0; }
    // A replica's mode and state from the owner's level; the target and timers stay.
    void SetRadarLevel(int level);
    // The lock strength on the object (0: none); above 1, at most 120.
    float TrackSignal(GameObjectInterface* object);
    void RadarPosition(double out[3]) const;
    void SightPosition(double out[3]) const;
    // The sight range for the current light (0 without data).
    float SightRange() const;
    int TargetGroup() const;

    int mode = DETECT_OFF;
    int state = RADAR_IDLE;
    float searchTimer = 0.0f;
    float trackTimer = 0.0f;
    GameObjectInterface* target = nullptr;   // not owned; written through HoldObject
    const DetectSystemData* data = nullptr;  // the type's record, not owned
    UnitState* owner = nullptr;
    GameObjectInterface* linkedUnit = nullptr;  // the data-link radar unit, not owned; through HoldObject

private:
    void _LoseLock();
    void _RadarScan();
    void _TrackStep(float dt);
    void _ReportContact(GameObjectInterface* contact, int eventType, int addFlags);
    bool _IsReplica() const;
    bool _ClutterNearby(float p);
    // Starts a sight search of the given range from this unit's eyes.
    void _BeginVisualSearch(float range);
};
