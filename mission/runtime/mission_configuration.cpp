// "MissionControl.ini": read once at the end of Init, from the mission data folder, and freed by
// Exit. A missing file reads as an empty document, so every value keeps its default.
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "core/units.h"
#include "interfaces/mmg.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

// Radians in one degree: the file gives its angles in degrees and they are kept in radians, so 30
// is stored as about 0.5236.
constexpr float DEGREES = 0.017453292f;
// Callsign sets and names in a set: a flight's callsign number is a 16-bit field.
constexpr int kMostCallsigns = 65535;

// Position i here names the key of icon i in map.iconNames and map.iconTextures, so an entry moved
// or inserted has to keep step with the icon indices used elsewhere.
const char* const MAP_ICON_KEYS[MAP_ICONS] = {"FriendlyIcon", "EnemyIcon", "WaypointIcon", "IPIcon",
                                              "TargetIcon", "FriendlyRunwayIcon", "EnemyRunwayIcon"};
// Paired by position with map.colors, in the same way as the icon keys.
const char* const MAP_COLOR_KEYS[MAP_COLORS] = {"WaypointLineColor", "GridLineColor", "GridTextColor",
                                                "MinorGridLineColor", "MinorGridTextColor"};

// Without an explicit fallback an absent key reads as 0, which is what most values become when
// there is no file.
float _Float(IniFileClass* ini, const char* section, const char* key, float fallback = 0.0f) {
    return ini->GetFloat(section, key, fallback);
}

// No key here has a default of its own, so whatever the file omits ends as 0. Only the three
// angles are converted; distances, altitudes, speeds and times are kept in the unit the file uses.
void _ReadWaypointSettings(IniFileClass* ini, WaypointSettings* out) {
    const char* section = "Waypoint";
    out->taxiSpeed = _Float(ini, section, "TaxiSpeed");
    out->taxiTime = _Float(ini, section, "TaxiTime");
    out->takeoffTime = _Float(ini, section, "TakeoffTime");
    out->initialClimbDistance = _Float(ini, section, "InitialClimbDist");
    out->initialClimbAltitude = _Float(ini, section, "InitialClimbAlt");
    out->maxInitialClimbAngle = _Float(ini, section, "MaxInitialClimbAngle") * DEGREES;
    out->initialPointDistance = _Float(ini, section, "IPDist");
    out->initialPointAngle = _Float(ini, section, "IPAngle") * DEGREES;
    out->initialPointTime = _Float(ini, section, "IPTime");
    out->attackAltitude = _Float(ini, section, "AttackAlt");
    out->maxApproachAngle = _Float(ini, section, "MaxApproachAngle") * DEGREES;
    out->landApproachDistance = _Float(ini, section, "LandApproachDist");
    out->landApproachAltitude = _Float(ini, section, "LandApproachAlt");
    out->landLineupDistance = _Float(ini, section, "LandLineupDist");
    out->landLineupAltitude = _Float(ini, section, "LandLineupAlt");
    out->stackAltitudeDifference = _Float(ini, section, "StackAltDiff");
    out->escortTimeDifference = _Float(ini, section, "EscortTimeDiff");
    out->arrivalTimeDifference = _Float(ini, section, "ArrivalTimeDiff");
    out->aircraftWaypointSize = _Float(ini, section, "AircraftWaypointSize");
    out->landfixWaypointSize = _Float(ini, section, "LandfixWaypointSize");
    out->minBaseRange = ini->GetInt(section, "MinBaseRange", 0);
    out->minFacRange = ini->GetInt(section, "MinFacRange", 0);
}

void _ReadSpeechSettings(IniFileClass* ini, SpeechSettings* out) {
    const char* section = "Speech";
    // Clears the whole record first, so a field that has no key below still starts from zero on a
    // repeated read.
    std::memset(out, 0, sizeof *out);
    out->normalDelay = _Float(ini, section, "NormalDelay");
    // One of two values here that do not fall back to 0: 12 when the key is absent. The other is
    // the wingman voice limit, which falls back to 3.
    out->handOffDelay = _Float(ini, section, "HandOffDelay", 12.0f);
    char unit[64];
    ini->GetString(section, "SpeedUnit", "", unit, sizeof unit, 0);
    // Keeps the reciprocal of the unit's factor, so that a value is converted by multiplying with
    // it: a factor of 0.5 is stored as 2.
    out->speedUnit = 1.0f / GetUnitFactor(unit);
    ini->GetString(section, "DistUnit", "", unit, sizeof unit, 0);
    out->distanceUnit = 1.0f / GetUnitFactor(unit);
    out->departContactAltitude = _Float(ini, section, "DepartContactAlt");
    out->departHandOffDistance = _Float(ini, section, "DepartHandOffDist");
    out->approachContactDistance = _Float(ini, section, "ApproachContactDist");
    out->approachHandOffDistance = _Float(ini, section, "ApproachHandOffDist");
    out->clearToLandDistance = _Float(ini, section, "ClearToLandDist");
    out->checkOffCourseTime = _Float(ini, section, "CheckOffCourseTime");
    out->chatterTime = _Float(ini, section, "ChatterTime");
    out->maxWingmanVoice = static_cast<int16_t>(ini->GetInt(section, "MaxWingmanVoice", 3));
}

}  // namespace

