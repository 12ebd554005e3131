// The decisions of the single-mission generator: where the player's mission goes, which flights
// and ground groups it gets for its type, and when each reaches its objective.
#include "modes/solosortie/mission_generator.h"

#include <cstring>

#include "core/chance.h"
#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/ground_types.h"
#include "interfaces/rnd.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/route.h"

namespace {

// Levels written to a flight's altitudeLevel field. AddEnemyInterceptors also does arithmetic on
// that field, so these numbers are not free to change independently of it.
constexpr uint16_t ALTITUDE_NORMAL = 0;
constexpr uint16_t ALTITUDE_LOW = 1;
constexpr int GROUND_ROLE_TANK = 0;
constexpr int GROUND_ROLE_TRANSPORT = 5;
constexpr int GROUND_ROLE_CARGO_SHIP = 13;
constexpr uint32_t ALL_KINDS = 0xFFFFFFFFu;

uint16_t _Type(MissionType type) { return static_cast<uint16_t>(type); }

// A draw from the shell's random source, or zero when the shell has none. Callers add the draw to
// a base value, so without a source they get that base alone.
float _GeneratorRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

// Each call is a new draw, so two calls with the same level can disagree. A builder that needs one
// answer in several places keeps it in a local, as _BuildIntercept does with bigger and suppress.
bool _LevelPasses(int level) { return PercentChance(LevelChance(level)); }

// A cleared flight record of a type, side, area and objective, with a size class.
AircraftMission _NewFlight(MissionType type, uint32_t alignment, int area, int objective, int size) {
    AircraftMission record;
    // The record is cleared as raw bytes first, so fields not set below read as zero. The
    // assignments must come after it.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.missionType = _Type(type);
    record.alignment = alignment;
    record.targetArea = area;
    record.objective = objective;
    record.size = static_cast<int16_t>(size);
    record.randomChance = 100;
    // No aircraft type yet. BuildMissionOfType overwrites this for the player, while the other
    // flights go through ChooseAircraftTypeAndBase before they are appended.
    record.typeIndex = -1;
    return record;
}

}  // namespace

// Percent chance for an activity level: 20 up to level 1, 50 at level 2, 80 from level 3. Levels
// below 1 are valid input, since callers pass a level minus one: activity 1 then asks for level 0
// and still gets 20.
int LevelChance(int level) {
    if (level <= 1) return 20;
    return level == 2 ? 50 : 80;
}

// Two draws of range 60 on a base of 60, so sums near the middle come up more often than the
// extremes. Draws of 20 and 35 give 115; without a random source the result is exactly 60.
float RandomOffset() { return _GeneratorRandom(60.0f) + _GeneratorRandom(60.0f) + 60.0f; }

// The generator object lives only for this call. What it builds stays in control, which it works
// on directly.
void BuildPlayerMission(MissionControlClass& control, int missionType, uint32_t playerAlignment,
                        int playerAircraftType) {
    MissionGeneratorClass(control).BuildPlayerMission(missionType, playerAlignment, playerAircraftType);
}

// Slot 1 of the activity levels, read anew at each call. _BuildCas relies on this: it changes the
// slot for a moment so that AddEscort, which asks here, sees another level.
int MissionGeneratorClass::_EnemyAir() const { return control.activityLevels[1]; }

