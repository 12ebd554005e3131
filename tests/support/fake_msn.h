// Recording MSN. It hands out its own mission block and result (filled by the test), keeps a
// copy of every logged event, and answers as an idle mission control: may pause, compress and
// change time, starts missions, knows no nation, formation, target or player object.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include "interfaces/msn.h"
#include "tests/support/fake_registration.h"

// Lets code that talks to mission control run in a test without a real mission behind it. A test
// creates one, fills mission, result and targetPlacements, sets the hooks it needs and calls
// Register, after which code that asks the host for "MSN" can reach this object. Calls then arrive
// through the overrides, and the test reads log, events and updatedEvents to see what was asked.
// The class is final, so behaviour is steered through the public fields and hooks and not by
// deriving from it.
class FakeMissionControl final : public MissionControlInterface {
public:
    CallLog log;
    CallAnswers answers;
    // The empty braces value-initialise this block and the result below, so a plain field the test
    // leaves unset reads as zero and not as garbage. Code that fetched either block holds a
    // pointer into this object and must not outlive it.
    MissionRecord mission{};
    MissionResult result{};
    // Events arrive by pointer and are stored by value, so a test can inspect an entry after the
    // caller's own event has gone. Growth may move the entries, so don't keep a reference to one
    // across another msnAddEvent.
    std::vector<MissionEvent> events;  // copies of what msnAddEvent received
    // The int is the index the caller passed, not a position in this vector: if the first update
    // names index 4, it is found at updatedEvents[0] with first equal to 4.
    std::vector<std::pair<int, MissionEvent>> updatedEvents;  // msnUpdateEvent's index and a copy
    // Runs inside msnStartMission, where a mission creates its objects; a test creates its own.
    std::function<void()> onStartMission;
    // Runs inside msnUpdate, once a flight frame.
    std::function<void(float dt)> onUpdate;
    // Sees msnCreateObject's arguments while the record is still alive (its layout is the caller's).
    std::function<void(int classId, int groupId, const void* record)> onCreateObject;
    // Answers msnFindNearestTarget when set (it may fill out), after the call is logged.
    std::function<TargetID(uint32_t kindMask, const double* point, double out[3])> onFindNearestTarget;
    // What msnGetTargetPlacement writes for a target; a target not listed answers false.
    std::map<TargetID, std::array<double, 3>> targetPlacements;

    // Hands over the address of this very object, so the fake has to stay alive and in place for
    // as long as the host can give it out. The explicit template argument registers it as the
    // interface type, which is the type callers use, and not as FakeMissionControl.
    bool Register(Host& host) { return RegisterFakeAs<MissionControlInterface>(host, "MSN", this); }

    // Every declaration from here down is marked override, so a changed signature in the interface
    // stops this class from compiling instead of silently leaving a function that nobody calls.
    int msnLoadSpeechConcepts(const char* file) override;
    void msnFreeSpeechConcepts() override;
    bool msnLoadMission(const char* file) override;
    void msnReserved3(int unused) override;
    int msnReadMissionHeader(const char* file, MissionHeader* out) override;
    IniFileClass* msnGetModeIni() override;
    void msnNewMission(const void* argument) override;
    // The block's address comes back through out, so whatever the caller writes there lands in
    // mission, where the test can check it. The result block below works the same way.
    void msnGetMission(MissionRecord** out) override;
    void msnGetMissionResult(MissionResult** out) override;
    void msnReserved9(int unused) override;
    // The dt given here is what the onUpdate hook receives, so a test that needs something to
    // happen after a certain time can add up the steps in its hook.
    int msnUpdate(float dt) override;
    void msnPreRender() override;
    void msnRenderTargets() override;
    void msnDrawMap() override;
    void msnBeginMission() override;
    void msnEndMission() override;
    int16_t msnGetMissionStatus(int entry) override;
    int msnGetMissionState() override;
    // Status and percent are 16 bits wide while the entry is a full int, so a larger int passed
    // for either is narrowed on the way in.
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
    // The record is an untyped pointer that is only good during the call. A hook that wants to
    // check it later must cast it to the caller's layout and copy the fields out before returning.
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
    // The ById forms take object ids and the plain forms take object pointers. Two uint32_t masks
    // go to msnCompareAlignment instead; ids convert to that type without an error, so a mix-up
    // there would compile.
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
    // The [3] in a parameter is only a hint to the reader: the compiler sees a plain pointer and
    // does not check the length. The caller must supply three floats here, but just one for the
    // heading below.
    void msnGetFormationOffset(int type, int member, const int16_t* choices, float out[3]) override;
    void msnGetFormationHeading(int type, int member, const int16_t* choices, float* out) override;
    int msnGetFormationLevelCount(int type) override;
    int msnGetFormationLevelSize(int type, int level) override;
    const int16_t* msnGetFormationMemberPlace(int type, int member) override;
    void msnGetPilotFullName(int entry, int member, char* buf, int size) override;
    // This one is keyed by object id, while its neighbours take a mission entry and a member
    // number. All of them are plain ints, so the compiler won't notice when one kind is passed for
    // another.
    void msnGetPilotShortNameOfObject(int objectId, char* buf, int size) override;
    void msnGetPilotShortName(int entry, int member, char* buf, int size) override;
    bool msnGetObjectName(int objectId, char* buf, int size) override;
    bool msnGetMemberTypeName(int entry, int member, char* buf, int size) override;
    bool msnGetTargetName(TargetID target, char* buf, int size) override;
    // Callers should test the returned bool before using out, because a target the test did not
    // list in targetPlacements has no position to give.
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
    // Expects the radius already squared, so a blast reaching 30 units is passed as 900. It works
    // on a whole area, whereas msnDamageTarget above names a single target.
    int msnApplyBlastDamage(int area, const double point[3], float strength, float radiusSquared, int attackerId, int weapon, int damageClass) override;
    int msnGetTargetDamageState(TargetID target) override;
    float msnGetTargetSize(TargetID target) override;
    TargetID msnFindNearestTarget(uint32_t kindMask, const double* point, double out[3]) override;
    int msnCountTargets(int area, uint32_t kindMask) override;
    int msnGetNthTarget(int area, uint32_t kindMask, int n) override;
    // The menu functions come in Init and Exit pairs, one pair per screen. Init gives its
    // interface back through out, while Exit takes no argument, so the function name alone says
    // which screen is being closed.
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
};
