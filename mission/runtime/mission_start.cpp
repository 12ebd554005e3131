// Mission start and stop: the mission's flights and ground groups become the host's formation
// objects when a flight loads, and what start took is given back when it unloads.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/env.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/ground_types.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "mission/world/target_world.h"

namespace {

// Measured in the units of startPosition, as a straight line with height included. The nearness
// test is strictly less than this.
constexpr double HOSTILE_START_DISTANCE = 6000.0;

// The variable is cleared first, so without a registry it ends up null, which the start code tests
// before it uses a service.
template <class T> void _AcquireForFlight(const char* code, T** variable) {
    *variable = nullptr;
    if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), code, variable);
}

// Nulling the variable whatever happened keeps a second stop from releasing the same component
// twice.
template <class T> void _ReleaseForFlight(const char* code, T** variable) {
    if (*variable && ShellRegistry()) ReleaseComponentAs(ShellRegistry(), code, variable);
    *variable = nullptr;
}

// An id of -1 means no object and gives null without a query, so a failed creation can be passed
// straight in.
template <class T> T* _StartInterface(int objectId, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && objectId != -1) g_Mission.obj->objQueryObjectInterface(objectId, iid, &out);
    return static_cast<T*>(out);
}

// Reads through the options that msnStartMission borrows from OPT. Before that, or without OPT,
// the caller's fallback is the answer.
int _Option(const char* section, const char* key, int fallback) {
    return g_Mission.options ? g_Mission.options->GetInt(section, key, fallback) : fallback;
}

bool _IsCommand(const Waypoint& point, WaypointType type) { return point.command == static_cast<uint16_t>(type); }

}  // namespace

// Works out the mission time at which the flights begin, which _MoveFlightToStartOffset then
// applies to each of them. Start mode 0 begins near the objective, mode 1 at the first waypoint
// that is neither taxi nor take-off, and modes 2 and 3 at time zero.
void MissionControlClass::_ComputeStartOffset() {
    startOffset = 0.0f;
    if (!mission.adjustStartPosition) return;
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    startMode = _Option("GameplayOptions", "MissionStart", 0);
    // A scramble overrides the player's option, so its start time is always zero.
    if (player && player->missionSubType == static_cast<uint16_t>(MissionSubType::SCRAMBLE)) startMode = 2;
    AircraftMission* looked = player;
    // In mode 0 an escort or intercept is timed by another flight's route: objective is used here
    // as the index of that flight. If there is no such flight, the offset stays zero.
    if (startMode == 0 && player &&
        (player->missionType == static_cast<uint16_t>(MissionType::ESCORT) ||
         player->missionType == static_cast<uint16_t>(MissionType::INTERCEPT))) {
        looked = GetAircraftMission(player->objective);
        if (!looked) return;
    }
    if (!looked || looked->waypointCount <= 0) return;
    // At most the first 16 waypoints are read, here and in the other route walks below.
    int count = looked->waypointCount < 16 ? looked->waypointCount : 16;
    if (startMode == 1) {
        // With taxi at 0, take-off at 60 and the next waypoint at 300, the offset becomes 300. A
        // route of taxi and take-off points alone keeps zero.
        for (int i = 0; i < count; ++i) {
            const Waypoint& point = looked->waypoints[i];
            if (_IsCommand(point, WaypointType::TAXI) || _IsCommand(point, WaypointType::TAKEOFF)) continue;
            startOffset = point.arrivalTime;
            return;
        }
        return;
    }
    if (startMode == 2 || startMode == 3) return;
    for (int i = 0; i < count; ++i) {
        if (!looked->waypoints[i].objective) continue;
        // The start is the arrival at the waypoint before the first objective. An objective at
        // waypoint 0, or none at all, leaves zero.
        if (i > 0) startOffset = looked->waypoints[i - 1].arrivalTime;
        break;
    }
    // These mission types start earlier still: an arrival of 900 with a difference of 120 gives
    // 780. The subtraction also applies to a zero offset and can make it negative, in which case a
    // route whose times begin at zero starts from waypoint 0.
    switch (static_cast<MissionType>(looked->missionType)) {
    case MissionType::RECON:
    case MissionType::ESCORT:
    case MissionType::INTERCEPT:
    case MissionType::STRIKE:
    case MissionType::SEAD: startOffset -= waypointSettings.arrivalTimeDifference; break;
    default: break;
    }
}

