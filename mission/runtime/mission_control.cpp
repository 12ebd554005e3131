/*
 * Sets up and takes down the mission control and answers its simpler slots: status, clock and
 * date, object creation and the mission screens. Init fills the shared g_Mission with host
 * components, type lists and alignment masks and then reads the configuration, which depends on
 * them; Exit frees what this object holds before it releases the components. ClearMission is the
 * common way to empty a mission, used by msnNewMission, Exit and the destructor. Many slots work
 * directly on the one mission record kept in the object, and those that need a component answer a
 * neutral value while it is null.
 */
#include "mission/runtime/mission_control.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/host_objects.h"
#include "interfaces/menu_code.h"
#include "interfaces/mmg.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "interfaces/snd.h"
#include "interfaces/ter.h"
#include "interfaces/txt.h"
#include "interfaces/weapon_types.h"
#include "mission/world/loadout.h"
#include "mission/world/mission_globals.h"
#include "mission/world/object_names.h"
#include "mission/world/target_world.h"
#include "platform/win32/calendar.h"

namespace {

// Nulls the variable before asking, so without a registry it ends as null and not as a stale
// pointer; users of g_Mission test for that.
template <class T> void _Acquire(const char* code, T** variable) {
    *variable = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), code, variable);
}

// Releases only what is held and nulls the variable in any case, so a second Exit releases nothing
// twice. The result is 0 when there was nothing to release.
template <class T> int _Release(const char* code, T** variable) {
    int result = 0;
    if (*variable && ShellRegistry()) result = ReleaseComponentAs(ShellRegistry(), code, variable);
    *variable = nullptr;
    return result;
}

// The cast is unchecked: T has to be the list interface that really belongs to classId. Without an
// object manager the answer is null.
template <class T> T* _TypeList(int classId) {
    ObjectTypeListInterface* list = nullptr;
    if (g_Mission.obj) g_Mission.obj->objGetObjectTypeList(classId, &list);
    return static_cast<T*>(list);
}

}  // namespace

// script receives this object's address before the body below has run, so its constructor cannot
// rely on any field assigned here. Indices and ids start at -1 because 0 is a valid one.
MissionControlClass::MissionControlClass() : script(this) {
    nearestHostileEntry = -1;
    groundAttackFlags[0] = groundAttackFlags[1] = 0;
    nearestHostileDistance = 0.0f;
    nearEnemyObjectId = -1;
    nearEnemyDistance = -1.0f;
    active = 0;
    missionState = 0;
    startOffset = missionTime = elapsedTime = playerAliveTime = 0.0f;
    playerObjectId = -1;
    playerNation = nullptr;
    playerAlignment = 0;
    playerAircraftType = -1;
    std::memset(activityLevels, 0, sizeof activityLevels);
    callsignSet = -1;
    friendlyAircraftCount = enemyAircraftCount = 0;
    minStrikeTargetValue = normalStrikeValue = heavyStrikeValue = 0;
    nextAircraftNumber = 0;
    std::memset(&callsigns, 0, sizeof callsigns);
    startMode = 0;
    randomValue = 0;
    // The two -1 are the truck and ship formations, none until the configuration finds them; the
    // four sizes start at 0.
    convoys = ConvoySettings{-1, -1, 0, 0, 0, 0};
    std::memset(&resultModifiers, 0, sizeof resultModifiers);

    // The mission block: plain fields zero, the dates and lists constructed.
    std::memset(mission.missionFile, 0, sizeof mission.missionFile);
    std::memset(mission.summary, 0, sizeof mission.summary);
    mission.header.missionKind = 0;
    mission.header.missionType = 0;
    std::memset(mission.header.aircraftType, 0, sizeof mission.header.aircraftType);
    std::memset(mission.header.missionMap, 0, sizeof mission.header.missionMap);
    mission.header.startTime.Clear();
    mission.header.startDate = CalendarDate();
    // The header points into this object's own summary buffer, so a plain copy of the header still
    // refers to the text held here.
    mission.header.summary = mission.summary;
    mission.generated = mission.adjustBaseWaypoint = mission.adjustStartPosition = 0;
    mission.aircraftTypeIndex = -1;
    mission.playerMission = mission.playerMember = 0;
    mission.missionNumber = 0;
    mission.playerFacFlight = mission.sideFacFlight = -1;
    std::memset(&mission.weather, 0, sizeof mission.weather);
    mission.groundCallsign = mission.facCallsign = mission.taccCallsign = -1;
    std::memset(mission.taccCallsignText, 0, sizeof mission.taccCallsignText);
    mission.modeSettings = nullptr;
    std::memset(&mission.result, 0, sizeof mission.result);
    // Set after the zeroing of the result, since a cursor of 0 would already mean the first entry.
    mission.result.statusCursor = -1;
    mission.result.eventCursor = -1;

    modeIni = nullptr;
    initialised = 0;
    std::memset(&radio, 0, sizeof radio);
    radio.radioCaller = radio.radioTarget = -1;
    std::memset(&waypointSettings, 0, sizeof waypointSettings);
    std::memset(&altitudes, 0, sizeof altitudes);
    std::memset(promotion, 0, sizeof promotion);
    std::memset(&speech, 0, sizeof speech);
    std::memset(&map, 0, sizeof map);
    // The zeroing above would leave texture id 0, while -1 is the mark for none.
    for (int32_t& texture : map.iconTextures) texture = -1;
    map.fontId = -1;
    missionSummaryFile = nullptr;
    for (MenuCodeInterface*& screen : screens) screen = nullptr;
    std::memset(debriefingMenuName, 0, sizeof debriefingMenuName);
    std::memset(nextMenuName, 0, sizeof nextMenuName);
    std::memset(saveFailure, 0, sizeof saveFailure);
    ambientSoundName = nullptr;
    ambientSoundId = ambientSoundChannel = -1;
    generatedRouteCount = 0;
    areaStates = nullptr;
    // Shared state and not a member: constructing a mission control clears the masks for everyone
    // until an Init asks the object manager for them.
    g_Mission.alignment = MissionAlignmentMasks{0, 0, 0, 0};
}

