// MSN: mission control of the current game mode (exactly one mode library is loaded at a time).
// It sets a mission up, creates its objects when a flight loads, evaluates it every frame, logs
// its events, grades it and answers the world's questions about sides, nations, formations,
// pilots and placed targets. Object ids are ints (-1 none); status entries are numbered flights
// first, then ground groups. Records handed out stay valid until the next mission is cleared.
#pragma once
#include <cstdint>

#include "interfaces/mission_records.h"

class GameObjectInterface;
class IniFileClass;
class MenuCodeInterface;
struct TargetType;

class MissionControlInterface {
public:
    // Loads the speech concept table; 0 when it cannot be read.
    virtual int msnLoadSpeechConcepts(const char* file) = 0;
    virtual void msnFreeSpeechConcepts() = 0;
    // Reads a whole mission file (default extension MSN) from the mission folder.
    virtual bool msnLoadMission(const char* file) = 0;
    virtual void msnReserved3(int unused) = 0;
    // Reads only a mission file's header; non-zero when read.
    virtual int msnReadMissionHeader(const char* file, MissionHeader* out) = 0;
    // The mode's own INI document (null in the campaign).
    virtual IniFileClass* msnGetModeIni() = 0;
    // Starts a new mission; each mode builds its own from what argument points to (a mode's
    // set-up record, a step number), and the framework form ignores it.
    virtual void msnNewMission(const void* argument) = 0;
    virtual void msnGetMission(MissionRecord** out) = 0;
    virtual void msnGetMissionResult(MissionResult** out) = 0;
    virtual void msnReserved9(int unused) = 0;
    // Once a frame with the simulation step in seconds.
    virtual int msnUpdate(float dt) = 0;
    virtual void msnPreRender() = 0;
    // Queues the placed targets into the scene.
    virtual void msnRenderTargets() = 0;
    // Draws the in-flight map.
    virtual void msnDrawMap() = 0;
    // Starts the mission clock (the flight's first frame follows).
    virtual void msnBeginMission() = 0;
    // Ends and grades the mission.
    virtual void msnEndMission() = 0;
    // 0 undecided, 1 success, 2 failure; 2 for an entry out of range.
    virtual int16_t msnGetMissionStatus(int entry) = 0;
    virtual int msnGetMissionState() = 0;
    // Out of range: nothing.
    virtual void msnSetMissionStatus(int entry, int16_t status, int16_t percent) = 0;
    // Returns the state set.
    virtual int msnSetMissionState(int state) = 0;
    // Mission seconds.
    virtual float msnGetMissionTime() = 0;
    virtual float msnSetMissionTime(float seconds) = 0;
    virtual bool msnIsNetworkMission() = 0;
    virtual bool msnCanPause() = 0;
    virtual bool msnCanCompressTime() = 0;
    virtual bool msnCanChangeTime() = 0;
    // Whether a running time skip may go on.
    virtual bool msnCanSkipTime() = 0;
    virtual void msnSkipTime() = 0;
    // Loading-screen picture of the mission's aircraft type; null when none.
    virtual const char* msnGetLoadingScreenPath() = 0;
    virtual const char* msnGetMissionMapName() = 0;
    // Start date moved by the days the flight's start carries over; returns out.
    virtual CalendarDate* msnGetMissionDate(CalendarDate* out) = 0;
    virtual TimeOfDay* msnGetStartTime(TimeOfDay* out) = 0;
    // Start time plus the whole seconds of mission time; returns out.
    virtual TimeOfDay* msnGetCurrentTime(TimeOfDay* out) = 0;
    // Creates the mission's objects at flight load; false stops the load.
    virtual bool msnStartMission() = 0;
    virtual void msnStopMission() = 0;
    // objCreateObject through the mode (the network modes replicate it); object id or -1.
    virtual int msnCreateObject(int classId, int groupId, void* record) = 0;
    // objAuxOperation forwarded.
    virtual int msnCreateObjectDefault(int first, int second) = 0;
    virtual void msnDestroyObject(int objectId) = 0;
    virtual int msnGetPlayerObjectId() = 0;
    // Logs a copy of the event; index of the stored or merged entry, -1 when not stored.
    virtual int msnAddEvent(const MissionEvent* event) = 0;
    // Folds a report into the logged entry at index (count added, time kept).
    virtual void msnUpdateEvent(int index, const MissionEvent* event) = 0;
    virtual bool msnIsObjectInMission(int objectId, int entry) = 0;
    // Type index of a mission member in its type list; -1.
    virtual int msnGetObjectTypeIndex(int objectId) = 0;
    virtual bool msnIsMissionObjective(int id, int entry) = 0;
    // Radio message by code; 1 handled or not applicable, 0 refused.
    virtual int msnRadioMessage(int callerId, int targetId, int code, const void* data) = 0;
    // Chatter of the player's side; 1 when sent.
    virtual int msnPlaySpeechConcept(int speakerId, int otherId, int code) = 0;
    virtual int msnGetRadioCaller() = 0;
    virtual int msnGetRadioTarget() = 0;
    // Alignment masks (FRIENDLY, ENEMY, NEUTRAL bits of objGetObjectFlag).
    virtual uint32_t msnGetPlayerAlignment() = 0;
    virtual uint32_t msnGetObjectAlignment(GameObjectInterface* object) = 0;
    // The object's side plus NEUTRAL.
    virtual uint32_t msnGetNonHostileMask(GameObjectInterface* object) = 0;
    virtual uint32_t msnGetOpposingAlignment(uint32_t mask) = 0;
    virtual uint32_t msnGetOpposingAlignmentOfObject(GameObjectInterface* object) = 0;
    virtual AlignmentRelation msnCompareAlignment(uint32_t first, uint32_t second) = 0;
    virtual AlignmentRelation msnGetRelationToPlayerById(int objectId) = 0;
    virtual AlignmentRelation msnGetRelationToPlayer(GameObjectInterface* object) = 0;
    virtual AlignmentRelation msnGetRelationById(int firstId, int secondId) = 0;
    virtual AlignmentRelation msnGetRelation(GameObjectInterface* first, GameObjectInterface* second) = 0;
    // Nations of the nation list (theater nations not counted).
    virtual int msnGetNationCount() = 0;
    // -1 for an empty or unknown name.
    virtual int msnGetNationId(const char* name) = 0;
    // buf emptied first.
    virtual void msnGetNationName(int nationId, char* buf, int size) = 0;
    // Null when none.
    virtual const char* msnGetNationDisplayName(int nationId) = 0;
    virtual int msnIsNationPlayerFlyable(int nationId) = 0;
    virtual int msnIsNationMercenary(int nationId) = 0;
    // The NEUTRAL mask for an unknown name.
    virtual uint32_t msnGetNationAlignment(const char* name) = 0;
    // 1 equal mask, 2 either holds NEUTRAL or the name is unknown, else 0.
    virtual int msnCompareNationAlignment(const char* name, uint32_t mask) = 0;
    // -1 when the rank list cannot be loaded.
    virtual int msnGetRankFullName(const char* nation, int rank, char* buf, int size) = 0;
    // Formation type index by name; -1.
    virtual int msnFindFormation(const char* name) = 0;
    // Member offset in metres (zero when out of range).
    virtual void msnGetFormationOffset(int type, int member, const int16_t* choices, float out[3]) = 0;
    // Member heading offset in radians.
    virtual void msnGetFormationHeading(int type, int member, const int16_t* choices, float* out) = 0;
    virtual int msnGetFormationLevelCount(int type) = 0;
    virtual int msnGetFormationLevelSize(int type, int level) = 0;
    virtual const int16_t* msnGetFormationMemberPlace(int type, int member) = 0;
    // Pilot names of the player's flight; other entries write nothing.
    virtual void msnGetPilotFullName(int entry, int member, char* buf, int size) = 0;
    virtual void msnGetPilotShortNameOfObject(int objectId, char* buf, int size) = 0;
    virtual void msnGetPilotShortName(int entry, int member, char* buf, int size) = 0;
    virtual bool msnGetObjectName(int objectId, char* buf, int size) = 0;
    // Full type name of a member (entries past the flights name ground groups).
    virtual bool msnGetMemberTypeName(int entry, int member, char* buf, int size) = 0;
    // False, nothing copied, when the name is empty.
    virtual bool msnGetTargetName(TargetID target, char* buf, int size) = 0;
    virtual bool msnGetTargetPlacement(TargetID target, double out[3]) = 0;
    // Moves the target database's cursors to the target; 0.0.
    virtual float msnSelectTarget(TargetID target) = 0;
    virtual void msnGetTheaterName(char* buf, int size) = 0;
    virtual void msnGetTargetAreaName(int area, char* buf, int size, int own) = 0;
    virtual void msnGetTargetAreaLocationName(int area, char* buf, int size) = 0;
    // Name of the nearest target area that has a side.
    virtual void msnGetNearestAirfieldName(const double* point, char* buf, int size, int own) = 0;
    virtual int msnFindNearestTargetArea(const double* point, uint32_t alignmentMask) = 0;
    virtual uint32_t msnGetTargetAreaAlignment(int area) = 0;
    // (x, y, 0); out unchanged and false when it fails.
    virtual bool msnGetTargetAreaPosition(int area, double out[3]) = 0;
    virtual int msnGetAirfieldAreaAtPoint(const double* point) = 0;
    virtual float msnGetRunwayHeadingAtPoint(const double* point) = 0;
    virtual TargetID msnGetTargetAtPoint(const double* point, int areaOnly) = 0;
    virtual TargetID msnGetTargetAreaAtPoint(const double* point, int areaOnly) = 0;
    // The first target the segment a-b meets; hit (preset by the callee) receives the point.
    virtual TargetID msnIntersectTargets(const double* a, const double* b, double hit[3]) = 0;
    virtual TargetID msnTestSegmentTargets(const double* a, const double* b) = 0;
    // A hit of energy on a placed target; the attacker and weapon are logged with a kill.
    virtual int msnDamageTarget(TargetID target, float energy, int attackerId, int weapon) = 0;
    // Blast damage to the targets of an area (only the low 16 bits of area are used).
    virtual int msnApplyBlastDamage(int area, const double point[3], float strength, float radiusSquared,
                                    int attackerId, int weapon, int damageClass) = 0;
    // 0 intact, 1 damaged below 50, 2 below 100, 4 destroyed.
    virtual int msnGetTargetDamageState(TargetID target) = 0;
    virtual float msnGetTargetSize(TargetID target) = 0;
    virtual TargetID msnFindNearestTarget(uint32_t kindMask, const double* point, double out[3]) = 0;
    virtual int msnCountTargets(int area, uint32_t kindMask) = 0;
    virtual int msnGetNthTarget(int area, uint32_t kindMask, int n) = 0;
    // The mission screens: Init runs the screen's InitMenuCode and hands it out; Exit its
    // ExitMenuCode. A mode routes only the screens it has.
    virtual void msnInitDebriefMenuCode(MenuCodeInterface** out) = 0;
    virtual void msnExitDebriefMenuCode() = 0;
    virtual void msnInitBriefingMenuCode(MenuCodeInterface** out) = 0;
    virtual void msnExitBriefingMenuCode() = 0;
    virtual void msnInitRosterMenuCode(MenuCodeInterface** out) = 0;
    virtual void msnExitRosterMenuCode() = 0;
    virtual void msnInitPlanningMapMenuCode(MenuCodeInterface** out) = 0;
    virtual void msnExitPlanningMapMenuCode() = 0;
    virtual void msnInitLoadoutMenuCode(MenuCodeInterface** out) = 0;
    virtual void msnExitLoadoutMenuCode() = 0;
    // Kept cut to 259 characters.
    virtual void msnSetNextMenuName(const char* name) = 0;
    virtual void msnGetNextMenuName(char* buf, int size) = 0;
    // Builds the briefing summary once per mission (into the mission block's summary text).
    virtual const char* msnMakeMissionSummary() = 0;
    // Folds the result into the current pilot's file.
    virtual int msnUpdatePilotRecord() = 0;
    virtual int msnGetTargetTypeCount() = 0;
    virtual TargetType* msnGetTargetType(int index) = 0;
    virtual int msnGetTargetTypeIndex(TargetID target) = 0;
    virtual int msnAddTarget(int typeIndex, float heading) = 0;
    virtual TargetID msnPickTarget() = 0;
    virtual void msnSetTargetHeading(TargetID target, float heading) = 0;
    virtual float msnGetTargetHeading(TargetID target) = 0;
    virtual int msnMoveTarget(TargetID target) = 0;
    virtual void msnResetTarget(TargetID target, int typeIndex) = 0;
    virtual int msnGetTargetAreaCount() = 0;
    // What the last fold of a flight into the pilot's file could not write (the pilot file, the
    // pilot list), each with the copy kept, "; " between them; empty when all was written. Kept
    // for the menu the player goes on to.
    virtual const char* msnGetSaveFailure() = 0;
};
