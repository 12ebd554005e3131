// The per-frame mission update and the status of every flight and ground group: each mission's
// rule decides its success or failure from its formation and its objective.
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

namespace {

// Kind filter that rule 6 hands to msnCountTargets; bits 11 to 14 are set, so four kind bits
// count.
constexpr uint32_t STATUS_AIR_DEFENCE_KINDS = 0x7800;

// Gives null when there is no object manager, when the id is -1, or when the query leaves out
// unset, so callers test the result before use. The cast from void* is unchecked: T has to be the
// interface that iid names.
template <class T> T* _StatusInterface(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

// An object without a command interface gives -1, which stays below even objectiveWaypoint + 1
// when that is 0, so the "has passed" tests in _ApplyRule come out false for it.
int _CurrentWaypoint(int formationId) {
    auto* command = _StatusInterface<ObjectCommandInterface>(formationId, OBJIF_COMMAND);
    return command ? command->GetWaypointIndex() : -1;
}

// Sets the status and marks it as decided. Several branches of _ApplyRule write the status alone
// and leave decided as it was; either way the rule is not run again, since UpdateStatusEntries
// applies it only at status 0.
void _Decide(MissionStatusEntry& entry, int16_t status) {
    entry.status = status;
    entry.decided = 1;
}

}  // namespace

// Writes *damage on both paths: 0 for an unknown target, so the return value is what tells that
// from an undamaged one.
bool MissionControlClass::_GetTargetDamage(TargetID target, int* damage) {
    const TargetClass* found = targetDatabase.GetTarget(target);
    *damage = found ? found->damage : 0;
    return found != nullptr;
}

// The clocks stand still while the mission is inactive or dt is not positive, but targets,
// statuses and script are still updated on each call. Targets go before the statuses because rules
// 4 and 6 read them, and the script runs last, after the statuses of this frame are set.
int MissionControlClass::msnUpdate(float dt) {
    if (active && dt > 0.0f) {
        GameObjectInterface* player =
            g_Mission.obj && playerObjectId != -1 ? g_Mission.obj->objGetObject(playerObjectId) : nullptr;
        if (player && player->IsActive()) {
            auto* motion = _StatusInterface<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION);
            if (motion) motion->GetPosition(g_Mission.playerPosition);
            // Counts only while the player's object is active, unlike missionTime, so it can lag
            // behind the mission clock after a loss.
            playerAliveTime += dt;
        }
        missionTime += dt;
        elapsedTime += dt;
    }
    targetDatabase.Update(dt);
    UpdateStatusEntries();
    script.Update();
    // A channel of -1 means the sound has not started. The call gets the channel's address, and
    // for as long as it stays -1 the request is repeated on the next update.
    if (ambientSoundId != -1 && ambientSoundChannel == -1 && g_Mission.snd)
        g_Mission.snd->sndPlaySound(&ambientSoundChannel, ambientSoundId, 0);
    return 0;
}