// Turns the mission type into search limits, weighs the areas, then picks an area and a base and
// hands both to BuildMissionOfType. An empty flight list at the end of that leads to the
// fallbacks. The closing steps run in every case, even when the aircraft type has no entry and
// nothing was built.
void MissionGeneratorClass::BuildPlayerMission(int missionType, uint32_t alignment, int aircraftType) {
    control.mission.generated = 1;
    playerAlignment = alignment;
    uint32_t enemy = control.msnGetOpposingAlignment(alignment);
    TargetDatabaseClass& world = control.targetDatabase;

    // The defaults search all areas of the enemy side and count all kinds of target; the cases
    // below change only what differs for their type.
    uint32_t areaMask = ALL_KINDS, side = enemy, kindMask = ALL_KINDS;
    int role = 0, baseRange = control.waypointSettings.minBaseRange;
    switch (static_cast<MissionType>(missionType)) {
    case MissionType::SWEEP:
        areaMask = 0xF0;
        kindMask = 0x1C0;
        break;
    // The area to patrol belongs to the player's own side, so the enemy comes to it.
    case MissionType::CAP:
        side = alignment;
        areaMask = 0xF0F1;
        break;
    // A raid on the player's own side. The minimum base range of zero sets no lower limit on the
    // distance to the base, which leaves room for a takeoff in the raided area itself, the case
    // _BuildIntercept treats as a scramble.
    case MissionType::INTERCEPT:
        side = alignment;
        baseRange = 0;
        break;
    case MissionType::ESCORT:
    case MissionType::STRIKE:
    case MissionType::RECON: break;
    // Areas of both sides qualify. _BuildCas later looks at who holds the chosen one and makes the
    // player's side the attacker or the defender accordingly.
    case MissionType::CAS:
        side = enemy | alignment;
        role = ROUTE_GROUND_ATTACK;
        break;
    case MissionType::SEAD:
        areaMask = 0xF00;
        kindMask = AIR_DEFENSE_KIND_MASK;
        // Raises the defences of every area to activity 3 before the weighing below, which for
        // this type counts air defence kinds. _BuildSead sets them back to the mission's own
        // defence activity once the area is chosen, so this must stay ahead of the weighing.
        for (int i = 0; i < world.GetTargetAreaCount(); ++i) world.areas[i].SetAirDefenseActivity(3, world.year);
        break;
    case MissionType::ARMED_RECON: role = ROUTE_TRUCK; break;
    case MissionType::ANTI_SHIP: role = ROUTE_SHIPPING; break;
    // An unknown type is only logged here. BuildMissionOfType builds nothing for it, so the flight
    // list stays empty and the fallbacks get their turn.
    default:
        side = 0;
        DebugTrace("Invalid player mission type (%d)!", missionType);
        break;
    }
    _WeighAreasByStrikeValue(kindMask);

    // A carrier-based type would ask for a carrier station, but this mode never starts from one.
    AircraftTypeEntry* entry = _AircraftEntry(aircraftType);
    if (entry) {
        const AircraftMissionData& data = entry->missionData;
        // The radii of the player's aircraft type bound the search, and role narrows it to areas
        // with a matching route where the case above set one.
        int area = world.ChooseTargetArea(areaMask, side, alignment, data.normalMissionRadius, data.maxMissionRadius,
                                          role, 0);
        if (area != -1) {
            int base = world.ChooseBaseArea(area, alignment, entry, baseRange, 0);
            if (base != -1) BuildMissionOfType(missionType, area, base, alignment, aircraftType);
        }
        // A fight in the air against nobody cannot be flown, let alone won: when the side met has
        // no type in service for the year (Northland before its first fighter), the sweep, patrol
        // or intercept is given up and the mission falls back as for an area it cannot place.
        if (_IsAirToAirType(missionType) && control.mission.aircraftMissions.count > 0 && !_HasEnemyFlight()) {
            DebugTrace("Player mission type %d has no enemy to meet!", missionType);
            // Dropping the flights empties the list, and the empty list is what lets the fallback
            // loop below run.
            _DropFlights();
        }
        // Tried in this order: reconnaissance over the enemy's side first, then a patrol over the
        // player's own.
        const struct {
            MissionType type;
            uint32_t side;
            const char* name;
        } fallbacks[] = {{MissionType::RECON, enemy, "RECON"}, {MissionType::CAP, alignment, "CAP"}};
        for (const auto& fallback : fallbacks) {
            // Ends the loop as soon as one mission stands, and skips it altogether when the asked
            // type was built.
            if (control.mission.aircraftMissions.count > 0) break;
            // A fallback is built at the lowest activity: a level of 1 passes its draw 20 times in
            // 100. The levels are not put back, so the steps after the loop work with them too.
            for (int16_t& level : control.activityLevels) level = 1;
            // The search is wider than the first one, with no area mask and no route role. The
            // area priorities are not weighed again and still reflect the kinds of target of the
            // asked type.
            int fallbackArea = world.ChooseTargetArea(ALL_KINDS, fallback.side, alignment, data.normalMissionRadius,
                                                      data.maxMissionRadius, 0, 0);
            if (fallbackArea == -1) continue;
            int fallbackBase = world.ChooseBaseArea(fallbackArea, alignment, entry, 0, 0);
            if (fallbackBase == -1) continue;
            BuildMissionOfType(static_cast<int>(fallback.type), fallbackArea, fallbackBase, alignment, aircraftType);
            // The mission keeps the asked type's title; the log names what is flown instead.
            if (control.mission.aircraftMissions.count > 0)
                DebugTrace("Player mission type %d could not be built, a %s mission is flown instead!", missionType,
                           fallback.name);
        }
    }
    // These steps come after the last point where flights can be dropped and replaced, so they
    // work on the final set.
    BalanceOpposition();
    control.AlignGroundMissionsWithPlayer();
    control.SetupPlayerMission();
}

// The types whose whole purpose is meeting enemy aircraft. BuildPlayerMission gives these up when
// no hostile flight was built; the others still have something to do on the ground or at sea.
bool MissionGeneratorClass::_IsAirToAirType(int missionType) {
    return missionType == static_cast<int>(MissionType::SWEEP) || missionType == static_cast<int>(MissionType::CAP) ||
           missionType == static_cast<int>(MissionType::INTERCEPT);
}

// Looks at flights only, so hostile ground groups do not count, and neither does a flight whose
// alignment compares as anything other than hostile to the player's.
bool MissionGeneratorClass::_HasEnemyFlight() {
    for (ListNode* node = control.mission.aircraftMissions.head; node; node = node->next) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (control.msnCompareAlignment(flight->alignment, playerAlignment) == ALIGNMENT_HOSTILE) return true;
    }
    return false;
}

// Every flight and ground group built so far, freed with the pilots made for them.
void MissionGeneratorClass::_DropFlights() {
    auto dropPilots = [](MissionGroupRecord* group) {
        for (PilotSkillInterface*& skill : group->memberSkills) {
            // Roster pilots outlive the mission, so for them only the pointer is cleared. The
            // skills made for this mission are deleted before the record that holds them is freed.
            if (skill && !skill->IsRosterPilot()) skill->DeleteSkill();
            skill = nullptr;
        }
    };
    // The loop frees the records but not the list nodes, so node->next can still be read. Clear
    // has to follow, because until then the nodes point at freed memory.
    for (ListNode* node = control.mission.aircraftMissions.head; node; node = node->next) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        dropPilots(flight);
        FreeBlockMemory(flight);
    }
    control.mission.aircraftMissions.Clear();
    for (ListNode* node = control.mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        dropPilots(group);
        FreeBlockMemory(group);
    }
    control.mission.groundMissions.Clear();
}

// The target-area choice weighs the areas by their priority: here their strike values for the
// mission's kinds of target.
void MissionGeneratorClass::_WeighAreasByStrikeValue(uint32_t kindMask) {
    TargetDatabaseClass& world = control.targetDatabase;
    world.ComputeTargetValues(control.minStrikeTargetValue, kindMask);
    // ComputeTargetValues must run first, since it works out the values copied here. The copy
    // replaces whatever priority each area had.
    for (int a = 0; a < world.GetTargetAreaCount(); ++a) world.areas[a].priority = world.areas[a].value;
}

