// Names of pilots and mission members.
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "mission/runtime/mission_control.h"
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

// The player's own aircraft takes its name from the pilot file; the other places of the player's
// flight are flown by roster pilots.
void MissionControlClass::msnGetPilotFullName(int entry, int member, char* buf, int size) {
    if (entry != mission.playerMission || member == mission.playerMember) return;
    MissionPilotClass* pilot = nullptr;
    roster.FindPilot(member, &pilot);
    if (pilot) pilot->GetRankAndFullName(buf, size);
}

void MissionControlClass::msnGetPilotShortNameOfObject(int objectId, char* buf, int size) {
    int entry = -1, member = -1;
    if (_FindMemberOfObject(objectId, &entry, &member)) msnGetPilotShortName(entry, member, buf, size);
}

void MissionControlClass::msnGetPilotShortName(int entry, int member, char* buf, int size) {
    if (entry != mission.playerMission || member == mission.playerMember) return;
    roster.GetPilotRankName(member, buf, size);
}

bool MissionControlClass::msnGetObjectName(int objectId, char* buf, int size) {
    int entry = -1, member = -1;
    if (_FindMemberOfObject(objectId, &entry, &member)) return msnGetMemberTypeName(entry, member, buf, size);
    return false;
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
