/*
 * Sets up and generates a single mission from the choices made in the menus. Init opens the mode's
 * ini file, creates the screens and reads the strike values; msnNewMission then turns a
 * SolosortieSetup into a date, a start time, weather, activity levels and a loaded target world
 * before it hands over to the mission generator. The order matters: the activity levels feed the
 * area defences, and the nations loaded with the world decide the player's side. Loadouts, pilots,
 * callsigns, squadron, title and routes follow once the flights exist.
 */
#include "modes/solosortie/solosortie_mission_control.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/rnd.h"
#include "interfaces/txt.h"
#include "mission/runtime/list_fillers.h"
#include "mission/screens/mission_screens.h"
#include "mission/world/mission_globals.h"
#include "modes/solosortie/mission_generator.h"
#include "modes/solosortie/solosortie_debrief.h"

SolosortieMissionControlClass g_SolosortieMissionControl;

namespace {

constexpr int SOLOSORTIE_INI_EXTRA_SPACE = 61440;

// Draws a whole number from 0 up to, but not including, range by cutting off the fraction: a range
// of 2 gives 0 or 1. Without a random number source the result is 0, so callers get the lowest
// value of their span.
int _SolosortieDraw(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(range)) : 0;
}

// Returns null for a negative type, a missing type list or a failed lookup, so callers must test
// the result.
AircraftTypeEntry* _SolosortieTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

}  // namespace

TimeOfDay ChooseStartHour(int choice) {
    TimeOfDay time;
    time.minute = _SolosortieDraw(60.0f);
    time.second = _SolosortieDraw(60.0f);
    switch (choice) {
    case 1: time.hour = 6; break;
    case 2: time.hour = 7 + _SolosortieDraw(3.0f); break;
    case 3: time.hour = 10 + _SolosortieDraw(2.0f); break;
    case 4: time.hour = 12 + _SolosortieDraw(2.0f); break;
    case 5: time.hour = 14 + _SolosortieDraw(2.0f); break;
    case 6: time.hour = 16 + _SolosortieDraw(1.0f); break;
    // The night band draws 17 to 25; 25 stands for one o'clock, which Normalize wraps past
    // midnight into the next day.
    case 7: time.hour = 17 + _SolosortieDraw(9.0f); break;
    default: time.hour = _SolosortieDraw(24.0f); break;
    }
    time.dayCarry = 0;
    time.Normalize();
    return time;
}

int DefaultActivityLevel(int level) { return level != 0 ? level : _SolosortieDraw(2.0f) + 1; }

int SolosortieMissionControlClass::Init() {
    int result = MissionControlClass::Init();
    // The caller's folder is saved before the change and restored at the end. The ini file has to
    // be opened in between because its name carries no path.
    PushFolder();
    SetTerrainDataFolder();
    modeIni = new IniFileClass("Solosortie.ini", 0, 0, SOLOSORTIE_INI_EXTRA_SPACE);
    // The debriefing is the mode's own; the other screens are the framework's.
    CreateMissionScreens(screens, MissionScreenBit(MISSION_SCREEN_BRIEFING));
    // Fills the slot just when it is empty, so a repeated Init keeps the existing screen.
    if (!screens[MISSION_SCREEN_DEBRIEFING]) screens[MISSION_SCREEN_DEBRIEFING] = new DebriefSolosortieClass;
    for (MissionScreen screen : {MISSION_SCREEN_ROSTER, MISSION_SCREEN_PLANNING_MAP, MISSION_SCREEN_LOADOUT})
        CreateMissionScreens(screens, MissionScreenBit(screen));
    if (modeIni) {
        minStrikeTargetValue = modeIni->GetInt("TargetValues", "MinStrikeTargetValue", 0);
        normalStrikeValue = modeIni->GetInt("TargetValues", "NormalStrikeValue", 0);
        heavyStrikeValue = modeIni->GetInt("TargetValues", "HeavyStrikeValue", 0);
    }
    PopFolder();
    return result;
}

