/*
 * Plays the mission module for code under test without simulating a mission. Each method first
 * records its name and arguments in log; those with a result then take it from answers, passing a
 * default beside the method's name. The methods are independent of each other: a setter does not
 * change what the matching getter returns, and output parameters are left alone unless a method
 * fills them explicitly. The exceptions work on real state: target placements, the event lists,
 * and the mission and result records. A few methods also run a hook that the test may install,
 * placed between the recording and the answer.
 */
#include "tests/support/fake_msn.h"

// No file is opened; the name is only recorded, so a test can pass a path that doesn't exist.
int FakeMissionControl::msnLoadSpeechConcepts(const char* file) {
    log.Record("msnLoadSpeechConcepts", file);
    return answers.Next<int>("msnLoadSpeechConcepts", 0);
}

void FakeMissionControl::msnFreeSpeechConcepts() {
    log.Record("msnFreeSpeechConcepts");
}

// Boolean results are asked for as int and compared with 0, here and in the other bool methods, so
// an answer of 2 counts as true just as 1 does.
bool FakeMissionControl::msnLoadMission(const char* file) {
    log.Record("msnLoadMission", file);
    return answers.Next<int>("msnLoadMission", false) != 0;
}

void FakeMissionControl::msnReserved3(int unused) {
    log.Record("msnReserved3", unused);
}

// The header is not filled in, whatever the answer says. A caller that reads it after a successful
// result finds what it held before the call, so initialise it first.
int FakeMissionControl::msnReadMissionHeader(const char* file, MissionHeader* out) {
    log.Record("msnReadMissionHeader", file, out);
    return answers.Next<int>("msnReadMissionHeader", 0);
}

// The pointer comes from answers and nothing here frees it; the ini object stays the
// responsibility of whoever supplied it. The default is null.
IniFileClass* FakeMissionControl::msnGetModeIni() {
    log.Record("msnGetModeIni");
    return answers.Next<IniFileClass*>("msnGetModeIni", nullptr);
}

void FakeMissionControl::msnNewMission(const void* argument) {
    log.Record("msnNewMission", argument);
}

void FakeMissionControl::msnReserved9(int unused) {
    log.Record("msnReserved9", unused);
}

int FakeMissionControl::msnUpdate(float dt) {
    log.Record("msnUpdate", dt);
    // Runs after the call is recorded and before the answer is taken, so a hook can still supply
    // the answer that this same update returns. An empty hook is skipped.
    if (onUpdate) onUpdate(dt);
    return answers.Next<int>("msnUpdate", 0);
}

void FakeMissionControl::msnPreRender() {
    log.Record("msnPreRender");
}

void FakeMissionControl::msnRenderTargets() {
    log.Record("msnRenderTargets");
}

void FakeMissionControl::msnDrawMap() {
    log.Record("msnDrawMap");
}

void FakeMissionControl::msnBeginMission() {
    log.Record("msnBeginMission");
}

void FakeMissionControl::msnEndMission() {
    log.Record("msnEndMission");
}

// Asked for as int16_t, matching the return type, while msnGetMissionState below uses int.
int16_t FakeMissionControl::msnGetMissionStatus(int entry) {
    log.Record("msnGetMissionStatus", entry);
    return answers.Next<int16_t>("msnGetMissionStatus", 0);
}

int FakeMissionControl::msnGetMissionState() {
    log.Record("msnGetMissionState");
    return answers.Next<int>("msnGetMissionState", 0);
}

// The values go to the log only. A later msnGetMissionStatus for the same entry still takes its
// result from answers, so a test that needs both to agree must script the getter.
void FakeMissionControl::msnSetMissionStatus(int entry, int16_t status, int16_t percent) {
    log.Record("msnSetMissionStatus", entry, status, percent);
}

// The result is an answer of its own, not the state passed in or one remembered from an earlier
// call.
int FakeMissionControl::msnSetMissionState(int state) {
    log.Record("msnSetMissionState", state);
    return answers.Next<int>("msnSetMissionState", 0);
}