// Entries hold the flights first and the ground groups after them, so with 3 flights ground group
// 2 is entry 5. The meaning of entry.objective depends on the rule chosen here: a waypoint index
// for rule 1, another entry's index for rules 2, 3 and 5, a target for rule 4, a target area for
// rule 6. _ApplyRule has to read it the same way.
void MissionControlClass::SetUpStatusEntries() {
    MissionResult& result = mission.result;
    int flights = mission.aircraftMissions.count;
    for (int e = 0; result.statusEntries && e < result.statusCount; ++e) {
        MissionStatusEntry& entry = result.statusEntries[e];
        if (entry.formationId == -1) continue;
        auto* members = _StatusInterface<FormationObjectInterface>(entry.formationId, OBJIF_FORMATION);
        if (members) entry.liveMembers = entry.initialMembers = static_cast<int16_t>(members->GetLiveMemberCount());
        entry.initialAirDefenceCount = 0;
        if (e >= flights) {
            GroundMission* group = GetGroundMission(e - flights);
            if (!group) continue;
            entry.rating = static_cast<int16_t>(group->ratingForSuccess);
            // A moving group succeeds by finishing its route: with 4 waypoints the objective is 3,
            // and rule 1 needs the current index to go past it. Groups that do not move, or have
            // no waypoints, get rule 7, which has no success branch.
            if ((group->flags & GROUP_MOBILE_OBJECT) && group->waypointCount >= 1) {
                entry.rule = 1;
                entry.objective = group->waypointCount - 1;
            } else {
                entry.rule = 7;
                entry.objective = flights + group->objective;
            }
            continue;
        }
        AircraftMission* flight = GetAircraftMission(e);
        if (!flight) continue;
        entry.rating = static_cast<int16_t>(flight->ratingForSuccess);
        entry.objectiveWaypoint = -1;
        // The first match wins, and at most 16 waypoints are looked at, whatever waypointCount
        // says.
        for (int i = 0; i < flight->waypointCount && i < 16; ++i) {
            const Waypoint& point = flight->waypoints[i];
            if (point.objective || point.command == static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT)) {
                entry.objectiveWaypoint = static_cast<int16_t>(i);
                break;
            }
        }
        int objective = flight->objective;
        switch (static_cast<MissionType>(flight->missionType)) {
        case MissionType::SWEEP:
        case MissionType::CAP: entry.rule = 2; entry.objective = objective; break;
        case MissionType::INTERCEPT: entry.rule = 3; entry.objective = objective; break;
        case MissionType::ESCORT: entry.rule = 5; entry.objective = objective; break;
        case MissionType::STRIKE: entry.rule = 4; entry.objective = objective; break;
        // The opponents here are ground groups, so the flight count is added to turn a group
        // number into an entry index: with 4 flights, objective 1 becomes entry 5.
        case MissionType::CAS:
        case MissionType::FAC: entry.rule = 3; entry.objective = flights + objective; break;
        case MissionType::SEAD:
            entry.rule = 6;
            entry.objective = flight->targetArea;
            // For this type the flight's objective field is the number of air defences at the
            // start, not an index; the area goes into entry.objective instead.
            entry.initialAirDefenceCount = static_cast<int16_t>(objective);
            break;
        case MissionType::ARMED_RECON:
        case MissionType::ANTI_SHIP:
        case MissionType::ANTI_SUB: entry.rule = 2; entry.objective = flights + objective; break;
        case MissionType::SCRIPTED: entry.rule = 8; entry.objective = objective; break;
        default: entry.rule = 1; entry.objective = objective; break;
        }
    }
}

// Besides the range check this requires at least one initial member, and percentOf relies on that
// when it divides by the target's initialMembers.
bool MissionControlClass::_IsValidObjectiveEntry(int index) {
    const MissionResult& result = mission.result;
    if (!result.statusEntries || index < 0 || index >= result.statusCount) return false;
    const MissionStatusEntry& entry = result.statusEntries[index];
    return entry.formationId != -1 && entry.initialMembers >= 1;
}

// Live counts are refreshed for decided entries too, because other entries' rules read them.
// Entries are handled in order, so a flight that judges a ground group further down sees that
// group's count from the previous update.
void MissionControlClass::UpdateStatusEntries() {
    MissionResult& result = mission.result;
    for (int e = 0; result.statusEntries && e < result.statusCount; ++e) {
        MissionStatusEntry& entry = result.statusEntries[e];
        if (entry.formationId == -1) continue;
        auto* members = _StatusInterface<FormationObjectInterface>(entry.formationId, OBJIF_FORMATION);
        if (members) entry.liveMembers = static_cast<int16_t>(members->GetLiveMemberCount());
        auto* command = _StatusInterface<ObjectCommandInterface>(entry.formationId, OBJIF_COMMAND);
        // Must come after the command query above; the flags are cleared by the call, so this
        // fires at most once for each time they are set.
        if (e == mission.playerMission && (groundAttackFlags[0] || groundAttackFlags[1]) && command &&
            command->GetWaypointIndex() >= entry.objectiveWaypoint)
            _TriggerGroundAttack(entry, command);
        if (entry.status == 0) _ApplyRule(entry);
        // Comes after the rule on purpose: a formation that meets its goal in the same update in
        // which its last member is lost keeps its success, and only an undecided one becomes a
        // failure.
        if (entry.status == 0 && entry.liveMembers <= 0) entry.status = 2;
    }
}

