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

    AircraftFormation(AircraftMission* flight, ObjectManagerInterface* objects, MissionControlInterface* mission);

    // The flight's objective when it names a placed target, else -1.
    int GetObjectiveTarget() override;

private:
    AircraftMission* m_flight;

    ObjectCreateRecord* _MemberRecord(int index) override { return &m_flight->members[index]; }
    GameObjectInterface** _MemberLeader(int index) override { return &m_flight->members[index].leader; }
    void _MemberClass(int* classId, int* groupId) override;
    int _TaskOf(const Waypoint& waypoint, int* argument) override;
    bool _IsLandingPoint(const Waypoint& waypoint) override;
    double _DefaultWaypointRadius() override { return 500.0; }
    int _ObjectiveWaypoint() override;
    // The task at the objective, by what the flight was sent to do.
    int _ObjectiveTask();
};