// Starts the player's record and passes it to the builder for the type, which settles size,
// altitude and the other flights. Side, area, base and aircraft type are fixed here, so the
// builders append the player's flight without choosing a type or base for it. An unknown type
// builds nothing.
void MissionGeneratorClass::BuildMissionOfType(int missionType, int area, int base, uint32_t alignment,
                                               int aircraftType) {
    AircraftMission player = _NewFlight(static_cast<MissionType>(missionType), alignment, area, 0, 0);
    player.takeoffArea = base;
    player.typeIndex = aircraftType;
    // Set again because this method can be called without BuildPlayerMission, and the builders
    // read it to tell the two sides apart.
    playerAlignment = alignment;
    switch (static_cast<MissionType>(missionType)) {
    case MissionType::SWEEP: _BuildSweep(player); break;
    case MissionType::CAP: _BuildCap(player); break;
    case MissionType::INTERCEPT: _BuildIntercept(player); break;
    case MissionType::ESCORT: _BuildEscort(player); break;
    case MissionType::STRIKE: _BuildStrike(player); break;
    case MissionType::CAS: _BuildCas(player); break;
    case MissionType::SEAD: _BuildSead(player); break;
    case MissionType::ARMED_RECON: _BuildArmedRecon(player); break;
    case MissionType::ANTI_SHIP: _BuildAntiShip(player); break;
    case MissionType::RECON: _BuildRecon(player); break;
    default: break;
    }
}

// The meaning of an objective depends on the mission type: the index of another flight for
// escorts, patrols and intercepts, a target for strikes, a count of air defence targets for SEAD.
// Builders call this when the other flight is appended later and its index was not yet known. An
// index with no flight is ignored.
void MissionGeneratorClass::SetFlightObjective(int mission, int value) {
    AircraftMission* flight = control.GetAircraftMission(mission);
    if (flight) flight->objective = value;
}

// -- steps shared by the builders ---------------------------------------------------------------

float MissionGeneratorClass::_TimeOfObjective(int index) {
    control.TimeAircraftMissionRoute(index);
    return control.GetAircraftMissionObjectiveTime(index);
}

// Picks a type and base, appends the flight and fixes its objective time, which needs the index
// the append returns. The result is negative when no type or base fits or the append fails. The
// record is the caller's own and is often changed and passed again for a further flight.
int MissionGeneratorClass::_AppendFlight(AircraftMission& record, int minRange, float objectiveTime) {
    if (!ChooseAircraftTypeAndBase(&record, control.mission.header.startTime, minRange)) return -1;
    int index = AppendAircraftMission(&record, 0);
    if (index >= 0) control.SetAircraftMissionObjectiveTime(index, objectiveTime);
    return index;
}

// A flight without a target keeps its objective where its route put it.
void MissionGeneratorClass::_MoveObjectiveToTarget(int index, TargetID target) {
    double x = 0.0, y = 0.0;
    if (target != NO_TARGET && control.targetDatabase.GetTargetPosition(target, &x, &y))
        control.MoveAircraftMissionObjective(index, x, y);
}

// Groups are addressed by index. If the group could not be appended, the lookup finds nothing and
// the flight keeps the objective its route gave it.
void MissionGeneratorClass::_MoveObjectiveToGroup(int index, int group) {
    GroundMission* ground = control.GetGroundMission(group);
    if (ground) control.MoveAircraftMissionObjective(index, ground->startPosition[0], ground->startPosition[1]);
}

// Sizes a strike by the worth of its target. With limits of 20 for normal and 50 for heavy, a
// value of 15 gives size 1 and 35 gives 2, while 60 gives 3 if the enemy air level passes its draw
// and 2 if not.
int MissionGeneratorClass::StrikeSize(TargetID target) {
    int value = control.targetDatabase.GetTargetTypeValue(target);
    if (value >= control.heavyStrikeValue && _LevelPasses(_EnemyAir())) return 3;
    return value < control.normalStrikeValue ? 1 : 2;
}

// The enemy CAP that closes several missions, around the objective time by a random offset.
void MissionGeneratorClass::_AddClosingCap(int m, float t, int ambush, bool always) {
    // With always set, the draw is skipped and the CAP is attempted in any case.
    if (!always && !_LevelPasses(_EnemyAir())) return;
    float offset = RandomOffset();
    // Before or after the objective with equal chance. For t = 1000 and an offset of 115 the CAP
    // is timed at 1115 or 885, so it never falls exactly on the objective time.
    float time = PercentChance(50) ? t + offset : t - offset;
    AddEnemyCap(m, time, _EnemyAir() - 1, ambush);
}

// -- support flights ----------------------------------------------------------------------------

int MissionGeneratorClass::AddSeadSupport(int m, float t) {
    // Adds defence suppression ahead of flight m, on that flight's own side, so it serves the
    // player's strikes and enemy raids alike. With t = 1000 and a gap of 60 the first flight is
    // timed at 940 and a possible second at 880. The second is tried even if the first failed; the
    // result is the last index appended, or negative if there is none.
    AircraftMission* supported = control.GetAircraftMission(m);
    if (!supported) return -1;
    TargetDatabaseClass& world = control.targetDatabase;
    int area = supported->targetArea;
    AircraftMission record = _NewFlight(MissionType::SEAD, supported->alignment, area,
                                        world.GetAirDefenseTargetCount(area), 1);
    if (world.HasLiveTargets(area)) record.flags |= GROUP_SEAD_DEFENCES_LIVE;
    const float gap = control.waypointSettings.arrivalTimeDifference;
    int last = _AppendFlight(record, 0, t - gap);
    // The second flight depends on the defences of the area, not on the enemy's air activity.
    if (_LevelPasses(world.GetAirDefenseLevel(area))) {
        int second = _AppendFlight(record, 0, t - 2.0f * gap);
        if (second >= 0) last = second;
    }
    return last;
}

