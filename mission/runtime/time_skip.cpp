// Skipping time: every flight moves along its route without being simulated, 60 seconds a
// round, for as long as the mode allows.
#include <cmath>

#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr float SKIP_ROUND_SECONDS = 60.0f;
constexpr double HOSTILE_KEEP_OFF_METRES = 6000.0;

template <class T> T* _SkipInterface(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

double _Distance(const double a[3], const double b[3]) {
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool _IsLanding(uint16_t command) {
    return command == static_cast<uint16_t>(WaypointType::LAND_LINEUP) ||
           command == static_cast<uint16_t>(WaypointType::LAND_TOUCHDOWN);
}

}  // namespace

bool MissionControlClass::msnCanSkipTime() { return false; }

void MissionControlClass::msnSkipTime() {
    if (!msnCanSkipTime()) return;
    for (;;) {
        _AdvanceFlights(SKIP_ROUND_SECONDS);
        bool goOn = msnCanSkipTime();
        FindNearestHostileFlight(0.0f);
        _KeepNearestHostileAway();
        missionTime += SKIP_ROUND_SECONDS;
        if (!goOn) break;
    }
    _ResetTrafficControl();
}

bool MissionControlClass::SkipToTime(float target) {
    float step = target - missionTime;
    if (step <= 0.0f) return false;
    _AdvanceFlights(step);
    missionTime = target;
    _ResetTrafficControl();
    return true;
}

// Air traffic control does not call what the skip flew past.
void MissionControlClass::_ResetTrafficControl() { ResetATCAfterSkip(); }

void MissionControlClass::_AdvanceFlights(float step) {
    MissionResult& result = mission.result;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        if (flight->startTime < 0.0f || missionTime < flight->startTime) continue;
        if (!result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) continue;
        int formationId = result.statusEntries[flight->statusEntry].formationId;
        auto* motion = _SkipInterface<ObjectMotionInterface>(formationId, OBJIF_MOTION);
        auto* command = _SkipInterface<ObjectCommandInterface>(formationId, OBJIF_COMMAND);
        if (!motion || !command) continue;
        double p[3];
        motion->GetPosition(p);
        bool isPlayer = index == mission.playerMission;
        int count = flight->waypointCount < 16 ? flight->waypointCount : 16;
        int k = command->GetWaypointIndex();
        bool atEnd = k >= count;
        float remaining = step;
        while (!atEnd && k >= 0) {
            const Waypoint& point = flight->waypoints[k];
            bool carrierApproach = (flight->flags & GROUP_CARRIER_BASED) && !isPlayer &&
                                   point.command == static_cast<uint16_t>(WaypointType::APPROACH);
            if (_IsLanding(point.command) || carrierApproach) {
                atEnd = true;
                break;
            }
            double d = _Distance(p, point.position);
            float timeLeft = point.arrivalTime - missionTime;
            float v;
            if (timeLeft > 1.0f) {
                v = static_cast<float>(d / timeLeft);
                float lowest = 0.5f * point.speed, highest = 1.5f * point.speed;
                v = v < lowest ? lowest : (v > highest ? highest : v);
            } else {
                v = 1.5f * point.speed;
            }
            double needed = v > 1.0f ? d / v : d;
            if (needed <= remaining) {
                p[0] = point.position[0];
                p[1] = point.position[1];
                p[2] = point.position[2];
                remaining -= static_cast<float>(needed);
                ++k;
                command->SetWaypointIndex(k);
                if (k >= count) atEnd = true;
                continue;
            }
            double fraction = remaining / needed;
            for (int axis = 0; axis < 3; ++axis) p[axis] += (point.position[axis] - p[axis]) * fraction;
            motion->SetPosition(p);
            break;
        }
        if (atEnd && !isPlayer) {
            int ids[32];
            auto* members = _SkipInterface<FormationObjectInterface>(formationId, OBJIF_FORMATION);
            int got = members ? members->GetMemberIds(ids) : 0;
            for (int i = 0; i < got && i < 32; ++i) {
                GameObjectInterface* member = g_Mission.obj ? g_Mission.obj->objGetObject(ids[i]) : nullptr;
                if (!member || !member->IsActive()) continue;
                int flags = member->GetFlags();
                flags |= static_cast<int>(g_Mission.flags.asleep);
                flags &= ~static_cast<int>(g_Mission.flags.awake);
                member->SetFlags(flags);
            }
            auto* object = _SkipInterface<GameObjectInterface>(formationId, OBJIF_GAME_OBJECT);
            if (object) object->SetActive(0);
        }
        command->SendCommand(2, -1, nullptr);
    }
}

