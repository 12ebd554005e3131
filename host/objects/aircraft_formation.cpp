#include "host/objects/aircraft_formation.h"

#include "interfaces/obj.h"

AircraftFormation::AircraftFormation(AircraftMission* flight, ObjectManagerInterface* objects,
                                     MissionControlInterface* mission)
    : FormationObject(flight, objects, mission), m_flight(flight) {
    int start = flight->startWaypoint;
    m_waypointIndex = start <= GetWaypointCount() ? start : GetWaypointCount();
}

void AircraftFormation::_MemberClass(int* classId, int* groupId) {
    *classId = m_objects->objGetClassId("Wingframe");
    *groupId = m_objects->objGetGroupId("AircraftGroup");
}

int AircraftFormation::GetObjectiveTarget() {
    // Other mission types keep a status entry or a waypoint index there; placed targets carry bit 30.
    TargetID objective = m_flight->objective;
    return objective != NO_TARGET && (objective & (1 << 30)) ? objective : -1;
}

int AircraftFormation::_ObjectiveWaypoint() {
    for (int i = 0; i < GetWaypointCount(); ++i) {
        const Waypoint& waypoint = m_flight->waypoints[i];
        if (waypoint.objective || waypoint.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT)) return i;
    }
    return -1;
}

bool AircraftFormation::_IsLandingPoint(const Waypoint& waypoint) {
    auto type = static_cast<WaypointType>(waypoint.command);
    return type == WaypointType::APPROACH || type == WaypointType::LAND_LINEUP || type == WaypointType::LAND_TOUCHDOWN;
}

int AircraftFormation::_ObjectiveTask() {
    switch (static_cast<MissionType>(m_flight->missionType)) {
    case MissionType::SWEEP:
    case MissionType::CAP:
    case MissionType::INTERCEPT:
    case MissionType::ESCORT: return TASK_AIR_SWEEP;
    case MissionType::STRIKE:
    case MissionType::SEAD: return TASK_ROUTE_ATTACK;
    case MissionType::CAS:
    case MissionType::ARMED_RECON:
    case MissionType::ANTI_SHIP:
    case MissionType::ANTI_SUB: return TASK_GROUND_ATTACK;
    default: return TASK_ROUTE;
    }
}

int AircraftFormation::_TaskOf(const Waypoint& waypoint, int* argument) {
    switch (static_cast<WaypointType>(waypoint.command)) {
    case WaypointType::TAXI: return TASK_TAXI;
    case WaypointType::TAKEOFF: return TASK_TAKEOFF;
    case WaypointType::APPROACH:
    case WaypointType::LAND_LINEUP: return TASK_APPROACH;
    case WaypointType::LAND_TOUCHDOWN: return TASK_LAND;
    default: break;
    }
    bool objective = waypoint.objective || waypoint.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT);
    if (!objective) return TASK_ROUTE;
    int task = _ObjectiveTask();
    if (task == TASK_ROUTE_ATTACK && argument && GetObjectiveTarget() != -1) *argument = GetObjectiveTarget();
    return task;
}
