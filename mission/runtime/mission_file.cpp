// Mission files: a header, the mission-wide data, the weather, and one section per flight and per
// ground group, read into the mission block and its records. Default loadouts come from the
// loadout file of each flight's aircraft type.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/geometry.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/mmg.h"
#include "interfaces/obj.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/list_fillers.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_angles.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "mission/world/squadron_list.h"

namespace {

// Bounds of a mission file's numbers: record numbers and counts fit their 16-bit fields, and
// positions, distances, speeds and times stay far inside what the world's arithmetic holds.
constexpr int kMostRecords = 65535;
// Bounds more than positions: waypoint sizes, weather altitudes, cloud thickness and the fog
// amount are held to it as well.
constexpr double kFarthestMetres = 10000000.0;
constexpr float kFastest = 10000.0f;
constexpr float kLongestSeconds = 31622400.0f;  // a leap year

// Bits 11 to 14 of a target's kind; the targets of these kinds in a SEAD flight's target area
// become its objective count.
constexpr uint32_t AIR_DEFENCE_KIND_MASK = 0x7800;
constexpr uint32_t BASE_KIND_MASK = 0xF0;
constexpr int MISSION_FILE_EXTRA_SPACE = 0;

// The role sections a mission type's default loadout is looked for in, best first.
struct LoadoutRoles {
    // Slots a mission type does not need are null, and ChooseLoadoutRole steps over them.
    const char* roles[3];
};

// For SEAD the answer depends on a flag as well as the mission type, so GROUP_SEAD_DEFENCES_LIVE
// must be settled before a loadout is chosen. _ReadAircraftMission sets it well ahead of reading
// the loadout file.
LoadoutRoles _LoadoutRolesOf(const AircraftMission& flight) {
    switch (static_cast<MissionType>(flight.missionType)) {
    case MissionType::SWEEP:
    case MissionType::ESCORT: return {{"AirToAirLongRange", "AirToAir", nullptr}};
    case MissionType::CAP:
    case MissionType::INTERCEPT: return {{"AirToAir", nullptr, nullptr}};
    case MissionType::STRIKE: return {{"Strike", "None", nullptr}};
    case MissionType::CAS:
    case MissionType::ARMED_RECON: return {{"Attack", nullptr, nullptr}};
    case MissionType::SEAD:
        // With defences still live the anti-radar loadout comes first; otherwise "AntiRadar" is
        // not tried at all and the search starts at "SEAD".
        if (flight.flags & GROUP_SEAD_DEFENCES_LIVE) return {{"AntiRadar", "SEAD", "Attack"}};
        return {{"SEAD", "Attack", nullptr}};
    case MissionType::ANTI_SHIP: return {{"Anti-Ship", "Strike", "None"}};
    case MissionType::ANTI_SUB: return {{"Anti-Sub", "Strike", "None"}};
    case MissionType::FAC: return {{"FAC", "SEAD", "Attack"}};
    case MissionType::RECON: return {{"Recon", "AirToAirLongRange", "AirToAir"}};
    default: return {{"None", nullptr, nullptr}};
    }
}

// Bridges the reader's Vector3D and the plain double[3] that the records hold.
void _ReadPosition(IniFileClass* ini, const char* section, const char* key, double out[3]) {
    Vector3D value{};
    IniReadDouble3(&value, ini, section, key, kFarthestMetres);
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
}

// Turns a name in the file into its index in a table. The caller picks the value for a text that
// is not in the table, so 0 makes it fall back on the first entry, while -1 lets the caller detect
// the failure, as _ReadWeather does.
int _ReadName(IniFileClass* ini, const char* section, const char* key, const char* const* names, int count,
              int unknown) {
    char text[64];
    ini->GetString(section, key, "", text, sizeof text, 0);
    return FindRecordName(names, count, text, unknown);
}

// Returns 0 for a group without a side: when the key is missing or empty, or when there is no
// object interface to look the name up in. msnLoadMission relies on 0 meaning no side when it
// picks the player's FAC flight.
uint32_t _ReadAlignment(IniFileClass* ini, const char* section) {
    char text[64];
    ini->GetString(section, "Alignment", "", text, sizeof text, 0);
    if (StrIsEmpty(text) || !g_Mission.obj) return 0;
    return static_cast<uint32_t>(g_Mission.obj->objGetObjectFlag(text));
}

// Waypoint[nn]. keys, as many as there are positions (at most 16).
void _ReadWaypoints(IniFileClass* ini, const char* section, MissionGroupRecord* group, bool aircraft) {
    // The count is forced into 0 to 16, the places looped over below: a count of 20 keeps the
    // first 16 waypoints, and a negative count gives none. The file numbers from 01 and the array
    // from 0, so Waypoint[01] fills waypoints[0].
    int count = ini->CountKeys(section, "Waypoint[%02d].Position");
    group->waypointCount = static_cast<int16_t>(count < 0 ? 0 : (count > 16 ? 16 : count));
    for (int i = 0; i < group->waypointCount; ++i) {
        Waypoint& point = group->waypoints[i];
        char key[48];
        std::snprintf(key, sizeof key, "Waypoint[%02d].Position", i + 1);
        _ReadPosition(ini, section, key, point.position);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Size", i + 1);
        point.size = ini->GetFloat(section, key, 0.0f, 0.0f, kFarthestMetres);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Objective", i + 1);
        point.objective = static_cast<uint16_t>(ini->GetBool(section, key, 0) ? 1 : 0);
        std::snprintf(key, sizeof key, "Waypoint[%02d].Command", i + 1);
        // Aircraft and ground groups number their commands from different tables, so the same
        // stored number means different things in each. A missing or unknown command becomes 0.
        point.command = static_cast<uint16_t>(aircraft ? _ReadName(ini, section, key, WAYPOINT_TYPE_NAMES, 10, 0)
                                                       : _ReadName(ini, section, key, GROUND_COMMAND_NAMES, 7, 0));
        std::snprintf(key, sizeof key, "Waypoint[%02d].Speed", i + 1);
        // A waypoint without a speed takes the group's own, so _ReadGroupCommon must have run
        // first; both callers keep that order.
        point.speed = ini->GetFloat(section, key, group->speed, -kFastest, kFastest);
    }
}

// Reads the keys that flights and ground groups share. It must run before _ReadWaypoints, which
// uses the speed, and before the base and target areas are searched for, which use the start
// position and the alignment.
void _ReadGroupCommon(IniFileClass* ini, const char* section, MissionGroupRecord* group) {
    group->randomChance = static_cast<uint16_t>(ini->GetInt(section, "RandomChance", 100, 0, kMostRecords));
    // The file counts objectives from 1 and the record from 0, so a missing or zero ObjectiveID is
    // stored as -1. SEAD and STRIKE flights replace the value afterwards in _ReadAircraftMission.
    group->objective = ini->GetInt(section, "ObjectiveID", 0, 0, kMostRecords) - 1;
    group->ratingForSuccess = static_cast<uint16_t>(ini->GetInt(section, "RatingForSuccess", 50, 0, kMostRecords));
    // Saturated, not wrapped: a size typed too large must stay large (the start clamps it to a
    // full flight) instead of turning into a negative count and an empty flight.
    int size = ini->GetInt(section, "Size", 1);
    // Only reported here; the record is still filled in. _ReadGroundMission later rejects a ground
    // group of this size, while a flight is kept.
    if (size < 1) DebugTrace("Group %s of %s has a size of %d: it has no members!", section, ini->GetName(), size);
    // A size of 40000 is stored as 32767; a bare cast to 16 bits would make it -25536.
    group->size = static_cast<int16_t>(size < INT16_MIN ? INT16_MIN : (size > INT16_MAX ? INT16_MAX : size));
    char formation[64];
    ini->GetString(section, "FormationType", "", formation, sizeof formation, 0);
    // Without mission control the field keeps its earlier value, which is 0 because the loaders in
    // this file clear their records first.
    if (g_Mission.control) group->formationType = static_cast<uint16_t>(g_Mission.control->formations.FindFormation(formation));
    _ReadPosition(ini, section, "Position", group->startPosition);
    // The file gives degrees and the record holds radians.
    group->heading = ini->GetFloat(section, "Heading", 0.0f) * DEGREES_TO_RADIANS;
    group->speed = ini->GetFloat(section, "Speed", 0.0f, -kFastest, kFastest);
    // The limit applies in both directions, so a negative start time is accepted.
    group->startTime = ini->GetFloat(section, "StartTime", 0.0f, -kLongestSeconds, kLongestSeconds);
    group->alignment = _ReadAlignment(ini, section);
}

}  // namespace

