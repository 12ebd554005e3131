#include "host/objects/aircraft_formation.h"

#include "interfaces/msn.h"
#include "interfaces/obj.h"

namespace {

// Stations: a wingman 60 m to the right of and 60 m behind its element leader; the second
// element's leader 120 m to the left of and 120 m behind the flight lead.
constexpr float WINGMAN_STATION[3] = {60.0f, -60.0f, 0.0f};
constexpr float SECOND_ELEMENT_STATION[3] = {-120.0f, -120.0f, 0.0f};
// How far from a member the flight looks for a target to hand it: an air target within 10 km of
// the lead, a ground target within 6 km of the asking member.
constexpr double AIR_HAND_OUT_REACH = 10000.0;
constexpr double GROUND_HAND_OUT_REACH = 6000.0;
constexpr double SHIP_HAND_OUT_REACH = 15000.0;

ObjectCommandInterface* _CommandOfMember(GameObjectInterface* member) {
    void* found = nullptr;
    if (member) member->QueryObjectInterface(OBJIF_COMMAND, &found);
    return static_cast<ObjectCommandInterface*>(found);
}

// The player's aircraft under its autopilot: its own pilot flies it, not the person.
bool _AutopilotEngaged(GameObjectInterface* member) {
    void* found = nullptr;
    if (member) member->QueryObjectInterface(OBJIF_INFO, &found);
    constexpr int AUTOPILOT_ENGAGED = 29;
    return found && static_cast<ObjectInfoInterface*>(found)->GetIntValue(AUTOPILOT_ENGAGED) == 1;
}

bool _PositionOf(GameObjectInterface* object, double out[3]) {
    void* found = nullptr;
    if (object) object->QueryObjectInterface(OBJIF_MOTION, &found);
    if (!found) return false;
    static_cast<ObjectMotionInterface*>(found)->GetPosition(out);
    return true;
}

}  // namespace

AircraftFormation::AircraftFormation(AircraftMission* flight, ObjectManagerInterface* objects,
                                     MissionControlInterface* mission, bool pilotFliesPlayer)
    : FormationObject(flight, objects, mission), m_flight(flight), m_sides(mission), m_pilotFliesPlayer(pilotFliesPlayer) {
    int start = flight->startWaypoint;
    m_waypointIndex = start <= GetWaypointCount() ? start : GetWaypointCount();
}

void AircraftFormation::_MemberClass(int* classId, int* groupId) {
    *classId = m_objects->objGetClassId("Wingframe");
    *groupId = m_objects->objGetGroupId("AircraftGroup");
}

int AircraftFormation::GetObjectiveTarget() {
    // Other mission types keep a status entry or a waypoint index there; placed targets carry bit 30.
    TargetID objective = m_flight->objective;
    return objective != NO_TARGET && (objective & (1 << 30)) ? objective : -1;
}

int AircraftFormation::_ObjectiveWaypoint() {
    for (int i = 0; i < GetWaypointCount(); ++i) {
        const Waypoint& waypoint = m_flight->waypoints[i];
        if (waypoint.objective || waypoint.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT)) return i;
    }
    return -1;
}

bool AircraftFormation::_IsLandingPoint(const Waypoint& waypoint) {
    auto type = static_cast<WaypointType>(waypoint.command);
    return type == WaypointType::APPROACH || type == WaypointType::LAND_LINEUP || type == WaypointType::LAND_TOUCHDOWN;
}

int AircraftFormation::_ObjectiveTask() {
    switch (static_cast<MissionType>(m_flight->missionType)) {
    case MissionType::SWEEP:
    case MissionType::CAP:
    case MissionType::INTERCEPT:
    case MissionType::ESCORT: return TASK_AIR_SWEEP;
    case MissionType::STRIKE:
    case MissionType::SEAD: return TASK_ROUTE_ATTACK;
    case MissionType::CAS:
    case MissionType::ARMED_RECON:
    case MissionType::ANTI_SHIP:
    case MissionType::ANTI_SUB: return TASK_GROUND_ATTACK;
    default: return TASK_ROUTE;
    }
}

int AircraftFormation::_TaskOf(const Waypoint& waypoint, int* argument) {
    switch (static_cast<WaypointType>(waypoint.command)) {
    case WaypointType::TAXI: return TASK_TAXI;
    case WaypointType::TAKEOFF: return TASK_TAKEOFF;
    case WaypointType::APPROACH:
    case WaypointType::LAND_LINEUP: return TASK_APPROACH;
    case WaypointType::LAND_TOUCHDOWN: return TASK_LAND;
    default: break;
    }
    bool objective = waypoint.objective || waypoint.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT);
    if (!objective) return TASK_ROUTE;
    int task = _ObjectiveTask();
    if (task == TASK_ROUTE_ATTACK && argument && GetObjectiveTarget() != -1) *argument = GetObjectiveTarget();
    return task;
}

