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
#include "mission/world/formation_table.h"
#include "mission/world/mission_settings.h"
#include "mission/world/nation_table.h"
#include "mission/world/pilot_skill.h"
#include "mission/world/squadron_list.h"
#include "mission/world/target_database.h"

class MenuCodeInterface;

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

    // Acquires the components, asks the object ids by name and reads the configuration; the
    // configuration reader's result. The modes' Init calls it first.
    virtual int Init();
    // Frees the configuration and the mission, deletes the screens and releases what Init
    // acquired (SND, TXT, MMG, TER, OBJ); the last release's result.
    virtual int Exit();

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

    char* ambientSoundName;  // owned
    int32_t ambientSoundId;
    int32_t ambientSoundChannel;

    // The theater's target world and the planning over it.
    TargetDatabaseClass targetDatabase;
    int32_t generatedRouteCount;  // routes built since the mission began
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
    bool PlaceFlightAtAirfield(AircraftMission* flight);
    void MoveAircraftMissionObjective(int index, double x, double y);
    void SetObjectiveWaypoint(int index);

protected:
    void _InitScreen(MissionScreen screen, MenuCodeInterface** out);
    void _ExitScreen(MissionScreen screen);

private:
    void _ReadEventLogCapacity(IniFileClass* ini);
    void _FreeEventLog();
    void _FreeStatusEntries();
    GameObjectInterface* _ObjectOf(int objectId);
    bool _FindMemberOfObject(int objectId, int* entry, int* member);
};