// A negative result means that no area has the name; the flight reader then tries the text as a
// number.
int MissionControlClass::_FindTargetAreaByName(const char* name) { return targetDatabase.FindTargetArea(name); }

// Base areas are the active areas of a side holding an airfield or a flight deck.
int MissionControlClass::_FindNearestBaseArea(const double* point, uint32_t alignment) {
    return targetDatabase.FindNearestAreaToPoint(BASE_KIND_MASK, alignment, point);
}

// Lays one role section over the flight's loadout. Loadout[01] goes to entry 0 and Loadout[32] to
// entry 31. Entries the section does not name keep what they held, so a caller that wants a fresh
// loadout has to clear them first, as _ReadAircraftMission does.
void MissionControlClass::_ReadLoadoutSection(AircraftMission* flight, IniFileClass* loadouts, const char* section) {
    WeaponTypeListInterface* weapons = g_Mission.weaponTypes;
    if (!weapons || !loadouts) return;
    for (int n = 1; n <= 32; ++n) {
        char key[48], name[64];
        std::snprintf(key, sizeof key, "Loadout[%02d].WeaponType", n);
        // Numbers may have gaps: a section with only Loadout[01] and Loadout[05] fills entries 0
        // and 4, so a missing key must not end the loop.
        if (!loadouts->KeyExists(section, key)) continue;
        loadouts->GetString(section, key, "", name, sizeof name, 0);
        int weapon = weapons->FindType(name);
        // An unknown weapon leaves its entry untouched, so its quantity and rack are not read
        // either.
        if (weapon < 0) continue;
        Loadout& entry = flight->loadout[n - 1];
        entry.weaponType = weapon;
        std::snprintf(key, sizeof key, "Loadout[%02d].Quantity", n);
        entry.quantity = static_cast<uint16_t>(loadouts->GetInt(section, key, 1, 0, kMostRecords));
        std::snprintf(key, sizeof key, "Loadout[%02d].RackType", n);
        loadouts->GetString(section, key, "", name, sizeof name, 0);
        // Racks are looked up in the same type list as weapons. The name buffer is reused here,
        // which is fine because the weapon has already been resolved to its index.
        entry.rackType = weapons->FindType(name);
        entry.reserved = 0;
    }
}

