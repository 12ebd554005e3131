/*
 * Answers the calls made on a formation with data a test has put in its fields. Plain state such
 * as flags, position and the waypoint index is stored and read back, route and membership queries
 * are worked out from route and memberIds, and decisions such as targets and scores come from
 * answers with a fixed fallback. Callers get from one interface to another through
 * QueryObjectInterface. Most calls are logged before they act, but the getters for id, flags,
 * activity, velocity, orientation, forward vector and angles are not, so a test cannot count
 * those.
 */
#include "tests/support/fake_formation.h"

#include <algorithm>

#include "tests/support/fake_obj.h"

void FakeFormationObject::Register(FakeObjectManager& objects, int objectId) {
    // The id is stored directly, so registering leaves no SetId entry in the log.
    id = objectId;
    objects.AddObject(objectId, static_cast<GameObjectInterface*>(this));
}

bool FakeFormationObject::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    log.Record("QueryObjectInterface", iid, out);
    void* found = nullptr;
    switch (iid) {
    // The cast has to come before the conversion to void*: the four bases lie at different
    // addresses inside the object, and the caller turns the void* straight back into the interface
    // it asked for. Storing this itself would make its calls go through the wrong function table.
    case OBJIF_GAME_OBJECT: found = static_cast<GameObjectInterface*>(this); break;
    case OBJIF_MOTION: found = static_cast<ObjectMotionInterface*>(this); break;
    case OBJIF_COMMAND: found = static_cast<ObjectCommandInterface*>(this); break;
    case OBJIF_FORMATION: found = static_cast<FormationObjectInterface*>(this); break;
    default: break;
    }
    // out may be null when the caller only asks whether the interface exists.
    if (out) *out = found;
    return found != nullptr;
}

void FakeFormationObject::SetId(int value) {
    log.Record("SetId", value);
    id = value;
}
int FakeFormationObject::GetId() { return id; }
int FakeFormationObject::Create(ObjectCreateRecord* record) {
    log.Record("Create", record);
    return 1;
}
int FakeFormationObject::Destroy() {
    log.Record("Destroy");
    return 1;
}
bool FakeFormationObject::IsActive() { return active != 0; }
void FakeFormationObject::SetActive(int value) {
    log.Record("SetActive", value);
    active = value;
}
int FakeFormationObject::GetFlags() { return flags; }
void FakeFormationObject::SetFlags(int value) {
    log.Record("SetFlags", value);
    flags = value;
}
void FakeFormationObject::Update(float dt) { log.Record("Update", dt); }
void FakeFormationObject::UpdateVisuals(float dt) { log.Record("UpdateVisuals", dt); }
void FakeFormationObject::UpdateSounds() { log.Record("UpdateSounds"); }
bool FakeFormationObject::IsInactive() { return !active; }
int FakeFormationObject::SetInactive(int flag) {
    log.Record("SetInactive", flag);
    // The argument is the inverse of active, and the result is the new active state: flag 1 stores
    // and returns 0, flag 0 stores and returns 1.
    active = !flag;
    return !flag;
}
GameObjectInterface* FakeFormationObject::DeleteObject(int freeMemory) {
    log.Record("DeleteObject", freeMemory);
    // Nothing is freed whatever freeMemory says, so the test keeps ownership and can read the fake
    // afterwards.
    return this;
}
void FakeFormationObject::Init(ObjectCreateRecord* record) { log.Record("Init", record); }
void FakeFormationObject::Shutdown() { log.Record("Shutdown"); }

void FakeFormationObject::GetPosition(double out[3]) {
    log.Record("GetPosition", out);
    if (out) std::copy(position, position + 3, out);
}
float* FakeFormationObject::GetVelocity(float out[3]) {
    if (out) std::fill(out, out + 3, 0.0f);
    return out;
}
void FakeFormationObject::GetOrientation(float out[9]) {
    if (!out) return;
    std::fill(out, out + 9, 0.0f);
    // Indices 0, 4 and 8 are the diagonal of the 3x3 matrix, which makes it the identity.
    out[0] = out[4] = out[8] = 1.0f;
}
float* FakeFormationObject::GetForwardVector(float out[3]) {
    if (out) {
        out[0] = out[2] = 0.0f;
        // Forward is +y, in agreement with the middle row of the identity from GetOrientation.
        out[1] = 1.0f;
    }
    return out;
}
float* FakeFormationObject::GetAngles(float out[3]) {
    if (out) std::fill(out, out + 3, 0.0f);
    return out;
}
void FakeFormationObject::SetPosition(const double value[3]) {
    log.Record("SetPosition", value);
    if (value) std::copy(value, value + 3, position);
}
// Velocity, orientation and angles are recorded but not kept, so their getters go on returning
// fixed values; only the position can be read back.
void FakeFormationObject::SetVelocity(const float value[3]) { log.Record("SetVelocity", value); }
void FakeFormationObject::SetOrientation(const float value[9]) { log.Record("SetOrientation", value); }
void FakeFormationObject::SetAngles(const float value[3]) { log.Record("SetAngles", value); }

