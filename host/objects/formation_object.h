// The host's formation objects, "AircraftFormation" and "GroundFormation": one per flight or ground
// group, made from the group's mission record, which stays in place in the mission and is read
// where it lies. A formation creates its members through OBJ in member order, naming itself as
// each member record's leader, and leads the group along the route: it keeps the current
// waypoint, moves on when the lead member reaches it (logging EVENT_WAYPOINT_REACHED with MSN),
// and answers the route to its members, their AI and mission control.
//
// A group whose StartTime lies ahead of the mission clock sleeps until the clock reaches it, unless
// it carries the player (or a network game's players) or the mission wakes or sleeps it itself.
//
// Members are kept by object id, never by pointer: every use asks OBJ again, so a member that
// is gone simply stops counting. The group's position is its lead member's: the first member in
// member order that is still alive.
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/mission_records.h"

class MissionControlInterface;
class ObjectManagerInterface;

class FormationObject : public GameObjectInterface,
                        public ObjectInfoInterface,
                        public ObjectMotionInterface,
                        public ObjectCommandInterface,
                        public FormationObjectInterface {
public:
    // What GetFormationStatus and GetCurrentWaypoint answer. Below ROUTE_ENDED the group is on
    // its route; the AI looks for radar targets only in the first two.
    enum RouteState { EN_ROUTE = 0, PAST_OBJECTIVE = 1, LANDING = 2, ROUTE_ENDED = 8 };
    static constexpr int MAXIMUM_MEMBERS = 32;

    // objects must outlive the formation; mission may be null (no events are logged then).
    FormationObject(MissionGroupRecord* group, ObjectManagerInterface* objects, MissionControlInterface* mission);
    virtual ~FormationObject() = default;
    FormationObject(const FormationObject&) = delete;
    FormationObject& operator=(const FormationObject&) = delete;

    // Creates one member per member record below the group's size, through OBJ, in member order.
    // Called once, after OBJ has given the formation its id: members keep the formation by id.
    void CreateMembers();

    // GameObjectInterface
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void SetId(int value) override { m_id = value; }
    int GetId() override { return m_id; }
    int Create(ObjectCreateRecord*) override { return 1; }
    int Destroy() override;
    // False once the formation was put to rest (SetActive(0)); its members' AI then let it go. A
    // sleeping group (SetGroupActive(0)) keeps its formation active, so that its members still
    // have their commander when they wake.
    bool IsActive() override { return m_active; }
    void SetActive(int active) override { m_active = active != 0; }
    // The formation's own flags, with DETECTED and IDENTIFIED when a live member carries them.
    int GetFlags() override;
    void SetFlags(int value) override { m_flags = value; }
    void Update(float dt) override;
    void UpdateVisuals(float) override {}
    void UpdateSounds() override {}
    // A formation leaves the flight only when OBJ deletes it.
    bool IsInactive() override { return false; }
    int SetInactive(int flag) override { return !flag; }
    GameObjectInterface* DeleteObject(int freeMemory) override;
    void Init(ObjectCreateRecord*) override {}
    void Shutdown() override {}

    // ObjectInfoInterface
    const char* GetName() override { return m_group->name; }
    const char* GetTypeFullName() override { return nullptr; }
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void**) override {}
    float GetSpeed() override;
    // The lead member's heading; the route's when no member lives.
    float GetHeading() override;
    float GetFloatValue(int) override { return 0.0f; }
    int GetIntValue(int) override { return 0; }

    // ObjectMotionInterface: the lead member's motion. Setting the position moves every member
    // by the same offset; velocity and attitude belong to the members and are not set here.
    void GetPosition(double out[3]) override;
    float* GetVelocity(float out[3]) override;
    void GetOrientation(float out[9]) override;
    float* GetForwardVector(float out[3]) override;
    float* GetAngles(float out[3]) override;
    void SetPosition(const double position[3]) override;
    void SetVelocity(const float[3]) override {}
    void SetOrientation(const float[9]) override {}
    void SetAngles(const float[3]) override {}

    // ObjectCommandInterface: the route. Orders, commands, targets and stations are the AI
    // pilot's business and answer as a group that understands none of them.
    int GetFormationStatus() override { return _State(); }
    int HandleOrder(int, int) override { return 0; }
    int GetTask(int* argument) override;
    int SendCommand(int, int, void*) override { return 0; }
    int ChangeTarget(int) override { return 0; }
    int ReportThreat(int) override { return 0; }
    int GetTargetId() override { return -1; }
    int GetThreatId() override { return -1; }
    int GetObjectiveTarget() override { return -1; }
    int GetWaypointCount() override { return m_waypointCount; }
    // Indices outside 0 .. the waypoint count are ignored; the count itself ends the route.
    void SetWaypointIndex(int index) override;
    // The count once the route has ended.
    int GetWaypointIndex() override { return m_waypointIndex; }
    // Within the waypoint's Size (or the class's radius when it gives none) horizontally, or past
    // the line through the waypoint square to its leg while nearer to it than the leg is long.
    int IsWaypointReached(int index, const double* position) override;
    int GetWaypointPosition(int index, double* position) override;
    int GetWaypoint(int index, void** record) override;
    float GetWaypointSpeed(int index) override;
    float GetWaypointTime(int index) override;
    int GetCurrentWaypointPosition(double* position) override { return GetWaypointPosition(m_waypointIndex, position); }
    // Writes the current waypoint while the route lasts; the result is the RouteState.
    int GetCurrentWaypoint(Waypoint** out) override;
    // The bearing of the current leg (from the previous waypoint, or from the group's start
    // position to the first), in [0, 2 pi); the record's heading without a route.
    float GetFormationHeading() override;
    // The current waypoint's speed when it gives one, else the record's.
    float GetFormationSpeed() override;
    void SetLeader(int) override {}
    void SetFormationOffset(const float[3]) override {}
    void SetDesiredSpeed(float) override {}
    float GetSensorRange() override { return 0.0f; }
    float GetAlertRange() override { return 0.0f; }
    int TargetScoreOfId(int) override { return 0; }
    int ThreatScoreOfId(int) override { return 0; }

    // FormationObjectInterface. A member lives while OBJ still has it and it is not destroyed; a
    // sleeping member still lives.
    int GetLiveMemberCount() override;
    int GetMemberIds(int* out) override;
    int GetMemberObjectId(int memberIndex) override;
    int FindLiveMember(int afterId) override;
    // The place of a member this machine did not make; a live member keeps its place.
    int AddMember(int memberIndex, int objectId) override;
    // The number of live members before it in member order; -1 when it is not a member.
    int GetMemberPlace(int memberId) override;
    // 0 puts every member to sleep (ASLEEP) and holds the route until 1 wakes them. Either ends
    // the wait for the group's start time: the caller's word stands.
    void SetGroupActive(int active) override;
    // While the formation is active, its group awake and a member alive.
    int IsShownOnMap() override;

    int MemberCount() const { return m_memberCount; }

    // Member index's object while it lives (made, known to OBJ, not destroyed; asleep counts).
    GameObjectInterface* LiveMember(int index) { return _LiveMember(index); }

