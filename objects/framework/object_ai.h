// The base of every unit's AI: the think cycle (a decision at a fixed interval with a random phase,
// a steering step every frame), the links to target, threat, a further object, the leader and the
// formation, and the geometry every AI needs. Concrete AIs override Think, FlyState and
// HandleOrder.
#pragma once
#include "core/shell.h"
#include "interfaces/game_object.h"

struct UnitState;

class ObjectAIClass {
public:
    SHELL_ALLOCATED

    ObjectAIClass() = default;
    virtual ~ObjectAIClass() = default;
    ObjectAIClass(const ObjectAIClass&) = delete;
    ObjectAIClass& operator=(const ObjectAIClass&) = delete;

    virtual void InitAI(UnitState* state, GameObjectInterface* formation);
    // Called when the unit shuts down.
    virtual void Release() {}
    virtual bool IsEnabled() { return enabled != 0; }
    virtual void SetEnabled(int value) { enabled = value; }
    virtual int GetAIFlags() { return aiFlags; }
    virtual void SetAIFlags(int value) { aiFlags = value; }
    virtual int AddAIFlags(int bits);
    virtual int ClearAIFlags(int bits);
    virtual int HandleOrder(int order, int argument) = 0;
    // The current task; a subclass may also write an argument.
    virtual int GetTask(int* argument);
    virtual int HandleCommand(int code, int argument, void* data);
    virtual void RequestThink() { ThinkNow(); }
    // 0 for -1 or the current target; else SetTarget.
    virtual int ChangeTarget(int objectId);
    // Takes a threat that scores above the current one.
    virtual int ConsiderThreat(int objectId);
    virtual int GetTargetId() { return targetId; }
    virtual int GetThreatId() { return threatId; }
    // The route, from the leader or the formation (slots 17 to 28).
    virtual int GetWaypointCount();
    virtual void SetWaypointIndex(int index);
    virtual int GetWaypointIndex();
    virtual int IsWaypointReached(int index, const double* position);
    virtual int GetWaypointPosition(int index, double* position);
    virtual int GetWaypoint(int index, void** record);
    virtual float GetWaypointSpeed(int index);
    virtual float GetWaypointTime(int index);
    virtual int GetCurrentWaypointPosition(double* position);
    virtual int GetCurrentWaypoint(Waypoint** out);
    virtual float GetFormationHeading();
    virtual float GetFormationSpeed();
    virtual void SetLeader(int objectId);
    virtual void SetFormationOffset(const float offset[3]);
    virtual void SetDesiredSpeed(float speed) { desiredSpeed = speed; }
    virtual float GetDesiredSpeed() { return desiredSpeed; }
    // Ranges only grow.
    virtual void RaiseSensorRange(float range);
    virtual void RaiseAlertRange(float range);
    virtual float GetSensorRange() { return sensorRange; }
    virtual float GetAlertRange() { return alertRange; }
    // 0 for -1 or an id that names no object.
    virtual int TargetScoreOfId(int objectId);
    virtual int ThreatScoreOfId(int objectId);
    // Validates the links, thinks when the interval has passed, steers; FlyState's result.
    virtual int Update();
    virtual float* AimPointWithDrop(float out[3], const double point[3], float inverseSpeed);
    virtual void AimPointWithDropAt(float out[3], GameObjectInterface* object, float inverseSpeed);
    virtual void RelativePosition(float out[3], const double point[3]);
    virtual void RelativePositionOf(float out[3], GameObjectInterface* object);
    virtual float LeadAimPoint(float out[3], GameObjectInterface* object, float inverseSpeed, float leadFactor, float slope);
    virtual float LeadAimPointFull(float out[3], GameObjectInterface* object, float inverseSpeed, float ignored);
    virtual float HeadingTo(const double point[3]);
    virtual float HeadingToObject(GameObjectInterface* object);
    virtual float InterceptHeadingOffset(GameObjectInterface* object, const float offset[2]);
    virtual float InterceptHeading(GameObjectInterface* object);
    virtual int GetSkillLevel() { return skillLevel; }
    // Horizontal distance² over sensor range²; 0 for a range not above 1 or a null object.
    virtual float RangeRatioSquared(GameObjectInterface* object);
    // Drops links to objects that went inactive.
    virtual void ValidateReferences();
    // The object is still the one OBJ knows under its id and still takes part: a pointer kept
    // from an earlier frame is followed only once OBJ confirms it (a removed object's memory is gone).
    // Not in line: most links are empty, and a step checks eight of them.
    [[gnu::noinline]] static bool StillLive(GameObjectInterface* object, int objectId);
    // The subclass's decision step.
    virtual void Think() {}
    // The subclass's per-frame step.
    virtual int FlyState() { return 0; }
    virtual bool SetTarget(int objectId);
    virtual bool SetThreat(int objectId);
    virtual bool SetAuxObject(int objectId);
    virtual void ClearTarget();
    virtual void ClearThreat();
    virtual void ClearAuxObject();
    virtual int TargetScore(GameObjectInterface* object);
    virtual int ThreatScore(GameObjectInterface* object);
    virtual int AirTargetScore(GameObjectInterface* object);
    virtual int GroundTargetScore(GameObjectInterface* object);
    virtual int AirThreatScore(GameObjectInterface* object);
    virtual int GroundThreatScore(GameObjectInterface* object);
    virtual bool RollChance(int percent);
    virtual bool RollChance68(int percent) { return RollChance(percent); }
    // The next Update thinks whatever the phase.
    virtual void ThinkNow();
    // While a person flies the unit: keeps the route and navigation up to date without flying.
    virtual void UpdateNavigation() {}

    int enabled = 0;
    int task = 0;
    int state = 0;
    int stateBusy = 0;
    int aiFlags = 0;
    float thinkTimer = 0.0f;
    float thinkInterval = 4.0f;
    int waypointIndex = -1;
    int skillLevel = 1;
    int reserved = 0;
    int targetId = -1, threatId = -1, auxId = -1;
    GameObjectInterface* targetObject = nullptr;
    GameObjectInterface* threatObject = nullptr;
    GameObjectInterface* auxObject = nullptr;
    GameObjectInterface* leaderObject = nullptr;
    ObjectCommandInterface* leaderCommand = nullptr;
    GameObjectInterface* formationObject = nullptr;
    ObjectCommandInterface* formationCommand = nullptr;
    float formationOffset[3] = {0.0f, 0.0f, 0.0f};
    float desiredSpeed = 0.0f;
    UnitState* unitRecord = nullptr;
    ObjectCommandInterface* ownCommand = nullptr;
    float alertRange = 0.0f;
    float sensorRange = 0.0f;
    // Ids of the formation and the leader, so a kept pointer is followed only while OBJ still
    // knows the object under that id.
    int formationId = -1;
    int leaderId = -1;

private:
    bool _SetLink(int objectId, int* id, GameObjectInterface** object);
    // Own position (the unit's body) and the object's, and its forward vector.
    void _OwnPosition(double out[3]);
    int _Score(GameObjectInterface* object, bool threat, bool air);
};