int AircraftFormation::ElementLeaderOf(int index) {
    if (index <= 0) return -1;
    return index % 2 == 1 ? index - 1 : 0;
}

// A wingman flies off its element's leader; each further element's leader off the lead, one
// element's station farther back for each element before it (the third element of a six-aircraft
// flight kept the second's station and flew into it).
void AircraftFormation::StationOf(int index, float out[3]) {
    const float* station = index % 2 == 1 ? WINGMAN_STATION : SECOND_ELEMENT_STATION;
    const float times = index % 2 == 1 ? 1.0f : static_cast<float>(index / 2);
    for (int axis = 0; axis < 3; ++axis) out[axis] = index <= 0 ? 0.0f : station[axis] * times;
}

void AircraftFormation::_MembersCreated() {
    // A flight placed along its route (an air start before its objective) flies on from its start
    // waypoint. A pilot that navigates by itself (the player's autopilot) would otherwise count
    // from the first waypoint, the taxi point at home, and turn back for a climb-out point it can
    // never be seen to reach from there; the formation would then take that index from it.
    if (m_waypointIndex > 0 && m_waypointIndex < GetWaypointCount()) {
        for (int i = 0; i < MemberCount(); ++i)
            if (ObjectCommandInterface* command = _CommandOfMember(LiveMember(i))) command->SetWaypointIndex(m_waypointIndex);
    }
    for (int i = 1; i < MemberCount(); ++i) {
        ObjectCommandInterface* command = _CommandOfMember(LiveMember(i));
        int leaderId = GetMemberObjectId(ElementLeaderOf(i));
        if (!command || leaderId == -1) continue;
        float station[3];
        StationOf(i, station);
        command->SetFormationOffset(station);
        command->SetLeader(leaderId);
    }
}

int AircraftFormation::_MemberIndexOf(int objectId) {
    for (int i = 0; i < MemberCount() && objectId != -1; ++i)
        if (GetMemberObjectId(i) == objectId) return i;
    return -1;
}

// A flight rolls by elements: an element's leader and its wingman together, the next element once
// a member of the one before is airborne. A member placed in the air has no take-off to be cleared
// for: the clearance would put its pilot to taxiing for good, so it never flies its route or fights.
void AircraftFormation::_ClearNextForTakeoff() {
    int element = m_clearedForTakeoff;
    while (m_clearedForTakeoff < MemberCount()) {
        int index = m_clearedForTakeoff;
        if (index > element && ElementLeaderOf(index) != element) return;
        ++m_clearedForTakeoff;
        constexpr int RECORDS = static_cast<int>(sizeof(m_flight->members) / sizeof(m_flight->members[0]));
        if (index >= RECORDS || !m_flight->members[index].startsOnGround) continue;
        if (ObjectCommandInterface* command = _CommandOfMember(LiveMember(index))) command->SendCommand(30, -1, nullptr);
    }
}

void AircraftFormation::Update(float dt) {
    if (dt > 0.0f && m_clearedForTakeoff == 0) _ClearNextForTakeoff();
    m_frameSeconds = dt;
    FormationObject::Update(dt);
    _CallBackToTheObjective();
}

bool AircraftFormation::_OnGroundAttackObjective() {
    const int objective = _ObjectiveWaypoint();
    if (objective == -1 || m_waypointIndex != objective) return false;
    const int task = _ObjectiveTask();
    return task == TASK_ROUTE_ATTACK || task == TASK_GROUND_ATTACK;
}