// Adds an escort for flight m and sometimes a sweep ahead of it. The result is the sweep's index
// when there is one, otherwise the escort's, so callers should test only whether it is negative
// and not take it for the escort itself.
int MissionGeneratorClass::AddEscort(int m, float t) {
    AircraftMission* escorted = control.GetAircraftMission(m);
    if (!escorted) return -1;
    const int a = _EnemyAir();
    int size = (a == 3 && PercentChance(50)) ? 3 : 2;
    AircraftMission record = _NewFlight(MissionType::ESCORT, escorted->alignment, escorted->targetArea, m, size);
    const int minRange = control.waypointSettings.minBaseRange;
    if (!ChooseAircraftTypeAndBase(&record, control.mission.header.startTime, minRange)) return -1;
    int last = AppendAircraftMission(&record, 0);
    if (last < 0) return -1;
    // The escort's record already names flight m as its objective, and the setup comes before the
    // time is set. _BuildEscort keeps the same order.
    control.SetupEscortMission(last);
    control.SetAircraftMissionObjectiveTime(last, t + control.waypointSettings.escortTimeDifference);
    // Only an escort of size 2 can get a sweep in front; one of size 3 goes alone. The record is
    // reused, so the sweep keeps the side, area and objective of the escort.
    if (record.size == 2 && _LevelPasses(a)) {
        record.missionType = _Type(MissionType::SWEEP);
        record.size = 2;
        int sweep = _AppendFlight(record, minRange, t - control.waypointSettings.arrivalTimeDifference);
        if (sweep >= 0) last = sweep;
    }
    return last;
}

// Adds a patrol against flight m from the side opposing it, plus an optional low ambush one
// arrival gap later. Only the patrol's index is returned: a negative result can still go with an
// ambush that was appended.
int MissionGeneratorClass::AddEnemyCap(int m, float t, int size, int ambush) {
    AircraftMission* opposed = control.GetAircraftMission(m);
    if (!opposed) return -1;
    int area = opposed->targetArea;
    AircraftMission record =
        _NewFlight(MissionType::CAP, control.msnGetOpposingAlignment(opposed->alignment), area, m, size);
    int first = -1;
    if (ChooseAircraftTypeAndBase(&record, control.mission.header.startTime, 0)) {
        control.ChooseAltitudeLevel(&record);
        first = AppendAircraftMission(&record, 0);
        if (first >= 0) control.SetAircraftMissionObjectiveTime(first, t);
    }
    // Weak defences are required here in both cases; being outnumbered, or else a draw, then
    // decides. The ambush does not depend on the patrol above having been placed.
    if (ambush && control.targetDatabase.GetAirDefenseLevel(area) <= 1 &&
        (control.enemyAircraftCount < control.friendlyAircraftCount || _LevelPasses(_EnemyAir() - 1))) {
        record.missionSubType = static_cast<uint16_t>(MissionSubType::AMBUSH);
        record.altitudeLevel = ALTITUDE_LOW;
        record.size = 1;
        _AppendFlight(record, 0, t + control.waypointSettings.arrivalTimeDifference);
    }
    return first;
}

// Sends up to three flights against flight m, timed at t, one gap later and two gaps later. Each
// is tried even if an earlier one failed, and the result is the last index appended. It is
// negative only when none could be placed, which _BuildSead uses to decide on a closing CAP.
int MissionGeneratorClass::AddEnemyInterceptors(int m, float t) {
    AircraftMission* opposed = control.GetAircraftMission(m);
    if (!opposed) return -1;
    const int a = _EnemyAir();
    const float gap = control.waypointSettings.arrivalTimeDifference;
    int area = opposed->targetArea;
    AircraftMission record =
        _NewFlight(MissionType::INTERCEPT, control.msnGetOpposingAlignment(opposed->alignment), area, m, a);
    record.altitudeLevel = static_cast<uint16_t>(opposed->altitudeLevel + 1);
    int last = -1;
    if (ChooseAircraftTypeAndBase(&record, control.mission.header.startTime, 0)) {
        last = AppendAircraftMission(&record, 0);
        if (last >= 0) {
            control.AlignWithSupportedMission(last);
            control.SetAircraftMissionObjectiveTime(last, t);
        }
    }
    if (_LevelPasses(a)) {
        record.size = static_cast<int16_t>(a - 1);
        int second = _AppendFlight(record, 0, t + gap);
        if (second >= 0) last = second;
    }
    // The grouping differs from AddEnemyCap: weak defences combined with fewer enemy aircraft are
    // enough without a draw, and the draw alone is enough over any defences.
    if ((control.targetDatabase.GetAirDefenseLevel(area) <= 1 &&
         control.enemyAircraftCount < control.friendlyAircraftCount) ||
        _LevelPasses(a - 1)) {
        record.missionSubType = static_cast<uint16_t>(MissionSubType::AMBUSH);
        record.altitudeLevel = ALTITUDE_LOW;
        record.size = 1;
        int ambush = _AppendFlight(record, 0, t + 2.0f * gap);
        if (ambush >= 0) last = ambush;
    }
    return last;
}

// -- the builders -------------------------------------------------------------------------------

// When the raid a CAP or an intercept meets reaches the area: a scramble meets it at the initial
// point's time, or late at the arrival gap; a patrol at its objective time, or the gap after it.
float MissionGeneratorClass::_RaidTime(bool scramble, float objectiveTime, bool* late) {
    const WaypointSettings& plan = control.waypointSettings;
    const int a = _EnemyAir();
    *late = false;
    // A scramble ignores objectiveTime: its raid gets one of two fixed times from the settings.
    // The more active the enemy, the likelier the raid is on time, so at level 3 it is late 20
    // times in 100.
    if (scramble) {
        *late = !_LevelPasses(a);
        return *late ? plan.arrivalTimeDifference : plan.initialPointTime;
    }
    // For a patrol a passed draw delays the raid by one gap, yet late stays false, because callers
    // use that flag only for scrambles.
    return _LevelPasses(a) ? objectiveTime + plan.arrivalTimeDifference : objectiveTime;
}