// Usable whether or not a mission is loaded, as each step accepts empty state. Components, screens
// and modeIni are not handled here; they are given back by Exit, which therefore has to come
// first.
MissionControlClass::~MissionControlClass() {
    ClearMission();
    FreeConfiguration();
    _FreeEventLog();
    _FreeStatusEntries();
    StrFree(&ambientSoundName);
    // Cleared only when it still points here, so another mission control that has taken over stays
    // registered.
    if (g_Mission.control == this) g_Mission.control = nullptr;
}

// The order matters: components first, then class ids, then the type lists found by those ids, and
// the configuration last. A component that could not be had does not stop it; the dependent
// pointers, ids and masks get null, -1 or 0 instead.
int MissionControlClass::Init() {
    _Acquire("OBJ", &g_Mission.obj);
    _Acquire("TER", &g_Mission.ter);
    _Acquire("MMG", &g_Mission.mmg);
    _Acquire("TXT", &g_Mission.txt);
    _Acquire("SND", &g_Mission.snd);
    g_Mission.control = this;  // the nation list asks the formation table through it

    // Must precede the type lists, which are looked up by the class ids stored in g_Mission.ids.
    InitObjectClassIds();
    g_Mission.aircraftTypes = _TypeList<AircraftTypeListInterface>(g_Mission.ids.aircraftClass);
    g_Mission.groundTypes = _TypeList<GroundTypeListInterface>(g_Mission.ids.landfixClass);
    // This class is asked by name on the spot. Without an object manager the id is -1, and
    // _TypeList then answers null without using it.
    int weaponClass = g_Mission.obj ? g_Mission.obj->objGetClassId("Dartbody") : -1;
    g_Mission.weaponTypes = _TypeList<WeaponTypeListInterface>(weaponClass);
    int bulletClass = g_Mission.obj ? g_Mission.obj->objGetClassId("BulletObject") : -1;
    // The host's bullet class answers a list of its own kind through the same call.
    g_Mission.bulletTypes = reinterpret_cast<BulletTypeListInterface*>(_TypeList<ObjectTypeListInterface>(bulletClass));

    MissionAlignmentMasks& alignment = g_Mission.alignment;
    ObjectManagerInterface* obj = g_Mission.obj;
    // Each mask is the bit the host assigns to that flag name, so the values are known only at run
    // time; 0 means no object manager and matches no object.
    alignment.friendly = obj ? static_cast<uint32_t>(obj->objGetObjectFlag("FRIENDLY")) : 0;
    alignment.enemy = obj ? static_cast<uint32_t>(obj->objGetObjectFlag("ENEMY")) : 0;
    alignment.neutral = obj ? static_cast<uint32_t>(obj->objGetObjectFlag("NEUTRAL")) : 0;
    // The union of the three sides: bits 1, 2 and 4 would give 7.
    alignment.all = alignment.friendly | alignment.enemy | alignment.neutral;

    InitObjectFlagBits();
    InitObjectDefaults();
    // Every effect a placed target starts is placed from this record; the particle engine refuses
    // a placement of no size.
    std::memset(&g_TargetWorld.placement, 0, sizeof g_TargetWorld.placement);
    g_TargetWorld.placement.scale = 1.0f;

    initialised = 1;
    // The constructor zeroes the radio, so speech stays off until Init has run.
    radio.speechEnabled = 1;
    // Points at a member that is still empty here; ReadConfiguration loads it as its last step.
    g_Mission.squadrons = &squadronList;
    ambientSoundId = ambientSoundChannel = -1;
    StrFree(&ambientSoundName);
    // Comes last because it finds its folder through the MMG component and its nation list through
    // g_Mission.control.
    return ReadConfiguration();
}