// A granted air claim turns the whole flight loose on the air, and a pilot turned loose takes the
// air sweep before any task of the route, for good: a strike flight loosed by a contact on its way
// in, its bombs still aboard, flew over its objective on the sweep and released nothing. When the
// route comes to a ground-attack objective, the members not in a fight are called back to the route
// (command 40), so that the lead takes the objective's attack and its flight drops with it. A member
// in a fight has let its stores go as it took up its target, and fights on.
void AircraftFormation::_CallBackToTheObjective() {
    // A formation with no member left has nobody to call back (and its flight's record may be gone).
    if (m_calledBackAt == m_waypointIndex || m_waypointIndex < 0 || m_waypointIndex >= GetWaypointCount() ||
        FindLiveMember(-1) == -1 || !_OnGroundAttackObjective())
        return;
    m_calledBackAt = m_waypointIndex;
    constexpr int ENGAGED = 36, BACK_TO_THE_ROUTE = 40;
    const int player = m_objects->objGetPlayerObject();
    for (int i = 0; i < MemberCount(); ++i) {
        GameObjectInterface* member = LiveMember(i);
        // The person's own aircraft is his to fly.
        if (!member || (member->GetId() == player && !m_pilotFliesPlayer)) continue;
        ObjectCommandInterface* command = _CommandOfMember(member);
        if (command && command->SendCommand(ENGAGED, -1, nullptr) == 0) command->SendCommand(BACK_TO_THE_ROUTE, -1, nullptr);
    }
}

// A flight sent against the ground takes up its attack when its lead's pilot, thinking with the
// objective waypoint current, is given the objective's task. An objective whose radius takes in
// the point where the flight starts (an air start at the initial point, a kilometre or two out)
// counted as reached on the first frame, the route went on before the pilot ever thought there,
// and the flight flew home with its stores. The flight stays on its objective until the lead has
// the task, or a few seconds have shown that it will not take it (nothing left to attack with).
// Once the lead has it, the flight stays while the lead flies its attack runs, and a few seconds
// after: a run whose target others destroyed ends, and the pilot takes the task of the route's
// current waypoint at its next think; with the route gone on when the run came within the
// objective's radius, a close-support lead went home with its rockets from a battle full of tanks.
bool AircraftFormation::_MayLeaveWaypoint(int index) {
    constexpr float LONGEST_HOLD_SECONDS = 3.0f;
    const int task = _ObjectiveTask();
    if (index != _ObjectiveWaypoint() || (task != TASK_GROUND_ATTACK && task != TASK_ROUTE_ATTACK)) return true;
    const int leadId = FindLiveMember(-1);
    ObjectCommandInterface* lead = leadId == -1 ? nullptr : _CommandOfMember(m_objects->objGetObject(leadId));
    // A release run (a strike, a defence suppression) is its lead's from the moment it takes the
    // task: its pilot holds its run whatever the route does after, and the flight drops on its order.
    if (task == TASK_ROUTE_ATTACK && lead && lead->GetTask(nullptr) == TASK_ROUTE_ATTACK) return true;
    if (lead && lead->GetTask(nullptr) == TASK_GROUND_ATTACK) {
        if (_FliesAnAttackRun(lead->SendCommand(PILOT_STATE_COMMAND, 0, nullptr)))
            m_sinceLeadAttacked = 0.0f;
        else
            m_sinceLeadAttacked += m_frameSeconds;
        return m_sinceLeadAttacked > LONGEST_HOLD_SECONDS;
    }
    m_heldAtObjective += m_frameSeconds;
    if (m_heldAtObjective > LONGEST_HOLD_SECONDS) return true;
    return !lead;
}

bool AircraftFormation::_FliesAnAttackRun(int pilotState) {
    switch (pilotState) {
    case STATE_VERTICAL_RECOVERY:
    case STATE_STALL_RECOVERY:
    case STATE_LEVEL_BOMB:
    case STATE_DIVE_BOMB:
    case STATE_ROCKET_ATTACK:
    case STATE_STRAFE:
    case STATE_ANTI_RADAR_ATTACK:
    case STATE_GUIDED_ATTACK: return true;
    default: return false;
    }
}

