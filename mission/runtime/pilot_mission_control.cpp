/*
 * Ties a mission to the current pilot: his kill marks go onto his aircraft before the start, air
 * traffic control follows each framework frame, and a time skip is allowed or stopped by what
 * surrounds him. The skip test is one chain of checks that yields a text key or null, with a
 * separate flag telling a null that permits the skip from one that forbids it. The start copies
 * the kills from the pilot's file into the mission data, then hands over to the framework.
 */
#include "mission/runtime/pilot_mission_control.h"

#include <cstddef>
#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/msg.h"
#include "interfaces/obj.h"
#include "interfaces/txt.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"
#include "mission/world/pilot_record.h"

// The campaign and the modes read the same word of the pilot file as the pilot's air kills.
static_assert(offsetof(PilotRecord, singlePlayer.airKills) == 350, "the pilot file's air kills");

int PilotMissionControlClass::msnUpdate(float dt) {
    int result = MissionControlClass::msnUpdate(dt);
    UpdatePlayerFlightATC(dt);
    return result;
}

bool PilotMissionControlClass::msnCanSkipTime() {
    bool silent = false;
    const char* reason = _SkipStopReason(&silent);
    if (silent) return false;
    if (!reason) return true;
    TextTableInterface* texts = g_Mission.txt;
    const char* text = texts ? texts->txtGetText("FlightText.str", reason) : nullptr;
    if (text && g_Mission.msg) g_Mission.msg->msgShowMessage(g_Mission.msg, "%s", text);
    return false;
}

// Null has two meanings here: with *silent true the skip must stop, with it false nothing stands
// in its way. The flag is raised before each group of lookups and lowered once they succeed, so an
// early return in between is a silent stop.
const char* PilotMissionControlClass::_SkipStopReason(bool* silent) {
    *silent = true;
    ObjectManagerInterface* obj = g_Mission.obj;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    MissionResult& result = mission.result;
    if (!obj || !flight || !result.statusEntries || flight->statusEntry < 0 ||
        flight->statusEntry >= result.statusCount || mission.playerMember < 0 || mission.playerMember >= 32)
        return nullptr;
    const MissionStatusEntry& entry = result.statusEntries[flight->statusEntry];
    int playerId = entry.memberIds[mission.playerMember];
    GameObjectInterface* player = playerId != -1 ? obj->objGetObject(playerId) : nullptr;
    if (!player || !player->IsActive()) return nullptr;

    *silent = false;
    if (FindEnemyNearPlayer(SKIP_ENEMY_RANGE) && nearEnemyDistance < SKIP_ENEMY_RANGE) return "TXT_FLT_NS_ENEMY_NEAR";
    void* found = nullptr;
    obj->objQueryObjectInterface(playerId, OBJIF_INFO, &found);
    auto* info = static_cast<ObjectInfoInterface*>(found);
    if (info && info->GetFloatValue(1) < SKIP_MINIMUM_DYNAMIC_PRESSURE) return "TXT_FLT_NS_CLOSE_GROUND";

    *silent = true;
    found = nullptr;
    obj->objQueryObjectInterface(entry.formationId, OBJIF_FORMATION, &found);
    auto* formation = static_cast<FormationObjectInterface*>(found);
    void* commandFound = nullptr;
    if (formation) formation->QueryObjectInterface(OBJIF_COMMAND, &commandFound);
    auto* command = static_cast<ObjectCommandInterface*>(commandFound);
    if (!command) return nullptr;
    int index = command->GetWaypointIndex();
    // No waypoint past index 15 is read, whatever count the flight claims: a count of 20 is
    // treated as 16, and index 16 then stops the skip silently.
    int count = flight->waypointCount < 16 ? flight->waypointCount : 16;
    if (index < 0 || index >= count) return nullptr;

    *silent = false;
    const Waypoint& point = flight->waypoints[index];
    // An objective waypoint stops the skip only while the flight's status is still 0; after that
    // it is passed like another.
    if (entry.status == 0 && point.objective) return "TXT_FLT_NS_OBJECTIVE";
    if (point.command == static_cast<uint16_t>(WaypointType::LAND_LINEUP) ||
        point.command == static_cast<uint16_t>(WaypointType::LAND_TOUCHDOWN))
        return "TXT_FLT_NS_HOME";
    return nullptr;
}

bool PilotMissionControlClass::msnStartMission() {
    _CopyPilotKillMarks();
    return MissionControlClass::msnStartMission();
}

void PilotMissionControlClass::_CopyPilotKillMarks() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    if (!flight || mission.playerMember < 0 || mission.playerMember >= 32) return;
    PilotRecord record;
    std::memset(&record, 0, sizeof record);
    // Only a pilot file read whole is believed; without one the mission's own marks stay.
    if (!LoadCurrentPilotRecord(&record)) return;
    flight->members[mission.playerMember].killMarking = static_cast<uint16_t>(record.singlePlayer.airKills);
}
