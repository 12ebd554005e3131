// The mission control of a game mode: owns the current mission (flights, ground groups, status
// entries, event log and result) and the tables of the mission framework (nations, formations,
// pilots, squadrons, targets), and answers every MSN operation. Each mode library derives its own
// class, keeps one static object of it, registers it as MSN and calls Init from its own Init.
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "core/shell.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "mission/runtime/mission_script.h"
#include "mission/runtime/radio_messages.h"
#include "mission/runtime/speech_concepts.h"
#include "mission/runtime/summary_text.h"
#include "mission/world/formation_table.h"
#include "mission/world/mission_settings.h"
#include "mission/world/nation_table.h"
#include "mission/world/pilot_skill.h"
#include "mission/world/squadron_list.h"
#include "mission/world/target_database.h"

class MenuCodeInterface;
class CameraBaseClass;
class ObjectMotionInterface;
class ObjectCommandInterface;
struct CameraRecord;
struct PilotRecord;

// The camera the in-flight map was last drawn through, as it stood at the start of the draw.
struct MapCameraState {
    CameraBaseClass* camera;
    double position[3];
    float orientation[9];
};
extern MapCameraState g_MapCamera;

// The five mission screens a mode may create (owned by the mission control).
enum MissionScreen {
    MISSION_SCREEN_BRIEFING = 0,
    MISSION_SCREEN_DEBRIEFING,
    MISSION_SCREEN_ROSTER,
    MISSION_SCREEN_PLANNING_MAP,
    MISSION_SCREEN_LOADOUT,
    MISSION_SCREENS,
};

class MissionControlClass : public MissionControlInterface {
public:
    MissionControlClass();
    virtual ~MissionControlClass();
    MissionControlClass(const MissionControlClass&) = delete;
    MissionControlClass& operator=(const MissionControlClass&) = delete;