int AircraftFormation::SendCommand(int code, int argument, void* data) {
    switch (code) {
    case 29:
        // A member is airborne: the next element may roll.
        if (_MemberIndexOf(argument) != -1) _ClearNextForTakeoff();
        return 1;
    case 12: {
        // The lead's release run has come to its release point: the flight drops together, each
        // member pulling its release trigger on the store its pilot selected. The player's
        // aircraft releases only when the person pulls its trigger, unless its own pilot flies it.
        const int player = m_objects->objGetPlayerObject();
        for (int i = 0; i < MemberCount(); ++i) {
            GameObjectInterface* member = LiveMember(i);
            if (!member) continue;
            const bool isPlayer = member->GetId() == player;
            if (isPlayer && !m_pilotFliesPlayer && !_AutopilotEngaged(member)) continue;
            ObjectCommandInterface* command = _CommandOfMember(member);
            if (!command) continue;
            // The player's pilot flies the route's attack as route flight and has selected no
            // bombs: they are selected as the flight drops.
            constexpr int SELECT_BOMBS = 8;
            if (isPlayer) command->SendCommand(SELECT_BOMBS, -1, nullptr);
            command->SendCommand(12, -1, nullptr);
        }
        return 1;
    }
    case 51: {
        // A member claims an air target its sensors found: granted unless another live member of
        // the flight already has it, so that two do not chase one aircraft. A granted claim turns
        // the flight loose on the air (free engagement), so each member takes a contact of its own.
        int index = _MemberIndexOf(argument);
        if (index == -1 || !data) return 0;
        int target = *static_cast<const int*>(data);
        if (target == -1) return 0;
        if (_TargetHeldByAnother(target, index)) return 0;
        // On its way to the ground objective's attack the flight is not turned loose again: the
        // loosed lead left its release run for the sweep, and its flight passed over the target
        // with its bombs. An aircraft that is attacked still turns on its attacker by itself.
        if (_OnGroundAttackObjective()) return 0;
        for (int i = 0; i < MemberCount(); ++i)
            if (ObjectCommandInterface* command = _CommandOfMember(LiveMember(i))) command->SendCommand(44, -1, nullptr);
        return 1;
    }
    case 52: {
        // A member whose own contact another member already chases asks for one (it sends no id):
        // the flight shares out the hostile aircraft near its lead.
        int lead = FindLiveMember(-1);
        return lead == -1 ? -1 : _HandOutTarget(lead, m_objects->objGetObjectFlag("AIR"), AIR_HAND_OUT_REACH);
    }
    case 57: {
        int index = _MemberIndexOf(argument);
        if (index == -1 || !LiveMember(index)) return -1;
        // An anti-shipping flight is there for the ships: the nearest hostile ground object was
        // the harbour's gun pit, which its pilots bombed while the freighters sailed on.
        if (static_cast<MissionType>(m_flight->missionType) == MissionType::ANTI_SHIP) {
            int ship = _HandOutShip(argument, SHIP_HAND_OUT_REACH);
            if (ship != -1) return ship;
        }
        return _HandOutTarget(argument, m_objects->objGetObjectFlag("GROUND"), GROUND_HAND_OUT_REACH);
    }
    case 53: return 1;
    case 69: {
        // The landing site: a carrier-based flight's is its carrier, whose deck the pilots follow
        // as it steams on; other flights land on the airfield of their landing waypoints, and
        // no site is named for them.
        int ship = (m_flight->flags & GROUP_CARRIER_BASED) ? _CarrierShip() : -1;
        if (data) *static_cast<int*>(data) = ship;
        return ship != -1 ? 1 : 0;
    }
    case 73: {
        // The member ahead in the landing queue, which must be landing before this one turns in.
        int index = _MemberIndexOf(argument);
        for (int i = index - 1; i >= 0; --i) {
            if (!LiveMember(i)) continue;
            if (data) *static_cast<int*>(data) = GetMemberObjectId(i);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

// The flight's carrier is the carrier group nearest to where the flight starts from the deck
// (its first taxi or take-off point when it starts on the ground) or lands on it (its last
// touchdown point when it starts in the air), as the mission plans it; the ship is that group's
// first live member with a flight deck.
int AircraftFormation::_CarrierShip() {
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    if (m_sides) {
        m_sides->msnGetMission(&mission);
        m_sides->msnGetMissionResult(&result);
    }
    if (!mission || !result || !result->statusEntries) return -1;
    const double* point = m_flight->startPosition;
    const int count = GetWaypointCount();
    const bool onGround = (m_flight->flags & GROUP_START_ON_GROUND) != 0;
    for (int k = 0; k < count; ++k) {
        const int i = onGround ? k : count - 1 - k;
        auto type = static_cast<WaypointType>(m_flight->waypoints[i].command);
        bool base = onGround ? type == WaypointType::TAXI || type == WaypointType::TAKEOFF
                             : type == WaypointType::LAND_TOUCHDOWN;
        if (base) {
            point = m_flight->waypoints[i].position;
            break;
        }
    }
    const GroundMission* carrier = nullptr;
    double best = 0.0;
    for (ListNode* node = mission->groundMissions.head; node; node = node->next) {
        const auto* group = static_cast<const GroundMission*>(node->item);
        if (!(group->flags & GROUP_CARRIER)) continue;
        double d[3] = {group->startPosition[0] - point[0], group->startPosition[1] - point[1],
                       group->startPosition[2] - point[2]};
        double distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!carrier || distance < best) {
            carrier = group;
            best = distance;
        }
    }
    if (!carrier || carrier->statusEntry < 0 || carrier->statusEntry >= result->statusCount) return -1;
    const MissionStatusEntry& entry = result->statusEntries[carrier->statusEntry];
    for (int i = 0; i < entry.initialMembers && i < 32; ++i) {
        GameObjectInterface* ship = entry.memberIds[i] == -1 ? nullptr : m_objects->objGetObject(entry.memberIds[i]);
        void* deck = nullptr;
        if (ship && ship->IsActive() && ship->QueryObjectInterface(OBJIF_FLIGHT_DECK, &deck) && deck) return entry.memberIds[i];
    }
    return -1;
}

// The nearest live hostile ship of the mission's ship groups within reach of the member that no
// other member has; -1 when there is none.
int AircraftFormation::_HandOutShip(int nearId, double reach) {
    MissionRecord* mission = nullptr;
    MissionResult* result = nullptr;
    if (m_sides) {
        m_sides->msnGetMission(&mission);
        m_sides->msnGetMissionResult(&result);
    }
    GameObjectInterface* near = m_objects->objGetObject(nearId);
    double from[3];
    if (!mission || !result || !result->statusEntries || !near || !_PositionOf(near, from)) return -1;
    int best = -1;
    double bestSquared = reach * reach;
    for (ListNode* node = mission->groundMissions.head; node; node = node->next) {
        const auto* group = static_cast<const GroundMission*>(node->item);
        if (!(group->flags & GROUP_SEAHULL) || group->statusEntry < 0 || group->statusEntry >= result->statusCount) continue;
        const MissionStatusEntry& entry = result->statusEntries[group->statusEntry];
        for (int i = 0; i < entry.initialMembers && i < 32; ++i) {
            int id = entry.memberIds[i];
            GameObjectInterface* ship = id == -1 ? nullptr : m_objects->objGetObject(id);
            double at[3];
            if (!ship || !ship->IsActive() || !_PositionOf(ship, at)) continue;
            void* found = nullptr;
            if (ship->QueryObjectInterface(OBJIF_DAMAGE, &found) && found &&
                static_cast<ObjectDamageInterface*>(found)->GetDamageState() >= DamageState::DESTROYED)
                continue;
            if (m_sides->msnGetRelation(near, ship) != ALIGNMENT_HOSTILE || _TargetHeldByAnother(id, -1)) continue;
            double d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
            double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (squared < bestSquared) {
                best = id;
                bestSquared = squared;
            }
        }
    }
    return best;
}

int AircraftFormation::_HandOutTarget(int nearId, int kindFlag, double reach) {
    GameObjectInterface* near = m_objects->objGetObject(nearId);
    ObjectSearchFilter filter = {};
    filter.shape = 1;
    filter.flagMask = kindFlag;
    if (!m_sides || !near || !kindFlag || !_PositionOf(near, filter.position)) return -1;
    // Nearest first, outward; what a live member already has is left to it.
    for (int id = m_objects->objFindObject(-1, 0, &filter); id != -1; id = m_objects->objFindObject(id, 1, &filter)) {
        GameObjectInterface* candidate = m_objects->objGetObject(id);
        double at[3];
        if (!candidate || !_PositionOf(candidate, at)) continue;
        double d[3] = {at[0] - filter.position[0], at[1] - filter.position[1], at[2] - filter.position[2]};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > reach * reach) return -1;
        if (_MemberIndexOf(id) != -1 || m_sides->msnGetRelation(near, candidate) != ALIGNMENT_HOSTILE) continue;
        // A shot-down aircraft falls on as an active object until it strikes the ground.
        void* found = nullptr;
        if (!candidate->IsActive() || (candidate->QueryObjectInterface(OBJIF_DAMAGE, &found) && found &&
                                       static_cast<ObjectDamageInterface*>(found)->GetDamageState() >= DamageState::DESTROYED))
            continue;
        if (!_TargetHeldByAnother(id, -1)) return id;
    }
    return -1;
}

bool AircraftFormation::_TargetHeldByAnother(int target, int except) {
    // The player's aircraft is no hunter of the flight's: its autopilot never attacks (its target
    // is the nearest contact shown to the player) and the person picks his own fights, so what it
    // holds is no other member's business.
    const int player = m_objects->objGetPlayerObject();
    for (int i = 0; i < MemberCount(); ++i) {
        GameObjectInterface* member = LiveMember(i);
        if (i == except || !member || member->GetId() == player) continue;
        ObjectCommandInterface* command = _CommandOfMember(member);
        if (command && command->GetTargetId() == target) return true;
    }
    return false;
}
