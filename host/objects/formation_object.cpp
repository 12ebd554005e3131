/*
 * Runs a group of objects as one: makes its members from the mission record, follows its route and
 * answers queries about place, motion and task on their behalf. CreateMembers fills the id slots,
 * and from then on Update first settles the wait for the start time, then refreshes the position
 * from the lead and moves the waypoint index on. The motion and info answers come from whichever
 * member leads at that moment, with the record or the last known position as the fallback. The
 * waypoint index is the shared state of the route: state, task, heading and speed are worked out
 * from it on demand, and an index equal to the waypoint count means the route is over.
 */
#include "host/objects/formation_object.h"

#include <cmath>
#include <cstring>

#include "interfaces/msn.h"
#include "interfaces/obj.h"

namespace {

constexpr double HEADING_FULL_TURN = 6.283185307179586;

float _WithinFullTurn(double heading) {
    heading = std::fmod(heading, HEADING_FULL_TURN);
    if (heading < 0.0) heading += HEADING_FULL_TURN;
    return static_cast<float>(heading);
}

}  // namespace

FormationObject::FormationObject(MissionGroupRecord* group, ObjectManagerInterface* objects,
                                 MissionControlInterface* mission)
    : m_group(group), m_objects(objects), m_mission(mission) {
    // -1 marks an empty slot; the member loops rely on it, so the slots are filled before anything
    // can ask.
    for (int& id : m_memberIds) id = -1;
    std::memcpy(m_position, group->startPosition, sizeof m_position);
    // Both counts come from the record and bound the array indices below, so they are clamped
    // first: a waypoint count of 20 is used as 16, a negative one as 0.
    m_waypointCount = group->waypointCount < 0 ? 0 : (group->waypointCount > 16 ? 16 : group->waypointCount);
    m_memberCount = group->size < 0 ? 0 : (group->size > MAXIMUM_MEMBERS ? MAXIMUM_MEMBERS : group->size);
    m_asleepFlag = objects->objGetObjectFlag("ASLEEP");
    m_awakeFlag = objects->objGetObjectFlag("AWAKE");
    m_sightingFlags = objects->objGetObjectFlag("DETECTED") | objects->objGetObjectFlag("IDENTIFIED");
    m_flags = objects->objGetObjectFlag("FORMATION") | static_cast<int>(group->alignment);
}

void FormationObject::CreateMembers() {
    int classId = -1, groupId = -1;
    _MemberClass(&classId, &groupId);
    const bool networked = m_mission && m_mission->msnIsNetworkMission();
    for (int i = 0; i < m_memberCount; ++i) {
        ObjectCreateRecord* record = _MemberRecord(i);
        *_MemberLeader(i) = static_cast<GameObjectInterface*>(this);
        // Skill objects come with the mission record; a member record that names none takes its own.
        if (!record->ownerValue) record->ownerValue = m_group->memberSkills[i];
        // Without a class the slot stays empty but still counts in m_memberCount, so slot numbers
        // keep matching the record's member order.
        if (classId == -1) m_memberIds[i] = -1;
        // A network mode decides which machine creates each member and registers it with the
        // peers: made behind its back, a member would never appear on the other machines.
        else if (networked) m_memberIds[i] = m_mission->msnCreateObject(classId, groupId, record);
        else m_memberIds[i] = m_objects->objCreateObject(classId, groupId, record);
    }
    // Replaces the record's start position with the lead's real one; if no member could be made,
    // the start position stays.
    GetPosition(m_position);
    _MembersCreated();
    // Network games share one clock only loosely, and their flights carry people.
    m_waitingForStart = m_group->startTime > 0.0f && m_mission && !networked;
}

// The object has several bases at different addresses, and a void pointer forgets which one it
// holds. The cast to the exact interface must therefore happen here, and the caller must cast back
// to that same type. An unknown id writes null.
bool FormationObject::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    switch (iid) {
    case OBJIF_SELF: found = this; break;
    case OBJIF_GAME_OBJECT: found = static_cast<GameObjectInterface*>(this); break;
    case OBJIF_INFO: found = static_cast<ObjectInfoInterface*>(this); break;
    case OBJIF_MOTION: found = static_cast<ObjectMotionInterface*>(this); break;
    case OBJIF_COMMAND: found = static_cast<ObjectCommandInterface*>(this); break;
    case OBJIF_FORMATION: found = static_cast<FormationObjectInterface*>(this); break;
    default: break;
    }
    if (out) *out = found;
    return found != nullptr;
}

