// The end of a mission: the status entries are finished, the player's flight is graded, and the
// result is folded into the current pilot's file.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "mission/runtime/mission_control.h"
#include "mission/runtime/pilot_file.h"
#include "mission/world/mission_globals.h"

namespace {

constexpr uint32_t AIR_DEFENCE_KINDS = 0x7800;
constexpr uint32_t ANY_SIDE = 0xFFFFFFFFu;

template <class T> T* _ObjectInterface(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

// An entry that passes has a formation and at least one initial member, so initialMembers can be
// used as a divisor.
bool _ValidEntry(const MissionResult& result, int index) {
    if (!result.statusEntries || index < 0 || index >= result.statusCount) return false;
    const MissionStatusEntry& entry = result.statusEntries[index];
    return entry.formationId != -1 && entry.initialMembers >= 1;
}

// Whether the two ends of each segment lie on opposite sides of the other.
bool _SegmentsCross(const double a[2], const double b[2], const double c[2], const double d[2]) {
    // The sign of the cross product tells on which side of the line p to q the point r lies: 1,
    // -1, or 0 when it is on the line.
    auto side = [](const double p[2], const double q[2], const double r[2]) {
        double cross = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        return cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
    };
    // The strict comparison means that merely touching, or an end lying on the other line, is no
    // crossing. From (0,0) to (2,0) against (1,-1) to (1,1), both products are -1, so they cross.
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// The sum is made in int, so a counter at 32767 stays there instead of wrapping to a negative
// number.
void _AddClamped(int16_t* field, int amount) {
    int sum = *field + amount;
    *field = static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : (sum < INT16_MIN ? INT16_MIN : sum));
}

// The unsigned version stops at 0 and at 65535.
void _AddClamped(uint16_t* field, int amount) {
    int sum = *field + amount;
    *field = static_cast<uint16_t>(sum > UINT16_MAX ? UINT16_MAX : (sum < 0 ? 0 : sum));
}

}  // namespace

// Code 3 starts from 2000, code 2 from 1000, and lower codes from 0 with three quarters of the
// bonus. A bonus of 250 gives 2250 for code 3, but 187 for code 1, the fraction being cut off. A
// negative bonus is reduced in the same way. The clamp lets the result fit the int16_t score.
int MissionScore(int resultCode, int bonus) {
    int score = resultCode == 3 ? 2000 : (resultCode == 2 ? 1000 : 0);
    score += resultCode >= 2 ? bonus : static_cast<int>(bonus * 0.75);
    return score > INT16_MAX ? INT16_MAX : (score < INT16_MIN ? INT16_MIN : score);
}

// A line of n points has n - 1 segments, so fewer than two points, or a null pointer, gives 0.
int CountFrontLineCrossings(const double (*points)[2], int count, const double from[2], const double to[2]) {
    int crossings = 0;
    for (int i = 0; points && i + 1 < count; ++i)
        if (_SegmentsCross(points[i], points[i + 1], from, to)) ++crossings;
    return crossings;
}

// The front line as the mission's year shows it.
int MissionControlClass::_GetFrontLine(const double (**points)[2]) {
    *points = reinterpret_cast<const double (*)[2]>(targetDatabase.displayedFrontLine);
    // Without a front line the count is 0, so callers can go by the count and need not test the
    // pointer.
    return targetDatabase.displayedFrontLine ? targetDatabase.displayedCount : 0;
}

int MissionControlClass::_GetTargetValue(TargetID target) { return targetDatabase.GetTargetTypeValue(target); }

// Settles each status entry from the objects and the event log: first the live members and member
// damage, then the status and percentage. It must run while the formations can still be queried,
// and before EvaluateResult reads the entries.
void MissionControlClass::FinishStatusEntries() {
    MissionResult& result = mission.result;
    for (int e = 0; result.statusEntries && e < result.statusCount; ++e) {
        MissionStatusEntry& entry = result.statusEntries[e];
        if (entry.formationId == -1) continue;
        auto* formation = _ObjectInterface<FormationObjectInterface>(entry.formationId, OBJIF_FORMATION);
        // Without a formation interface the last known number of live members stays in place.
        if (formation) entry.liveMembers = static_cast<int16_t>(formation->GetLiveMemberCount());
        for (int i = 0; i < entry.initialMembers && i < 32; ++i) {
            int id = entry.memberIds[i];
            if (id == -1) continue;
            auto* damage = _ObjectInterface<ObjectDamageInterface>(id, OBJIF_DAMAGE);
            // A member whose object no longer offers a damage interface counts as destroyed.
            // Damage of 4 or more means lost, both here and in EvaluateResult.
            if (!damage) {
                entry.memberDamage[i] = 4;
                continue;
            }
            entry.memberDamage[i] = static_cast<int16_t>(damage->GetDamageState());
            if (entry.memberDamage[i] >= 4) continue;
            // A member that ejected or was removed is lost, however whole its aircraft was.
            for (int k = 0; k < result.eventCount && result.events; ++k) {
                const MissionEvent& event = result.events[k];
                if ((event.type != EVENT_EJECTED && event.type != EVENT_OBJECT_REMOVED) || event.actor != id) continue;
                entry.memberDamage[i] = 4;
                if (entry.liveMembers > 0) --entry.liveMembers;
                // Stops at the first matching event, so a member that ejected and was then removed
                // is taken off liveMembers once, not twice.
                break;
            }
        }
        // Entries with rule 0 have no goal to decide; for them only the losses above matter.
        if (entry.rule == 0) continue;
        // Status 0 is still undecided when the mission ends. Rule 7 then counts as achieved,
        // status 1, while the other rules fail with status 2 and 0 percent.
        if (entry.status == 0) {
            if (entry.rule == 7) {
                entry.status = 1;
            } else {
                entry.status = 2;
                entry.percent = 0;
            }
        }
        if (entry.status != 1) continue;
        // The percentage is the share of the target group destroyed: with 1 of 4 members alive,
        // 100 - 25 gives 75. Division rounds down, so 1 of 3 alive gives 67. _ValidEntry rules out
        // a zero divisor.
        if (entry.rule == 2 && _ValidEntry(result, entry.objective)) {
            const MissionStatusEntry& target = result.statusEntries[entry.objective];
            entry.percent = static_cast<int16_t>(100 - target.liveMembers * 100 / target.initialMembers);
        } else if (entry.rule == 6) {
            // Compares the air defences counted at the start with those left now. From 10 down to
            // 4 with a rating of 8, 6 destroyed gives 75 percent. More destroyed than the rating
            // gives over 100, and a rating of 0 or less gives 100 for any loss.
            int destroyed = entry.initialAirDefenceCount - msnCountTargets(entry.objective, AIR_DEFENCE_KINDS);
            if (destroyed <= 0) entry.percent = 0;
            else entry.percent = static_cast<int16_t>(entry.rating > 0 ? destroyed * 100 / entry.rating : 100);
        }
    }
}

// Picks the outcome code of an ejection from the nearest target area, the front line and chance.
// Code 0 leaves the member unharmed in the grading, and 2 and 3 rule out medals in EvaluateResult.
int MissionControlClass::_EjectionOutcome(const MissionEvent& event, uint32_t flightAlignment) {
    double point[3] = {event.position[0], event.position[1], 0.0};
    int area = msnFindNearestTargetArea(point, ANY_SIDE);
    // With no target area to judge by, the outcome is fixed at 2 and no chance is rolled.
    if (area == -1) return 2;
    double centre[3] = {0.0, 0.0, 0.0};
    msnGetTargetAreaPosition(area, centre);
    bool friendly = msnCompareAlignment(msnGetTargetAreaAlignment(area), flightAlignment) == ALIGNMENT_SAME_SIDE;
    const double (*line)[2] = nullptr;
    int points = _GetFrontLine(&line);
    bool sameSide = false;
    // An even number of crossings between the area's centre and the landing point means both lie
    // on the same side: two crossings leave the side and come back, one ends up across.
    if (points > 2) sameSide = CountFrontLineCrossings(line, points, centre, point) % 2 == 0;
    if (sameSide) {
        if (friendly) return 0;
        // The second roll is made only if the first fails, so 20 and 60 work out as 20 percent for
        // code 1, 48 for code 3 and 32 for code 2.
        if (PercentChance(20)) return 1;
        return PercentChance(60) ? 3 : 2;
    }
    if (!friendly) return 0;
    // Here the same two steps give 50 percent for code 1, 30 for code 3 and 20 for code 2.
    if (PercentChance(50)) return 1;
    return PercentChance(60) ? 3 : 2;
}

// Grades the player's flight, credits its members from the event log, and then decides promotion
// and medals. It relies on FinishStatusEntries having run, and msnUpdatePilotRecord later books
// what it leaves in the result.
void MissionControlClass::EvaluateResult() {
    MissionResult& result = mission.result;
    result.resultCode = 0;
    result.score = 0;
    int bonus = 0;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    int player = mission.playerMember;
    bool graded = flight && result.statusEntries && mission.playerMission >= 0 &&
                  mission.playerMission < result.statusCount;
    if (graded) {
        const MissionStatusEntry& entry = result.statusEntries[mission.playerMission];
        // A flight that was never created lost everything it had.
        int loss = entry.initialMembers > 0 ? 100 - entry.liveMembers * 100 / entry.initialMembers : 100;
        const ResultModifiers& limits = resultModifiers;
        // An achieved goal gives code 2, raised to 3 by a high percentage with low losses;
        // otherwise code 1 is still possible under the partial limits. The comparisons are strict,
        // so a value equal to its limit does not qualify.
        if (entry.status == 1) {
            result.resultCode = 2;
            if (entry.percent > limits.outstandingRating && loss < limits.outstandingLossRate) result.resultCode = 3;
        } else if (entry.percent > limits.partialRating && loss < limits.partialLossRate) {
            result.resultCode = 1;
        }
        int members = entry.initialMembers < 32 ? entry.initialMembers : 32;
        for (int i = 0; i < members; ++i) {
            MemberResult& member = result.members[i];
            member.damageState = entry.memberDamage[i];
            // An outcome already set is kept; the damage decides only for members still at 0.
            if (member.outcome != 0) continue;
            // Damage of 4 or more gives outcome 4. Lighter damage gives outcome 1 with 10 percent
            // chance per level, so state 3 means 30 percent.
            if (member.damageState >= 4) member.outcome = 4;
            else if (member.damageState >= 1 && PercentChance(10 * member.damageState)) member.outcome = 1;
        }
        int flights = mission.aircraftMissions.count;
        // Events are taken in log order and a later one overwrites the outcome, so for a member
        // both ejected and removed the last event counts. Kills go to the member that is the
        // event's actor, and only the player's own change the bonus.
        for (int k = 0; k < result.eventCount && result.events; ++k) {
            const MissionEvent& event = result.events[k];
            for (int i = 0; i < members; ++i) {
                if (entry.memberIds[i] != event.actor) continue;
                MemberResult& member = result.members[i];
                bool isPlayer = i == player;
                if (event.type == EVENT_OBJECT_DESTROYED) {
                    int victimEntry = -1, victimMember = -1;
                    uint32_t victimSide = 0;
                    // Entries number the flights first and the ground groups after them: with 5
                    // flights, entry 7 is ground group 2. The same split tells air kills from
                    // ground kills below.
                    if (_FindMemberOfObject(event.second, &victimEntry, &victimMember)) {
                        MissionGroupRecord* group = victimEntry < flights
                            ? static_cast<MissionGroupRecord*>(GetAircraftMission(victimEntry))
                            : static_cast<MissionGroupRecord*>(GetGroundMission(victimEntry - flights));
                        if (!group) continue;
                        victimSide = group->alignment;
                    } else {
                        // A ground object that mans a placed target (a gun, a radar, a launcher)
                        // is on its area's side and counts as a ground object.
                        TargetID target = targetDatabase.FindTargetByObjectAnyArea(event.second);
                        if (target == NO_TARGET) continue;
                        victimSide = msnGetTargetAreaAlignment(TargetIDArea(target));
                        victimEntry = flights;
                    }
                    AlignmentRelation relation = msnCompareAlignment(victimSide, flight->alignment);
                    if (relation == ALIGNMENT_HOSTILE && victimEntry < flights) {
                        _AddClamped(&member.airKills, 1);
                        if (isPlayer) bonus += 100;
                    } else if (relation == ALIGNMENT_HOSTILE) {
                        _AddClamped(&member.groundKills, 1);
                        if (isPlayer) bonus += 50;
                    } else if (relation == ALIGNMENT_SAME_SIDE) {
                        _AddClamped(&member.friendlyKills, 1);
                        if (isPlayer) bonus -= 100;
                    }
                } else if (event.type == EVENT_TARGET_DESTROYED) {
                    // For this event type second holds a target id, not an object id, and the area
                    // inside it gives the side.
                    uint32_t side = msnGetTargetAreaAlignment(TargetIDArea(event.second));
                    if (msnCompareAlignment(side, flight->alignment) != ALIGNMENT_HOSTILE) continue;
                    _AddClamped(&member.targetKills, 1);
                    if (isPlayer) bonus += _GetTargetValue(event.second);
                } else if (event.type == EVENT_OBJECT_REMOVED) {
                    member.outcome = 4;
                } else if (event.type == EVENT_EJECTED) {
                    member.outcome = static_cast<uint16_t>(_EjectionOutcome(event, flight->alignment));
                }
            }
        }
        // Scored only now, because the bonus is not complete until the whole log has been read.
        result.score = static_cast<int16_t>(MissionScore(result.resultCode, bonus));
    }

    result.medalMask = 0;
    result.promotion = 0;
    PilotRecord pilot;
    // The answer of the load is not tested here, so the record starts as zeros to have defined
    // contents.
    std::memset(&pilot, 0, sizeof pilot);
    LoadCurrentPilotRecord(&pilot);
    // Also keeps the index into result.members within its 32 places.
    if (player < 0 || player >= 32) return;
    const MemberResult& own = result.members[player];
    if (graded && own.outcome == 0 && result.resultCode >= 2) {
        int next = pilot.rank + 1;
        // The file does not hold this mission yet, so it is added here: if the next rank asks for
        // 10 successful missions, 9 on file and this one are enough. The range test keeps next
        // inside the ranks 0 to 9.
        if (next >= 0 && next <= 9 && pilot.singlePlayer.successfulMissions + 1 >= promotion[next].missions &&
            pilot.singlePlayer.score + result.score >= promotion[next].score)
            result.promotion = 1;
    }
    // Comes after score and promotion, so the nation sees the finished result. Outcomes 2 and 3
    // are passed over.
    if (playerNation && (own.outcome == 0 || own.outcome == 1 || own.outcome == 4))
        playerNation->AwardMedals(&result, &own, &pilot);
}

// Adds the graded mission to the pilot's file and returns 1 only if it was saved. Nothing marks
// the mission as booked, so a second call would add it again; call it once, after EvaluateResult.
int MissionControlClass::msnUpdatePilotRecord() {
    saveFailure[0] = 0;
    PilotRecord pilot;
    std::memset(&pilot, 0, sizeof pilot);
    // Only a record read whole from an existing file is written back: anything less would
    // replace the pilot's career with zeros.
    if (!LoadCurrentPilotRecord(&pilot)) return 0;
    const MissionResult& result = mission.result;
    MemberResult own;
    // If the player has no valid place in the flight, the zeros stand: no kills and outcome 0.
    std::memset(&own, 0, sizeof own);
    if (mission.playerMember >= 0 && mission.playerMember < 32) own = result.members[mission.playerMember];
    char nation[64] = "";
    if (playerNation) {
        playerNation->GetName(nation, sizeof nation);
        std::memset(pilot.nationName, 0, sizeof pilot.nationName);
        StrCopy(pilot.nationName, nation, sizeof pilot.nationName);
    }
    bool success = result.resultCode >= 2;
    PilotStatistics& stats = pilot.singlePlayer;
    _AddClamped(&stats.missions, 1);
    if (success) _AddClamped(&stats.successfulMissions, 1);
    _AddClamped(&stats.airKills, own.airKills);
    _AddClamped(&stats.groundKills, own.groundKills);
    _AddClamped(&stats.targetKills, own.targetKills);
    _AddClamped(&stats.friendlyKills, own.friendlyKills);
    stats.score += result.score;
    pilot.totalScore += result.score;
    // Any outcome but 0 counts here, including 1.
    if (own.outcome != 0) _AddClamped(&stats.notReturned, 1);
    AddFlightTime(stats, playerAliveTime);
    if (result.promotion) ++pilot.rank;

    if (playerNation) {
        PilotNationStatistics* slot = nullptr;
        for (PilotNationStatistics& entry : pilot.nations) {
            // A name that fills its field without a terminating zero is skipped, because comparing
            // it as a string would read beyond the field.
            if (strnlen(entry.nationName, sizeof entry.nationName) == sizeof entry.nationName) continue;
            if (StrEqual(entry.nationName, nation, 0)) {
                slot = &entry;
                break;
            }
        }
        // A nation not found takes the first unnamed slot, cleared before use. If none is free,
        // slot stays null and only the pilot's general statistics are updated.
        for (int i = 0; !slot && i < PILOT_NATION_ENTRIES; ++i) {
            if (pilot.nations[i].nationName[0] != 0) continue;
            slot = &pilot.nations[i];
            std::memset(slot, 0, sizeof *slot);
            StrCopy(slot->nationName, nation, sizeof slot->nationName);
        }
        if (slot) {
            slot->score += result.score;
            _AddClamped(&slot->missions, 1);
            if (success) _AddClamped(&slot->successfulMissions, 1);
            // Medal bits are merged, so medals from earlier missions remain.
            slot->medalBits |= result.medalMask;
        }
    }
    const char* typeName = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->GetTypeName(playerAircraftType) : nullptr;
    // When the type name is unknown, the aircraft type already on file is kept.
    if (typeName) {
        std::memset(stats.aircraftType, 0, sizeof stats.aircraftType);
        StrCopy(stats.aircraftType, typeName, sizeof stats.aircraftType);
    }
    return SavePilotRecord(&pilot) ? 1 : 0;
}

bool MissionControlClass::SavePilotRecord(const PilotRecord* record) {
    std::string failure;
    bool saved = SaveCurrentPilotRecord(record, &failure);
    // Copied after success as well, so the text of an earlier failure does not linger.
    StrCopy(saveFailure, failure.c_str(), sizeof saveFailure);
    return saved;
}

// Points into this object's own buffer, so the text changes with the next save; copy it if it must
// last.
const char* MissionControlClass::msnGetSaveFailure() { return saveFailure; }