int FakeFormationObject::GetFormationStatus() {
    log.Record("GetFormationStatus");
    return answers.Next<int>("GetFormationStatus", 0);
}
int FakeFormationObject::HandleOrder(int order, int argument) {
    log.Record("HandleOrder", order, argument);
    return answers.Next<int>("HandleOrder", 0);
}
int FakeFormationObject::GetTask(int* argument) {
    log.Record("GetTask", argument);
    return answers.Next<int>("GetTask", 0);
}
int FakeFormationObject::SendCommand(int code, int argument, void* data) {
    log.Record("SendCommand", code, argument, data);
    return answers.Next<int>("SendCommand", 0);
}
int FakeFormationObject::ChangeTarget(int objectId) {
    log.Record("ChangeTarget", objectId);
    return answers.Next<int>("ChangeTarget", 0);
}
int FakeFormationObject::ReportThreat(int objectId) {
    log.Record("ReportThreat", objectId);
    return answers.Next<int>("ReportThreat", 0);
}
int FakeFormationObject::GetTargetId() {
    log.Record("GetTargetId");
    return answers.Next<int>("GetTargetId", -1);
}
int FakeFormationObject::GetThreatId() {
    log.Record("GetThreatId");
    return answers.Next<int>("GetThreatId", -1);
}
int FakeFormationObject::GetObjectiveTarget() {
    log.Record("GetObjectiveTarget");
    return answers.Next<int>("GetObjectiveTarget", -1);
}
int FakeFormationObject::GetWaypointCount() {
    log.Record("GetWaypointCount");
    return static_cast<int>(route.size());
}
void FakeFormationObject::SetWaypointIndex(int index) {
    log.Record("SetWaypointIndex", index);
    // Stored without a range check; the current-waypoint queries check it before they index route.
    waypointIndex = index;
}
int FakeFormationObject::GetWaypointIndex() {
    log.Record("GetWaypointIndex");
    return waypointIndex;
}
int FakeFormationObject::IsWaypointReached(int index, const double* at) {
    log.Record("IsWaypointReached", index, at);
    // Neither the route nor at is consulted: the answer is 0 until the test configures another.
    return answers.Next<int>("IsWaypointReached", 0);
}
int FakeFormationObject::GetWaypointPosition(int index, double* out) {
    log.Record("GetWaypointPosition", index, out);
    if (index < 0 || index >= static_cast<int>(route.size()) || !out) return 0;
    std::copy(route[index].position, route[index].position + 3, out);
    return 1;
}
int FakeFormationObject::GetWaypoint(int index, void** record) {
    log.Record("GetWaypoint", index, record);
    if (index < 0 || index >= static_cast<int>(route.size())) {
        // A bad index clears the caller's pointer, so no record from an earlier call survives.
        if (record) *record = nullptr;
        return -1;
    }
    if (record) *record = route[index].record;
    return route[index].type;
}
float FakeFormationObject::GetWaypointSpeed(int index) {
    log.Record("GetWaypointSpeed", index);
    return index < 0 || index >= static_cast<int>(route.size()) ? 0.0f : route[index].speed;
}
float FakeFormationObject::GetWaypointTime(int index) {
    log.Record("GetWaypointTime", index);
    return index < 0 || index >= static_cast<int>(route.size()) ? 0.0f : route[index].time;
}
int FakeFormationObject::GetCurrentWaypointPosition(double* out) {
    log.Record("GetCurrentWaypointPosition", out);
    if (waypointIndex < 0 || waypointIndex >= static_cast<int>(route.size()) || !out) return 0;
    std::copy(route[waypointIndex].position, route[waypointIndex].position + 3, out);
    return 1;
}
int FakeFormationObject::GetCurrentWaypoint(Waypoint** out) {
    log.Record("GetCurrentWaypoint", out);
    // Here out is left alone when the index is out of range, so callers must look at the result
    // first. A valid index returns 1 even if the point's record is null.
    if (waypointIndex < 0 || waypointIndex >= static_cast<int>(route.size())) return 0;
    if (out) *out = route[waypointIndex].record;
    return 1;
}
float FakeFormationObject::GetFormationHeading() {
    log.Record("GetFormationHeading");
    return answers.Next<float>("GetFormationHeading", 0.0f);
}
float FakeFormationObject::GetFormationSpeed() {
    log.Record("GetFormationSpeed");
    return answers.Next<float>("GetFormationSpeed", 0.0f);
}
void FakeFormationObject::SetLeader(int objectId) { log.Record("SetLeader", objectId); }
void FakeFormationObject::SetFormationOffset(const float offset[3]) { log.Record("SetFormationOffset", offset); }
void FakeFormationObject::SetDesiredSpeed(float speed) { log.Record("SetDesiredSpeed", speed); }
float FakeFormationObject::GetSensorRange() {
    log.Record("GetSensorRange");
    return answers.Next<float>("GetSensorRange", 0.0f);
}
float FakeFormationObject::GetAlertRange() {
    log.Record("GetAlertRange");
    return answers.Next<float>("GetAlertRange", 0.0f);
}
int FakeFormationObject::TargetScoreOfId(int objectId) {
    log.Record("TargetScoreOfId", objectId);
    return answers.Next<int>("TargetScoreOfId", 0);
}
int FakeFormationObject::ThreatScoreOfId(int objectId) {
    log.Record("ThreatScoreOfId", objectId);
    return answers.Next<int>("ThreatScoreOfId", 0);
}