// Changes the current folder and leaves it changed. A caller that needs the old folder back has to
// bracket the call with PushFolder and PopFolder, as ReadConfiguration does.
void MissionControlClass::ChangeToDataFolder() {
    char folder[260] = "";
    if (g_Mission.mmg) g_Mission.mmg->mmgGetDataFolder(folder, sizeof folder);
    ChangeFolder(folder);
}

// Replaces the event log by one of the configured number of entries. The old log goes first, so a
// second read does not leak it, and every early return leaves a null pointer with capacity 0,
// never one without the other.
void MissionControlClass::_ReadEventLogCapacity(IniFileClass* ini) {
    _FreeEventLog();
    int capacity = ini->GetInt("MissionControl", "MaxEventLog", 0);
    if (capacity <= 0) {
        DebugTrace("Block memory of size %d not allocated...", capacity);
        return;
    }
    void* block = nullptr;
    // The allocator takes its byte count as an int, so the entry count is tested by division
    // before it is multiplied. With a record of 64 bytes, 33554431 entries would pass, while one
    // more would need 2147483648 bytes and no longer fit.
    if (static_cast<size_t>(capacity) <= 0x7FFFFFFF / sizeof(MissionEvent))
        block = AllocBlockMemory(static_cast<int>(capacity * sizeof(MissionEvent)));
    if (!block) {
        DebugTrace("Unable to allocate block memory of size %d!", capacity);
        return;
    }
    std::memset(block, 0, capacity * sizeof(MissionEvent));
    // Pointer and capacity are set together and only after the block is zeroed, so nobody sees a
    // capacity without memory behind it.
    mission.result.events = static_cast<MissionEvent*>(block);
    mission.result.eventCapacity = capacity;
}