void MissionGeneratorClass::_BuildSweep(AircraftMission& player) {
    const int a = _EnemyAir();
    const int defences = control.targetDatabase.GetAirDefenseLevel(player.targetArea);
    // Size equals the enemy's level or one less. Level 3 gives 3 in 80 cases of 100 and 2
    // otherwise, level 2 gives 2 or 1 evenly, and level 1 stays at 1 so the size never reaches
    // zero here.
    player.size = static_cast<int16_t>(a > 1 && !_LevelPasses(a) ? a - 1 : a);
    if (player.size > 1) control.ChooseAltitudeLevel(&player);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    float t = _TimeOfObjective(p);
    if (_LevelPasses(defences)) AddSeadSupport(p, t);
    // The sweep's objective is the CAP it is to meet, known only once that is appended. If no CAP
    // could be placed the objective becomes negative.
    SetFlightObjective(p, AddEnemyCap(p, t, a, 1));
}

void MissionGeneratorClass::_BuildCap(AircraftMission& player) {
    const int a = _EnemyAir();
    const WaypointSettings& plan = control.waypointSettings;
    const int defences = control.targetDatabase.GetAirDefenseLevel(player.targetArea);
    // A takeoff from the area to be defended makes this a scramble, which is flown at size 1
    // whatever the enemy's activity.
    bool scramble = player.targetArea == player.takeoffArea;
    if (scramble) {
        player.missionSubType = static_cast<uint16_t>(MissionSubType::SCRAMBLE);
        player.size = 1;
    } else {
        player.size = static_cast<int16_t>(a > 1 && !_LevelPasses(a) ? a - 1 : a);
    }
    control.ChooseAltitudeLevel(&player);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    float t = _TimeOfObjective(p);
    bool late = false;
    float raidTime = _RaidTime(scramble, t, &late);
    AircraftMission raid =
        _NewFlight(MissionType::SWEEP, control.msnGetOpposingAlignment(playerAlignment), player.targetArea, p, a);
    // A late raid always comes in low. Otherwise a failed draw sends it low, so at level 1 it is
    // low in 80 cases of 100 and at level 3 in 20.
    raid.altitudeLevel = (late || !_LevelPasses(a)) ? ALTITUDE_LOW : ALTITUDE_NORMAL;
    int r = _AppendFlight(raid, plan.minBaseRange, raidTime);
    // Without a raid the patrol is left with no opponent. BuildPlayerMission notices that no
    // hostile flight exists and falls back.
    if (r < 0) return;
    SetFlightObjective(p, r);
    // The suppression flight belongs to the raid, not to the player. It is added only for a raid
    // at normal altitude and while the enemy has fewer than twice the friendly aircraft: 5 against
    // 3 allows it, 6 against 3 does not.
    if (raid.altitudeLevel == ALTITUDE_NORMAL && control.enemyAircraftCount < 2 * control.friendlyAircraftCount &&
        _LevelPasses(defences))
        AddSeadSupport(r, raidTime);
}

void MissionGeneratorClass::_BuildIntercept(AircraftMission& player) {
    const int a = _EnemyAir();
    const WaypointSettings& plan = control.waypointSettings;
    TargetDatabaseClass& world = control.targetDatabase;
    // Both answers are drawn once and kept. bigger ties together the player's size, a second
    // interceptor flight and an escort for the raid, so the two sides grow together.
    bool bigger = _LevelPasses(a);
    bool suppress = _LevelPasses(world.GetAirDefenseLevel(player.targetArea));
    bool scramble = player.targetArea == player.takeoffArea;
    if (scramble) {
        player.missionSubType = static_cast<uint16_t>(MissionSubType::SCRAMBLE);
        player.size = 1;
    } else {
        player.size = static_cast<int16_t>(a > 1 && !bigger ? a - 1 : a);
    }
    player.altitudeLevel = (a <= 2 && PercentChance(50)) ? ALTITUDE_LOW : ALTITUDE_NORMAL;
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    float t = _TimeOfObjective(p);
    bool late = false;
    float raidTime = _RaidTime(scramble, t, &late);

    TargetID target = world.ChooseTargetInArea(player.targetArea, ALL_KINDS, control.minStrikeTargetValue);
    AircraftMission raid = _NewFlight(MissionType::STRIKE, control.msnGetOpposingAlignment(playerAlignment),
                                      player.targetArea, target, 2);
    if (world.GetTargetTypeValue(target) >= control.heavyStrikeValue && _LevelPasses(a)) raid.size = 3;
    // Lateness overrides the size chosen above: a late raid is of size 2 and low, even against a
    // heavy target.
    if (late) {
        raid.size = 2;
        raid.altitudeLevel = ALTITUDE_LOW;
    } else {
        raid.altitudeLevel = (a == 1 && PercentChance(50)) ? ALTITUDE_LOW : ALTITUDE_NORMAL;
    }
    if (!ChooseAircraftTypeAndBase(&raid, control.mission.header.startTime, plan.minBaseRange)) return;
    control.ChooseAltitudeLevel(&raid);
    int r = AppendAircraftMission(&raid, 0);
    if (r < 0) return;
    _MoveObjectiveToTarget(r, target);
    control.SetAircraftMissionObjectiveTime(r, raidTime);
    // The player's objective must name the raid before the alignment below, which ties flight p to
    // the flight it refers to. That changes the route, so it is timed again.
    SetFlightObjective(p, r);

    control.AlignWithSupportedMission(p);
    control.TimeAircraftMissionRoute(p);
    float attack = raidTime;
    // Against a patrol the raid is timed again from the player's new route, one initial point time
    // after the interception. With attack at 900 and 120 for the initial point, the raid's
    // objective is at 1020. A scramble keeps the raid time found earlier.
    if (!scramble) {
        attack = control.GetAircraftMissionObjectiveTime(p);
        control.SetAircraftMissionObjectiveTime(r, attack + plan.initialPointTime);
    }
    if (bigger) {
        AircraftMission second = _NewFlight(MissionType::INTERCEPT, playerAlignment, player.targetArea, r, a - 1);
        if (ChooseAircraftTypeAndBase(&second, control.mission.header.startTime, 0)) {
            int i = AppendAircraftMission(&second, 0);
            if (i >= 0) {
                control.AlignWithSupportedMission(i);
                control.SetAircraftMissionObjectiveTime(i, attack);
            }
        }
        // The raid's escort and suppression are both withheld when the raid is late. For a patrol
        // their base time is the raid's own objective time.
        if (!late) AddEscort(r, attack + plan.initialPointTime);
    }
    if (suppress && !late) AddSeadSupport(r, attack + plan.initialPointTime);
}