int FormationObject::Destroy() {
    // Nothing may touch the formation after this; the members are not destroyed with it.
    delete this;
    return 1;
}

GameObjectInterface* FormationObject::DeleteObject(int freeMemory) {
    if (freeMemory & 1) {
        delete this;
        return nullptr;
    }
    return this;
}

// The sighting bits of live members are merged into the answer only and never stored in m_flags,
// so they vanish again when the member carrying them is lost.
int FormationObject::GetFlags() {
    int sighted = 0;
    for (int i = 0; i < m_memberCount; ++i) {
        GameObjectInterface* member = _LiveMember(i);
        if (member) sighted |= member->GetFlags() & m_sightingFlags;
    }
    return m_flags | sighted;
}

// A null object gives a null interface, which lets callers pass _Lead() straight in and test only
// the result.
template <class T> T* FormationObject::_InterfaceOf(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (object) object->QueryObjectInterface(id, &found);
    return static_cast<T*>(found);
}

GameObjectInterface* FormationObject::_LiveMember(int index) {
    if (index < 0 || index >= m_memberCount || m_memberIds[index] == -1) return nullptr;
    GameObjectInterface* member = m_objects->objGetObject(m_memberIds[index]);
    if (!member) return nullptr;
    // Asleep is not gone: only a member being removed is inactive without the ASLEEP flag.
    if (!member->IsActive() && !(member->GetFlags() & m_asleepFlag)) return nullptr;
    // A member without a damage interface cannot be destroyed in this sense and counts as alive.
    auto* damage = _InterfaceOf<ObjectDamageInterface>(member, OBJIF_DAMAGE);
    if (damage && static_cast<int>(damage->GetDamageState()) >= static_cast<int>(DamageState::DESTROYED)) return nullptr;
    return member;
}

// The lead is searched for afresh on each call, so the role passes on by itself: with slot 0
// destroyed and slot 1 alive, slot 1 leads from the next call.
GameObjectInterface* FormationObject::_Lead() {
    for (int i = 0; i < m_memberCount; ++i)
        if (GameObjectInterface* member = _LiveMember(i)) return member;
    return nullptr;
}

void FormationObject::Update(float dt) {
    if (m_waitingForStart && _WaitForStartTime()) return;
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (!(dt > 0.0f) || !m_active || !m_groupAwake) return;
    GetPosition(m_position);
    _AdvanceRoute();
}

// One waypoint per frame at most: the lead has to be seen at each one.
void FormationObject::_AdvanceRoute() {
    // Without a live lead m_position is only the last place seen, and testing it could advance a
    // group that no longer exists.
    if (m_waypointIndex < 0 || m_waypointIndex >= m_waypointCount || !_Lead()) return;
    if (!IsWaypointReached(m_waypointIndex, m_position) || !_MayLeaveWaypoint(m_waypointIndex)) return;
    // Reported before the index moves on, so the event names the waypoint just reached.
    _ReportWaypointReached(m_waypointIndex);
    ++m_waypointIndex;
}

void FormationObject::_ReportWaypointReached(int index) {
    if (!m_mission) return;
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = EVENT_WAYPOINT_REACHED;
    event.count = 1;
    event.actor = m_id;
    event.second = -1;
    // The waypoint index travels in the weapon field for this event type.
    event.weapon = index;
    event.position[0] = m_position[0];
    event.position[1] = m_position[1];
    m_mission->msnAddEvent(&event);
}

float FormationObject::GetSpeed() {
    auto* info = _InterfaceOf<ObjectInfoInterface>(_Lead(), OBJIF_INFO);
    return info ? info->GetSpeed() : m_group->speed;
}

