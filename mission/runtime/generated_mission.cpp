// The last steps of a generated mission that the modes' and the campaign's generators share.
#include <cmath>

#include "mission/runtime/mission_control.h"
#include "mission/world/mission_placement.h"

void SetupAircraftEntries(AircraftMission* flight) {
    if (!flight) return;
    if (flight->size < 0) flight->size = 0;
    if (flight->size > 31) flight->size = 31;
    FillFlightMembers(flight);
}

void MissionControlClass::PlaceGeneratedAircraftMission(AircraftMission* flight) { BuildGeneratedRoute(flight); }

void MissionControlClass::AlignGroundMissionsWithPlayer() {
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (!player) return;
    float arrival = GetAircraftMissionObjectiveTime(mission.playerMission);
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        int count = group->waypointCount < 16 ? group->waypointCount : 16;
        if (group->speed <= 0.0f || count <= 0) continue;
        double x = group->startPosition[0], y = group->startPosition[1], metres = 0.0;
        for (int k = 0; k < count; ++k) {
            const Waypoint& point = group->waypoints[k];
            metres += std::hypot(point.position[0] - x, point.position[1] - y);
            x = point.position[0];
            y = point.position[1];
            if (point.objective) break;
        }
        float start = arrival - static_cast<float>(metres / group->speed);
        group->startTime = start > 0.0f ? start : 0.0f;
    }
}

void MissionControlClass::SetupPlayerMission() {
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (!player) return;
    mission.header.missionType = player->missionType;
    SetupAirStarts();
}