float FakeMissionControl::msnGetMissionTime() {
    log.Record("msnGetMissionTime");
    return answers.Next<float>("msnGetMissionTime", 0.0f);
}

// The time is not stored: after msnSetMissionTime(90.0f), msnGetMissionTime does not yield 90
// unless the test scripts that answer.
float FakeMissionControl::msnSetMissionTime(float seconds) {
    log.Record("msnSetMissionTime", seconds);
    return answers.Next<float>("msnSetMissionTime", 0.0f);
}

bool FakeMissionControl::msnIsNetworkMission() {
    log.Record("msnIsNetworkMission");
    return answers.Next<int>("msnIsNetworkMission", false) != 0;
}

// Defaults to true, as do time compression and time change below, whereas msnCanSkipTime defaults
// to false. A test of the refused case therefore has to script a 0 here but nothing for skipping.
bool FakeMissionControl::msnCanPause() {
    log.Record("msnCanPause");
    return answers.Next<int>("msnCanPause", true) != 0;
}

bool FakeMissionControl::msnCanCompressTime() {
    log.Record("msnCanCompressTime");
    return answers.Next<int>("msnCanCompressTime", true) != 0;
}

bool FakeMissionControl::msnCanChangeTime() {
    log.Record("msnCanChangeTime");
    return answers.Next<int>("msnCanChangeTime", true) != 0;
}

bool FakeMissionControl::msnCanSkipTime() {
    log.Record("msnCanSkipTime");
    return answers.Next<int>("msnCanSkipTime", false) != 0;
}

void FakeMissionControl::msnSkipTime() {
    log.Record("msnSkipTime");
}

// The default is null, so code under test either copes with a missing path or needs a scripted
// one. A scripted string must stay alive while the caller uses it.
const char* FakeMissionControl::msnGetLoadingScreenPath() {
    log.Record("msnGetLoadingScreenPath");
    return answers.Next<const char*>("msnGetLoadingScreenPath", nullptr);
}

const char* FakeMissionControl::msnGetMissionMapName() {
    log.Record("msnGetMissionMapName");
    return answers.Next<const char*>("msnGetMissionMapName", nullptr);
}

// The out pointer is recorded but neither filled nor returned. The date, if there is one, is
// reached through the returned pointer, which defaults to null; msnGetStartTime and
// msnGetCurrentTime work the same way.
CalendarDate* FakeMissionControl::msnGetMissionDate(CalendarDate* out) {
    log.Record("msnGetMissionDate", out);
    return answers.Next<CalendarDate*>("msnGetMissionDate", nullptr);
}

TimeOfDay* FakeMissionControl::msnGetStartTime(TimeOfDay* out) {
    log.Record("msnGetStartTime", out);
    return answers.Next<TimeOfDay*>("msnGetStartTime", nullptr);
}

TimeOfDay* FakeMissionControl::msnGetCurrentTime(TimeOfDay* out) {
    log.Record("msnGetCurrentTime", out);
    return answers.Next<TimeOfDay*>("msnGetCurrentTime", nullptr);
}

bool FakeMissionControl::msnStartMission() {
    log.Record("msnStartMission");
    // The hook runs before the result is known, so its effects remain even when the scripted
    // answer then reports that the mission did not start.
    if (onStartMission) onStartMission();
    return answers.Next<int>("msnStartMission", true) != 0;
}

void FakeMissionControl::msnStopMission() {
    log.Record("msnStopMission");
}

int FakeMissionControl::msnCreateObject(int classId, int groupId, void* record) {
    log.Record("msnCreateObject", classId, groupId, record);
    // The record is an untyped pointer with no size beside it, so this hook is the place to read
    // its contents, cast according to classId, while the caller still keeps it alive. Whatever the
    // hook returns is ignored; the object id comes from answers.
    if (onCreateObject) onCreateObject(classId, groupId, record);
    return answers.Next<int>("msnCreateObject", -1);
}