// Answers 1 when the settings were read and 0 when there was no document to read from; Init passes
// this on as its own result. It may run again on the same object, so owned strings are freed
// before they are replaced.
int MissionControlClass::ReadConfiguration() {
    PushFolder();
    ChangeToDataFolder();
    // The name carries no path, so the file is looked for in the folder made current just before.
    IniFileClass* ini = new IniFileClass("MissionControl.ini", 0, 0, 61440);
    // This way out needs its own PopFolder, or the caller would be left in the data folder.
    if (!ini) {
        PopFolder();
        return 0;
    }
    char text[260];
    // text is one scratch buffer for several keys; each value has to be used before the next read
    // overwrites it.
    ini->GetString("MissionControl", "FormationFile", "", text, sizeof text, 0);
    if (!StrIsEmpty(text)) formations.Read(text);
    // Has to follow the formation file, because the nation list looks up formations in that table
    // while it loads.
    ini->GetString("MissionControl", "NationList", "", text, sizeof text, 0);
    if (!StrIsEmpty(text)) nations.LoadNationList(text);
    _ReadEventLogCapacity(ini);
    targetDatabase.Clear();  // the theater is loaded by the mission that needs it

    altitudes.normal = _Float(ini, "Altitude", "Normal");
    altitudes.low = _Float(ini, "Altitude", "Low");
    altitudes.veryLow = _Float(ini, "Altitude", "VeryLow");
    altitudes.high = _Float(ini, "Altitude", "High");
    altitudes.veryHigh = _Float(ini, "Altitude", "VeryHigh");
    _ReadWaypointSettings(ini, &waypointSettings);
    // Keys count from 1 and entries from 0: SR001 and MR001 fill promotion[0], SR012 and MR012
    // fill promotion[11].
    for (int n = 1; n <= PROMOTION_ENTRIES; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "SR%03d", n);
        promotion[n - 1].score = ini->GetInt("PR", key, 0);
        std::snprintf(key, sizeof key, "MR%03d", n);
        promotion[n - 1].missions = ini->GetInt("PR", key, 0);
    }
    // A flight's callsign number is a 16-bit field: set times per-set plus index must fit it.
    callsigns.setCount = ini->GetInt("Callsign", "NumCallsignSet", 0, 0, kMostCallsigns);
    callsigns.perSet = ini->GetInt("Callsign", "CallsignPerSet", 0, 0, kMostCallsigns);
    callsigns.groundCount = ini->GetInt("Callsign", "NumGroundCallsign", 0, 0, kMostCallsigns);
    callsigns.facCount = ini->GetInt("Callsign", "NumFACCallsign", 0, 0, kMostCallsigns);
    callsigns.taccCount = ini->GetInt("Callsign", "NumTACCCallsign", 0, 0, kMostCallsigns);
    ini->GetString("MenuScreens", "DebriefingScreenName", "", debriefingMenuName, sizeof debriefingMenuName, 0);
    // These four modifiers are narrowed to 16 bits, so a value in the file keeps its meaning only
    // between -32768 and 32767.
    resultModifiers.partialRating = static_cast<int16_t>(ini->GetInt("ResultModifiers", "PartialRating", 0));
    resultModifiers.partialLossRate = static_cast<int16_t>(ini->GetInt("ResultModifiers", "PartialLossRate", 0));
    resultModifiers.outstandingRating = static_cast<int16_t>(ini->GetInt("ResultModifiers", "OutstandingRating", 0));
    resultModifiers.outstandingLossRate =
        static_cast<int16_t>(ini->GetInt("ResultModifiers", "OutstandingLossRate", 0));
    StrFree(&missionSummaryFile);
    missionSummaryFile = IniReadStringCopy(ini, "MissionControl", "MissionSummary", 0);
    // Loaded before PopFolder, while the data folder is still current, so a file name without a
    // path is resolved there.
    summaryTemplate.Load(missionSummaryFile);

    _ReadSpeechSettings(ini, &speech);
    ini->GetString("Convoy", "TruckConvoyFormation", "", text, sizeof text, 0);
    // Works only after the formation file has been read above; the convoy keeps the index found,
    // not the name.
    convoys.truckFormation = formations.FindFormation(text);
    ini->GetString("Convoy", "ShipConvoyFormation", "", text, sizeof text, 0);
    convoys.shipFormation = formations.FindFormation(text);
    convoys.truckBaseSize = ini->GetInt("Convoy", "TruckConvoyBaseSize", 0);
    convoys.truckSizeVariation = ini->GetInt("Convoy", "TruckConvoySizeVariation", 0);
    convoys.shipBaseSize = ini->GetInt("Convoy", "ShipConvoyBaseSize", 0);
    convoys.shipSizeVariation = ini->GetInt("Convoy", "ShipConvoySizeVariation", 0);
    map.iconSize = ini->GetInt("Map", "MapIconSize", 0);
    map.waypointIconSize = ini->GetInt("Map", "WaypointIconSize", 0);
    for (int i = 0; i < MAP_ICONS; ++i) {
        // The constructor zeroed the table, so the first read finds nothing to free here; a later
        // read gives back the previous name.
        StrFree(&map.iconNames[i]);
        map.iconNames[i] = IniReadStringCopy(ini, "Map", MAP_ICON_KEYS[i], 0);
        // Back to -1, so a texture id that belonged to an earlier icon name is not used for the
        // new one.
        map.iconTextures[i] = -1;
    }
    for (int i = 0; i < MAP_COLORS; ++i) IniReadColor4(map.colors[i], ini, "Map", MAP_COLOR_KEYS[i]);
    IniReadTextFont(&map.font, ini, "Map");
    map.fontId = -1;

    delete ini;
    PopFolder();
    // Runs after the folder is restored, so the squadron list starts from the caller's folder and
    // cannot count on the data folder being current.
    squadronList.Load();
    return 1;
}

// Both Exit and the destructor call this, so every step must bear being run twice. The event log
// is also sized by the configuration but is not freed here; both callers do that with
// _FreeEventLog.
void MissionControlClass::FreeConfiguration() {
    // Bound by reference, so StrFree gets the address of the member itself and not that of a loop
    // copy.
    for (char*& name : map.iconNames) StrFree(&name);
    StrFree(&missionSummaryFile);
    summaryTemplate.Free();
    squadronList.Free();
    nations.Free();
    formations.Free();
}