// Everything that may still call a host component is freed first, then the components go in the
// reverse of the order in which Init acquired them. The result is that of the object manager's
// release.
int MissionControlClass::Exit() {
    FreeConfiguration();
    ambientSoundId = ambientSoundChannel = -1;
    StrFree(&ambientSoundName);
    ClearMission();
    targetDatabase.Clear();  // written back first when targets were edited
    g_Loadout.ClearStationList();
    g_Loadout.ClearInventory();
    g_ChoiceList.Clear();
    // Owned by this object; nulled afterwards so that a repeated Exit deletes nothing.
    delete modeIni;
    modeIni = nullptr;
    for (MenuCodeInterface*& screen : screens) {
        // A screen is ended through its own DeleteObject rather than by delete here; the null left
        // behind makes _InitScreen and _ExitScreen treat it as absent.
        if (screen) screen->DeleteObject(1);
        screen = nullptr;
    }
    _FreeEventLog();
    _Release("SND", &g_Mission.snd);
    _Release("TXT", &g_Mission.txt);
    _Release("MMG", &g_Mission.mmg);
    _Release("TER", &g_Mission.ter);
    int result = _Release("OBJ", &g_Mission.obj);
    // These lists were handed out by the object manager and not acquired one by one, so they are
    // only forgotten once it is released.
    g_Mission.aircraftTypes = nullptr;
    g_Mission.groundTypes = nullptr;
    g_Mission.weaponTypes = nullptr;
    g_Mission.bulletTypes = nullptr;
    if (g_Mission.control == this) g_Mission.control = nullptr;
    if (g_Mission.squadrons == &squadronList) g_Mission.squadrons = nullptr;
    initialised = 0;
    return result;
}

// Prepares an empty mission for a generator; the argument is not used. The header, the mission
// clock and the mission state are not reset here and keep their earlier values.
void MissionControlClass::msnNewMission(const void*) {
    ClearMission();
    mission.generated = 1;
    mission.adjustBaseWaypoint = 1;
    mission.adjustStartPosition = 1;
    mission.aircraftTypeIndex = -1;
    mission.playerFacFlight = mission.sideFacFlight = -1;
    RandomNumberInterface* random = ShellRandom();
    // Has to come before the draw of randomValue below, which would otherwise continue the old
    // sequence.
    if (random) random->rndSetSeed(static_cast<unsigned int>(win32::CalendarSeconds()));
    g_ChoiceList.Clear();
    callsignSet = -1;
    summaryTemplate.built = 0;
    // Each mission stacks its own routes from the bottom: a session that generates one mission
    // after another must not climb a stack step for every route it ever built.
    generatedRouteCount = 0;
    // The cast applies to the draw alone, before the multiplication, so the value is a whole ten:
    // a draw of 7.4 becomes 7 and then 70, not 74. Without a random source it is 0.
    randomValue = 10 * static_cast<int>(random ? random->rndGetFloat(10.0f) : 0.0f);
    active = 0;
}