// Defaults to 0, unlike msnCreateObject, whose default is -1, so a test can't use one expectation
// for both.
int FakeMissionControl::msnCreateObjectDefault(int first, int second) {
    log.Record("msnCreateObjectDefault", first, second);
    return answers.Next<int>("msnCreateObjectDefault", 0);
}

void FakeMissionControl::msnDestroyObject(int objectId) {
    log.Record("msnDestroyObject", objectId);
}

int FakeMissionControl::msnGetPlayerObjectId() {
    log.Record("msnGetPlayerObjectId");
    return answers.Next<int>("msnGetPlayerObjectId", -1);
}

void FakeMissionControl::msnUpdateEvent(int index, const MissionEvent* event) {
    log.Record("msnUpdateEvent", index, event);
    // Passes the event itself rather than its address, together with its index. Null is recorded
    // in the log but adds nothing here. The events list filled by msnAddEvent is not changed, so a
    // test has to look in updatedEvents for the new version.
    if (event) updatedEvents.emplace_back(index, *event);
}

bool FakeMissionControl::msnIsObjectInMission(int objectId, int entry) {
    log.Record("msnIsObjectInMission", objectId, entry);
    return answers.Next<int>("msnIsObjectInMission", false) != 0;
}

int FakeMissionControl::msnGetObjectTypeIndex(int objectId) {
    log.Record("msnGetObjectTypeIndex", objectId);
    return answers.Next<int>("msnGetObjectTypeIndex", -1);
}

bool FakeMissionControl::msnIsMissionObjective(int id, int entry) {
    log.Record("msnIsMissionObjective", id, entry);
    return answers.Next<int>("msnIsMissionObjective", false) != 0;
}

int FakeMissionControl::msnRadioMessage(int callerId, int targetId, int code, const void* data) {
    log.Record("msnRadioMessage", callerId, targetId, code, data);
    return answers.Next<int>("msnRadioMessage", 0);
}

int FakeMissionControl::msnPlaySpeechConcept(int speakerId, int otherId, int code) {
    log.Record("msnPlaySpeechConcept", speakerId, otherId, code);
    return answers.Next<int>("msnPlaySpeechConcept", 0);
}

int FakeMissionControl::msnGetRadioCaller() {
    log.Record("msnGetRadioCaller");
    return answers.Next<int>("msnGetRadioCaller", -1);
}

int FakeMissionControl::msnGetRadioTarget() {
    log.Record("msnGetRadioTarget");
    return answers.Next<int>("msnGetRadioTarget", -1);
}

uint32_t FakeMissionControl::msnGetPlayerAlignment() {
    log.Record("msnGetPlayerAlignment");
    return answers.Next<uint32_t>("msnGetPlayerAlignment", 0);
}

uint32_t FakeMissionControl::msnGetObjectAlignment(GameObjectInterface* object) {
    log.Record("msnGetObjectAlignment", object);
    return answers.Next<uint32_t>("msnGetObjectAlignment", 0);
}

uint32_t FakeMissionControl::msnGetNonHostileMask(GameObjectInterface* object) {
    log.Record("msnGetNonHostileMask", object);
    return answers.Next<uint32_t>("msnGetNonHostileMask", 0);
}

uint32_t FakeMissionControl::msnGetOpposingAlignment(uint32_t mask) {
    log.Record("msnGetOpposingAlignment", mask);
    return answers.Next<uint32_t>("msnGetOpposingAlignment", 0);
}

uint32_t FakeMissionControl::msnGetOpposingAlignmentOfObject(GameObjectInterface* object) {
    log.Record("msnGetOpposingAlignmentOfObject", object);
    return answers.Next<uint32_t>("msnGetOpposingAlignmentOfObject", 0);
}

