// "AircraftFormation": the formation of one flight, made from its AircraftMission. Its members are
// "Wingframe" aircraft in "AircraftGroup"; the waypoint types of the route become the AI pilot's
// tasks, and a strike's placed target is the route's objective.
#pragma once
#include "host/objects/formation_object.h"

class AircraftFormation final : public FormationObject {
public:
    // The AI pilot's tasks that the route hands out.
    enum RouteTask { TASK_FREE = 0, TASK_ROUTE = 1, TASK_AIR_SWEEP = 2, TASK_ROUTE_ATTACK = 3, TASK_GROUND_ATTACK = 5,
                     TASK_TAXI = 9, TASK_TAKEOFF = 10, TASK_APPROACH = 13, TASK_LAND = 14 };
    // The AI pilot's states of a ground attack run (the recoveries a run rolls in and comes back
    // through among them), as its command 58 answers them.
    enum PilotState { STATE_VERTICAL_RECOVERY = 12, STATE_STALL_RECOVERY = 19, STATE_LEVEL_BOMB = 28, STATE_DIVE_BOMB = 29,
                      STATE_ROCKET_ATTACK = 30, STATE_STRAFE = 31, STATE_ANTI_RADAR_ATTACK = 32, STATE_GUIDED_ATTACK = 33 };
    static constexpr int PILOT_STATE_COMMAND = 58;

    // pilotFliesPlayer: the player's aircraft is flown by its own pilot for the whole flight
    // (the ForceAIPilot option), so it drops with its flight as any other member.
    AircraftFormation(AircraftMission* flight, ObjectManagerInterface* objects, MissionControlInterface* mission,
                      bool pilotFliesPlayer = false);

    // The flight's objective when it names a placed target, else -1.
    int GetObjectiveTarget() override;
    // The flight commands of the AI pilots (see the README's table); 0 for any other code.
    int SendCommand(int code, int argument, void* data) override;
    // The route, and the first take-off clearance once the flight exists.
    void Update(float dt) override;

    // Where member index flies relative to its element leader: right, forward, up (metres).
    static void StationOf(int index, float out[3]);
    // The member index that leads member index (-1 for the flight lead).
    static int ElementLeaderOf(int index);

private:
    AircraftMission* m_flight;
    // Who is hostile to whom, for the targets the flight hands out.
    MissionControlInterface* m_sides;
    bool m_pilotFliesPlayer;

    ObjectCreateRecord* _MemberRecord(int index) override { return &m_flight->members[index]; }
    GameObjectInterface** _MemberLeader(int index) override { return &m_flight->members[index].leader; }
    void _MemberClass(int* classId, int* groupId) override;
    int _TaskOf(const Waypoint& waypoint, int* argument) override;
    bool _IsLandingPoint(const Waypoint& waypoint) override;
    double _DefaultWaypointRadius() override { return 500.0; }
    int _ObjectiveWaypoint() override;
    // The task at the objective, by what the flight was sent to do.
    int _ObjectiveTask();
    void _MembersCreated() override;
    bool _MayLeaveWaypoint(int index) override;
    static bool _FliesAnAttackRun(int pilotState);
    // Whether the route's current waypoint is the objective of a ground attack.
    bool _OnGroundAttackObjective();
    // Once the route comes to a ground-attack objective, calls the members not in a fight back from
    // free air engagement to the route.
    void _CallBackToTheObjective();
    // Clears the first member not cleared yet for take-off (command 30).
    void _ClearNextForTakeoff();
    int _MemberIndexOf(int objectId);
    // The object id of the ship a carrier-based flight operates from, -1 when it has none (left).
    int _CarrierShip();
    // The nearest active hostile object with the kind flag (AIR or GROUND) within reach of the
    // object nearId that no live member has as its target; -1 when none.
    int _HandOutTarget(int nearId, int kindFlag, double reach);
    int _HandOutShip(int nearId, double reach);
    // Whether a live member other than member `except` holds the target; the player's aircraft
    // counts for none.
    bool _TargetHeldByAnother(int target, int except);

    // Members below this index have been cleared for take-off.
    int m_clearedForTakeoff = 0;
    // Seconds the flight has been held at its ground-attack objective for its lead to take the
    // task, and the length of the frame being flown.
    float m_heldAtObjective = 0.0f;
    // Seconds, at the objective, since the lead was last seen on an attack run.
    float m_sinceLeadAttacked = 0.0f;
    float m_frameSeconds = 0.0f;
    // The objective waypoint whose members were called back to the route; -1 before.
    int m_calledBackAt = -1;
};
