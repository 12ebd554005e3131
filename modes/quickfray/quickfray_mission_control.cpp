/*
 * Builds a ready-made mission from the options and the mode's ini file, then runs a cycle of radio
 * calls over it while it is flown. Init opens the ini file, msnNewMission fills the shared mission
 * record with header, flights and ground groups, and msnStartMission copies the chosen player into
 * it and resets the wave state. From then on msnUpdate hands each frame to _UpdateRadio, which
 * alternates between calling the player onto his objective and waiting for his flight's status to
 * become 1. The mission has to be built before it is started: the start is refused while the
 * chosen flight does not exist.
 */
#include "modes/quickfray/quickfray_mission_control.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "interfaces/spc.h"
#include "mission/world/mission_globals.h"
#include "modes/quickfray/quickfray_debrief.h"

QuickfrayMissionControlClass g_QuickfrayMissionControl;

namespace {

constexpr int QUICKFRAY_INI_EXTRA_SPACE = 61440;
constexpr int RADIO_CALL_WAVE_CLEARED = 7;
constexpr int RADIO_CALL_VECTOR_TO_OBJECTIVE = 4;

// Gives null for a negative type, a missing type list or a failed lookup, so the caller has a
// single test to make before reading the entry.
AircraftTypeEntry* _QuickfrayTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

}  // namespace

int QuickfrayMissionControlClass::Init() {
    int result = MissionControlClass::Init();
    // The ini file is named without a path, so the terrain data folder has to be current while it
    // is opened; PopFolder then restores the caller's folder.
    PushFolder();
    SetTerrainDataFolder();
    modeIni = new IniFileClass("Quickfray.ini", 0, 0, QUICKFRAY_INI_EXTRA_SPACE);
    // The debriefing is the mode's only screen: its table starts empty until the screen opens.
    if (!screens[MISSION_SCREEN_DEBRIEFING]) screens[MISSION_SCREEN_DEBRIEFING] = new DebriefQuickfrayClass;
    PopFolder();
    waveCount = 0;
    chosenPlayerMission = chosenPlayerMember = 0;
    radioPlayerMission = radioPlayerMember = 0;
    startRadioDelay = radioCountdown = 0.0f;
    vectored = waveDone = 0;
    radioSpeech = 1;
    radioCalls = 0;
    chatterTimer = secondRadioTimer = lastRadioTimer = 0.0f;
    lastRadioPending = 0;
    radioSpeakerId = radioTargetId = -1;
    calledObjective = NO_TARGET;
    return result;
}

// Sections count from 1 but list positions from 0, and a rejected section leaves no gap: if
// AircraftMission001 has size 0 and 002 is good, 002 becomes flight 0, the one msnNewMission gives
// to the player.
void QuickfrayMissionControlClass::ReadModeMissionGroups(IniFileClass* ini) {
    if (!ini) return;
    int flights = ini->CountSections("AircraftMission%03d");
    for (int n = 1; n <= flights; ++n) {
        AircraftMission* flight = _ReadNewAircraftMission(ini, n);
        if (!flight) continue;
        // The list takes over the block only when Append succeeds. A flight without aircraft is
        // not even offered to it, and in both failing cases the block is freed here.
        if (flight->size <= 0 || !mission.aircraftMissions.Append(flight)) FreeBlockMemory(flight);
    }
    int groups = ini->CountSections("GroundMission%03d");
    for (int n = 1; n <= groups; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "GroundMission%03d", n);
        auto* group = static_cast<GroundMission*>(AllocBlockMemory(sizeof(GroundMission)));
        if (!group) {
            DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(GroundMission)));
            continue;
        }
        std::memset(group, 0, sizeof *group);
        // Zero is a usable type index, so the cleared record needs -1 to count as having no type
        // until its section is read.
        group->typeIndex = -1;
        if (!_ReadGroundMission(ini, section, group) || !mission.groundMissions.Append(group)) FreeBlockMemory(group);
    }
}