// The answer is read as an int and cast to the enum, so tests supply relations as int and a number
// outside the enumerators would pass unchecked. The masks are not compared: two equal masks still
// give ALIGNMENT_NEUTRAL by default.
AlignmentRelation FakeMissionControl::msnCompareAlignment(uint32_t first, uint32_t second) {
    log.Record("msnCompareAlignment", first, second);
    return static_cast<AlignmentRelation>(answers.Next<int>("msnCompareAlignment", ALIGNMENT_NEUTRAL));
}

// The variants by id and by object use different names for the log and the answers, so script the
// one that the code under test really calls.
AlignmentRelation FakeMissionControl::msnGetRelationToPlayerById(int objectId) {
    log.Record("msnGetRelationToPlayerById", objectId);
    return static_cast<AlignmentRelation>(answers.Next<int>("msnGetRelationToPlayerById", ALIGNMENT_NEUTRAL));
}

AlignmentRelation FakeMissionControl::msnGetRelationToPlayer(GameObjectInterface* object) {
    log.Record("msnGetRelationToPlayer", object);
    return static_cast<AlignmentRelation>(answers.Next<int>("msnGetRelationToPlayer", ALIGNMENT_NEUTRAL));
}

AlignmentRelation FakeMissionControl::msnGetRelationById(int firstId, int secondId) {
    log.Record("msnGetRelationById", firstId, secondId);
    return static_cast<AlignmentRelation>(answers.Next<int>("msnGetRelationById", ALIGNMENT_NEUTRAL));
}

AlignmentRelation FakeMissionControl::msnGetRelation(GameObjectInterface* first, GameObjectInterface* second) {
    log.Record("msnGetRelation", first, second);
    return static_cast<AlignmentRelation>(answers.Next<int>("msnGetRelation", ALIGNMENT_NEUTRAL));
}

int FakeMissionControl::msnGetNationCount() {
    log.Record("msnGetNationCount");
    return answers.Next<int>("msnGetNationCount", 0);
}

int FakeMissionControl::msnGetNationId(const char* name) {
    log.Record("msnGetNationId", name);
    return answers.Next<int>("msnGetNationId", -1);
}

// The buffer is left untouched, as in the other void methods here that take buf and size. A caller
// that reads it afterwards sees its own earlier contents, so it should hold a terminated string
// before the call.
void FakeMissionControl::msnGetNationName(int nationId, char* buf, int size) {
    log.Record("msnGetNationName", nationId, buf, size);
}

const char* FakeMissionControl::msnGetNationDisplayName(int nationId) {
    log.Record("msnGetNationDisplayName", nationId);
    return answers.Next<const char*>("msnGetNationDisplayName", nullptr);
}

int FakeMissionControl::msnIsNationPlayerFlyable(int nationId) {
    log.Record("msnIsNationPlayerFlyable", nationId);
    return answers.Next<int>("msnIsNationPlayerFlyable", 0);
}

int FakeMissionControl::msnIsNationMercenary(int nationId) {
    log.Record("msnIsNationMercenary", nationId);
    return answers.Next<int>("msnIsNationMercenary", 0);
}

uint32_t FakeMissionControl::msnGetNationAlignment(const char* name) {
    log.Record("msnGetNationAlignment", name);
    return answers.Next<uint32_t>("msnGetNationAlignment", 0);
}

// The default is 2, not 0, so a caller that tests the result as a truth value takes the true
// branch unless a test scripts otherwise.
int FakeMissionControl::msnCompareNationAlignment(const char* name, uint32_t mask) {
    log.Record("msnCompareNationAlignment", name, mask);
    return answers.Next<int>("msnCompareNationAlignment", 2);
}

// An answer above 0 does not mean that text was written: the buffer stays as the caller left it.
int FakeMissionControl::msnGetRankFullName(const char* nation, int rank, char* buf, int size) {
    log.Record("msnGetRankFullName", nation, rank, buf, size);
    return answers.Next<int>("msnGetRankFullName", 0);
}