// The player's escort is appended before the strike it protects, so its objective is filled in
// once the strike has an index, and only then is the escort set up and timed. The remaining
// flights are timed from the player's objective time.
void MissionGeneratorClass::_BuildEscort(AircraftMission& player) {
    const int a = _EnemyAir();
    const WaypointSettings& plan = control.waypointSettings;
    TargetDatabaseClass& world = control.targetDatabase;
    const int defences = world.GetAirDefenseLevel(player.targetArea);
    control.ChooseCallsignSet();
    player.size = static_cast<int16_t>((a == 3 && PercentChance(50)) ? 3 : 2);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;

    TargetID target = world.ChooseTargetInArea(player.targetArea, ALL_KINDS, control.minStrikeTargetValue);
    AircraftMission strike = _NewFlight(MissionType::STRIKE, playerAlignment, player.targetArea, target, 0);
    strike.size = static_cast<int16_t>(StrikeSize(target));
    if (!ChooseAircraftTypeAndBase(&strike, control.mission.header.startTime, plan.minBaseRange)) return;
    int s = AppendAircraftMission(&strike, 0);
    if (s < 0) return;
    _MoveObjectiveToTarget(s, target);
    SetFlightObjective(p, s);
    control.SetupEscortMission(p);
    float x = _TimeOfObjective(p);
    // The reverse of AddEscort, where the escort is timed from the strike. Here the player's time
    // is given, so the strike is set earlier by the same difference.
    control.SetAircraftMissionObjectiveTime(s, x - plan.escortTimeDifference);
    int sweep = -1;
    if (_LevelPasses(a)) {
        // The objective of 0 is provisional. It is replaced at the end by the interceptors, which
        // do not exist yet.
        AircraftMission record = _NewFlight(MissionType::SWEEP, playerAlignment, player.targetArea, 0, 1);
        sweep = _AppendFlight(record, plan.minBaseRange, x - plan.arrivalTimeDifference);
    }
    if (_LevelPasses(defences)) AddSeadSupport(s, x);
    int interceptors = AddEnemyInterceptors(s, x);
    if (sweep >= 0) SetFlightObjective(sweep, interceptors);
}

void MissionGeneratorClass::_BuildStrike(AircraftMission& player) {
    const int a = _EnemyAir();
    TargetDatabaseClass& world = control.targetDatabase;
    const int defences = world.GetAirDefenseLevel(player.targetArea);
    control.ChooseCallsignSet();
    TargetID target = world.ChooseTargetInArea(player.targetArea, ALL_KINDS, control.minStrikeTargetValue);
    // The target is settled before the append, because both the record's objective and its size
    // depend on it.
    player.objective = target;
    if (target != NO_TARGET) world.MarkTargetAssigned(target);
    player.size = static_cast<int16_t>(StrikeSize(target));
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    _MoveObjectiveToTarget(p, target);
    float t = _TimeOfObjective(p);
    // The draw is kept because an escort makes interceptors certain. Without an escort they get a
    // second draw, so at level 2 they are sent in 75 cases of 100: 50 with an escort and half of
    // the other 50.
    bool escorted = _LevelPasses(a);
    if (escorted) AddEscort(p, t);
    if (_LevelPasses(defences)) AddSeadSupport(p, t);
    if (escorted || _LevelPasses(a)) AddEnemyInterceptors(p, t);
}

// A forward air controller on a copy of the record of the flight it serves; it starts on the
// ground and counts as one aircraft whatever its formation gave.
int MissionGeneratorClass::_AppendFac(AircraftMission& record, const double position[2], float time) {
    // Works on a copy, so the type and base chosen for the controller do not spill into the
    // caller's record, which _BuildCas goes on using.
    AircraftMission fac = record;
    fac.missionType = _Type(MissionType::FAC);
    fac.size = 1;
    if (!ChooseAircraftTypeAndBase(&fac, control.mission.header.startTime, control.waypointSettings.minFacRange))
        return -1;
    int index = AppendAircraftMission(&fac, 1);
    if (index < 0) return -1;
    control.MoveAircraftMissionObjective(index, position[0], position[1]);
    control.SetAircraftMissionObjectiveTime(index, time);
    control.GetAircraftMission(index)->size = 1;
    return index;
}