// Takes the first role, in order of preference, whose section exists in the loadout file. A STRIKE
// flight gets "Strike" if the file has it, else "None". "None" is also the last resort when no
// such section exists; _ReadLoadoutSection then finds no keys and changes nothing. The returned
// text is a string constant, so it outlives the loadout file.
const char* MissionControlClass::ChooseLoadoutRole(AircraftMission* flight, IniFileClass* loadouts) {
    if (!flight) return "None";
    LoadoutRoles roles = _LoadoutRolesOf(*flight);
    for (const char* role : roles.roles)
        if (role && loadouts && loadouts->SectionExists(role)) return role;
    return "None";
}

// Chooses by mission type and flags alone, without the role a mission file may name in its Loadout
// key. The flight's typeIndex must already be set, because it selects the loadout file.
void MissionControlClass::ReadDefaultLoadout(AircraftMission* flight) {
    if (!flight || !g_Mission.aircraftTypes || !g_Mission.weaponTypes) return;
    const char* path = g_Mission.aircraftTypes->GetLoadoutFilePath(flight->typeIndex);
    if (StrIsEmpty(path)) return;
    IniFileClass loadouts(path, 0, 0, 0);
    _ReadLoadoutSection(flight, &loadouts, ChooseLoadoutRole(flight, &loadouts));
}

// Fills the caller's header, but the summary text lands in the shared mission.summary buffer, and
// out->summary only points there. Reading another header that has a summary therefore changes the
// text seen through earlier ones.
void MissionControlClass::_ReadMissionHeader(IniFileClass* ini, MissionHeader* out) {
    const char* section = "MissionHeader";
    ini->GetString(section, "AircraftType", "", out->aircraftType, sizeof out->aircraftType, 1);
    ini->GetString(section, "MissionMap", "", out->missionMap, sizeof out->missionMap, 1);
    IniReadTime(&out->startTime, ini, section, "StartTime");
    IniReadDate(&out->startDate, ini, section, "StartDate");
    out->missionType = _ReadName(ini, section, "MissionType", MISSION_TYPE_NAMES, 17, 0);
    char summary[260];
    ini->GetString(section, "MissionSummary", "", summary, sizeof summary, 0);
    // Stays null when the file gives no summary, which callers can tell apart from a summary that
    // is present but empty.
    out->summary = nullptr;
    if (StrIsEmpty(summary)) return;
    out->summary = mission.summary;
    // A summary that names an existing file is not taken as text: the buffer is emptied while
    // out->summary still points at it. The name is looked up from the current folder, which both
    // callers have set to the mission folder.
    if (FileExists(summary, 0)) mission.summary[0] = 0;
    else StrCopy(mission.summary, summary, 260);
}

// Reads the header alone and leaves the loaded flights and ground groups as they are, apart from
// the shared summary text. It returns 0 only for a null out; a 1 does not prove that the file was
// found.
int MissionControlClass::msnReadMissionHeader(const char* file, MissionHeader* out) {
    if (!out) return 0;
    char folder[260] = "", name[260];
    if (g_Mission.mmg) g_Mission.mmg->mmgGetMissionFolder(folder, sizeof folder);
    CopyWithDefaultExtension(file, "MSN", name, sizeof name);
    // The mission file is opened by name from the current folder, so the folder change comes
    // before the open, and PopFolder restores the caller's folder afterwards.
    PushFolder();
    ChangeFolder(folder);
    IniFileClass ini(name, 0, 0, MISSION_FILE_EXTRA_SPACE);
    _ReadMissionHeader(&ini, out);
    PopFolder();
    return 1;
}