    int msnLoadSpeechConcepts(const char* file) override;
    void msnFreeSpeechConcepts() override;
    bool msnLoadMission(const char* file) override;
    void msnReserved3(int unused) override;
    int msnReadMissionHeader(const char* file, MissionHeader* out) override;
    IniFileClass* msnGetModeIni() override;
    void msnNewMission(const void* argument) override;
    void msnGetMission(MissionRecord** out) override;
    void msnGetMissionResult(MissionResult** out) override;
    void msnReserved9(int unused) override;
    int msnUpdate(float dt) override;
    void msnPreRender() override;
    void msnRenderTargets() override;
    void msnDrawMap() override;
    void msnBeginMission() override;
    void msnEndMission() override;
    int16_t msnGetMissionStatus(int entry) override;
    int msnGetMissionState() override;
    void msnSetMissionStatus(int entry, int16_t status, int16_t percent) override;
    int msnSetMissionState(int state) override;
    float msnGetMissionTime() override;
    float msnSetMissionTime(float seconds) override;
    bool msnIsNetworkMission() override;
    bool msnCanPause() override;
    bool msnCanCompressTime() override;
    bool msnCanChangeTime() override;
    bool msnCanSkipTime() override;
    void msnSkipTime() override;
    const char* msnGetLoadingScreenPath() override;
    const char* msnGetMissionMapName() override;
    CalendarDate* msnGetMissionDate(CalendarDate* out) override;
    TimeOfDay* msnGetStartTime(TimeOfDay* out) override;
    TimeOfDay* msnGetCurrentTime(TimeOfDay* out) override;
    bool msnStartMission() override;
    void msnStopMission() override;
    int msnCreateObject(int classId, int groupId, void* record) override;
    int msnCreateObjectDefault(int first, int second) override;
    void msnDestroyObject(int objectId) override;
    int msnGetPlayerObjectId() override;
    int msnAddEvent(const MissionEvent* event) override;
    void msnUpdateEvent(int index, const MissionEvent* event) override;
    bool msnIsObjectInMission(int objectId, int entry) override;
    int msnGetObjectTypeIndex(int objectId) override;
    bool msnIsMissionObjective(int id, int entry) override;
    int msnRadioMessage(int callerId, int targetId, int code, const void* data) override;
    int msnPlaySpeechConcept(int speakerId, int otherId, int code) override;
    int msnGetRadioCaller() override;
    int msnGetRadioTarget() override;
    uint32_t msnGetPlayerAlignment() override;
    uint32_t msnGetObjectAlignment(GameObjectInterface* object) override;
    uint32_t msnGetNonHostileMask(GameObjectInterface* object) override;
    uint32_t msnGetOpposingAlignment(uint32_t mask) override;
    uint32_t msnGetOpposingAlignmentOfObject(GameObjectInterface* object) override;
    AlignmentRelation msnCompareAlignment(uint32_t first, uint32_t second) override;
    AlignmentRelation msnGetRelationToPlayerById(int objectId) override;
    AlignmentRelation msnGetRelationToPlayer(GameObjectInterface* object) override;
    AlignmentRelation msnGetRelationById(int firstId, int secondId) override;
    AlignmentRelation msnGetRelation(GameObjectInterface* first, GameObjectInterface* second) override;
    int msnGetNationCount() override;
    int msnGetNationId(const char* name) override;
    void msnGetNationName(int nationId, char* buf, int size) override;
    const char* msnGetNationDisplayName(int nationId) override;
    int msnIsNationPlayerFlyable(int nationId) override;
    int msnIsNationMercenary(int nationId) override;
    uint32_t msnGetNationAlignment(const char* name) override;
    int msnCompareNationAlignment(const char* name, uint32_t mask) override;
    int msnGetRankFullName(const char* nation, int rank, char* buf, int size) override;
    int msnFindFormation(const char* name) override;
    void msnGetFormationOffset(int type, int member, const int16_t* choices, float out[3]) override;
    void msnGetFormationHeading(int type, int member, const int16_t* choices, float* out) override;
    int msnGetFormationLevelCount(int type) override;
    int msnGetFormationLevelSize(int type, int level) override;
    const int16_t* msnGetFormationMemberPlace(int type, int member) override;
    void msnGetPilotFullName(int entry, int member, char* buf, int size) override;
    void msnGetPilotShortNameOfObject(int objectId, char* buf, int size) override;
    void msnGetPilotShortName(int entry, int member, char* buf, int size) override;
    bool msnGetObjectName(int objectId, char* buf, int size) override;
    bool msnGetMemberTypeName(int entry, int member, char* buf, int size) override;
    bool msnGetTargetName(TargetID target, char* buf, int size) override;
    bool msnGetTargetPlacement(TargetID target, double out[3]) override;
    float msnSelectTarget(TargetID target) override;
    void msnGetTheaterName(char* buf, int size) override;
    void msnGetTargetAreaName(int area, char* buf, int size, int own) override;
    void msnGetTargetAreaLocationName(int area, char* buf, int size) override;
    void msnGetNearestAirfieldName(const double* point, char* buf, int size, int own) override;
    int msnFindNearestTargetArea(const double* point, uint32_t alignmentMask) override;
    uint32_t msnGetTargetAreaAlignment(int area) override;
    bool msnGetTargetAreaPosition(int area, double out[3]) override;
    int msnGetAirfieldAreaAtPoint(const double* point) override;
    float msnGetRunwayHeadingAtPoint(const double* point) override;
    TargetID msnGetTargetAtPoint(const double* point, int areaOnly) override;
    TargetID msnGetTargetAreaAtPoint(const double* point, int areaOnly) override;
    TargetID msnIntersectTargets(const double* a, const double* b, double hit[3]) override;
    TargetID msnTestSegmentTargets(const double* a, const double* b) override;
    int msnDamageTarget(TargetID target, float energy, int attackerId, int weapon) override;
    int msnApplyBlastDamage(int area, const double point[3], float strength, float radiusSquared, int attackerId,
                            int weapon, int damageClass) override;
    int msnGetTargetDamageState(TargetID target) override;
    float msnGetTargetSize(TargetID target) override;
    TargetID msnFindNearestTarget(uint32_t kindMask, const double* point, double out[3]) override;
    int msnCountTargets(int area, uint32_t kindMask) override;
    int msnGetNthTarget(int area, uint32_t kindMask, int n) override;
    void msnInitDebriefMenuCode(MenuCodeInterface** out) override;
    void msnExitDebriefMenuCode() override;
    void msnInitBriefingMenuCode(MenuCodeInterface** out) override;
    void msnExitBriefingMenuCode() override;
    void msnInitRosterMenuCode(MenuCodeInterface** out) override;
    void msnExitRosterMenuCode() override;
    void msnInitPlanningMapMenuCode(MenuCodeInterface** out) override;
    void msnExitPlanningMapMenuCode() override;
    void msnInitLoadoutMenuCode(MenuCodeInterface** out) override;
    void msnExitLoadoutMenuCode() override;
    void msnSetNextMenuName(const char* name) override;
    void msnGetNextMenuName(char* buf, int size) override;
    const char* msnMakeMissionSummary() override;
    int msnUpdatePilotRecord() override;
    int msnGetTargetTypeCount() override;
    TargetType* msnGetTargetType(int index) override;
    int msnGetTargetTypeIndex(TargetID target) override;
    int msnAddTarget(int typeIndex, float heading) override;
    TargetID msnPickTarget() override;
    void msnSetTargetHeading(TargetID target, float heading) override;
    float msnGetTargetHeading(TargetID target) override;
    int msnMoveTarget(TargetID target) override;
    void msnResetTarget(TargetID target, int typeIndex) override;
    int msnGetTargetAreaCount() override;
    const char* msnGetSaveFailure() override;