void QuickfrayMissionControlClass::msnNewMission(const void*) {
    // Unlike the generated modes the random generator keeps its sequence: the options and the
    // configuration decide the mission, the generator only the time's deviation and the weather.
    ClearMission();
    // These hold flight indices, and 0 would name the first flight.
    mission.playerFacFlight = mission.sideFacFlight = -1;
    callsignSet = -1;
    summaryTemplate.built = 0;
    active = 0;
    PushFolder();
    SetTerrainDataFolder();
    mission.generated = 0;

    OptionsInterface* opt = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "OPT", &opt);
    IniFileClass* options = nullptr;
    // The options are only lent: they are read in several places below and go back through the
    // same interface before that is released at the end.
    if (opt) opt->optLendOptions(&options);
    MissionHeader& header = mission.header;
    const char* section = "Quickfray";
    int deviation = 0;
    if (options) {
        options->GetString(section, "AircraftType", "", header.aircraftType, sizeof header.aircraftType, 0);
        options->GetString(section, "MissionMap", "", header.missionMap, sizeof header.missionMap, 0);
        IniReadTime(&header.startTime, options, section, "StartTime");
        IniReadDate(&header.startDate, options, section, "StartDate");
        deviation = options->GetInt(section, "StartTimeDeviation", 0);
    } else {
        header.aircraftType[0] = header.missionMap[0] = 0;
        header.startTime.Clear();
    }
    RandomNumberInterface* random = ShellRandom();
    if (random) header.startTime.minute += random->rndGetInt(deviation);
    // The drawn deviation can push the minute out of its range, for example 50 + 20 = 70, so this
    // has to follow the addition.
    header.startTime.Normalize();

    int type = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->FindType(header.aircraftType) : -1;
    mission.aircraftTypeIndex = type;
    playerAircraftType = type;
    AircraftTypeEntry* entry = _QuickfrayTypeEntry(type);

    int year = header.startDate.year;
    targetDatabase.Load(header.missionMap);
    targetDatabase.SetYear(year);
    for (int area = 0; area < targetDatabase.GetTargetAreaCount(); ++area)
        targetDatabase.GetTargetArea(area)->SetAirDefenseActivity(1, year);
    nations.Load();
    GenerateMissionWeather(type, 0);

    ReadModeMissionGroups(modeIni);

    // With 0, which is also the value without an ini file, the countdown starts expired and the
    // first call goes out on the first active update.
    startRadioDelay = modeIni ? modeIni->GetFloat("Quickfray", "StartRadioDelay", 0.0f, 0.0f, 31622400.0f) : 0.0f;
    mission.adjustStartPosition = mission.adjustBaseWaypoint = 0;
    startMode = 0;
    chosenPlayerMission = chosenPlayerMember = 0;
    mission.playerMission = mission.playerMember = 0;
    normalStrikeValue = heavyStrikeValue = 0;

    // Without a readable flight there is no player flight: the mission stays empty and its start
    // is refused.
    AircraftMission* player = GetAircraftMission(0);
    if (!player)
        DebugTrace("Mode file %s holds no flight for the player: %s!", modeIni ? modeIni->GetName() : "Quickfray.ini",
                   modeIni ? modeIni->WhatIsLacking("it has no AircraftMission001 of a known type and a size above 0")
                           : "it could not be read");
    if (player) {
        playerAlignment = player->alignment;
        playerNation = nations.FindNation(entry ? entry->missionData.nationName : "");
        // The type from the options replaces the one in the ini section. It has to be in place
        // before ReadDefaultLoadout, whose result is copied to member 0 further down.
        player->typeIndex = type;
        ReadDefaultLoadout(player);

        AircraftMemberRecord& member = player->members[0];
        member.typeIndex = type;
        if (options) {
            member.textureSet = static_cast<uint16_t>(options->GetInt(section, "TextureSet", 0));
            member.squadron = static_cast<uint16_t>(options->GetInt(section, "SquadronMarking", 0));
            member.aircraftNumber = static_cast<uint16_t>(options->GetInt(section, "AircraftNumber", 0));
            member.killMarking = static_cast<uint16_t>(options->GetInt(section, "KillMarking", 0));
        }
        member.nationalMarking = static_cast<uint16_t>(playerNation ? playerNation->nationId : 0);
        std::memcpy(member.loadout, player->loadout, sizeof member.loadout);
    }

    if (opt) {
        if (options) opt->optReturnOptions(&options);
        ReleaseComponentAs(ShellRegistry(), "OPT", &opt);
    }
    if (player) AssignSupportCallsigns();
    PopFolder();
}