// Fills one flight from its section. The caller sets typeIndex first: -1 means take the type from
// the file, any other value is kept. The steps build on each other: group data, waypoints, target
// area, bases, mission-type adjustments, loadout, then members.
void MissionControlClass::_ReadAircraftMission(IniFileClass* ini, const char* section, AircraftMission* flight) {
    // These defaults come before the early returns below, so a flight whose section or aircraft
    // type is missing is left with no members, no areas and an empty loadout.
    flight->size = 0;
    // -1 marks an area as not chosen yet, and _ChooseBaseAreas tests for exactly that value.
    flight->targetArea = flight->takeoffArea = flight->landingArea = -1;
    flight->startWaypoint = 0;
    flight->flags = 0;
    for (Loadout& entry : flight->loadout) {
        entry.weaponType = entry.rackType = -1;
        entry.quantity = 0;
    }
    if (!ini->SectionExists(section)) return;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    char text[260];
    if (flight->typeIndex == -1 && types) {
        ini->GetString(section, "AircraftType", "", text, sizeof text, 0);
        flight->typeIndex = types->FindType(text);
    }
    void* found = nullptr;
    // Nothing more is read without a valid type entry, since the nation fallback below reads from
    // it. Past this point types is known not to be null.
    if (flight->typeIndex == -1 || !types || !types->GetTypeEntry(flight->typeIndex, &found) || !found) return;
    auto* entry = static_cast<AircraftTypeEntry*>(found);

    ini->GetString(section, "Nation", "", text, sizeof text, 0);
    // The nation is sought in three steps: the name in the mission file, then the aircraft type's
    // own nation if that is missing or unknown, then 0.
    int nation = StrIsEmpty(text) ? -1 : nations.FindNationId(text);
    if (nation < 0) {
        char typeNation[65];
        StrCopy(typeNation, entry->missionData.nationName, sizeof typeNation);
        nation = nations.FindNationId(typeNation);
    }
    flight->nationId = static_cast<uint16_t>(nation < 0 ? 0 : nation);
    ini->GetString(section, "Name", "", flight->name, sizeof flight->name, 0);
    flight->missionType = static_cast<uint16_t>(_ReadName(ini, section, "MissionType", MISSION_TYPE_NAMES, 17, 0));
    flight->missionSubType =
        static_cast<uint16_t>(_ReadName(ini, section, "MissionSubType", MISSION_SUBTYPE_NAMES, 7, 0));
    ini->GetString(section, "TargetArea", "", text, sizeof text, 0);
    // A name is tried first, then the same key as a number, then TargetAreaID. Numbers count from
    // 1, so a 12 that is no area's name gives index 11, and 0 gives -1, which starts the search by
    // distance further down.
    int area = _FindTargetAreaByName(text);
    if (area < 0) {
        int number = ini->GetInt(section, "TargetArea", 0, 0, kMostRecords);
        if (number == 0) number = ini->GetInt(section, "TargetAreaID", 0, 0, kMostRecords);
        area = number - 1;
    }
    flight->targetArea = area;
    _ReadGroupCommon(ini, section, flight);
    if (ini->GetBool(section, "StartOnGround", 0)) flight->flags |= GROUP_START_ON_GROUND;
    if (ini->GetBool(section, "CarrierBased", 0)) flight->flags |= GROUP_CARRIER_BASED;
    _ReadWaypoints(ini, section, flight, true);
    // StartWaypoint counts only with at least three waypoints; shorter routes start at 0. It is
    // clamped to the route: with 5 waypoints, a value of 9 becomes index 8 and then 4, the last
    // one.
    if (flight->waypointCount > 2) {
        int start = ini->GetInt(section, "StartWaypoint", 1, 0, kMostRecords) - 1;
        start = start < 0 ? 0 : (start > flight->waypointCount - 1 ? flight->waypointCount - 1 : start);
        flight->startWaypoint = static_cast<uint16_t>(start);
    }

    // With no area named, the one nearest the first waypoint marked as an objective is taken, or
    // the one nearest the start position if no waypoint is marked. This must follow _ReadWaypoints
    // and precede the SEAD and STRIKE steps, which use the area.
    if (flight->targetArea < 0) {
        const double* near = flight->startPosition;
        for (int i = 0; i < flight->waypointCount; ++i) {
            const Waypoint& point = flight->waypoints[i];
            if (point.objective || point.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT)) {
                near = point.position;
                break;
            }
        }
        flight->targetArea = msnFindNearestTargetArea(near, 0xFFFFFFFFu);
    }
    // Carrier-based flights keep -1 for both areas, since the search covers only areas in the
    // target database.
    if (!(flight->flags & GROUP_CARRIER_BASED)) _ChooseBaseAreas(flight);

    if (flight->missionType == static_cast<uint16_t>(MissionType::SEAD)) {
        int defences = flight->targetArea >= 0 ? msnCountTargets(flight->targetArea, AIR_DEFENCE_KIND_MASK) : 0;
        // For SEAD the objective is no longer an ID but the number of air defence targets in the
        // area.
        flight->objective = defences;
        if (targetDatabase.HasLiveTargets(flight->targetArea)) flight->flags |= GROUP_SEAD_DEFENCES_LIVE;
        // Turns the percentage into a number of defences, rounded up: 7 defences at 50 percent
        // give (350 + 99) / 100 = 4. With no defences the result is 0.
        flight->ratingForSuccess = static_cast<uint16_t>((defences * flight->ratingForSuccess + 99) / 100);
    } else if (flight->missionType == static_cast<uint16_t>(MissionType::STRIKE)) {
        // For STRIKE the target area and the zero-based objective are combined into one target ID,
        // so the area must be final by now.
        flight->objective = MakeTargetID(flight->targetArea, flight->objective);
    }

    ini->GetString(section, "Texture", "", text, sizeof text, 0);
    // The texture is sought as a directory name, then as a number in Texture, then in TextureSet.
    // The numbers count from 1, and with none of these keys the result is set 0.
    int textureSet = StrIsEmpty(text) ? -1 : FindTextureSetByDirectory(flight->typeIndex, text);
    if (textureSet < 0) {
        int number = ini->GetInt(section, "Texture", 0, 0, kMostRecords);
        if (number == 0) number = ini->GetInt(section, "TextureSet", 1, 0, kMostRecords);
        textureSet = number - 1;
    }
    flight->textureSet = static_cast<uint16_t>(textureSet);
    flight->nationalMarking = static_cast<uint16_t>(ini->GetInt(section, "NationalMarking", flight->nationId, 0, kMostRecords));
    ini->GetString(section, "Squadron", "", text, sizeof text, 0);
    // Unlike textures and areas, squadron numbers are stored as they are, with 0 for none. A name
    // is tried first, then a number in Squadron, then SquadronMarking.
    int squadron = StrIsEmpty(text) ? 0 : squadronList.FindSquadron(text);
    if (squadron < 1) squadron = ini->GetInt(section, "Squadron", 0, 0, kMostRecords);
    if (squadron < 1) squadron = ini->GetInt(section, "SquadronMarking", 0, 0, kMostRecords);
    flight->squadron = static_cast<uint16_t>(squadron < 1 ? 0 : squadron);
    flight->aircraftNumber = static_cast<uint16_t>(ini->GetInt(section, "AircraftNumber", 0, 0, kMostRecords));
    flight->killMarking = static_cast<uint16_t>(ini->GetInt(section, "KillMarking", 0, 0, kMostRecords));
    flight->ammoPercent = static_cast<uint16_t>(ini->GetInt(section, "AmmoPercent", 100, 0, kMostRecords));
    flight->fuelPercent = static_cast<uint16_t>(ini->GetInt(section, "FuelPercent", 100, 0, kMostRecords));
    flight->tracerMixRatio = static_cast<uint16_t>(ini->GetInt(section, "TracerMixRatio", 6, 0, kMostRecords));

    ini->GetString(section, "Loadout", "", text, sizeof text, 0);
    if (g_Mission.weaponTypes) {
        const char* path = types->GetLoadoutFilePath(flight->typeIndex);
        if (!StrIsEmpty(path)) {
            IniFileClass loadouts(path, 0, 0, 0);
            // A role named in the mission file wins and is not checked for existence; if the
            // loadout file lacks that section, the loadout stays empty.
            const char* role = !StrIsEmpty(text) ? text : ChooseLoadoutRole(flight, &loadouts);
            _ReadLoadoutSection(flight, &loadouts, role);
        }
    }

    // The members are filled from the flight first and the single-aircraft keys applied after, so
    // those keys have the last word. Aircraft without such keys keep what the fill gave them.
    FillFlightMembers(flight);
    // The size can be far larger than a flight holds, because _ReadGroupCommon only saturates it
    // to 16 bits; the second test limits the loop to 32 members.
    for (int i = 0; i < flight->size && i < 32; ++i) {
        char key[48];
        std::snprintf(key, sizeof key, "Aircraft[%02d].AircraftNumber", i + 1);
        if (ini->KeyExists(section, key)) flight->members[i].aircraftNumber = static_cast<uint16_t>(ini->GetInt(section, key, 0, 0, kMostRecords));
        std::snprintf(key, sizeof key, "Aircraft[%02d].KillMarking", i + 1);
        if (ini->KeyExists(section, key)) flight->members[i].killMarking = static_cast<uint16_t>(ini->GetInt(section, key, 0, 0, kMostRecords));
    }
    // A missing or unknown standard becomes entry 1 of the table, not entry 0.
    flight->pilotTrainingStandard =
        static_cast<uint16_t>(_ReadName(ini, section, "PilotTrainingStandard", TRAINING_STANDARD_NAMES, 3, 1));
    StrUpper(flight->name);

    // These starting values stand for no match: set -1 with index 0 makes the callsign below come
    // out as 0. A name found as index 3 of set 2, with 4 names to a set, gives (2 + 1) * 4 + 3 =
    // 15.
    int index = 0, set = -1;
    NationClass* own = nations.GetNation(flight->nationId);
    // The callsign search runs from the data folder, while the loader has the mission folder
    // current; the pop brings that back for the sections still to be read.
    PushFolder();
    ChangeToDataFolder();
    if (own) own->FindCallsign(flight->name, &index, &set);
    PopFolder();
    // In 64 bits: the set a name is found in is bounded by its list, not by the 16-bit field.
    flight->callsign = static_cast<uint16_t>((static_cast<long long>(set) + 1) * callsigns.perSet + index);
}