// The status entry of a flight hostile to the player's own (the flight at index), or null.
const MissionStatusEntry* MissionControlClass::_HostileFlightEntry(const AircraftMission* flight, int index,
                                                                   const AircraftMission* own) {
    const MissionResult& result = mission.result;
    if (index == mission.playerMission || msnCompareAlignment(flight->alignment, own->alignment) != ALIGNMENT_HOSTILE)
        return nullptr;
    if (flight->statusEntry < 0 || flight->statusEntry >= result.statusCount) return nullptr;
    return &result.statusEntries[flight->statusEntry];
}

bool MissionControlClass::FindNearestHostileFlight(float range) {
    nearestHostileEntry = -1;
    nearestHostileDistance = 0.0f;
    AircraftMission* own = GetAircraftMission(mission.playerMission);
    auto* player = _SkipInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
    MissionResult& result = mission.result;
    if (!own || !player || !result.statusEntries) return false;
    double p[3];
    player->GetPosition(p);
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        const MissionStatusEntry* hostile = _HostileFlightEntry(flight, index, own);
        if (!hostile) continue;
        const MissionStatusEntry& entry = *hostile;
        auto* members = _SkipInterface<FormationObjectInterface>(entry.formationId, OBJIF_FORMATION);
        auto* motion = _SkipInterface<ObjectMotionInterface>(entry.formationId, OBJIF_MOTION);
        if (!members || !motion || members->GetLiveMemberCount() < 1) continue;
        double at[3];
        motion->GetPosition(at);
        float d = static_cast<float>(_Distance(p, at));
        if (nearestHostileEntry == -1 || d < nearestHostileDistance) {
            nearestHostileEntry = flight->statusEntry;
            nearestHostileDistance = d;
        }
        if (d < range) break;
    }
    return nearestHostileEntry != -1;
}

bool MissionControlClass::FindEnemyNearPlayer(float range) {
    nearEnemyObjectId = -1;
    nearEnemyDistance = -1.0f;
    AircraftMission* own = GetAircraftMission(mission.playerMission);
    auto* player = _SkipInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
    MissionResult& result = mission.result;
    if (!own || !player || !result.statusEntries || !g_Mission.obj) return false;
    double p[3];
    player->GetPosition(p);
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        const MissionStatusEntry* hostile = _HostileFlightEntry(flight, index, own);
        if (!hostile) continue;
        auto* members = _SkipInterface<FormationObjectInterface>(hostile->formationId, OBJIF_FORMATION);
        int ids[32];
        int got = members ? members->GetMemberIds(ids) : 0;
        for (int i = 0; i < got && i < 32; ++i) {
            GameObjectInterface* member = ids[i] != -1 ? g_Mission.obj->objGetObject(ids[i]) : nullptr;
            auto* motion = _SkipInterface<ObjectMotionInterface>(ids[i], OBJIF_MOTION);
            if (!member || !member->IsActive() || !motion) continue;
            double at[3];
            motion->GetPosition(at);
            float d = static_cast<float>(_Distance(p, at));
            if (d < range && (nearEnemyObjectId == -1 || d < nearEnemyDistance)) {
                nearEnemyObjectId = ids[i];
                nearEnemyDistance = d;
            }
        }
    }
    return nearEnemyObjectId != -1;
}

void MissionControlClass::_KeepNearestHostileAway() {
    MissionResult& result = mission.result;
    if (nearestHostileEntry == -1 || nearestHostileDistance >= HOSTILE_KEEP_OFF_METRES || !result.statusEntries ||
        nearestHostileEntry >= result.statusCount)
        return;
    int formationId = result.statusEntries[nearestHostileEntry].formationId;
    auto* motion = _SkipInterface<ObjectMotionInterface>(formationId, OBJIF_MOTION);
    auto* player = _SkipInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
    if (!motion || !player) return;
    double p[3], at[3];
    player->GetPosition(p);
    motion->GetPosition(at);
    double d[3] = {at[0] - p[0], at[1] - p[1], at[2] - p[2]};
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 1.1920929e-7)
        for (double& axis : d) axis /= length;
    double placed[3] = {p[0] + HOSTILE_KEEP_OFF_METRES * d[0], p[1] + HOSTILE_KEEP_OFF_METRES * d[1],
                        p[2] + HOSTILE_KEEP_OFF_METRES * d[2]};
    motion->SetPosition(placed);
    auto* command = _SkipInterface<ObjectCommandInterface>(formationId, OBJIF_COMMAND);
    if (command) command->SendCommand(2, -1, nullptr);
}