// Puts one flight where its route has it at startOffset, and sets heading, speed, next waypoint
// and ground flags to match. It runs before the flight's members are placed, because those flags
// decide how they are placed.
void MissionControlClass::_MoveFlightToStartOffset(AircraftMission* flight, bool isPlayer) {
    float t = startOffset;
    int count = flight->waypointCount < 16 ? flight->waypointCount : 16;
    if (count <= 0) return;
    int k = -1;
    // Finds the first waypoint reached at or after the start time; the flight is then on the leg
    // that ends there.
    for (int i = 0; i < count; ++i)
        if (flight->waypoints[i].arrivalTime >= t) {
            k = i;
            break;
        }
    auto headingOf = [](const double from[3], const double to[3]) {
        // atan2 measures counterclockwise from +x; taking it from a quarter turn gives a heading
        // clockwise from +y. A leg along +y gives 0 and one along +x gives pi/2. The sine and
        // cosine in _PushHostileFlightsAway rely on this convention.
        return static_cast<float>(M_PI / 2.0 - std::atan2(to[1] - from[1], to[0] - from[0]));
    };
    if (k > 0) {
        const Waypoint& before = flight->waypoints[k - 1];
        const Waypoint& after = flight->waypoints[k];
        float span = after.arrivalTime - before.arrivalTime;
        // For waypoints at 600 and 800 and an offset of 650, f is 0.25, so the flight starts a
        // quarter of the way along the leg.
        double f = span != 0.0f ? (t - before.arrivalTime) / span : 0.0;
        for (int axis = 0; axis < 3; ++axis)
            flight->startPosition[axis] = before.position[axis] + f * (after.position[axis] - before.position[axis]);
        flight->heading = headingOf(before.position, after.position);
        flight->speed = after.speed;
    } else {
        // Reached when the start is no later than the first arrival, or later than every arrival.
        // The flight keeps its startPosition and begins its route at waypoint 0; a single waypoint
        // leaves the heading alone too.
        if (count > 1) flight->heading = headingOf(flight->waypoints[0].position, flight->waypoints[1].position);
        flight->speed = flight->waypoints[0].speed;
        k = 0;
    }
    flight->startWaypoint = static_cast<uint16_t>(k);
    // Both flags are cleared first, so a flight moved past its take-off counts as airborne, and
    // they are set again only if its next waypoint is on the ground.
    flight->flags &= ~(GROUP_START_ON_GROUND | GROUP_START_PARKED);
    const Waypoint& start = flight->waypoints[k];
    // A flight heading for a taxi or take-off point has not left the ground yet, so it starts at
    // height zero with no speed. Taxi marks it as parked as well.
    if (_IsCommand(start, WaypointType::TAXI) || _IsCommand(start, WaypointType::TAKEOFF)) {
        flight->startPosition[2] = 0.0;
        flight->speed = 0.0f;
        flight->flags |= GROUP_START_ON_GROUND;
        if (_IsCommand(start, WaypointType::TAXI)) flight->flags |= GROUP_START_PARKED;
        return;
    }
    // Only the player's flight in mode 0 goes further: its route resumes at the first objective,
    // skipping the waypoints before it, and its nose is turned from the start position towards
    // that point.
    if (!isPlayer || startMode != 0) return;
    for (int i = 0; i < count; ++i) {
        const Waypoint& point = flight->waypoints[i];
        if (!point.objective && !_IsCommand(point, WaypointType::OBJECTIVE_POINT)) continue;
        flight->startWaypoint = static_cast<uint16_t>(i);
        flight->heading = headingOf(flight->startPosition, point.position);
        break;
    }
}