// Settles where a flight takes off and lands, touching only areas that are still -1. Each is first
// sought from its own end of the route; if just one is found it serves for both, and if neither
// is, both become the base nearest the start position. Needs the flags, waypoints, start position
// and alignment to be read already.
void MissionControlClass::_ChooseBaseAreas(AircraftMission* flight) {
    const int last = flight->waypointCount - 1;
    // The range check makes this false for a flight without waypoints, where last is -1, so
    // neither end of the route is read then.
    auto isCommand = [&](int i, WaypointType type) {
        return i >= 0 && i <= last && flight->waypoints[i].command == static_cast<uint16_t>(type);
    };
    if (flight->takeoffArea == -1) {
        // Starting on the ground decides by the start position, even if the first waypoint is a
        // taxi or takeoff point somewhere else.
        if (flight->flags & GROUP_START_ON_GROUND)
            flight->takeoffArea = _FindNearestBaseArea(flight->startPosition, flight->alignment);
        else if (isCommand(0, WaypointType::TAXI) || isCommand(0, WaypointType::TAKEOFF))
            flight->takeoffArea = _FindNearestBaseArea(flight->waypoints[0].position, flight->alignment);
    }
    // Only the last waypoint counts: a landing command in the middle of the route does not pick a
    // landing area.
    if (flight->landingArea == -1 && (isCommand(last, WaypointType::APPROACH) ||
                                      isCommand(last, WaypointType::LAND_LINEUP) ||
                                      isCommand(last, WaypointType::LAND_TOUCHDOWN)))
        flight->landingArea = _FindNearestBaseArea(flight->waypoints[last].position, flight->alignment);
    if (flight->takeoffArea != -1) {
        if (flight->landingArea == -1) flight->landingArea = flight->takeoffArea;
    } else if (flight->landingArea != -1) {
        flight->takeoffArea = flight->landingArea;
    } else {
        flight->takeoffArea = flight->landingArea = _FindNearestBaseArea(flight->startPosition, flight->alignment);
    }
}