int FakeMissionControl::msnFindFormation(const char* name) {
    log.Record("msnFindFormation", name);
    return answers.Next<int>("msnFindFormation", -1);
}

// An array parameter decays to a pointer and loses its length, so CallArray is given the 3
// explicitly. No offset is computed; out keeps the caller's values, which should be set
// beforehand.
void FakeMissionControl::msnGetFormationOffset(int type, int member, const int16_t* choices, float out[3]) {
    log.Record("msnGetFormationOffset", type, member, choices, CallArray(out, 3));
}

// Here out is a single float, not an array, so it is recorded as it stands and not written.
void FakeMissionControl::msnGetFormationHeading(int type, int member, const int16_t* choices, float* out) {
    log.Record("msnGetFormationHeading", type, member, choices, out);
}

int FakeMissionControl::msnGetFormationLevelCount(int type) {
    log.Record("msnGetFormationLevelCount", type);
    return answers.Next<int>("msnGetFormationLevelCount", -1);
}

int FakeMissionControl::msnGetFormationLevelSize(int type, int level) {
    log.Record("msnGetFormationLevelSize", type, level);
    return answers.Next<int>("msnGetFormationLevelSize", 0);
}

// The caller reads through this pointer after the call, so a scripted array has to outlive that
// use; the default is null.
const int16_t* FakeMissionControl::msnGetFormationMemberPlace(int type, int member) {
    log.Record("msnGetFormationMemberPlace", type, member);
    return answers.Next<const int16_t*>("msnGetFormationMemberPlace", nullptr);
}

void FakeMissionControl::msnGetPilotFullName(int entry, int member, char* buf, int size) {
    log.Record("msnGetPilotFullName", entry, member, buf, size);
}

void FakeMissionControl::msnGetPilotShortNameOfObject(int objectId, char* buf, int size) {
    log.Record("msnGetPilotShortNameOfObject", objectId, buf, size);
}

void FakeMissionControl::msnGetPilotShortName(int entry, int member, char* buf, int size) {
    log.Record("msnGetPilotShortName", entry, member, buf, size);
}

// Scripting true makes the call succeed without supplying a name, so code that goes on to use buf
// works with whatever it put there before.
bool FakeMissionControl::msnGetObjectName(int objectId, char* buf, int size) {
    log.Record("msnGetObjectName", objectId, buf, size);
    return answers.Next<int>("msnGetObjectName", false) != 0;
}

bool FakeMissionControl::msnGetMemberTypeName(int entry, int member, char* buf, int size) {
    log.Record("msnGetMemberTypeName", entry, member, buf, size);
    return answers.Next<int>("msnGetMemberTypeName", false) != 0;
}

bool FakeMissionControl::msnGetTargetName(TargetID target, char* buf, int size) {
    log.Record("msnGetTargetName", target, buf, size);
    return answers.Next<int>("msnGetTargetName", false) != 0;
}

// Looks in targetPlacements first, so a test can place several targets once and have repeated
// queries answered by id. Other targets fall through to the scripted answer.
bool FakeMissionControl::msnGetTargetPlacement(TargetID target, double out[3]) {
    log.Record("msnGetTargetPlacement", target, CallArray(out, 3));
    auto placed = targetPlacements.find(target);
    if (placed != targetPlacements.end()) {
        // Writes three doubles without testing out, so for a placed target the caller must pass
        // room for all three.
        for (int i = 0; i < 3; ++i) out[i] = placed->second[i];
        return true;
    }
    // Reached only for a target without a placement. A scripted true then reports success while
    // out keeps its old values; to deliver a position, add it to targetPlacements instead.
    return answers.Next<int>("msnGetTargetPlacement", false) != 0;
}

float FakeMissionControl::msnSelectTarget(TargetID target) {
    log.Record("msnSelectTarget", target);
    return answers.Next<float>("msnSelectTarget", 0.0f);
}