protected:
    MissionGroupRecord* m_group;
    ObjectManagerInterface* m_objects;
    int m_waypointIndex = 0;

    // The record of member index (below MemberCount()) and where its leader word lies.
    virtual ObjectCreateRecord* _MemberRecord(int index) = 0;
    virtual GameObjectInterface** _MemberLeader(int index) = 0;
    // The class and group OBJ makes the members in; -1 for a class OBJ does not serve.
    virtual void _MemberClass(int* classId, int* groupId) = 0;
    // The task (AI pilot) or state (surface units) of the waypoint; argument as GetTask's.
    virtual int _TaskOf(const Waypoint& waypoint, int* argument) = 0;
    // The task once the route has ended (or without one).
    virtual int _TaskWithoutRoute() { return 0; }
    virtual bool _IsLandingPoint(const Waypoint&) { return false; }
    // Radius of a waypoint that gives no Size, metres.
    virtual double _DefaultWaypointRadius() = 0;
    // The first waypoint with its objective flag set (or the class's own objective mark), -1.
    virtual int _ObjectiveWaypoint();
    // After every member was created (their ids are known): a class's own links between them.
    virtual void _MembersCreated() {}
    // Whether the group may go on from the current waypoint once its lead has reached it.
    virtual bool _MayLeaveWaypoint(int) { return true; }

    const Waypoint* _Waypoint(int index) const;

private:
    MissionControlInterface* m_mission;
    int m_id = -1;
    bool m_active = true;
    bool m_groupAwake = true;
    int m_flags = 0;
    int m_waypointCount = 0;
    int m_memberCount = 0;
    int m_memberIds[MAXIMUM_MEMBERS];
    // Where the group was last seen: its lead member's position, kept for when none lives.
    double m_position[3];
    int m_asleepFlag = 0, m_awakeFlag = 0, m_sightingFlags = 0;

    int _State();
    GameObjectInterface* _LiveMember(int index);
    GameObjectInterface* _Lead();
    template <class T> T* _InterfaceOf(GameObjectInterface* object, ObjectInterfaceId id);
    void _AdvanceRoute();
    void _ReportWaypointReached(int index);
    void _SleepMember(GameObjectInterface* member, bool awake);
    void _SetMembersAwake(bool awake);
    // Sleeps the group until the mission clock reaches its StartTime; false once it is due.
    bool _WaitForStartTime();
    bool _CarriesThePlayer();
    bool m_waitingForStart = false;
};