// Frees what the records own, then the records, then the list nodes that pointed to them. Running
// it on an empty mission does nothing harmful, which its several callers rely on. The event log
// keeps its memory, since its size comes from the configuration and not from the mission.
void MissionControlClass::ClearMission() {
    auto deleteSkills = [](MissionGroupRecord* group) {
        for (PilotSkillInterface*& skill : group->memberSkills) {
            // A roster pilot's skill object belongs to the roster, which is cleared further down;
            // deleting it here as well would free it twice. The reference in the loop lets the
            // record's own slot be nulled.
            if (skill && !skill->IsRosterPilot()) skill->DeleteSkill();
            skill = nullptr;
        }
    };
    // The nodes stay intact while their items are freed, so reading node->next afterwards is still
    // valid.
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        deleteSkills(flight);
        // The record is given back as raw memory and no destructor runs, so anything it owns has
        // to be released beforehand, as the skills are.
        FreeBlockMemory(flight);
    }
    mission.aircraftMissions.Clear();
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        deleteSkills(group);
        FreeBlockMemory(group);
    }
    mission.groundMissions.Clear();
    for (ListNode* node = mission.supplyList.head; node; node = node->next) FreeBlockMemory(node->item);
    mission.supplyList.Clear();
    _FreeStatusEntries();
    // Must stay after both loops above: they ask each skill object whether it is a roster pilot,
    // and those objects have to exist still.
    roster.Clear();
    _FreeAreaStates();
    script.Clear();
}

void MissionControlClass::_FreeAreaStates() {
    delete areaStates;
    areaStates = nullptr;
}

// The count goes to 0 together with the pointer, so the range tests in msnGetMissionStatus and
// msnSetMissionStatus refuse every index afterwards.
void MissionControlClass::_FreeStatusEntries() {
    FreeBlockMemory(mission.result.statusEntries);
    mission.result.statusEntries = nullptr;
    mission.result.statusCursor = -1;
    mission.result.statusCount = 0;
}

// Called before a new log is allocated as well as at the end; capacity 0 tells that there is no
// room for events.
void MissionControlClass::_FreeEventLog() {
    FreeBlockMemory(mission.result.events);
    mission.result.events = nullptr;
    mission.result.eventCursor = -1;
    mission.result.eventCapacity = 0;
}

AircraftMission* MissionControlClass::GetAircraftMission(int index) {
    return mission.aircraftMissions.Get(index);
}

GroundMission* MissionControlClass::GetGroundMission(int index) { return mission.groundMissions.Get(index); }

// -- the small slots ---------------------------------------------------------------------------

IniFileClass* MissionControlClass::msnGetModeIni() { return modeIni; }

// Hands out the live record and not a copy, so the caller's writes change the current mission. The
// pointer stays owned by this object.
void MissionControlClass::msnGetMission(MissionRecord** out) {
    if (out) *out = &mission;
}

void MissionControlClass::msnGetMissionResult(MissionResult** out) {
    if (out) *out = &mission.result;
}

// An entry that does not exist also answers 2, so a caller cannot tell it from an entry whose
// stored status is 2.
int16_t MissionControlClass::msnGetMissionStatus(int entry) {
    if (entry < 0 || entry >= mission.result.statusCount || !mission.result.statusEntries) return 2;
    return mission.result.statusEntries[entry].status;
}

int MissionControlClass::msnGetMissionState() { return missionState; }

// Status and percent are written as a pair; a bad index is ignored without notice.
void MissionControlClass::msnSetMissionStatus(int entry, int16_t status, int16_t percent) {
    if (entry < 0 || entry >= mission.result.statusCount || !mission.result.statusEntries) return;
    mission.result.statusEntries[entry].status = status;
    mission.result.statusEntries[entry].percent = percent;
}

// Answers the new state just stored, not the one it replaced.
int MissionControlClass::msnSetMissionState(int state) {
    missionState = state;
    return state;
}

float MissionControlClass::msnGetMissionTime() { return missionTime; }

float MissionControlClass::msnSetMissionTime(float seconds) {
    missionTime = seconds;
    return seconds;
}

// Answers for play on one machine; the slots are virtual, so a derived mode can give others.
bool MissionControlClass::msnIsNetworkMission() { return false; }
bool MissionControlClass::msnCanPause() { return true; }
bool MissionControlClass::msnCanCompressTime() { return true; }
bool MissionControlClass::msnCanChangeTime() { return true; }

const char* MissionControlClass::msnGetLoadingScreenPath() {
    if (!g_Mission.aircraftTypes) return nullptr;
    return g_Mission.aircraftTypes->GetLoadingScreenPath(mission.aircraftTypeIndex);
}

const char* MissionControlClass::msnGetMissionMapName() { return mission.header.missionMap; }