// The player's flight reached its objective: the ground groups it hunts or supports move.
void MissionControlClass::_TriggerGroundAttack(MissionStatusEntry& entry, ObjectCommandInterface* command) {
    int zero = 0;
    // The first flag sends command 0 to the one formation the player's flight has as its
    // objective, and only if that entry is valid.
    if (groundAttackFlags[0] && _IsValidObjectiveEntry(entry.objective)) {
        int target = mission.result.statusEntries[entry.objective].formationId;
        auto* order = _StatusInterface<ObjectCommandInterface>(target, OBJIF_COMMAND);
        if (order) order->SendCommand(0, -1, &zero);
    }
    if (groundAttackFlags[1]) {
        int n = command->GetWaypointIndex();
        // The second flag orders all ground groups, but only if the flight is ahead of time. With
        // the current index at 3 and waypoint 2 timed at 600, a mission time of 550 sends the
        // command and 620 does not.
        if (n > 0 && missionTime < command->GetWaypointTime(n - 1)) {
            int flights = mission.aircraftMissions.count;
            for (int g = 0; g < mission.groundMissions.count && flights + g < mission.result.statusCount; ++g) {
                int formation = mission.result.statusEntries[flights + g].formationId;
                auto* order = _StatusInterface<ObjectCommandInterface>(formation, OBJIF_COMMAND);
                if (order) order->SendCommand(1, -1, &zero);
            }
        }
    }
    // Cleared even when no command went out, so being late or having no valid objective uses up
    // the trigger.
    groundAttackFlags[0] = groundAttackFlags[1] = 0;
}

// Runs only for entries at status 0; it leaves 0 for undecided, or sets 1 for success and 2 for
// failure. The rating is a percentage for rules 1, 2, 3, 5 and 7, a damage level for rule 4 and a
// number of sites for rule 6.
void MissionControlClass::_ApplyRule(MissionStatusEntry& entry) {
    MissionResult& result = mission.result;
    int rating = entry.rating;
    bool valid = _IsValidObjectiveEntry(entry.objective);
    MissionStatusEntry* target = valid ? &result.statusEntries[entry.objective] : nullptr;
    auto percentOf = [](const MissionStatusEntry& of) { return of.liveMembers * 100 / of.initialMembers; };
    // Call only with a non-null target. With 8 initial members and a rating of 75, 2 survivors are
    // enough (200 <= 25 * 8) and 3 are not. The first condition demands at least one loss,
    // otherwise a rating of 0 would count an untouched target as beaten.
    auto targetBeaten = [&]() {
        return target->liveMembers < target->initialMembers &&
               target->liveMembers * 100 <= (100 - rating) * target->initialMembers;
    };
    switch (entry.rule) {
    case 1:
    case 7: {
        if (entry.initialMembers <= 0) {
            entry.status = 2;
            return;
        }
        // Integer division rounds down: 2 of 3 left gives 66, which fails a rating of 67.
        int percent = percentOf(entry);
        entry.percent = static_cast<int16_t>(percent);
        if (percent < rating) _Decide(entry, 2);
        else if (entry.rule == 1 && _CurrentWaypoint(entry.formationId) > entry.objective) _Decide(entry, 1);
        return;
    }
    case 2:
    case 3:
        if (!target) {
            entry.status = 1;
        } else if (target->status == 2 || targetBeaten()) {
            _Decide(entry, 1);
        } else if (entry.rule == 3 && target->status == 1) {
            _Decide(entry, 2);
        } else if (entry.rule == 3 && target->objectiveWaypoint > 0 &&
                   _CurrentWaypoint(target->formationId) > target->objectiveWaypoint + 1) {
            _Decide(entry, 2);
        }
        return;
    case 4: {
        int damage = 0;
        if (!_GetTargetDamage(entry.objective, &damage)) entry.status = 1;
        else if (damage >= rating) _Decide(entry, 1);
        return;
    }
    case 5: {
        if (!target) {
            entry.status = 2;
            return;
        }
        // The percentage is that of the escorted formation, not of the escort. Success comes when
        // the escorted one is more than one waypoint beyond its objective, for instance at index 5
        // when the objective is 3.
        int percent = percentOf(*target);
        entry.percent = static_cast<int16_t>(percent);
        if (percent < rating) _Decide(entry, 2);
        else if (_CurrentWaypoint(target->formationId) > target->objectiveWaypoint + 1) _Decide(entry, 1);
        return;
    }
    case 6:
        // Counts the sites that are gone: with 6 at the start and a rating of 4, success comes
        // when 2 are left. The rule has no failure branch; losing the whole flight is caught in
        // UpdateStatusEntries.
        if (entry.initialAirDefenceCount <= 0) entry.status = 1;
        else if (entry.initialAirDefenceCount - msnCountTargets(entry.objective, STATUS_AIR_DEFENCE_KINDS) >= rating)
            _Decide(entry, 1);
        return;
    // Rule 8, given to scripted flights, lands here and keeps its status.
    default:
        return;
    }
}