void FakeMissionControl::msnGetTheaterName(char* buf, int size) {
    log.Record("msnGetTheaterName", buf, size);
}

void FakeMissionControl::msnGetTargetAreaName(int area, char* buf, int size, int own) {
    log.Record("msnGetTargetAreaName", area, buf, size, own);
}

void FakeMissionControl::msnGetTargetAreaLocationName(int area, char* buf, int size) {
    log.Record("msnGetTargetAreaLocationName", area, buf, size);
}

void FakeMissionControl::msnGetNearestAirfieldName(const double* point, char* buf, int size, int own) {
    log.Record("msnGetNearestAirfieldName", point, buf, size, own);
}

int FakeMissionControl::msnFindNearestTargetArea(const double* point, uint32_t alignmentMask) {
    log.Record("msnFindNearestTargetArea", point, alignmentMask);
    return answers.Next<int>("msnFindNearestTargetArea", -1);
}

uint32_t FakeMissionControl::msnGetTargetAreaAlignment(int area) {
    log.Record("msnGetTargetAreaAlignment", area);
    return answers.Next<uint32_t>("msnGetTargetAreaAlignment", 0);
}

// Unlike msnGetTargetPlacement, this has no table behind it: a true answer leaves out as it was.
bool FakeMissionControl::msnGetTargetAreaPosition(int area, double out[3]) {
    log.Record("msnGetTargetAreaPosition", area, CallArray(out, 3));
    return answers.Next<int>("msnGetTargetAreaPosition", false) != 0;
}

int FakeMissionControl::msnGetAirfieldAreaAtPoint(const double* point) {
    log.Record("msnGetAirfieldAreaAtPoint", point);
    return answers.Next<int>("msnGetAirfieldAreaAtPoint", -1);
}

float FakeMissionControl::msnGetRunwayHeadingAtPoint(const double* point) {
    log.Record("msnGetRunwayHeadingAtPoint", point);
    return answers.Next<float>("msnGetRunwayHeadingAtPoint", 0.0f);
}

// NO_TARGET is the default for the queries that return a TargetID, so by default a point or
// segment hits nothing.
TargetID FakeMissionControl::msnGetTargetAtPoint(const double* point, int areaOnly) {
    log.Record("msnGetTargetAtPoint", point, areaOnly);
    return answers.Next<TargetID>("msnGetTargetAtPoint", NO_TARGET);
}

TargetID FakeMissionControl::msnGetTargetAreaAtPoint(const double* point, int areaOnly) {
    log.Record("msnGetTargetAreaAtPoint", point, areaOnly);
    return answers.Next<TargetID>("msnGetTargetAreaAtPoint", NO_TARGET);
}

// The hit point is not written even when the answer names a target, so a caller that uses it sees
// the values it passed in.
TargetID FakeMissionControl::msnIntersectTargets(const double* a, const double* b, double hit[3]) {
    log.Record("msnIntersectTargets", a, b, CallArray(hit, 3));
    return answers.Next<TargetID>("msnIntersectTargets", NO_TARGET);
}

TargetID FakeMissionControl::msnTestSegmentTargets(const double* a, const double* b) {
    log.Record("msnTestSegmentTargets", a, b);
    return answers.Next<TargetID>("msnTestSegmentTargets", NO_TARGET);
}

// No damage is accumulated. After any number of calls msnGetTargetDamageState still gives its own
// answer, and a test that needs a destroyed target scripts that state separately.
int FakeMissionControl::msnDamageTarget(TargetID target, float energy, int attackerId, int weapon) {
    log.Record("msnDamageTarget", target, energy, attackerId, weapon);
    return answers.Next<int>("msnDamageTarget", 0);
}