// The start time plus startOffset may pass midnight, and the days carried are added to the start
// date: 23:30 with an offset of 3600 seconds is 00:30 one day later. It works on a copy, so the
// header keeps its start time. Mission time is not counted, so the date does not change during the
// flight.
CalendarDate* MissionControlClass::msnGetMissionDate(CalendarDate* out) {
    if (!out) return out;
    TimeOfDay start = mission.header.startTime;
    start.AddSeconds(static_cast<int>(startOffset));
    mission.header.startDate.PlusDays(out, start.GetDayCarry());
    return out;
}

TimeOfDay* MissionControlClass::msnGetStartTime(TimeOfDay* out) {
    if (out) *out = mission.header.startTime;
    return out;
}

// Start time plus mission time with the fraction cut off: 12:00:00 and 90.7 seconds give 12:01:30.
// Unlike msnGetMissionDate it counts from missionTime, not from startOffset.
TimeOfDay* MissionControlClass::msnGetCurrentTime(TimeOfDay* out) {
    if (!out) return out;
    *out = mission.header.startTime;
    out->AddSeconds(static_cast<int>(missionTime));
    return out;
}

// Answers -1 as the id when there is no object manager, the same value playerObjectId has before a
// player exists.
int MissionControlClass::msnCreateObject(int classId, int groupId, void* record) {
    return g_Mission.obj ? g_Mission.obj->objCreateObject(classId, groupId, record) : -1;
}

int MissionControlClass::msnCreateObjectDefault(int first, int second) {
    return g_Mission.obj ? g_Mission.obj->objAuxOperation(first, second) : 0;
}

void MissionControlClass::msnDestroyObject(int objectId) {
    if (g_Mission.obj) g_Mission.obj->objDeleteObject(objectId);
}

int MissionControlClass::msnGetPlayerObjectId() { return playerObjectId; }

// -- screens and menus -------------------------------------------------------------------------

void MissionControlClass::_InitScreen(MissionScreen screen, MenuCodeInterface** out) {
    // A screen the mode did not create is null; nothing is initialised then and out receives that
    // null, so the caller has to test it. Otherwise the screen is initialised before it is handed
    // out, and it remains owned by this object.
    MenuCodeInterface* code = screens[screen];
    if (code) code->InitMenuCode();
    if (out) *out = code;
}

// Ends the use of the screen but keeps the object, so it can be initialised again; only Exit
// deletes it.
void MissionControlClass::_ExitScreen(MissionScreen screen) {
    if (screens[screen]) screens[screen]->ExitMenuCode();
}

// Each Init and Exit pair from here on is bound to one screen index; a screen opened by one slot
// has to be closed by its partner.
void MissionControlClass::msnInitDebriefMenuCode(MenuCodeInterface** out) { _InitScreen(MISSION_SCREEN_DEBRIEFING, out); }
void MissionControlClass::msnExitDebriefMenuCode() { _ExitScreen(MISSION_SCREEN_DEBRIEFING); }
void MissionControlClass::msnInitBriefingMenuCode(MenuCodeInterface** out) { _InitScreen(MISSION_SCREEN_BRIEFING, out); }
void MissionControlClass::msnExitBriefingMenuCode() { _ExitScreen(MISSION_SCREEN_BRIEFING); }
void MissionControlClass::msnInitRosterMenuCode(MenuCodeInterface** out) { _InitScreen(MISSION_SCREEN_ROSTER, out); }
void MissionControlClass::msnExitRosterMenuCode() { _ExitScreen(MISSION_SCREEN_ROSTER); }
void MissionControlClass::msnInitPlanningMapMenuCode(MenuCodeInterface** out) {
    _InitScreen(MISSION_SCREEN_PLANNING_MAP, out);
}
void MissionControlClass::msnExitPlanningMapMenuCode() { _ExitScreen(MISSION_SCREEN_PLANNING_MAP); }
void MissionControlClass::msnInitLoadoutMenuCode(MenuCodeInterface** out) { _InitScreen(MISSION_SCREEN_LOADOUT, out); }
void MissionControlClass::msnExitLoadoutMenuCode() { _ExitScreen(MISSION_SCREEN_LOADOUT); }

void MissionControlClass::msnSetNextMenuName(const char* name) { StrCopy(nextMenuName, name, sizeof nextMenuName); }

// The stored name is kept after reading, so asking twice gives the same answer. With a null buffer
// or no room nothing is written.
void MissionControlClass::msnGetNextMenuName(char* buf, int size) {
    if (buf && size > 0) StrCopy(buf, nextMenuName, size);
}