// Builds one ground battle and gathers the flights around it: the player, a forward air
// controller, and by chance an enemy attack flight with its own support. Who attacks on the ground
// depends on who holds the area.
void MissionGeneratorClass::_BuildCas(AircraftMission& player) {
    // A reference, not a copy: the escort step below writes through it to change the level that
    // AddEscort reads.
    int16_t& a = control.activityLevels[1];
    const WaypointSettings& plan = control.waypointSettings;
    TargetDatabaseClass& world = control.targetDatabase;
    const int area = player.targetArea;
    player.size = static_cast<int16_t>(PercentChance(2) ? 2 : 1);
    control.ChooseAltitudeLevel(&player);
    // Anything not hostile counts as friendly, so an area of a neutral side is defended too.
    bool friendlyArea = control.msnCompareAlignment(world.GetTargetAreaAlignment(area), player.alignment) !=
                        ALIGNMENT_HOSTILE;

    int playerNation = _PlayerNation(player);
    int opposing = FindOpposingNation(playerNation);
    NationClass* opponent = control.nations.GetNation(opposing);
    uint32_t opposingAlignment = opponent ? opponent->alignment : control.msnGetOpposingAlignment(playerAlignment);

    GroundMission attackers;
    std::memset(static_cast<void*>(&attackers), 0, sizeof attackers);
    world.GetRoutePosition(&attackers, area, ROUTE_GROUND_ATTACK);
    // The one position of the battle. The player's flight, both controllers and the enemy's attack
    // flight are all moved to it.
    const double start[2] = {attackers.startPosition[0], attackers.startPosition[1]};
    // Copied after the route position is filled in and before size and nation are set, so both
    // groups start from the same place and differ only in what follows.
    GroundMission defenders = attackers;
    // Half the battles are large, from 12 upward with a draw of range 24, and half small, from 6
    // upward with a draw of range 12. The defenders get a third of that plus 6: 24 attackers meet
    // 14 defenders, while 6 attackers meet 8.
    attackers.size = static_cast<int16_t>(PercentChance(50) ? 12 + static_cast<int>(_GeneratorRandom(24.0f))
                                                            : 6 + static_cast<int>(_GeneratorRandom(12.0f)));
    defenders.size = static_cast<int16_t>(attackers.size / 3 + 6);
    if (friendlyArea) {
        attackers.nationId = static_cast<uint16_t>(opposing < 0 ? 0 : opposing);
        attackers.alignment = opposingAlignment;
        defenders.nationId = static_cast<uint16_t>(playerNation < 0 ? 0 : playerNation);
        defenders.alignment = player.alignment;
        player.missionSubType = static_cast<uint16_t>(MissionSubType::CAS_DEFENSIVE);
        // The objective agrees with the order of the two ground appends below, attackers first and
        // defenders second: 0 where the enemy attacks, 1 where the enemy defends. The enemy's own
        // attack flight gets the opposite value, so that order must not change.
        player.objective = 0;
    } else {
        attackers.nationId = static_cast<uint16_t>(playerNation < 0 ? 0 : playerNation);
        attackers.alignment = player.alignment;
        defenders.nationId = static_cast<uint16_t>(opposing < 0 ? 0 : opposing);
        defenders.alignment = world.GetTargetAreaAlignment(area);
        player.objective = 1;
    }
    attackers.typeIndex = control.ChooseGroundUnitType(GROUND_ROLE_TANK, 0, attackers.nationId, 1);
    AppendGroundMission(&attackers, area, ROUTE_GROUND_ATTACK, 1);
    defenders.typeIndex = control.ChooseGroundUnitType(GROUND_ROLE_TANK, 0, defenders.nationId, 1);
    AppendGroundMission(&defenders, area, ROUTE_GROUND_ATTACK, 0);

    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    // Moved before the timing, so that t belongs to the way to the battle and not to the centre of
    // the area. The controller is then timed one gap ahead of it.
    control.MoveAircraftMissionObjective(p, start[0], start[1]);
    float t = _TimeOfObjective(p);
    int fac = _AppendFac(player, start, t - plan.arrivalTimeDifference);
    if (fac >= 0) control.mission.playerFacFlight = control.mission.sideFacFlight = fac;

    bool enemyEscorted = false;
    if (_LevelPasses(a)) {
        AircraftMission enemyCas =
            _NewFlight(MissionType::CAS, control.msnGetOpposingAlignment(player.alignment), area, friendlyArea ? 1 : 0,
                       PercentChance(2) ? 2 : 1);
        if (ChooseAircraftTypeAndBase(&enemyCas, control.mission.header.startTime, plan.minBaseRange)) {
            control.ChooseAltitudeLevel(&enemyCas);
            int e = AppendAircraftMission(&enemyCas, 0);
            if (e >= 0) {
                // Its objective is the same battle as the player's and the FACs': left where its
                // route put it, at the area's centre, it was flown to kilometres from any tank.
                control.MoveAircraftMissionObjective(e, start[0], start[1]);
                control.SetAircraftMissionObjectiveTime(e, t);
                if (_LevelPasses(a)) {
                    // The enemy's escort is a pair whatever the enemy's air activity.
                    const int16_t kept = a;
                    a = 1;
                    enemyEscorted = AddEscort(e, t) >= 0;
                    a = kept;
                }
                if (_LevelPasses(a)) _AppendFac(enemyCas, start, t - plan.arrivalTimeDifference);
            }
        }
    }
    // An enemy escort makes one for the player certain; otherwise it takes a draw. The enemy level
    // has been put back by now, so this escort is sized by the real activity.
    if (enemyEscorted || _LevelPasses(a)) AddEscort(p, t);
}

// Settles the defences of the area first, since the player's objective is the number of air
// defence targets found there. A strike may follow behind the player, and enemy fighters answer
// either the strike or the player.
void MissionGeneratorClass::_BuildSead(AircraftMission& player) {
    const int a = _EnemyAir();
    TargetDatabaseClass& world = control.targetDatabase;
    const int area = player.targetArea;
    const int defences = world.GetAirDefenseLevel(area);
    control.ChooseCallsignSet();
    bool strikeChance = _LevelPasses(a);
    const int defenceActivity = control.activityLevels[2];
    // Undoes the activity of 3 that BuildPlayerMission set for choosing the area. The target area
    // is then raised on its own, to 2 if the mission's activity is 1, and to 3 if it still has no
    // air defence target, after which the targets are counted again.
    for (int i = 0; i < world.GetTargetAreaCount(); ++i) world.areas[i].SetAirDefenseActivity(defenceActivity, world.year);
    if (defenceActivity == 1) world.SetAreaAirDefenseActivity(2, area, world.year);
    player.objective = world.GetAirDefenseTargetCount(area);
    if (player.objective == 0) {
        world.SetAreaAirDefenseActivity(3, area, world.year);
        player.objective = world.GetAirDefenseTargetCount(area);
    }
    if (world.HasLiveTargets(area)) player.flags |= GROUP_SEAD_DEFENCES_LIVE;
    player.size = 1;
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    float t = _TimeOfObjective(p);

    int interceptors = -1;
    if (strikeChance) {
        // The copy takes over the player's side and area. Type, objective and size are replaced,
        // and _AppendFlight chooses an aircraft type and base for it.
        AircraftMission strike = player;
        strike.missionType = _Type(MissionType::STRIKE);
        // Uses the limit for a normal strike, where the other builders pass the minimum strike
        // value.
        strike.objective = world.ChooseTargetInArea(area, ALL_KINDS, control.normalStrikeValue);
        strike.size = static_cast<int16_t>(StrikeSize(strike.objective));
        if (strike.objective != NO_TARGET) {
            int s = _AppendFlight(strike, control.waypointSettings.minBaseRange, t);
            if (s >= 0) {
                if (_LevelPasses(a)) AddEscort(s, t);
                interceptors = AddEnemyInterceptors(s, t);
            }
        }
    }
    // Reached with -1 when there was no strike, when it could not be placed, or when no
    // interceptors came. Over weak defences the CAP is then certain; otherwise it takes a draw.
    if (interceptors == -1) _AddClosingCap(p, t, 0, defences <= 1);
}