    // Acquires the components, asks the object ids by name and reads the configuration; the
    // configuration reader's result. The modes' Init calls it first.
    virtual int Init();
    // Frees the configuration and the mission, deletes the screens and releases what Init
    // acquired (SND, TXT, MMG, TER, OBJ); the last release's result.
    virtual int Exit();

    // Writes the record over the current pilot's file; what could not be written is kept for
    // msnGetSaveFailure (emptied first). The save's result.
    bool SavePilotRecord(const PilotRecord* record);

    // The aircraft mission of an index; null out of range.
    AircraftMission* GetAircraftMission(int index);
    GroundMission* GetGroundMission(int index);
    // Empties the mission: its flights and ground groups with their skill objects, the supply
    // list, the status entries and the roster.
    void ClearMission();
    // Reads "MissionControl.ini" from the mission data folder (called by Init); the result of
    // the document's release, which callers ignore.
    int ReadConfiguration();
    // Frees what ReadConfiguration read.
    void FreeConfiguration();
    // Makes the mission data folder the current folder.
    static void ChangeToDataFolder();

    // State of the mission (see the MSN slots).
    int32_t active;
    int32_t missionState;
    float startOffset;
    float missionTime;
    float elapsedTime;
    float playerAliveTime;
    int32_t playerObjectId;
    NationClass* playerNation;
    uint32_t playerAlignment;
    int32_t playerAircraftType;
    int16_t activityLevels[4];  // friendly air, enemy air, enemy air defence, friendly air defence
    int32_t callsignSet;        // -1 until chosen
    // Generated missions: the aircraft each side has in the air, summed as flights are added;
    // the strike values of the mode's configuration; the number the next flight's aircraft
    // start from.
    int32_t friendlyAircraftCount;
    int32_t enemyAircraftCount;
    int32_t minStrikeTargetValue;
    int32_t normalStrikeValue;
    int32_t heavyStrikeValue;
    int32_t nextAircraftNumber;
    CallsignSettings callsigns;
    int32_t startMode;
    int32_t randomValue;        // 0, 10 .. 90, drawn by msnNewMission
    ConvoySettings convoys;
    ResultModifiers resultModifiers;
    MissionRecord mission;

    NationTableClass nations;
    FormationTableClass formations;
    PilotRosterClass roster;
    SquadronList squadronList;
    IniFileClass* modeIni;  // owned; null in the campaign
    int32_t initialised;

    WaypointSettings waypointSettings;
    AltitudeSettings altitudes;
    PromotionEntry promotion[PROMOTION_ENTRIES];
    SpeechSettings speech;
    MapSettings map;
    char* missionSummaryFile;  // owned; the summary template read by the summary builder

