// Names of pilots and mission members.
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"

bool MissionControlClass::_FindMemberOfObject(int objectId, int* entry, int* member) {
    MissionResult& result = mission.result;
    if (objectId == -1 || !result.statusEntries) return false;
    for (int e = 0; e < result.statusCount; ++e) {
        for (int m = 0; m < 32; ++m) {
            if (result.statusEntries[e].memberIds[m] == objectId) {
                *entry = e;
                *member = m;
                return true;
            }
        }
    }
    return false;
}

// The player's own aircraft is flown by the current pilot of the pilot file: his rank in the
// player nation's words, full or short, and his names, a blank between the parts. Without a nation
// there is no rank to name; a part that is empty (no pilot file) leaves no blank behind.
void MissionControlClass::_GetPlayerPilotName(bool full, char* buf, int size) {
    char firstName[64] = "", lastName[64] = "", rankName[260] = "";
    int rank = 0;
    GetCurrentPilotName(firstName, lastName, &rank, sizeof firstName);
    if (playerNation) {
        if (full) playerNation->GetRankFullName(rank, rankName, sizeof rankName);
        else playerNation->GetRankShortName(rank, rankName, sizeof rankName);
    }
    buf[0] = 0;
    const char* parts[3] = {rankName, full ? firstName : "", lastName};
    for (const char* part : parts) {
        if (StrIsEmpty(part)) continue;
        if (buf[0]) StrAppend(buf, " ", size);
        StrAppend(buf, part, size);
    }
}

// The other places of the player's flight are flown by roster pilots.
void MissionControlClass::msnGetPilotFullName(int entry, int member, char* buf, int size) {
    if (entry != mission.playerMission || !buf || size < 1) return;
    if (member == mission.playerMember) {
        _GetPlayerPilotName(true, buf, size);
        return;
    }
    MissionPilotClass* pilot = nullptr;
    roster.FindPilot(member, &pilot);
    if (pilot) pilot->GetRankAndFullName(buf, size);
}

void MissionControlClass::msnGetPilotShortNameOfObject(int objectId, char* buf, int size) {
    int entry = -1, member = -1;
    if (_FindMemberOfObject(objectId, &entry, &member)) msnGetPilotShortName(entry, member, buf, size);
}

void MissionControlClass::msnGetPilotShortName(int entry, int member, char* buf, int size) {
    if (entry != mission.playerMission || !buf || size < 1) return;
    if (member == mission.playerMember) {
        _GetPlayerPilotName(false, buf, size);
        return;
    }
    roster.GetPilotRankName(member, buf, size);
}

// A ground object that is no mission member stands for a placed target: it goes by the target's name.
bool MissionControlClass::msnGetObjectName(int objectId, char* buf, int size) {
    int entry = -1, member = -1;
    if (_FindMemberOfObject(objectId, &entry, &member)) return msnGetMemberTypeName(entry, member, buf, size);
    TargetID target = targetDatabase.FindTargetByObjectAnyArea(objectId);
    return target != NO_TARGET && msnGetTargetName(target, buf, size);
}

bool MissionControlClass::msnGetMemberTypeName(int entry, int member, char* buf, int size) {
    if (!buf || size < 1 || entry < 0) return false;
    int flights = mission.aircraftMissions.count;
    const char* name = nullptr;
    if (entry >= flights) {
        GroundMission* group = GetGroundMission(entry - flights);
        if (!group || !g_Mission.groundTypes) return false;
        name = g_Mission.groundTypes->GetTypeFullName(group->typeIndex);
    } else {
        AircraftMission* flight = GetAircraftMission(entry);
        if (!flight || member < 0 || member > flight->size || member >= 32 || !g_Mission.aircraftTypes) return false;
        name = g_Mission.aircraftTypes->GetTypeFullName(flight->members[member].typeIndex);
    }
    if (!name) return false;
    StrCopy(buf, name, size);
    return true;
}