// Fills memberSkills for up to 31 members. The player's flight gets pilots from the roster by
// member index; every other group gets newly made skills. Only the new ones set
// GROUP_OWNS_PILOT_SKILLS, which is how msnStopMission knows what to delete.
void MissionControlClass::_GiveSkills(MissionGroupRecord* group, bool isPlayer) {
    int size = group->size < 0 ? 0 : (group->size > 31 ? 31 : group->size);
    if (isPlayer) {
        for (int i = 0; i < size; ++i) {
            MissionPilotClass* pilot = nullptr;
            roster.FindPilot(i, &pilot);
            group->memberSkills[i] = pilot;
        }
        return;
    }
    int levelSize = formations.GetLevelSize(group->formationType, 1);
    int enemySkill = _Option("GameplayOptions", "EnemySkill", 0);
    bool hostile = msnCompareAlignment(group->alignment, playerAlignment) <= ALIGNMENT_HOSTILE;
    for (int i = 0; i < size; ++i) {
        auto* skill = new PilotSkillClass;
        if (!skill) continue;
        // The first member gets role 2, the first of each later level-1 block role 1, and the rest
        // 0. With a level size of 2, four members get 2, 0, 1, 0. The size test also keeps the
        // remainder from dividing by zero.
        int role = i == 0 ? 2 : (levelSize > 0 && i % levelSize == 0 ? 1 : 0);
        skill->SetSkillAtRandom(group->pilotTrainingStandard, role);
        if (hostile) skill->AdjustSkill(enemySkill);
        group->memberSkills[i] = skill;
    }
    group->flags |= GROUP_OWNS_PILOT_SKILLS;
}

// Makes one entry for each flight, followed by one for each ground group, both in list order.
// msnStartMission numbers the groups the same way, so the two orders must change together. Entries
// from an earlier start are freed first.
void MissionControlClass::_AllocateStatusEntries() {
    MissionResult& result = mission.result;
    result.resultCode = result.score = result.eventCount = 0;
    _FreeStatusEntries();
    int count = mission.aircraftMissions.count + mission.groundMissions.count;
    int bytes = count * static_cast<int>(sizeof(MissionStatusEntry));
    if (count <= 0) {
        DebugTrace("Block memory of size %d not allocated...", bytes);
        return;
    }
    auto* entries = static_cast<MissionStatusEntry*>(AllocBlockMemory(bytes));
    if (!entries) {
        DebugTrace("Unable to allocate block memory of size %d!", bytes);
        return;
    }
    std::memset(entries, 0, static_cast<size_t>(bytes));
    for (int e = 0; e < count; ++e) {
        // After the zero fill, ids are set to -1, the value this code uses for no object. A group
        // that is never created keeps it.
        entries[e].formationId = -1;
        entries[e].objective = -1;
        entries[e].objectiveWaypoint = -1;
        for (int& id : entries[e].memberIds) id = -1;
    }
    result.statusEntries = entries;
    result.statusCount = count;
    result.statusCursor = -1;
    std::memset(result.members, 0, sizeof result.members);
}

// Creates the host object with the group record as its data, then notes the new ids in the group's
// status entry. The group needs its statusEntry number first. Without a valid entry the formation
// is still created and its id returned, but nothing is recorded.
int MissionControlClass::_CreateFormation(MissionGroupRecord* group, bool aircraft) {
    const MissionObjectIds& ids = g_Mission.ids;
    int id = g_Mission.obj ? g_Mission.obj->objCreateObject(
                                 aircraft ? ids.aircraftFormationClass : ids.groundFormationClass,
                                 aircraft ? ids.aircraftFormationGroup : ids.groundFormationGroup, group)
                           : -1;
    MissionResult& result = mission.result;
    if (!result.statusEntries || group->statusEntry < 0 || group->statusEntry >= result.statusCount) return id;
    MissionStatusEntry& entry = result.statusEntries[group->statusEntry];
    entry.formationId = id;
    auto* members = _StartInterface<FormationObjectInterface>(id, OBJIF_FORMATION);
    if (members) members->GetMemberIds(entry.memberIds);
    return id;
}