float FormationObject::GetHeading() {
    auto* info = _InterfaceOf<ObjectInfoInterface>(_Lead(), OBJIF_INFO);
    return info ? info->GetHeading() : GetFormationHeading();
}

// Also refreshes m_position, the fallback for when no member lives. Update and CreateMembers pass
// m_position itself as out, hence memmove, which allows source and destination to overlap.
void FormationObject::GetPosition(double out[3]) {
    auto* motion = _InterfaceOf<ObjectMotionInterface>(_Lead(), OBJIF_MOTION);
    if (motion) motion->GetPosition(m_position);
    std::memmove(out, m_position, sizeof m_position);
}

float* FormationObject::GetVelocity(float out[3]) {
    auto* motion = _InterfaceOf<ObjectMotionInterface>(_Lead(), OBJIF_MOTION);
    if (motion) return motion->GetVelocity(out);
    out[0] = out[1] = out[2] = 0.0f;
    return out;
}

void FormationObject::GetOrientation(float out[9]) {
    auto* motion = _InterfaceOf<ObjectMotionInterface>(_Lead(), OBJIF_MOTION);
    if (motion) {
        motion->GetOrientation(out);
        return;
    }
    // Without a lead the attitude is level along the route. The second row is forward, (sin h, cos
    // h, 0): heading 0 points along +y and a quarter turn along +x, matching atan2(dx, dy) in
    // GetFormationHeading.
    float h = GetFormationHeading(), s = std::sin(h), c = std::cos(h);
    const float level[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(out, level, sizeof level);
}

float* FormationObject::GetForwardVector(float out[3]) {
    float m[9];
    GetOrientation(m);
    std::memcpy(out, m + 3, 3 * sizeof(float));
    return out;
}

float* FormationObject::GetAngles(float out[3]) {
    auto* motion = _InterfaceOf<ObjectMotionInterface>(_Lead(), OBJIF_MOTION);
    if (motion) return motion->GetAngles(out);
    out[0] = out[2] = 0.0f;
    out[1] = GetFormationHeading();
    return out;
}

void FormationObject::SetPosition(const double position[3]) {
    double target[3], from[3];
    // Copied first because the caller's array might be m_position, which GetPosition overwrites.
    std::memcpy(target, position, sizeof target);
    GetPosition(from);
    double offset[3] = {target[0] - from[0], target[1] - from[1], target[2] - from[2]};
    // Goes by id rather than by _LiveMember, so destroyed members that OBJ still holds move too.
    // With the lead at x 100 and a target of x 150, all shift by 50 and their spacing is kept.
    for (int i = 0; i < m_memberCount; ++i) {
        if (m_memberIds[i] == -1) continue;
        auto* motion = _InterfaceOf<ObjectMotionInterface>(m_objects->objGetObject(m_memberIds[i]), OBJIF_MOTION);
        if (!motion) continue;
        double at[3];
        motion->GetPosition(at);
        for (int axis = 0; axis < 3; ++axis) at[axis] += offset[axis];
        motion->SetPosition(at);
    }
    std::memcpy(m_position, target, sizeof m_position);
}

const Waypoint* FormationObject::_Waypoint(int index) const {
    return index >= 0 && index < m_waypointCount ? &m_group->waypoints[index] : nullptr;
}

int FormationObject::_ObjectiveWaypoint() {
    for (int i = 0; i < m_waypointCount; ++i)
        if (m_group->waypoints[i].objective) return i;
    return -1;
}

// Landing outranks the objective. With the objective at waypoint 2, index 2 is still EN_ROUTE and
// index 3 is PAST_OBJECTIVE. A group that never had a route is EN_ROUTE, not ROUTE_ENDED.
int FormationObject::_State() {
    const Waypoint* current = _Waypoint(m_waypointIndex);
    if (!current) return m_waypointCount > 0 ? ROUTE_ENDED : EN_ROUTE;
    if (_IsLandingPoint(*current)) return LANDING;
    int objective = _ObjectiveWaypoint();
    return objective >= 0 && m_waypointIndex > objective ? PAST_OBJECTIVE : EN_ROUTE;
}

// Once the route has ended, argument is left unwritten.
int FormationObject::GetTask(int* argument) {
    const Waypoint* current = _Waypoint(m_waypointIndex);
    return current ? _TaskOf(*current, argument) : _TaskWithoutRoute();
}

void FormationObject::SetWaypointIndex(int index) {
    if (index >= 0 && index <= m_waypointCount) m_waypointIndex = index;
}

int FormationObject::IsWaypointReached(int index, const double* position) {
    const Waypoint* waypoint = _Waypoint(index);
    if (!waypoint || !position) return 0;
    double radius = waypoint->size > 0.0f ? waypoint->size : _DefaultWaypointRadius();
    double dx = waypoint->position[0] - position[0], dy = waypoint->position[1] - position[1];
    double distanceSquared = dx * dx + dy * dy;
    if (distanceSquared <= radius * radius) return 1;
    // A lead that flew past a waypoint wide of it has still reached it once it is beyond the
    // line square to the leg; the distance bound keeps a group far off the leg from counting.
    const double* from = index > 0 ? m_group->waypoints[index - 1].position : m_group->startPosition;
    double lx = waypoint->position[0] - from[0], ly = waypoint->position[1] - from[1];
    double legSquared = lx * lx + ly * ly;
    // A leg no longer than the radius is judged by the circle alone; a leg of zero length has no
    // direction, and its dot product of 0 would otherwise pass the test below.
    if (legSquared <= radius * radius || distanceSquared >= legSquared) return 0;
    // Example: a leg from (0, 0) to (0, 1000) with radius 100. At (300, 1050) the product is -50 *
    // 1000, so the waypoint is reached although it lies about 304 away; at (300, 900) it is 100 *
    // 1000, so it is not.
    return dx * lx + dy * ly <= 0.0 ? 1 : 0;
}

int FormationObject::GetWaypointPosition(int index, double* position) {
    const Waypoint* waypoint = _Waypoint(index);
    if (!waypoint || !position) return 0;
    std::memcpy(position, waypoint->position, sizeof waypoint->position);
    return 1;
}

int FormationObject::GetWaypoint(int index, void** record) {
    const Waypoint* waypoint = _Waypoint(index);
    // Hands out the mission's own record, not a copy, so writing through it changes the route. A
    // bad index writes null here, whereas GetCurrentWaypoint leaves its output untouched.
    if (record) *record = const_cast<Waypoint*>(waypoint);
    return waypoint ? waypoint->command : -1;
}

float FormationObject::GetWaypointSpeed(int index) {
    const Waypoint* waypoint = _Waypoint(index);
    return waypoint ? waypoint->speed : 0.0f;
}

float FormationObject::GetWaypointTime(int index) {
    const Waypoint* waypoint = _Waypoint(index);
    return waypoint ? waypoint->arrivalTime : 0.0f;
}

int FormationObject::GetCurrentWaypoint(Waypoint** out) {
    const Waypoint* current = _Waypoint(m_waypointIndex);
    if (out && current) *out = const_cast<Waypoint*>(current);
    return _State();
}

float FormationObject::GetFormationHeading() {
    if (m_waypointCount == 0) return _WithinFullTurn(m_group->heading);
    // After the route has ended, the heading of the last leg stands.
    int index = m_waypointIndex < m_waypointCount ? m_waypointIndex : m_waypointCount - 1;
    if (index < 0) index = 0;
    const double* to = m_group->waypoints[index].position;
    const double* from = index > 0 ? m_group->waypoints[index - 1].position : m_group->startPosition;
    double dx = to[0] - from[0], dy = to[1] - from[1];
    // Two points at the same place give no bearing, so the record's heading is used.
    if (dx == 0.0 && dy == 0.0) return _WithinFullTurn(m_group->heading);
    return _WithinFullTurn(std::atan2(dx, dy));
}

float FormationObject::GetFormationSpeed() {
    const Waypoint* current = _Waypoint(m_waypointIndex);
    return current && current->speed > 0.0f ? current->speed : m_group->speed;
}

int FormationObject::GetLiveMemberCount() {
    int live = 0;
    for (int i = 0; i < m_memberCount; ++i)
        if (_LiveMember(i)) ++live;
    return live;
}

// out needs room for MemberCount() ids. Empty slots are written as -1 and dead members keep their
// ids, so the result counts slots, not the living.
int FormationObject::GetMemberIds(int* out) {
    if (!out) return 0;
    for (int i = 0; i < m_memberCount; ++i) out[i] = m_memberIds[i];
    return m_memberCount;
}

int FormationObject::GetMemberObjectId(int memberIndex) {
    return memberIndex >= 0 && memberIndex < m_memberCount ? m_memberIds[memberIndex] : -1;
}

// Walks the live members: start with -1, then pass the id last returned. That member may have died
// meanwhile, since its slot is found by id alone. An id not in the group gives -1, the same as the
// end of the list.
int FormationObject::FindLiveMember(int afterId) {
    int start = 0;
    if (afterId != -1) {
        while (start < m_memberCount && m_memberIds[start] != afterId) ++start;
        if (start == m_memberCount) return -1;
        ++start;
    }
    for (int i = start; i < m_memberCount; ++i)
        if (_LiveMember(i)) return m_memberIds[i];
    return -1;
}

int FormationObject::AddMember(int memberIndex, int objectId) {
    // A slot whose member is dead or was never made may be filled; filling slot 0 with a live
    // object also makes it the lead.
    if (memberIndex < 0 || memberIndex >= m_memberCount || objectId == -1 || _LiveMember(memberIndex)) return 0;
    if (!m_objects->objGetObject(objectId)) return 0;
    m_memberIds[memberIndex] = objectId;
    return 1;
}

// With ids 10, 11 and 12 and 11 destroyed, 12 has place 1, so places close up as members are lost.
int FormationObject::GetMemberPlace(int memberId) {
    if (memberId == -1) return -1;
    int place = 0;
    for (int i = 0; i < m_memberCount; ++i) {
        if (m_memberIds[i] == memberId) return place;
        if (_LiveMember(i)) ++place;
    }
    return -1;
}

void FormationObject::_SleepMember(GameObjectInterface* member, bool awake) {
    // Both bits are cleared before one is set, so a member never carries ASLEEP and AWAKE
    // together; its other flags are kept.
    int flags = member->GetFlags() & ~(m_asleepFlag | m_awakeFlag);
    member->SetFlags(flags | (awake ? m_awakeFlag : m_asleepFlag));
}

void FormationObject::SetGroupActive(int active) {
    // Without this, the next Update would put a group woken early back to sleep.
    m_waitingForStart = false;
    _SetMembersAwake(active != 0);
}

void FormationObject::_SetMembersAwake(bool awake) {
    m_groupAwake = awake;
    for (int i = 0; i < m_memberCount; ++i) {
        if (m_memberIds[i] == -1) continue;
        if (GameObjectInterface* member = m_objects->objGetObject(m_memberIds[i])) _SleepMember(member, m_groupAwake);
    }
}

// Uses m_mission unchecked: it is reached only while m_waitingForStart is set, which CreateMembers
// does only with a mission present.
bool FormationObject::_CarriesThePlayer() {
    const int players[2] = {m_mission->msnGetPlayerObjectId(), m_objects->objGetPlayerObject()};
    // An unknown player is -1 and must be skipped, or it would match an empty slot.
    for (int player : players)
        for (int i = 0; i < m_memberCount && player != -1; ++i)
            if (m_memberIds[i] == player) return true;
    return false;
}

// With a start time of 120, the group is put to sleep on the first update before that and woken on
// the first one at or after 120. The m_groupAwake tests make the members' flags change only on
// those two occasions, not every frame.
bool FormationObject::_WaitForStartTime() {
    if (_CarriesThePlayer() || m_mission->msnGetMissionTime() >= m_group->startTime) {
        m_waitingForStart = false;
        if (!m_groupAwake) _SetMembersAwake(true);
        return false;
    }
    if (m_groupAwake) _SetMembersAwake(false);
    return true;
}

int FormationObject::IsShownOnMap() { return m_active && m_groupAwake && _Lead() ? 1 : 0; }