// An enemy group on the route of a type into the area: trucks or ships of the nation opposing
// the player's.
int MissionGeneratorClass::_AppendConvoy(int area, int nationOf, int role, int routeType, bool ships) {
    GroundMission convoy;
    std::memset(static_cast<void*>(&convoy), 0, sizeof convoy);
    int nation = FindOpposingNation(nationOf);
    NationClass* opponent = control.nations.GetNation(nation);
    // A missing nation is stored as 0 because the field is unsigned, while the choice of unit type
    // below still gets the original value.
    convoy.nationId = static_cast<uint16_t>(nation < 0 ? 0 : nation);
    convoy.alignment = opponent ? opponent->alignment : control.msnGetOpposingAlignment(playerAlignment);
    convoy.typeIndex = control.ChooseGroundUnitType(role, 0, nation, 1);
    // Ships take their size from the formation data of the chosen type, so the type must be picked
    // first, and a type with no entry gives size 0. Trucks take theirs from the convoy settings
    // whatever the type.
    if (ships) {
        GroundTypeRecord* entry = _GroundEntry(convoy.typeIndex);
        convoy.size = static_cast<int16_t>(
            entry ? entry->missionData.formationSizeBase +
                        static_cast<int>(_GeneratorRandom(entry->missionData.formationSizeVariation))
                  : 0);
    } else {
        convoy.size = static_cast<int16_t>(control.convoys.truckBaseSize +
                                           static_cast<int>(_GeneratorRandom(control.convoys.truckSizeVariation)));
    }
    return AppendGroundMission(&convoy, area, routeType, 0);
}

int MissionGeneratorClass::_PlayerNation(const AircraftMission& player) {
    AircraftTypeEntry* entry = _AircraftEntry(player.typeIndex);
    // One byte longer than the 64 copied and zeroed throughout, so the name is terminated even if
    // it fills its field.
    char nationName[65] = "";
    if (entry) std::memcpy(nationName, entry->missionData.nationName, 64);
    return control.nations.FindNationId(nationName);
}

void MissionGeneratorClass::_BuildArmedRecon(AircraftMission& player) {
    const int defences = control.targetDatabase.GetAirDefenseLevel(player.targetArea);
    player.size = 1;
    control.ChooseAltitudeLevel(&player);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    // The convoy is placed first, the player's objective is moved onto it, and only then is the
    // route timed, so that t fits the convoy's position.
    int convoy = _AppendConvoy(player.targetArea, player.nationId, GROUND_ROLE_TRANSPORT, ROUTE_TRUCK, false);
    _MoveObjectiveToGroup(p, convoy);
    float t = _TimeOfObjective(p);
    _AddClosingCap(p, t, 1, defences <= 1);
}

void MissionGeneratorClass::_BuildAntiShip(AircraftMission& player) {
    const int a = _EnemyAir();
    player.size = 1;
    control.ChooseAltitudeLevel(&player);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    int ships = _AppendConvoy(player.targetArea, player.nationId, GROUND_ROLE_CARGO_SHIP, ROUTE_SHIPPING, true);
    _MoveObjectiveToGroup(p, ships);
    float t = _TimeOfObjective(p);
    // True only if the draw passed and a flight was really placed. The closing CAP depends on what
    // exists, not on what was attempted.
    bool escorted = _LevelPasses(a) && AddEscort(p, t) >= 0;
    bool intercepted = _LevelPasses(a) && AddEnemyInterceptors(p, t) >= 0;
    // An escorted player who met no interceptors is sure to face the CAP. In the other cases it
    // takes a draw, and an ambush can come with it only if there is an escort.
    _AddClosingCap(p, t, escorted ? 1 : 0, escorted && !intercepted);
}

void MissionGeneratorClass::_BuildRecon(AircraftMission& player) {
    const int defences = control.targetDatabase.GetAirDefenseLevel(player.targetArea);
    player.size = 1;
    control.ChooseAltitudeLevel(&player);
    int p = AppendAircraftMission(&player, 1);
    if (p < 0) return;
    // Comes before the timing, since the objective time is read from the route as it then stands.
    control.SetObjectiveWaypoint(p);
    float t = _TimeOfObjective(p);
    // Counted as a pair from here on (the balance), and flown as one: the second aircraft is
    // given its entry like the first. Left as the append filled it (for one aircraft), it took
    // the first type of the list with empty tanks and no stores, and glided into the ground.
    AircraftMission* flown = control.GetAircraftMission(p);
    flown->size = 2;
    SetupAircraftEntries(flown);
    // Interceptors are attempted without a draw, unlike in the strike and anti-ship missions.
    AddEnemyInterceptors(p, t);
    _AddClosingCap(p, t, 1, defences <= 1);
}