// Searches by initialMembers rather than liveMembers, so losses do not shorten the search; it
// stops at 32 slots.
bool MissionControlClass::msnIsObjectInMission(int objectId, int entry) {
    const MissionResult& result = mission.result;
    if (objectId == -1 || !result.statusEntries || entry < 0 || entry >= result.statusCount) return false;
    const MissionStatusEntry& status = result.statusEntries[entry];
    for (int i = 0; i < status.initialMembers && i < 32; ++i)
        if (status.memberIds[i] == objectId) return true;
    return false;
}

int MissionControlClass::msnGetObjectTypeIndex(int objectId) {
    const MissionResult& result = mission.result;
    if (objectId == -1 || !result.statusEntries) return -1;
    int flights = mission.aircraftMissions.count;
    for (int e = 0; e < result.statusCount; ++e) {
        const MissionStatusEntry& status = result.statusEntries[e];
        for (int i = 0; i < status.initialMembers && i < 32; ++i) {
            if (status.memberIds[i] != objectId) continue;
            // Each aircraft has its own type in the flight's member list, while a ground group has
            // one type for all its members.
            if (e < flights) {
                AircraftMission* flight = GetAircraftMission(e);
                return flight ? flight->members[i].typeIndex : -1;
            }
            GroundMission* group = GetGroundMission(e - flights);
            return group ? group->typeIndex : -1;
        }
    }
    return -1;
}

// What id means depends on the mission type: an object id for types with an opposing formation, a
// target for STRIKE, and either one for SEAD.
bool MissionControlClass::msnIsMissionObjective(int id, int entry) {
    AircraftMission* flight = GetAircraftMission(entry);
    if (!flight || id == -1) return false;
    switch (static_cast<MissionType>(flight->missionType)) {
    case MissionType::SWEEP:
    case MissionType::CAP:
    case MissionType::INTERCEPT:
    case MissionType::ESCORT:
    case MissionType::CAS:
    case MissionType::ARMED_RECON:
    case MissionType::ANTI_SHIP:
    case MissionType::ANTI_SUB: {
        const MissionResult& result = mission.result;
        if (!result.statusEntries || entry < 0 || entry >= result.statusCount) return false;
        // The status entry's objective is used, not the flight's own, because SetUpStatusEntries
        // has already added the flight count for ground opponents.
        return msnIsObjectInMission(id, result.statusEntries[entry].objective);
    }
    case MissionType::STRIKE: return id == flight->objective;
    case MissionType::SEAD: {
        // Sites manned by ground objects answer by their object id, the others by their TargetID.
        TargetID target = targetDatabase.FindTargetByObject(id, flight->targetArea);
        if (target == NO_TARGET && targetDatabase.GetTarget(id) && TargetIDArea(id) == flight->targetArea) target = id;
        return target != NO_TARGET && targetDatabase.IsAirDefenseTarget(target);
    }
    default: return false;
    }
}