// The order matters: services and options first, then start time and status entries, then
// positions and skills, then type loading, and only then the formation objects, which are built
// from the finished records. A missing service skips its own step, and the method still returns
// true.
bool MissionControlClass::msnStartMission() {
    _AcquireForFlight("MSG", &g_Mission.msg);
    _AcquireForFlight("GFX", &g_Mission.gfx);
    _AcquireForFlight("PTS", &g_Mission.pts);
    _AcquireForFlight("SPC", &g_Mission.spc);
    _AcquireForFlight("ENV", &g_Mission.env);
    _AcquireForFlight("OPT", &g_Mission.opt);
    _AcquireForFlight("VMG", &g_Mission.vmg);
    _AcquireForFlight("CTL", &g_Mission.ctl);
    g_Mission.options = nullptr;
    // The options are on loan and go back in msnStopMission. They must be here before the first
    // _Option call below, or every setting would read as its fallback.
    if (g_Mission.opt) g_Mission.opt->optLendOptions(&g_Mission.options);
    g_TargetWorld.shadows = _Option("GraphicsOptions", "Shadow", 0) >= 2 ? 1 : 0;

    RenderSystemInterface* gfx = g_Mission.gfx;
    // Slots without a name or without graphics get -1, which tells msnStopMission there is no
    // texture to release.
    for (int i = 0; i < MAP_ICONS; ++i)
        map.iconTextures[i] = gfx && !StrIsEmpty(map.iconNames[i]) ? gfx->gfxLoadTexture(map.iconNames[i], 1, 1) : -1;
    map.fontId = gfx ? gfx->gfxCreateFont(&map.font) : -1;

    // The offset must be known before the flights are moved, and the status entries must exist
    // before _CreateFormation writes to them.
    _ComputeStartOffset();
    _AllocateStatusEntries();

    if (g_Mission.env) {
        const WeatherSettings& weather = mission.weather;
        g_Mission.env->envSetWeather(&weather);
        g_Mission.env->envSetWind(weather.startWindDirection, weather.startWindSpeed, weather.windGustingAmount);
        g_Mission.env->envSetContrailAltitude(weather.contrailAltitude);
    }
    // The runways, the wind and the carrier routes below all take the same start direction, so
    // they agree.
    targetDatabase.SetActiveRunways(mission.weather.startWindDirection);
    // These stay -1 if the player's flight is not created, and the wake-up step at the end is then
    // skipped.
    playerObjectId = -1;
    playerAircraftType = -1;

    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        // Only carriers without waypoints are given a route; a planned one is kept. The route uses
        // the speed and turn rate of the carrier's type, so a type that cannot be found leaves the
        // carrier as it was.
        if (!(group->flags & GROUP_CARRIER) || group->waypointCount > 0) continue;
        void* found = nullptr;
        if (!g_Mission.groundTypes || !g_Mission.groundTypes->GetTypeEntry(group->typeIndex, &found) || !found) continue;
        const MovementSystemData& movement = static_cast<GroundTypeRecord*>(found)->movementSystem;
        GiveCarrierRoute(group, movement.maxRoadSpeed, movement.maxTurnRate, mission.weather.startWindDirection,
                         &formations);
    }

    // The position in the list is the flight's number: it is compared with playerMission and
    // doubles as the status entry.
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        bool isPlayer = index == mission.playerMission;
        flight->statusEntry = static_cast<int16_t>(index);
        // Base waypoints are adjusted before the start move, which reads the waypoints. The move
        // may change the ground flag, so the choice of placement comes last.
        if (mission.adjustBaseWaypoint) AdjustBaseWaypoints(flight);
        if (mission.adjustStartPosition) _MoveFlightToStartOffset(flight, isPlayer);
        if (flight->flags & GROUP_START_ON_GROUND) PlaceFlightOnGround(flight, mission.generated != 0);
        else PlaceFlightInFormation(flight, &formations);
        int size = flight->size < 0 ? 0 : (flight->size > 31 ? 31 : flight->size);
        for (int i = 0; i < size; ++i) {
            // Types are only marked here. Loading waits until all flights and ground groups have
            // been marked.
            if (g_Mission.aircraftTypes) g_Mission.aircraftTypes->MarkTypeUsed(flight->members[i].typeIndex);
            for (const Loadout& store : flight->members[i].loadout)
                if (store.weaponType >= 0 && store.quantity > 0 && g_Mission.weaponTypes)
                    g_Mission.weaponTypes->MarkTypeUsed(store.weaponType);
        }
        _GiveSkills(flight, isPlayer);
    }
    // Runs once every flight has its start position, since flights are compared in pairs, and
    // before any formation is created from those positions.
    if (mission.generated) _PushHostileFlightsAway(startMode == 0);

    mission.result.aircraftMissionCount = static_cast<int16_t>(mission.aircraftMissions.count);
    index = 0;
    for (ListNode* node = mission.groundMissions.head; node; node = node->next, ++index) {
        auto* group = static_cast<GroundMission*>(node->item);
        // Ground entries follow the flights: with 4 flights, the ground group at index 2 gets
        // entry 6.
        group->statusEntry = static_cast<int16_t>(mission.aircraftMissions.count + index);
        if (g_Mission.groundTypes) g_Mission.groundTypes->MarkTypeUsed(group->typeIndex);
        _GiveSkills(group, false);
    }
    if (g_Mission.aircraftTypes) g_Mission.aircraftTypes->LoadUsedTypes();
    if (g_Mission.groundTypes) g_Mission.groundTypes->LoadUsedTypes();
    if (g_Mission.weaponTypes) g_Mission.weaponTypes->LoadUsedTypes();

    // Carriers first, so the flights based on them find their deck.
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        // Carriers are created without a roll of randomChance, unlike the other groups.
        if (group->flags & GROUP_CARRIER) _CreateFormation(group, false);
    }
    index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        // A flight that fails its roll is not created, and its status entry keeps -1. The index
        // still advances, so later flights keep their numbers. The player's flight is rolled for
        // too.
        if (!PercentChance(flight->randomChance)) continue;
        int id = _CreateFormation(flight, true);
        if (index != mission.playerMission || id == -1) continue;
        auto* members = _StartInterface<FormationObjectInterface>(id, OBJIF_FORMATION);
        if (members) playerObjectId = members->GetMemberObjectId(mission.playerMember);
        if (mission.playerMember >= 0 && mission.playerMember < 32)
            playerAircraftType = flight->members[mission.playerMember].typeIndex;
    }
    for (ListNode* node = mission.groundMissions.head; node; node = node->next) {
        auto* group = static_cast<GroundMission*>(node->item);
        // Carriers are passed over because they were created above; taking them again would make
        // them twice.
        if (!(group->flags & GROUP_CARRIER) && PercentChance(group->randomChance)) _CreateFormation(group, false);
    }
    SetUpStatusEntries();
    ResetSpeechState();
    targetDatabase.CreateTargetModels();
    _FreeAreaStates();  // restored into the world by the campaign before the start

    // Cleared on every start so that nothing carries over from the last mission. A mission that
    // was not generated leaves both at 0.
    groundAttackFlags[0] = groundAttackFlags[1] = 0;
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (mission.generated && player) {
        switch (static_cast<MissionType>(player->missionType)) {
        case MissionType::ARMED_RECON:
        case MissionType::ANTI_SHIP:
        case MissionType::ANTI_SUB: groundAttackFlags[0] = 1; break;
        case MissionType::CAS: groundAttackFlags[1] = 1; break;
        default: break;
        }
    }

    ambientSoundId = ambientSoundChannel = -1;
    if (ambientSoundName && g_Mission.snd) {
        int base = -1;
        // The base sound is loaded first because its id is passed on when the ambient sound is
        // added.
        g_Mission.snd->sndLoadSound(&base, "AmbientSound");
        g_Mission.snd->sndAddSound(&ambientSoundId, ambientSoundName, base);
    }
    GameObjectInterface* own = g_Mission.obj && playerObjectId != -1 ? g_Mission.obj->objGetObject(playerObjectId) : nullptr;
    if (own) {
        // The flags are read, changed and written back whole, so the other bits survive, among
        // them the side bits that msnGetRelationToPlayer compares.
        int flags = own->GetFlags();
        flags |= static_cast<int>(g_Mission.flags.awake);
        flags &= ~static_cast<int>(g_Mission.flags.asleep);
        own->SetFlags(flags);
    }
    return true;
}