    MenuCodeInterface* screens[MISSION_SCREENS];  // created by the mode's Init, owned
    char debriefingMenuName[260];
    char nextMenuName[260];
    // What the last pilot record fold could not write (msnGetSaveFailure).
    char saveFailure[1024];

    char* ambientSoundName;  // owned
    int32_t ambientSoundId;
    int32_t ambientSoundChannel;

    // The end of a mission (msnEndMission runs both): the status entries' last member counts,
    // damage states and percents, then the grade of the player's flight into the result.
    void FinishStatusEntries();
    void EvaluateResult();
    // Moves the flights along their routes to mission time target; false when it is not later.
    bool SkipToTime(float target);
    // The nearest live hostile flight to the player's aircraft into nearestHostileEntry and
    // nearestHostileDistance; the search stops at the first one nearer than range.
    bool FindNearestHostileFlight(float range);
    // The nearest live hostile aircraft (a member, where FindNearestHostileFlight measures to the
    // flights' formations) within range metres of the player's aircraft into nearEnemyObjectId
    // and nearEnemyDistance (-1 and -1 when none); true when one was found.
    bool FindEnemyNearPlayer(float range);
    // Air traffic control of the player's flight for one frame of dt seconds; also runs the
    // radio's timers.
    void UpdatePlayerFlightATC(float dt);
    // After a time skip: the departure calls are done, and the approach ones when the flight is
    // already lining up.
    void ResetATCAfterSkip();
    // Whether the side's FAC flight is nearer than distance to point (quick estimate).
    bool IsSideFacNear(const double point[3], float distance);
    // The radio's reaction to a reported mission event (every event, stored or not).
    void SpeakEvent(const MissionEvent* event);
    // The radio and traffic control state of a new mission (at mission start).
    void ResetSpeechState();
    // Chatter through its pauses; true when it was sent.
    bool PlayChatter(int code, int speakerId, int otherId);
    // Sets a report bit of the status entry holding the object; true when it was not yet set and
    // the entry has a live member.
    bool MarkGroupReported(int objectId, uint16_t bit);
    void ReportPlayerKill(int victimId);

    SpeechConceptTable speechConcepts;
    RadioState radio;
    // Mission generation steps (the modes' and the campaign's generators call them).
    void ChooseCallsignSet();
    // Name and callsign number from the mission's callsign set, which then moves on.
    void AssignCallsign(AircraftMission* flight);
    // Ground, FAC and controller callsigns from the player nation.
    void AssignSupportCallsigns();
    void SetNationFormation(AircraftMission* flight);
    // rule 1 ship convoy, 2 truck convoy, 4 armour (percent of the way from the base size to the
    // level-0 size, -1 keeps the size); any other rule gives one unit.
    void SetGeneratedFormation(GroundMission* group, int rule, int percent);
    int GetFlightSizeClass(AircraftMission* flight);
    void ChooseAltitudeLevel(AircraftMission* flight);
    // weather 0 draws the weather type, else it is the weather type + 1.
    void GenerateMissionWeather(int aircraftType, int weather);
    TimeOfDay* GenerateStartTime(TimeOfDay* out, int aircraftType);
    void AssignPlayerPilots();
    void SetupPlayerFlight();
    void SetupGroundAttack(GroundMission* group, int area);
    void FaceTargetArea(GroundMission* group, int area);
    // A type of role by weight of availability and age; -1 when none qualifies.
    int ChooseAircraftType(int role, int minRating, int minYear, int year, int homeOnly, int nationId);
    void SetDefaultLoadout(AircraftMission* flight);
    // Loadouts fitted to the stock through the shared loadout instance: every flight with a type
    // (the player's from a random, limited stock whose remainder joins the supply list), or one.
    void SetupLoadouts();
    void SetupFlightLoadout(AircraftMission* flight, int isPlayer);
    // Appends a copy of every item of a stock to the mission's supply list.
    void CopySupplyList(const ListClass<InventoryItem>* list);
    // The default stores of a flight from its type's loadout file, by its mission's role.
    void ReadDefaultLoadout(AircraftMission* flight);
    // The role section a flight's default loadout comes from ("None" when none of its roles exists).
    const char* ChooseLoadoutRole(AircraftMission* flight, IniFileClass* loadouts);