// Returns a new block that the caller owns and must release with FreeBlockMemory if it does not
// keep it. The result is null only when memory runs out; a section that could not be used still
// yields a flight, with size 0.
AircraftMission* MissionControlClass::_ReadNewAircraftMission(IniFileClass* ini, int n) {
    char section[32];
    std::snprintf(section, sizeof section, "AircraftMission%03d", n);
    auto* flight = static_cast<AircraftMission*>(AllocBlockMemory(sizeof(AircraftMission)));
    if (!flight) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(AircraftMission)));
        return nullptr;
    }
    std::memset(flight, 0, sizeof *flight);
    // Set after the clearing, because a 0 would be taken as a type already chosen and the
    // AircraftType key would be ignored.
    flight->typeIndex = -1;
    _ReadAircraftMission(ini, section, flight);
    return flight;
}

// Expects a cleared record. False means the group should be dropped, either because its section is
// missing or because it has no members; an unknown type alone does not drop it.
bool MissionControlClass::_ReadGroundMission(IniFileClass* ini, const char* section, GroundMission* group) {
    if (!ini->SectionExists(section)) return false;
    char text[260];
    ini->GetString(section, "LandfixType", "", text, sizeof text, 0);
    group->typeIndex = g_Mission.groundTypes ? g_Mission.groundTypes->FindType(text) : -1;
    ini->GetString(section, "Name", "", group->name, sizeof group->name, 0);
    _ReadGroupCommon(ini, section, group);
    group->flags = 0;
    // Groups are mobile unless the file says otherwise; the other two flags must be asked for.
    if (ini->GetBool(section, "MobileObject", 1)) group->flags |= GROUP_MOBILE_OBJECT;
    if (ini->GetBool(section, "Seahull", 0)) group->flags |= GROUP_SEAHULL;
    if (ini->GetBool(section, "Carrier", 0)) group->flags |= GROUP_CARRIER;
    _ReadWaypoints(ini, section, group, false);
    group->pilotTrainingStandard =
        static_cast<uint16_t>(_ReadName(ini, section, "PilotTrainingStandard", TRAINING_STANDARD_NAMES, 3, 1));
    return group->size > 0;
}