bool QuickfrayMissionControlClass::msnStartMission() {
    if (!GetAircraftMission(chosenPlayerMission)) return false;
    // The framework's start works on the mission's own fields, so the choice is copied into them
    // first. The radio's copies are taken back from the mission afterwards, even when that start
    // reports failure.
    mission.playerMission = chosenPlayerMission;
    mission.playerMember = chosenPlayerMember;
    bool started = MissionControlClass::msnStartMission();
    waveCount = 0;
    radioPlayerMission = mission.playerMission;
    radioPlayerMember = mission.playerMember;
    waveDone = vectored = 0;
    radioCalls = 1;
    radioCountdown = startRadioDelay;
    return started;
}

int QuickfrayMissionControlClass::msnUpdate(float dt) {
    int result = MissionControlClass::msnUpdate(dt);
    // Comes after the framework's frame, so the radio step sees the activity flag and the flight
    // statuses as that frame left them.
    _UpdateRadio(dt);
    return result;
}

// Resets a remembered id to -1 once its object is gone or inactive; a missing object interface
// counts as gone.
void QuickfrayMissionControlClass::_ForgetLostRadioObject(int32_t* id) {
    if (*id == -1) return;
    GameObjectInterface* object = g_Mission.obj ? g_Mission.obj->objGetObject(*id) : nullptr;
    if (!object || !object->IsActive()) *id = -1;
}

void QuickfrayMissionControlClass::_UpdateRadio(float dt) {
    // The waves belong to the flight: nothing is called before it begins or after it ends.
    if (!active) return;
    const MissionResult& result = mission.result;
    // Null when the index lies outside the status table or there is no table. No wave can then be
    // completed, but the first call is still made.
    const MissionStatusEntry* status = radioPlayerMission >= 0 && radioPlayerMission < result.statusCount &&
                                               result.statusEntries
                                           ? &result.statusEntries[radioPlayerMission]
                                           : nullptr;
    if (radioSpeech) {
        // Measures the silence since the last speech: held at 0 while something is spoken, growing
        // by dt otherwise, also without a speech interface.
        if (g_Mission.spc && g_Mission.spc->spcIsSpeaking()) chatterTimer = 0.0f;
        else chatterTimer += dt;
        _ForgetLostRadioObject(&radioSpeakerId);
        _ForgetLostRadioObject(&radioTargetId);
        radioCalls = 1;
        if (radioCountdown > 0.0f) radioCountdown -= dt;
        if (secondRadioTimer > 0.0f) secondRadioTimer -= dt;
        // Expires once per setting: 0.02 left with a dt of 0.05 falls to -0.03, is set to 0 and
        // clears the pending mark, and from then on the block is skipped.
        if (lastRadioTimer > 0.0f) {
            lastRadioTimer -= dt;
            if (lastRadioTimer <= 0.0f) {
                lastRadioTimer = 0.0f;
                lastRadioPending = 0;
            }
        }
    }
    // Reacts to a change of status, not to its value, so a flight that stays at 1 counts one wave
    // and not one per frame. Only status 1 ends the wave; other values are just remembered.
    if (vectored && !waveDone && status && status->status != missionState) {
        missionState = status->status;
        if (missionState == 1) {
            msnRadioMessage(-1, -1, RADIO_CALL_WAVE_CLEARED, nullptr);
            ++waveCount;
            waveDone = 1;
            vectored = 0;
            radioCountdown = startRadioDelay;
        }
    }
    // Open before the first wave and between waves. During the first wave waveCount is still 0, so
    // the test of vectored below is what keeps the call from being repeated every frame.
    if (waveCount == 0 || waveDone) {
        if (radioCountdown > 0.0f) radioCountdown -= dt;
        if (radioCountdown <= 0.0f && !vectored) {
            AircraftMission* player = GetAircraftMission(radioPlayerMission);
            // Copied into a member so that the address passed with the call stays valid after this
            // function returns.
            calledObjective = player ? player->objective : NO_TARGET;
            msnRadioMessage(-1, -1, RADIO_CALL_VECTOR_TO_OBJECTIVE, &calledObjective);
            // Together these marks hold back the next call until status 1 sets waveDone and clears
            // vectored again.
            vectored = 1;
            waveDone = 0;
        }
    }
}