int FakeFormationObject::GetLiveMemberCount() {
    log.Record("GetLiveMemberCount");
    return answers.Next<int>("GetLiveMemberCount", static_cast<int>(memberIds.size()));
}
int FakeFormationObject::GetMemberIds(int* out) {
    log.Record("GetMemberIds", out);
    // At most 32 ids are written, the same limit that AddMember puts on places, so out needs room
    // for 32. Free places are copied too: {5, -1, 8} writes three values and returns 3.
    int count = static_cast<int>(std::min<size_t>(memberIds.size(), 32));
    if (out) std::copy(memberIds.begin(), memberIds.begin() + count, out);
    return out ? count : 0;
}
int FakeFormationObject::GetMemberObjectId(int memberIndex) {
    log.Record("GetMemberObjectId", memberIndex);
    return memberIndex < 0 || memberIndex >= static_cast<int>(memberIds.size()) ? -1 : memberIds[memberIndex];
}
int FakeFormationObject::AddMember(int memberIndex, int objectId) {
    log.Record("AddMember", memberIndex, objectId);
    bool free = memberIndex >= 0 && memberIndex < 32 &&
                (static_cast<size_t>(memberIndex) >= memberIds.size() || memberIds[memberIndex] == -1);
    int taken = answers.Next<int>("AddMember", free ? 1 : 0);
    // A configured answer overrides the free test, so a nonzero one can replace the member of an
    // occupied place. The range is checked again because such an answer may come with an index
    // outside 0 to 31.
    if (taken && memberIndex >= 0 && memberIndex < 32) {
        // Growing fills the skipped places with -1: with one member, adding at index 3 makes four
        // places, of which 1 and 2 stay free.
        if (memberIds.size() <= static_cast<size_t>(memberIndex)) memberIds.resize(memberIndex + 1, -1);
        memberIds[memberIndex] = objectId;
    }
    return taken;
}

int FakeFormationObject::FindLiveMember(int afterId) {
    log.Record("FindLiveMember", afterId);
    auto it = memberIds.begin();
    // -1 starts a walk, and each result is passed back to get the next. With {7, -1, 9} the calls
    // give 7, then 9, then -1. An id that is not a member also ends the walk.
    if (afterId != -1) {
        it = std::find(memberIds.begin(), memberIds.end(), afterId);
        if (it != memberIds.end()) ++it;
    }
    for (; it != memberIds.end(); ++it)
        if (*it != -1) return *it;
    return -1;
}
int FakeFormationObject::GetMemberPlace(int memberId) {
    log.Record("GetMemberPlace", memberId);
    auto it = std::find(memberIds.begin(), memberIds.end(), memberId);
    // -1 is refused even when it is found, because in memberIds it marks a free place and not a
    // member.
    return it == memberIds.end() || memberId == -1 ? -1 : static_cast<int>(it - memberIds.begin());
}
void FakeFormationObject::SetGroupActive(int value) { log.Record("SetGroupActive", value); }
int FakeFormationObject::IsShownOnMap() {
    log.Record("IsShownOnMap");
    return answers.Next<int>("IsShownOnMap", 1);
}