// The point is wrapped with its length of 3 for the log, unlike the bare point pointers passed by
// the query methods above.
int FakeMissionControl::msnApplyBlastDamage(int area, const double point[3], float strength, float radiusSquared, int attackerId, int weapon, int damageClass) {
    log.Record("msnApplyBlastDamage", area, CallArray(point, 3), strength, radiusSquared, attackerId, weapon, damageClass);
    return answers.Next<int>("msnApplyBlastDamage", 0);
}

int FakeMissionControl::msnGetTargetDamageState(TargetID target) {
    log.Record("msnGetTargetDamageState", target);
    return answers.Next<int>("msnGetTargetDamageState", 0);
}

float FakeMissionControl::msnGetTargetSize(TargetID target) {
    log.Record("msnGetTargetSize", target);
    return answers.Next<float>("msnGetTargetSize", 0.0f);
}

TargetID FakeMissionControl::msnFindNearestTarget(uint32_t kindMask, const double* point, double out[3]) {
    log.Record("msnFindNearestTarget", kindMask, point, CallArray(out, 3));
    // When installed, this hook decides the result alone: its return value goes straight to the
    // caller and no answer is taken. It also receives out, so it is responsible for writing the
    // position that belongs to the target it returns.
    if (onFindNearestTarget) return onFindNearestTarget(kindMask, point, out);
    return answers.Next<TargetID>("msnFindNearestTarget", NO_TARGET);
}

int FakeMissionControl::msnCountTargets(int area, uint32_t kindMask) {
    log.Record("msnCountTargets", area, kindMask);
    return answers.Next<int>("msnCountTargets", 0);
}

// The position n is not checked against what msnCountTargets returned, so a scripted count of 3
// needs fitting answers for the three lookups that follow.
int FakeMissionControl::msnGetNthTarget(int area, uint32_t kindMask, int n) {
    log.Record("msnGetNthTarget", area, kindMask, n);
    return answers.Next<int>("msnGetNthTarget", 0);
}

// Only the address of the caller's pointer is recorded and no menu code is handed out, here and in
// the other Init methods below. A caller should set its pointer to null first if it tests it
// afterwards.
void FakeMissionControl::msnInitDebriefMenuCode(MenuCodeInterface** out) {
    log.Record("msnInitDebriefMenuCode", out);
}

void FakeMissionControl::msnExitDebriefMenuCode() {
    log.Record("msnExitDebriefMenuCode");
}

void FakeMissionControl::msnInitBriefingMenuCode(MenuCodeInterface** out) {
    log.Record("msnInitBriefingMenuCode", out);
}

void FakeMissionControl::msnExitBriefingMenuCode() {
    log.Record("msnExitBriefingMenuCode");
}

void FakeMissionControl::msnInitRosterMenuCode(MenuCodeInterface** out) {
    log.Record("msnInitRosterMenuCode", out);
}

void FakeMissionControl::msnExitRosterMenuCode() {
    log.Record("msnExitRosterMenuCode");
}

void FakeMissionControl::msnInitPlanningMapMenuCode(MenuCodeInterface** out) {
    log.Record("msnInitPlanningMapMenuCode", out);
}

void FakeMissionControl::msnExitPlanningMapMenuCode() {
    log.Record("msnExitPlanningMapMenuCode");
}

void FakeMissionControl::msnInitLoadoutMenuCode(MenuCodeInterface** out) {
    log.Record("msnInitLoadoutMenuCode", out);
}

void FakeMissionControl::msnExitLoadoutMenuCode() {
    log.Record("msnExitLoadoutMenuCode");
}

// The name is not remembered for msnGetNextMenuName, which leaves its buffer unchanged; check the
// log to see what was set.
void FakeMissionControl::msnSetNextMenuName(const char* name) {
    log.Record("msnSetNextMenuName", name);
}

void FakeMissionControl::msnGetNextMenuName(char* buf, int size) {
    log.Record("msnGetNextMenuName", buf, size);
}