    // The status entries' rules and objectives, once the formations exist (mission start), and
    // their evaluation each frame.
    void SetUpStatusEntries();
    void UpdateStatusEntries();
    int32_t groundAttackFlags[2];   // the player's flight hunts (0) or supports (1) ground groups

    int32_t nearestHostileEntry;    // status entry, -1 none
    float nearestHostileDistance;   // metres
    int32_t nearEnemyObjectId;      // -1 none
    float nearEnemyDistance;        // metres, -1 none
    MissionScriptClass script;
    SummaryTemplateClass summaryTemplate;

    // The theater's target world and the planning over it.
    TargetDatabaseClass targetDatabase;
    int32_t generatedRouteCount;  // routes built since the mission began
    // The campaign's record of the world between its missions (owned; null when none): restored
    // into the target database before a flight starts, freed by the start and by clearing.
    AreaStateArrays* areaStates;
    void RestoreAreaStates() { targetDatabase.RestoreState(areaStates); }
    // A destruction reported by another machine: the target goes without an event of ours.
    void DestroyTarget(TargetID id) { targetDatabase.DestroyTarget(id); }
    // A ground unit type of a role by weighted chance: for a nation (homeOnly refuses exports) or
    // for a side; with fallback, the type nearest in service year when no type qualifies. -1 none.
    int ChooseGroundUnitType(int role, int homeOnly, int nationId, int fallback);
    int ChooseGroundUnitTypeForSide(int role, uint32_t alignment, int fallback);
    // Route timing: seconds of one leg, arrival times from a start, and the start time that makes
    // a flight reach its objective at a given moment.
    float GetLegTime(const Waypoint& waypoint, const double previous[2]);
    void TimeRoute(int count, Waypoint* waypoints, const double start[2]);
    void TimeAircraftMissionRoute(int index);
    void SetObjectiveTimes(int count, Waypoint* waypoints, float time);
    void SetAircraftMissionObjectiveTime(int index, float time);
    float GetAircraftMissionObjectiveTime(int index);
    // Take-off and landing legs onto the active runways or the carrier; the route of a generated
    // mission; the place of each aircraft of a flight that starts at its airfield.
    void AdjustBaseWaypoints(AircraftMission* flight);
    void BuildGeneratedRoute(AircraftMission* flight);
    // The last step of a generated mission: a flight the generator left without a route gets the
    // generated one, timed from its start; a routed flight keeps its route and its times.
    void BuildAircraftMissionRoute(int index);
    bool PlaceFlightAtAirfield(AircraftMission* flight);
    void MoveAircraftMissionObjective(int index, double x, double y);
    void SetObjectiveWaypoint(int index);
    // Routes fitted to the flight a mission serves (its objective holds that flight's index), and
    // air starts, stacked by the given number, for flights that would queue on one runway.
    void SetupEscortMission(int index);
    void AlignWithSupportedMission(int index);
    void SetupAirStarts();
    void MakeAirStart(AircraftMission* flight, int n);
    // Completion of generated missions: the ten-waypoint route and start of a flight whose take-off
    // and target areas are set; its take-off and landing areas from that route; ground groups
    // started so they reach their objective when the player reaches his; the player's base left
    // clear of queued take-offs.
    void PlaceGeneratedAircraftMission(AircraftMission* flight);
    void FindMissionBaseAreas(AircraftMission* flight) { _ChooseBaseAreas(flight); }
    void AlignGroundMissionsWithPlayer();
    void SetupPlayerMission();

protected:
    void _InitScreen(MissionScreen screen, MenuCodeInterface** out);
    void _ExitScreen(MissionScreen screen);
    // One flight or ground group of a mission file's section (the modes read their own files
    // with them); a ground group's false: no such section.
    void _ReadAircraftMission(IniFileClass* ini, const char* section, AircraftMission* flight);
    bool _ReadGroundMission(IniFileClass* ini, const char* section, GroundMission* group);
    // The flight of the section n of "AircraftMission%03d" in a new block (type -1 until
    // resolved); null when no block could be had.
    AircraftMission* _ReadNewAircraftMission(IniFileClass* ini, int n);
    // The in-flight map's steps, which the network modes put together in their own maps. The
    // camera (null: nothing can be drawn), remembered for the map's projections.
    CameraBaseClass* _BeginMapDrawing();
    void _DrawAirfields(CameraBaseClass* camera);
    void _DrawGrid(CameraBaseClass* camera, const CameraRecord& view);
    void _DrawPlayerRoute(CameraBaseClass* camera, ObjectMotionInterface* player);
    // The other flights the player may see: his side's, and the enemy's he has identified.
    void _DrawFlightMarkers(CameraBaseClass* camera);
    // A marker of the map's icon size at a world position, turned by heading (radians).
    void _DrawMapMarker(CameraBaseClass* camera, const double at[3], int icon, float heading);
    // The player's own aircraft, a friend's marker.
    void _DrawPlayerMarker(CameraBaseClass* camera);

private:
    void _ReadEventLogCapacity(IniFileClass* ini);
    void _FreeEventLog();
    void _FreeStatusEntries();
    GameObjectInterface* _ObjectOf(int objectId);
    bool _FindMemberOfObject(int objectId, int* entry, int* member);
    // The current pilot's rank (full or short name), first name when full, and last name.
    void _GetPlayerPilotName(bool full, char* buf, int size);
    void _ReactToEvent(const MissionEvent* event);
    int _GetFrontLine(const double (**points)[2]);
    int _GetTargetValue(TargetID target);
    int _EjectionOutcome(const MissionEvent& event, uint32_t flightAlignment);
    void _AdvanceFlights(float step);
    void _KeepNearestHostileAway();
    const MissionStatusEntry* _HostileFlightEntry(const AircraftMission* flight, int index, const AircraftMission* own);
    void _ResetTrafficControl();
    void _ReadMissionHeader(IniFileClass* ini, MissionHeader* out);
    bool _ReadWeather(IniFileClass* ini);
    void _ReadLoadoutSection(AircraftMission* flight, IniFileClass* loadouts, const char* section);
    void _ChooseBaseAreas(AircraftMission* flight);
    int _FindTargetAreaByName(const char* name);
    int _FindNearestBaseArea(const double* point, uint32_t alignment);
    bool _GetTargetDamage(TargetID target, int* damage);
    bool _IsValidObjectiveEntry(int index);
    void _TriggerGroundAttack(MissionStatusEntry& entry, ObjectCommandInterface* command);
    void _ApplyRule(MissionStatusEntry& entry);
    void _ComputeStartOffset();
    void _MoveFlightToStartOffset(AircraftMission* flight, bool isPlayer);
    void _GiveSkills(MissionGroupRecord* group, bool isPlayer);
    void _AllocateStatusEntries();
    int _CreateFormation(MissionGroupRecord* group, bool aircraft);
    void _PushHostileFlightsAway(bool fromPlayer);
    bool _FlightEarlierOnRoute(AircraftMission* flight, float earlier);
    void _FreeAreaStates();
};

// 1 when count fits one element of unit aircraft, 2 below three elements, else 3.
int FlightSizeClass(int count, int unit);
// A random flight size for a size class (the generators pass flight 4, pair 2).
int ChooseFlightSize(int sizeClass, int flight, int pair);
void SetDefaultRatingForSuccess(AircraftMission* mission);
// (day + month x 30) x 20 plus a random 0 to 19.
int MakeMissionNumber(const CalendarDate* date);
// A random day of year (month and day drawn 1..12 and 1..31, then normalised, so 31 April is
// 1 May).
CalendarDate ChooseMissionDate(int year);
// The mission's score for a result code and the player's bonus: 1000 for a success, 2000 for an
// outstanding one, and three quarters of the bonus (toward zero) for a failure; within 16 bits.
int MissionScore(int resultCode, int bonus);
// How many segments of the front line (count points) the segment from..to crosses.
// Size clamped to 0 .. 31, then the member records filled from the flight.
void SetupAircraftEntries(AircraftMission* flight);
int CountFrontLineCrossings(const double (*points)[2], int count, const double from[2], const double to[2]);
