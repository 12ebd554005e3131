// The last steps of a generated mission that the modes' and the campaign's generators share.

#include "mission/runtime/mission_control.h"
#include "mission/world/mission_placement.h"

void SetupAircraftEntries(AircraftMission* flight) {
    if (!flight) return;
    if (flight->size < 0) flight->size = 0;
    if (flight->size > 31) flight->size = 31;
    FillFlightMembers(flight);
}

void MissionControlClass::PlaceGeneratedAircraftMission(AircraftMission* flight) { BuildGeneratedRoute(flight); }

// Ground groups come to life shortly after the player's flight reaches the waypoint before its
// objective: its own side's first, the other side's after them; carriers are there from the start
// (flights take off from them).
void MissionControlClass::AlignGroundMissionsWithPlayer() {
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (!player) return;
    float t = 0.0f;
    int count = player->waypointCount < 16 ? player->waypointCount : 16;
    for (int k = 0; k < count; ++k) {
        if (!player->waypoints[k].objective) continue;
        if (k > 0) t = player->waypoints[k - 1].arrivalTime;
        break;
    }
    constexpr float OWN_SIDE_DELAY = 15.0f, OTHER_SIDE_DELAY = 30.0f;
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        if (group->flags & GROUP_CARRIER) group->startTime = 0.0f;
        else group->startTime = t + (group->alignment == player->alignment ? OWN_SIDE_DELAY : OTHER_SIDE_DELAY);
    }
}

void MissionControlClass::SetupPlayerMission() {
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (!player) return;
    mission.header.missionType = player->missionType;
    SetupAirStarts();
}