namespace {

// Height counts in full, so two flights over one point are apart by their difference in altitude.
double _StartDistance(const AircraftMission& a, const AircraftMission& b) {
    const double dx = a.startPosition[0] - b.startPosition[0], dy = a.startPosition[1] - b.startPosition[1],
                 dz = a.startPosition[2] - b.startPosition[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool _Airborne(const AircraftMission& flight) { return !(flight.flags & GROUP_START_ON_GROUND); }

}  // namespace

// Where a flight's own route had it `earlier` seconds before the mission's start, on an airborne
// leg (never back onto a taxi or take-off point); false when its route began later than that.
bool MissionControlClass::_FlightEarlierOnRoute(AircraftMission* flight, float earlier) {
    // Counted back from startOffset, not from the flight's present place, so repeated calls with
    // growing values do not add up.
    const float t = startOffset - earlier;
    const int count = flight->waypointCount < 16 ? flight->waypointCount : 16;
    for (int k = 1; k < count; ++k) {
        const Waypoint& before = flight->waypoints[k - 1];
        const Waypoint& after = flight->waypoints[k];
        if (after.arrivalTime < t) continue;
        // The time test can only be true on the first leg, as later legs are reached only once
        // their first waypoint lies before t. Returning false leaves the flight unchanged by this
        // call.
        if (before.arrivalTime > t || _IsCommand(before, WaypointType::TAXI) || _IsCommand(before, WaypointType::TAKEOFF))
            return false;
        const float span = after.arrivalTime - before.arrivalTime;
        // With an offset of 600 and 30 seconds earlier, t is 570; on a leg from 500 to 700, f is
        // 0.35. Two waypoints with the same time give 0 instead of a division by zero.
        const double f = span > 0.0f ? (t - before.arrivalTime) / span : 0.0;
        for (int axis = 0; axis < 3; ++axis)
            flight->startPosition[axis] = before.position[axis] + f * (after.position[axis] - before.position[axis]);
        flight->heading = static_cast<float>(M_PI / 2.0 -
                                             std::atan2(after.position[1] - before.position[1], after.position[0] - before.position[0]));
        flight->speed = after.speed;
        flight->startWaypoint = static_cast<uint16_t>(k);
        return true;
    }
    // Reached when the route has fewer than two waypoints or ends before t.
    return false;
}

// An airborne flight placed where its route has it when the mission begins may stand on a flight
// of the other side: interceptors planned over a strike's initial point at the minute the strike
// starts there, or a friendly interceptor aligned on the raid it meets. A hostile flight within
// HOSTILE_START_DISTANCE of the player's is pushed out to that distance, straight away from it;
// one on the very same point (no way to push it) and any two other opposing flights that start
// that near go back along their own route, to where its times had them before the meeting, the
// later-listed flight of a pair (an interceptor is listed after the flight it meets) and never the
// player's. Only a route that began too late for that leaves the push away. The push from the
// player's flight is for a start near the objective (start mode 0); the rest holds for every
// start (a scramble's raid and the friendly interceptors aligned on it started on one point).
void MissionControlClass::_PushHostileFlightsAway(bool fromPlayer) {
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    // Without a player's flight no pair is checked at all, not even two other flights.
    if (!player) return;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next, ++index) {
        auto* flight = static_cast<AircraftMission*>(node->item);
        if (index == mission.playerMission || !_Airborne(*flight)) continue;
        // Reports whether a hostile flight stands within the distance and hands back the closest
        // one. The result is reset on each call, so null means that none is near.
        auto tooNear = [&](AircraftMission** nearest) {
            *nearest = nullptr;
            double best = HOSTILE_START_DISTANCE;
            int other = 0;
            for (ListNode* look = mission.aircraftMissions.head; look; look = look->next, ++other) {
                auto* opposed = static_cast<AircraftMission*>(look->item);
                // The player's flight, and the flights listed before this one, stand where they start.
                if (opposed == flight || !_Airborne(*opposed) || (other > index && other != mission.playerMission) ||
                    msnCompareAlignment(flight->alignment, opposed->alignment) != ALIGNMENT_HOSTILE)
                    continue;
                const double distance = _StartDistance(*flight, *opposed);
                if (distance < best) best = distance, *nearest = opposed;
            }
            return *nearest != nullptr;
        };
        AircraftMission* nearest = nullptr;
        if (!tooNear(&nearest)) continue;
        const bool againstPlayer = nearest == player;
        // More than 1.0 apart, the two points give a clear direction, and the length divided by
        // below cannot be zero.
        if (againstPlayer && fromPlayer && _StartDistance(*flight, *player) > 1.0) {
            double d[3];
            for (int axis = 0; axis < 3; ++axis) d[axis] = flight->startPosition[axis] - player->startPosition[axis];
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // The whole offset is scaled, height included: an offset of (3000, 0, 4000) has length
            // 5000 and becomes (3600, 0, 4800).
            for (int axis = 0; axis < 3; ++axis)
                flight->startPosition[axis] = player->startPosition[axis] + HOSTILE_START_DISTANCE * d[axis] / length;
            // The members were already placed around the old start, so they are placed again after
            // the move.
            PlaceFlightInFormation(flight, &formations);
            continue;
        }
        // Each successful step back overwrites these fields, so they are kept in case no step
        // clears the distance.
        double keptPosition[3] = {flight->startPosition[0], flight->startPosition[1], flight->startPosition[2]};
        const float keptHeading = flight->heading, keptSpeed = flight->speed;
        const uint16_t keptWaypoint = flight->startWaypoint;
        bool placed = false;
        // Goes back in steps of 5 seconds, up to 600, and stops at the first time that is clear of
        // every flight checked. The flight therefore leaves its planned start by as little as the
        // steps allow.
        for (float earlier = 5.0f; earlier <= 600.0f && !placed; earlier += 5.0f) {
            if (!_FlightEarlierOnRoute(flight, earlier)) break;
            placed = !tooNear(&nearest);
        }
        if (!placed) {
            // No route back far enough: pushed straight back from where it would have been met,
            // against its heading.
            for (int axis = 0; axis < 3; ++axis) flight->startPosition[axis] = keptPosition[axis];
            flight->heading = keptHeading;
            flight->speed = keptSpeed;
            flight->startWaypoint = keptWaypoint;
            // Asked again from the restored position, because the search may have left a different
            // flight in nearest.
            tooNear(&nearest);
            if (nearest) {
                // The new point is measured from the met flight, not from this one. With heading 0
                // it lies 6000 lower in y and level in x; this flight keeps its own height.
                flight->startPosition[0] = nearest->startPosition[0] - std::sin(flight->heading) * HOSTILE_START_DISTANCE;
                flight->startPosition[1] = nearest->startPosition[1] - std::cos(flight->heading) * HOSTILE_START_DISTANCE;
            }
        }
        PlaceFlightInFormation(flight, &formations);
    }
}

// Gives back what the start took. Handles and pointers are reset along the way, so these steps
// find nothing left to free on a second call.
void MissionControlClass::msnStopMission() {
    if (ambientSoundId != -1 && g_Mission.snd) g_Mission.snd->sndFreeSound(&ambientSoundId);
    ambientSoundId = ambientSoundChannel = -1;
    for (int32_t& texture : map.iconTextures) {
        // Textures have to go while GFX is still held; it is released near the end.
        if (texture != -1 && g_Mission.gfx) g_Mission.gfx->gfxReleaseTexture(texture);
        texture = -1;
    }
    auto dropSkills = [](MissionGroupRecord* group) {
        // Roster pilots in the player's flight are not owned by the group, so they are neither
        // deleted nor cleared here.
        if (!(group->flags & GROUP_OWNS_PILOT_SKILLS)) return;
        for (PilotSkillInterface*& skill : group->memberSkills) {
            if (skill) skill->DeleteSkill();
            skill = nullptr;
        }
        group->flags &= ~GROUP_OWNS_PILOT_SKILLS;
    };
    for (ListNode* node = mission.aircraftMissions.head; node; node = node->next)
        dropSkills(static_cast<MissionGroupRecord*>(static_cast<AircraftMission*>(node->item)));
    for (ListNode* node = mission.groundMissions.head; node; node = node->next)
        dropSkills(static_cast<MissionGroupRecord*>(static_cast<GroundMission*>(node->item)));
    if (g_Mission.obj) g_Mission.obj->objSetPlayerObject(-1);
    targetDatabase.ReleaseTargetModels();
    // The loan must be returned before OPT is released below. With the pointer null, _Option goes
    // back to its fallbacks.
    if (g_Mission.opt && g_Mission.options) g_Mission.opt->optReturnOptions(&g_Mission.options);
    g_Mission.options = nullptr;
    _ReleaseForFlight("CTL", &g_Mission.ctl);
    _ReleaseForFlight("VMG", &g_Mission.vmg);
    _ReleaseForFlight("OPT", &g_Mission.opt);
    _ReleaseForFlight("ENV", &g_Mission.env);
    _ReleaseForFlight("SPC", &g_Mission.spc);
    _ReleaseForFlight("MSG", &g_Mission.msg);
    _ReleaseForFlight("GFX", &g_Mission.gfx);
    _ReleaseForFlight("PTS", &g_Mission.pts);
}