const char* FakeMissionControl::msnMakeMissionSummary() {
    log.Record("msnMakeMissionSummary");
    return answers.Next<const char*>("msnMakeMissionSummary", nullptr);
}

int FakeMissionControl::msnUpdatePilotRecord() {
    log.Record("msnUpdatePilotRecord");
    return answers.Next<int>("msnUpdatePilotRecord", 0);
}

// With the default of 0, a loop over the types never reaches msnGetTargetType, whose default is
// null. Raising the count means scripting the type pointers as well.
int FakeMissionControl::msnGetTargetTypeCount() {
    log.Record("msnGetTargetTypeCount");
    return answers.Next<int>("msnGetTargetTypeCount", 0);
}

TargetType* FakeMissionControl::msnGetTargetType(int index) {
    log.Record("msnGetTargetType", index);
    return answers.Next<TargetType*>("msnGetTargetType", nullptr);
}

int FakeMissionControl::msnGetTargetTypeIndex(TargetID target) {
    log.Record("msnGetTargetTypeIndex", target);
    return answers.Next<int>("msnGetTargetTypeIndex", -1);
}

// Nothing is added to targetPlacements, so a target added this way has no position until the test
// enters one under its id.
int FakeMissionControl::msnAddTarget(int typeIndex, float heading) {
    log.Record("msnAddTarget", typeIndex, heading);
    return answers.Next<int>("msnAddTarget", -1);
}

TargetID FakeMissionControl::msnPickTarget() {
    log.Record("msnPickTarget");
    return answers.Next<TargetID>("msnPickTarget", NO_TARGET);
}

// The heading is recorded but not kept; msnGetTargetHeading takes its value from answers.
void FakeMissionControl::msnSetTargetHeading(TargetID target, float heading) {
    log.Record("msnSetTargetHeading", target, heading);
}

float FakeMissionControl::msnGetTargetHeading(TargetID target) {
    log.Record("msnGetTargetHeading", target);
    return answers.Next<float>("msnGetTargetHeading", 0.0f);
}

int FakeMissionControl::msnMoveTarget(TargetID target) {
    log.Record("msnMoveTarget", target);
    return answers.Next<int>("msnMoveTarget", 0);
}

void FakeMissionControl::msnResetTarget(TargetID target, int typeIndex) {
    log.Record("msnResetTarget", target, typeIndex);
}

int FakeMissionControl::msnGetTargetAreaCount() {
    log.Record("msnGetTargetAreaCount");
    return answers.Next<int>("msnGetTargetAreaCount", 0);
}

const char* FakeMissionControl::msnGetSaveFailure() {
    log.Record("msnGetSaveFailure");
    return answers.Next<const char*>("msnGetSaveFailure", "");
}

// Hands out the address of the fake's own record, not a copy. The caller sees fields the test has
// set, its writes remain visible to the test, and it must neither free the pointer nor use it
// after the fake is gone.
void FakeMissionControl::msnGetMission(MissionRecord** out) {
    log.Record("msnGetMission", out);
    if (out) *out = &mission;
}

void FakeMissionControl::msnGetMissionResult(MissionResult** out) {
    log.Record("msnGetMissionResult", out);
    // Same sharing as for the mission record; a null out is recorded and otherwise ignored.
    if (out) *out = &result;
}

int FakeMissionControl::msnAddEvent(const MissionEvent* event) {
    // The type is logged beside the pointer so that it can still be checked after the caller's
    // event is gone; null logs -1 in its place.
    log.Record("msnAddEvent", event, event ? static_cast<int64_t>(event->type) : -1);
    // Leaves before the list and the answers are touched, so a null event uses up no scripted
    // answer.
    if (!event) return -1;
    events.push_back(*event);
    // The event is already stored, so size minus 1 is its index: the first call gives 0, and with
    // two events present the next gives 2. A scripted answer changes only the returned number; the
    // event remains in the list.
    return answers.Next<int>("msnAddEvent", static_cast<int>(events.size()) - 1);
}