// Replaces the loaded mission. The header comes first because its map and year shape the target
// world, which the flights need to find their areas; whatever depends on the player or on the
// whole flight list follows the flights. The mission folder stays current until the end.
bool MissionControlClass::msnLoadMission(const char* file) {
    ClearMission();
    mission.generated = mission.adjustBaseWaypoint = mission.adjustStartPosition = 0;
    mission.playerFacFlight = mission.sideFacFlight = -1;
    summaryTemplate.built = 0;

    char folder[260] = "", name[260];
    if (g_Mission.mmg) g_Mission.mmg->mmgGetMissionFolder(folder, sizeof folder);
    CopyWithDefaultExtension(file, "MSN", name, sizeof name);
    PushFolder();
    ChangeFolder(folder);
    IniFileClass* ini = new IniFileClass(name, 0, 0, MISSION_FILE_EXTRA_SPACE);
    if (!ini) {
        PopFolder();
        return false;
    }

    _ReadMissionHeader(ini, &mission.header);
    mission.header.missionKind = 1;
    // Kept for generating the weather later on; -1 when there are no aircraft types to search.
    mission.aircraftTypeIndex = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->FindType(mission.header.aircraftType) : -1;

    const char* data = "MissionData";
    // The order is friendly air, enemy air, enemy air defence, friendly air defence. The two sides
    // swap places in the second pair, which is why the target database below takes entry 3 for the
    // friendly side and entry 2 for the enemy.
    activityLevels[0] = static_cast<int16_t>(ini->GetInt(data, "FriendlyAirActivity", 0, INT16_MIN, INT16_MAX));
    activityLevels[1] = static_cast<int16_t>(ini->GetInt(data, "EnemyAirActivity", 0, INT16_MIN, INT16_MAX));
    activityLevels[2] = static_cast<int16_t>(ini->GetInt(data, "EnemyAirDefenseActivity", 0, INT16_MIN, INT16_MAX));
    activityLevels[3] = static_cast<int16_t>(ini->GetInt(data, "FriendlyAirDefenseActivity", 0, INT16_MIN, INT16_MAX));
    // Flights and positions count from 1 in the file and from 0 here, so the default 1 is the
    // first flight and its first member.
    mission.playerMission = ini->GetInt(data, "PlayerMissionID", 1, 0, kMostRecords) - 1;
    mission.playerMember = ini->GetInt(data, "PlayerPositionID", 1, 0, kMostRecords) - 1;
    mission.missionNumber = ini->GetInt(data, "MissionNumber", 1, 0, kMostRecords);
    mission.adjustStartPosition = static_cast<uint16_t>(ini->GetBool(data, "AdjustStartPosition", 0) ? 1 : 0);
    mission.adjustBaseWaypoint = static_cast<uint16_t>(ini->GetBool(data, "AdjustBaseWaypoint", 0) ? 1 : 0);
    char scriptName[260], ambient[260];
    ini->GetString(data, "MissionScript", "", scriptName, sizeof scriptName, 0);
    ini->GetString(data, "AmbientSound", "", ambient, sizeof ambient, 0);
    // The earlier name is released whether or not this mission brings its own, so a missing or
    // refused sound does not leave the old one playing on.
    StrFree(&ambientSoundName);
    // Mission files may come from a network peer: a sound is named, never reached by a path.
    if (!StrIsEmpty(ambient)) {
        if (IsPlainFileName(ambient)) ambientSoundName = StrDuplicate(ambient);
        else DebugTrace("Ambient sound %s of %s refused: not a plain file name!", ambient, ini->GetName());
    }
    StrCopy(mission.missionFile, file ? file : "", sizeof mission.missionFile);

    bool weatherRead = _ReadWeather(ini);

    // The theater's target world, as it stands in the mission's year with its air defences manned
    // as the mission asks; flights name their areas in it.
    int year = mission.header.startDate.year;
    // Load comes first, then the year, then the two air defence levels, which are set for that
    // same year. All of it must precede the flights, whose reading looks up areas by name and
    // distance and counts defences.
    targetDatabase.Load(mission.header.missionMap);
    targetDatabase.SetYear(year);
    targetDatabase.SetAirDefenseActivity(activityLevels[3], g_Mission.alignment.friendly, year);
    targetDatabase.SetAirDefenseActivity(activityLevels[2], g_Mission.alignment.enemy, year);

    int flights = ini->CountSections("AircraftMission%03d");
    int firstFac[2] = {-1, -1};  // of the FRIENDLY and of the ENEMY side
    for (int n = 1; n <= flights; ++n) {
        AircraftMission* flight = _ReadNewAircraftMission(ini, n);
        if (!flight) continue;
        // Once appended, the flight belongs to the mission's list; if that fails, it is freed
        // here, as nothing else holds it.
        if (!mission.aircraftMissions.Append(flight)) {
            FreeBlockMemory(flight);
            continue;
        }
        // The route is timed by list index, and count - 1 is the flight just appended. Since
        // failed flights are skipped, this index can differ from the section number.
        TimeAircraftMissionRoute(mission.aircraftMissions.count - 1);
        if (flight->missionType == static_cast<uint16_t>(MissionType::FAC)) {
            int side = flight->alignment == g_Mission.alignment.friendly ? 0
                       : flight->alignment == g_Mission.alignment.enemy  ? 1
                                                                         : -1;
            // Only the first FAC flight of each side is remembered, by its list index; FAC flights
            // of neither side are passed over.
            if (side >= 0 && firstFac[side] == -1) firstFac[side] = mission.aircraftMissions.count - 1;
        }
    }
    // A mission without flights cannot be flown: its file is named while its folder is current.
    if (mission.aircraftMissions.count == 0)
        DebugTrace("Mission file %s holds no flights: %s!", ini->GetName(),
                   ini->WhatIsLacking(flights > 0 ? "none of its AircraftMission sections could be kept"
                                                  : "it has no section AircraftMission001"));
    int groups = ini->CountSections("GroundMission%03d");
    for (int n = 1; n <= groups; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "GroundMission%03d", n);
        // The group is built on the stack and copied into block memory only once it has proved
        // usable, so the rejected ones have nothing to free.
        GroundMission group;
        std::memset(&group, 0, sizeof group);
        if (!_ReadGroundMission(ini, section, &group)) continue;
        // The file gives the group's position alone: its units stand in formation there, of its
        // type and side, rather than as blank records at the world's origin.
        PlaceGroundInFormation(&group, &formations);
        auto* kept = static_cast<GroundMission*>(AllocBlockMemory(sizeof(GroundMission)));
        if (!kept) continue;
        std::memcpy(kept, &group, sizeof group);
        if (!mission.groundMissions.Append(kept)) FreeBlockMemory(kept);
    }
    mission.groundCallsign = ini->GetInt("Callsign", "GroundCallsignID", 1, 0, kMostRecords) - 1;
    mission.facCallsign = ini->GetInt("Callsign", "FACCallsignID", 1, 0, kMostRecords) - 1;
    mission.taccCallsign = ini->GetInt("Callsign", "TACCCallsignID", 1, 0, kMostRecords) - 1;

    // The player's number may match no flight, so the result is tested here and again before the
    // CAS step below.
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (player) {
        playerAlignment = player->alignment;
        playerNation = nations.GetNation(player->nationId);
    }
    SetupLoadouts();
    // A file with this section skips the pilot assignment and the setup of the player's flight.
    if (!ini->SectionExists("SquadronPilots")) {
        AssignPlayerPilots();
        SetupPlayerFlight();
    }
    // The second test keeps a player without a side, alignment 0, from matching a side whose own
    // alignment is also 0.
    if (playerAlignment == g_Mission.alignment.friendly && playerAlignment) mission.sideFacFlight = firstFac[0];
    else if (playerAlignment == g_Mission.alignment.enemy && playerAlignment) mission.sideFacFlight = firstFac[1];
    // Only a CAS player gets a FAC flight of his own to work with; it is the first one of his
    // side, or -1 if there is none.
    if (player && player->missionType == static_cast<uint16_t>(MissionType::CAS))
        mission.playerFacFlight = mission.sideFacFlight;
    // Weather is generated only if the file has none or names an unknown type, as _ReadWeather
    // told earlier.
    if (!weatherRead) GenerateMissionWeather(mission.aircraftTypeIndex, 0);
    // Done as a last pass over the list, when the flights and the player's setup are complete.
    if (mission.adjustBaseWaypoint)
        for (ListNode* node = mission.aircraftMissions.head; node; node = node->next)
            AdjustBaseWaypoints(static_cast<AircraftMission*>(node->item));

    // Still inside the mission folder, before the pop. A mission without a script passes null
    // instead of an empty name.
    script.Load(scriptName[0] ? scriptName : nullptr);
    delete ini;
    PopFolder();
    return true;
}