void SolosortieMissionControlClass::msnNewMission(const void* argument) {
    MissionControlClass::msnNewMission(argument);
    if (!argument) return;
    const auto& setup = *static_cast<const SolosortieSetup*>(argument);
    MissionHeader& header = mission.header;
    // The header is overwritten as a whole below, so the summary pointer is set aside first;
    // otherwise the mission would end up with the set-up's pointer.
    char* summary = header.summary;
    header = setup.header;
    header.summary = summary;  // the mission keeps its own summary text
    header.missionKind = 1;
    // The two names come from the caller and are searched as strings below, so the last byte of
    // each is forced to end them.
    header.aircraftType[sizeof header.aircraftType - 1] = 0;
    header.missionMap[sizeof header.missionMap - 1] = 0;

    int type = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->FindType(header.aircraftType) : -1;
    mission.aircraftTypeIndex = type;
    playerAircraftType = type;
    AircraftTypeEntry* entry = _SolosortieTypeEntry(type);
    int serviceStart = entry ? entry->missionData.serviceStartYear : 0;
    int serviceEnd = entry ? entry->missionData.serviceEndYear : 0;
    char nationName[65] = "";
    if (entry) StrCopy(nationName, entry->missionData.nationName, sizeof nationName);

    int year = _ChooseMissionYear(setup, serviceStart, serviceEnd);
    if (setup.startTimeChoice == 0) GenerateStartTime(&header.startTime, type);
    else header.startTime = ChooseStartHour(setup.startTimeChoice);
    header.startDate = ChooseMissionDate(year);
    GenerateMissionWeather(type, setup.weatherChoice);
    // A type's first and last years of service fly only its later and earlier months.
    bool firstYear = header.startDate.year == serviceStart, lastYear = header.startDate.year == serviceEnd;
    // Both flags were taken before either shift, so a type with a single year of service gets
    // both. Each shift is 4 to 11 months, and Normalize brings the month back into range.
    if (firstYear) {
        header.startDate.month += _SolosortieDraw(8.0f) + 4;
        header.startDate.Normalize();
    }
    if (lastYear) {
        header.startDate.month -= _SolosortieDraw(8.0f) + 4;
        header.startDate.Normalize();
    }

    // Entry 1 holds the enemy air level and entry 2 the enemy air defence level; the other two are
    // fixed at 2. They must be set before _SetUpTargetWorld, which passes entry 2 to each target
    // area.
    activityLevels[1] = static_cast<int16_t>(DefaultActivityLevel(setup.enemyAirActivity));
    activityLevels[2] = static_cast<int16_t>(DefaultActivityLevel(setup.enemyAirDefenseActivity));
    activityLevels[0] = activityLevels[3] = 2;
    _SetUpTargetWorld(header.startDate.year);

    mission.playerMission = mission.playerMember = 0;
    // This lookup needs the nations that _SetUpTargetWorld has just loaded. If the type's nation
    // is not found, the player flies for the friendly alignment.
    playerNation = nations.FindNation(nationName);
    mission.missionNumber = MakeMissionNumber(&header.startDate);
    playerAlignment = playerNation ? playerNation->alignment : g_Mission.alignment.friendly;

    BuildPlayerMission(*this, header.missionType, playerAlignment, type);

    SetupLoadouts();
    AssignPlayerPilots();
    SetupPlayerFlight();
    AssignSupportCallsigns();
    _SetPlayerSquadron();
    _MakeTitle(entry ? entry->fullName : "");
    // Routes are built for all flights in the list, the generated support and enemy flights as
    // well as the player's.
    for (int index = 0; index < mission.aircraftMissions.count; ++index) BuildAircraftMissionRoute(index);
}

// A year given in the set-up wins. Otherwise the service years are cut to the period of the ini
// file where the two overlap: service 1960 to 1975 with a period of 1964 to 1968 gives low 1964,
// high 1968 and a span of 4. The result is then 1964 unless the first draw is 0, 1965 unless the
// second is 0 too, and otherwise 1964 to 1967.
int SolosortieMissionControlClass::_ChooseMissionYear(const SolosortieSetup& setup, int serviceStart, int serviceEnd) {
    if (setup.header.startDate.year > 0) return setup.header.startDate.year;
    int periodStart = modeIni ? modeIni->GetInt("Years", "PeriodStart", 0) : 0;
    int periodEnd = modeIni ? modeIni->GetInt("Years", "PeriodEnd", 9999) : 9999;
    int serviceLife = modeIni ? modeIni->GetInt("Years", "MaxServiceLife", 10) : 10;
    int low = serviceStart < periodStart && serviceEnd > periodStart ? periodStart : serviceStart;
    int high = serviceEnd > periodEnd && serviceStart < periodEnd ? periodEnd : serviceEnd;
    int span = high - low;
    if (span == 0) {
        if (serviceStart < low) low = low - 1;
        else if (serviceEnd > high) span = 1;
    }
    if (span > serviceLife) span = serviceLife;
    // Mostly the first year of the type's service in the period; rarely later in it.
    if (_SolosortieDraw(25.0f) != 0) return low;
    if (_SolosortieDraw(50.0f) != 0) return low + 1;
    return low + _SolosortieDraw(static_cast<float>(span));
}

// The map has to be loaded before its areas can be counted and given their defences for the year.
void SolosortieMissionControlClass::_SetUpTargetWorld(int year) {
    targetDatabase.Load(mission.header.missionMap);
    targetDatabase.SetYear(year);
    for (int area = 0; area < targetDatabase.GetTargetAreaCount(); ++area)
        targetDatabase.GetTargetArea(area)->SetAirDefenseActivity(activityLevels[2], year);
    targetDatabase.MarkAirfieldsChanged();
    targetDatabase.ClearTargetAssignments();
    nations.Load();
}

void SolosortieMissionControlClass::_SetPlayerSquadron() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    if (!flight) return;
    int nation = -1, squadron = -1;
    GetTextureSetNationAndSquadron(flight->typeIndex, flight->textureSet, &nation, &squadron);
    // A texture set without a squadron leaves the squadron the flight was given.
    if (squadron < 0) return;
    flight->squadron = static_cast<uint16_t>(squadron);
    // The size is held to 0 to 32 so that a bad value cannot run the loop past the members.
    int size = flight->size < 0 ? 0 : (flight->size > 32 ? 32 : flight->size);
    for (int i = 0; i < size; ++i) flight->members[i].squadron = static_cast<uint16_t>(squadron);
}

void SolosortieMissionControlClass::_MakeTitle(const char* typeFullName) {
    TextTableInterface* texts = g_Mission.txt;
    const char* missionText = nullptr;
    if (texts) {
        texts->txtLoadTextFile("MissionType.str");
        missionText = texts->txtGetTextByIndex("MissionType.str", mission.header.missionType);
    }
    // The title is the first line at the head of the mission record the screens read.
    std::snprintf(mission.missionFile, sizeof mission.missionFile, "%s %s", typeFullName ? typeFullName : "",
                  missionText ? missionText : "");
    // The text file is released after the title has been written, because missionText comes from
    // it.
    if (texts) texts->txtUnloadTextFile("MissionType.str");
}
