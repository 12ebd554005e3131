// A recording formation object (the host's "AircraftFormation" / "GroundFormation"): answers
// interfaces 2, 4, 10 and 13. Every operation records its call; query answers come from
// `answers` by operation name (defaults: the "none" of each), the route from `route`
// (records owned by the test), members from `memberIds`. Put it in a FakeObjectManager (or any
// registry of objects) with Register.
#pragma once
#include <vector>

#include "interfaces/game_object.h"
#include "tests/support/call_log.h"

class FakeObjectManager;

class FakeFormationObject final : public GameObjectInterface,
                                  public ObjectMotionInterface,
                                  public ObjectCommandInterface,
                                  public FormationObjectInterface {
public:
    CallLog log;
    CallAnswers answers;
    int id = -1;
    int active = 1;
    int flags = 0;
    double position[3] = {0.0, 0.0, 0.0};
    std::vector<int> memberIds;
    struct RoutePoint {
        double position[3];
        Waypoint* record;   // handed out by GetWaypoint / GetCurrentWaypoint; may be null
        int type;
        float speed;
        float time;
    };
    std::vector<RoutePoint> route;
    int waypointIndex = 0;

    // Adds the formation to the fake object manager under objectId.
    void Register(FakeObjectManager& objects, int objectId);

    bool QueryObjectInterface(ObjectInterfaceId iid, void** out) override;

    // GameObjectInterface
    void SetId(int value) override;
    int GetId() override;
    int Create(ObjectCreateRecord* record) override;
    int Destroy() override;
    bool IsActive() override;
    void SetActive(int value) override;
    int GetFlags() override;
    void SetFlags(int value) override;
    void Update(float dt) override;
    void UpdateVisuals(float dt) override;
    void UpdateSounds() override;
    bool IsInactive() override;
    int SetInactive(int flag) override;
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;

    // ObjectMotionInterface
    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double value[3]) override;
    void SetVelocity(const float value[3]) override;
    void SetOrientation(const float value[9]) override;
    void SetAngles(const float value[3]) override;

    // ObjectCommandInterface
    int GetFormationStatus() override;
    int HandleOrder(int order, int argument) override;
    int GetTask(int* argument) override;
    int SendCommand(int code, int argument, void* data) override;
    int ChangeTarget(int objectId) override;
    int ReportThreat(int objectId) override;
    int GetTargetId() override;
    int GetThreatId() override;
    int GetObjectiveTarget() override;
    int GetWaypointCount() override;
    void SetWaypointIndex(int index) override;
    int GetWaypointIndex() override;
    int IsWaypointReached(int index, const double* at) override;
    int GetWaypointPosition(int index, double* out) override;
    int GetWaypoint(int index, void** record) override;
    float GetWaypointSpeed(int index) override;
    float GetWaypointTime(int index) override;
    int GetCurrentWaypointPosition(double* out) override;
    int GetCurrentWaypoint(Waypoint** out) override;
    float GetFormationHeading() override;
    float GetFormationSpeed() override;
    void SetLeader(int objectId) override;
    void SetFormationOffset(const float offset[3]) override;
    void SetDesiredSpeed(float speed) override;
    float GetSensorRange() override;
    float GetAlertRange() override;
    int TargetScoreOfId(int objectId) override;
    int ThreatScoreOfId(int objectId) override;

    // FormationObjectInterface
    int GetLiveMemberCount() override;
    int GetMemberIds(int* out) override;
    int GetMemberObjectId(int memberIndex) override;
    int FindLiveMember(int afterId) override;
    // Records the call; answers answers["AddMember"] (default: 1 when the place is free, -1 in
    // memberIds or beyond them) and takes the member when it answers 1.
    int AddMember(int memberIndex, int objectId) override;
    int GetMemberPlace(int memberId) override;
    void SetGroupActive(int value) override;
    int IsShownOnMap() override;
};