// WeatherType decides: without a known type it returns false before touching mission.weather, and
// the caller generates the weather instead. Other missing keys simply fall back to 0.
bool MissionControlClass::_ReadWeather(IniFileClass* ini) {
    const char* section = "Weather";
    char text[64];
    ini->GetString(section, "WeatherType", "", text, sizeof text, 0);
    int type = FindRecordName(WEATHER_TYPE_NAMES, 5, text, -1);
    if (type < 0) return false;
    WeatherSettings& weather = mission.weather;
    weather.weatherType = type;
    weather.weatherAltitude = ini->GetFloat(section, "WeatherAlt", 0.0f, -kFarthestMetres, kFarthestMetres);
    weather.weatherThickness = ini->GetFloat(section, "WeatherThickness", 0.0f, 0.0f, kFarthestMetres);
    weather.hasHighLayer = ini->GetBool(section, "HasHighLayer", 0) ? 1 : 0;
    // The altitude is read only if the layer is switched on; otherwise it is set to 0, so nothing
    // from an earlier mission remains.
    weather.highLayerAltitude = weather.hasHighLayer ? ini->GetFloat(section, "HighLayerAlt", 0.0f, -kFarthestMetres, kFarthestMetres) : 0.0f;
    weather.fogAmount = ini->GetFloat(section, "FogAmount", 0.0f, 0.0f, kFarthestMetres);
    weather.contrailAltitude = ini->GetFloat(section, "ContrailAlt", 0.0f, -kFarthestMetres, kFarthestMetres);
    // Degrees in the file, radians in the settings, like a group's heading.
    weather.startWindDirection = ini->GetFloat(section, "StartWindDirection", 0.0f) * DEGREES_TO_RADIANS;
    weather.startWindSpeed = ini->GetFloat(section, "StartWindSpeed", 0.0f, -kFastest, kFastest);
    weather.windGustingAmount = ini->GetFloat(section, "WindGustingAmount", 0.0f, -kFastest, kFastest);
    return true;
}
