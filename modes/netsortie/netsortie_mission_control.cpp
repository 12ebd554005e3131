/*
 * Builds the co-operative mission so that all machines arrive at the same four flights. The work
 * falls into a prepare step, in which the host turns its options into a session record and a
 * client waits for it, and a build step. There the host chooses target, bases and callsigns and
 * sends the record again, while a client takes these from the record and repeats the remaining
 * calculations. Both paths meet in _CompleteCoopFlight, which therefore has to give equal results
 * from equal records. Init has to come before either step and Exit ends the mode.
 */
#include "modes/netsortie/netsortie_mission_control.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/flt.h"
#include "interfaces/game_object.h"
#include "interfaces/ground_types.h"
#include "interfaces/member_records.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "mission/runtime/list_fillers.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "modes/netsortie/netsortie_debrief.h"

// The one instance of the mode's control; the aircraft search in the flight code reaches it by
// this name because its callback is a plain function without an object.
NetsortieMissionControlClass g_NetsortieMissionControl;

namespace {

constexpr int NETSORTIE_INI_EXTRA_SPACE = 61440;
constexpr double HALF_PI = 1.57079632679489661923;

// The mission control the message handler talks to (set by Init, cleared by Exit).
NetsortieMissionControlClass* g_CoopControl = nullptr;

// A plain function, as the network wants one, passing messages on to the current control. Before
// Init has finished and after Exit they are dropped.
void _CoopModeMessageHandler(uint32_t code, const void* data, int size, uint32_t senderPlayerId) {
    if (g_CoopControl) g_CoopControl->HandleModeMessage(code, data, size, senderPlayerId);
}

// Only the host fills the record; a copy without its received word is not one yet.
bool _CompleteCoopRecord(const uint8_t* wire) {
    CoopSessionData record;
    ReadCoopSessionData(wire, &record);
    return record.received == 1;
}

// 599 and 59 looks 100 ms apart: about a minute in the lobby, six seconds more at the build.
constexpr int kPrepareWaitMs = 59900;
constexpr int kBuildWaitMs = 5900;

// The kinds of flights 2, 3 and 4 by the kind of flight 1.
constexpr int kSecondFlightKinds[3][17] = {
    {0, 1, 2, 0, 3, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0},
    {1, 0, 4, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {1, 0, 3, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
};

bool _Is(int kind, MissionType type) { return kind == static_cast<int>(type); }

// Null for a negative type, a missing type table or an unknown entry; the callers go on without
// the type's data.
AircraftTypeEntry* _CoopTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

// Cuts the drawn number to a whole one, so 3.6 becomes 3. Without a generator the answer is 0.
int _Draw(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(range)) : 0;
}

// A nation that was not found has a negative id; in an unsigned word -1 would turn into 65535, so
// it becomes 0.
uint16_t _NationWord(int id) { return static_cast<uint16_t>(id < 0 ? 0 : id); }

}  // namespace

// Flight 1 keeps the chosen kind and the others follow from the table, by row for the flight and
// by column for the kind. A first kind of 4 gives 3, 2 and 2 for flights 2, 3 and 4. An index or
// kind outside the table gives 0.
int CoopFlightMissionType(int index, int firstKind) {
    if (index == 0) return firstKind;
    if (index < 1 || index > 3 || firstKind < 0 || firstKind > 16) return 0;
    return kSecondFlightKinds[index - 1][firstKind];
}

// Names the flight that another one is concerned with, by index, from that flight's own kind.
// Sweeps and patrols pair across the sides, 0 with 2 and 1 with 3; escorts pair within a side, 0
// with 1 and 2 with 3; interceptors 0 and 1 both get 2. The answer -1 means that the kind has no
// such partner.
int CoopFlightObjective(int index, int kind) {
    bool sweepOrCap = _Is(kind, MissionType::SWEEP) || _Is(kind, MissionType::CAP);
    bool intercept = _Is(kind, MissionType::INTERCEPT), escort = _Is(kind, MissionType::ESCORT);
    switch (index) {
    case 0: return sweepOrCap || intercept ? 2 : (escort ? 1 : -1);
    case 1: return sweepOrCap ? 3 : (intercept ? 2 : (escort ? 0 : -1));
    case 2: return sweepOrCap || intercept ? 0 : (escort ? 3 : -1);
    case 3: return sweepOrCap ? 1 : (intercept ? 0 : (escort ? 2 : -1));
    default: return -1;
    }
}

// Moves the start of a flight close to its objective, so that the players need not fly the whole
// route. The flight begins on the leg that leads to the waypoint before the objective, one minute
// short of that waypoint.
void PlaceFlightBeforeObjective(AircraftMission* flight) {
    if (!flight) return;
    // Limited to 16 so that a wrong count cannot lead past the waypoints handled here.
    int count = flight->waypointCount < 0 ? 0 : (flight->waypointCount > 16 ? 16 : flight->waypointCount);
    if (count == 0) return;
    // Ends as the waypoint before the last objective, since the loop does not stop at the first.
    // An objective at waypoint 4 gives 3; one at 0 or 1, or none at all, leads to the branch that
    // starts at the first waypoint.
    int k = 0;
    for (int i = 0; i < count; ++i)
        if (flight->waypoints[i].objective) k = i - 1;
    const Waypoint* points = flight->waypoints;
    if (k > 0) {
        float legTime = points[k].arrivalTime - points[k - 1].arrivalTime;
        // A leg without time has no minute before its end to start in: start at its beginning.
        double f = legTime > 0.0f ? (legTime - 60.0) / legTime : 0.0;
        double d[3];
        for (int i = 0; i < 3; ++i) {
            d[i] = points[k].position[i] - points[k - 1].position[i];
            // f is the share of the leg already flown. A leg of 300 seconds gives 0.8; one of 40
            // seconds gives -0.5, a point 20 seconds back along the same line.
            flight->startPosition[i] = points[k - 1].position[i] + f * d[i];
        }
        // Turns the angle from the x axis into one measured from the y axis towards x: a leg along
        // y gives 0, one along x gives half pi. Results run from minus half pi to one and a half
        // pi and are not brought into a single turn.
        flight->heading = static_cast<float>(HALF_PI - std::atan2(d[1], d[0]));
        flight->startWaypoint = static_cast<uint16_t>(k);
        flight->speed = points[k].speed;
    } else {
        for (int i = 0; i < 3; ++i) flight->startPosition[i] = points[0].position[i];
        // With a single waypoint there is no direction to take, and the heading stays as it was.
        if (count > 1)
            flight->heading = static_cast<float>(HALF_PI - std::atan2(points[1].position[1] - points[0].position[1],
                                                                      points[1].position[0] - points[0].position[0]));
        flight->startWaypoint = 0;
        flight->speed = points[0].speed;
    }
}

// -- life of the mode ---------------------------------------------------------------------------

int NetsortieMissionControlClass::Init() {
    int result = MissionControlClass::Init();
    PushFolder();
    SetTerrainDataFolder();
    // Opened while the terrain data folder is current; the surrounding push and pop give the
    // caller its own folder back.
    modeIni = new IniFileClass("Netsortie.ini", 0, 0, NETSORTIE_INI_EXTRA_SPACE);
    // Created only when there is none yet, so a repeated Init keeps the existing screen.
    if (!screens[MISSION_SCREEN_DEBRIEFING]) screens[MISSION_SCREEN_DEBRIEFING] = new DebriefNetsortieClass;
    PopFolder();
    session = CoopSessionData();
    session.targetArea = -1;
    session.objectiveTarget = NO_TARGET;
    rebindCountdown = hostFlag = 0;
    lateRebindClock = 0;
    std::memset(statusCaches, 0, sizeof statusCaches);
    std::memset(flightLeads, 0, sizeof flightLeads);
    syncCountdown = 0;
    prepareWaitMs = kPrepareWaitMs;
    buildWaitMs = kBuildWaitMs;
    missingHostRecord = 0;
    AcquireNetwork(_CoopModeMessageHandler);
    respawnCountdown = 0.0f;
    lastShownSecond = 0;
    killerId = -1;
    ejected = 0;
    // Set last: a message that comes in as soon as the network is acquired finds no control and
    // cannot touch half-prepared state.
    g_CoopControl = this;
    return result;
}

int NetsortieMissionControlClass::Exit() {
    ReleaseNetwork();
    // Cleared only if it still points here, so that leaving one control does not cut off another
    // that has taken its place.
    if (g_CoopControl == this) g_CoopControl = nullptr;
    return MissionControlClass::Exit();
}

// -- set-up -------------------------------------------------------------------------------------

bool NetsortieMissionControlClass::_IsClient() { return net && !net->netIsHost() && InSession(); }

// Returns at once when the session already holds a complete record, so the build step waits only
// if the prepare step came away empty. A wait that runs out returns false and leaves the session
// as it was.
bool NetsortieMissionControlClass::_WaitForHostRecord(int waitMs) {
    if (session.received == 1) return true;
    uint8_t wire[COOP_SESSION_DATA_WIRE_SIZE];
    if (!WaitForHostSessionData(wire, sizeof wire, _CompleteCoopRecord, waitMs)) return false;
    ReadCoopSessionData(wire, &session);
    return true;
}

void NetsortieMissionControlClass::_SendSessionData() {
    if (!net) return;
    uint8_t wire[COOP_SESSION_DATA_WIRE_SIZE];
    WriteCoopSessionData(session, wire);
    net->netSendSessionData(wire);
}

// Called twice for a mission: with a step of 1 to prepare, and with another value or null to
// build. The session record carries the decisions from the first call to the second.
void NetsortieMissionControlClass::msnNewMission(const void* step) {
    bool prepare = step && *static_cast<const int*>(step) == 1;
    MissionHeader& header = mission.header;
    if (prepare) {
        header.missionKind = 4;
        mission.modeSettings = &session;
        MissionControlClass::msnNewMission(step);
        PushFolder();
        SetTerrainDataFolder();
        // Forgets the record of an earlier mission; with the old mark left at 1 a client would not
        // wait for the new one.
        session.received = 0;
        missingHostRecord = 0;
        std::memset(flightLeads, 0, sizeof flightLeads);
        // A client builds only from the host's decisions: one of its own would be another
        // mission. Without them by now the build step looks once more. Alone (outside a
        // session) this machine decides as a host would.
        bool client = _IsClient();
        if (client && !_WaitForHostRecord(prepareWaitMs))
            DebugTrace("NetsortieMission::msnNewMission: no mission from the host within %d ms", prepareWaitMs);
        if (!client) {
            // This first record still has its received mark at 0, so a client that sees it goes on
            // waiting. Only after the options are read is the mark set and the record sent as
            // complete.
            uint8_t wire[COOP_SESSION_DATA_WIRE_SIZE];
            WriteCoopSessionData(session, wire);
            if (net) net->netSetSessionData(COOP_SESSION_DATA_WIRE_SIZE, wire);
            ReadCoopOptions();
            session.received = 1;
            _SendSessionData();
        }
        for (int i = 0; i < 4; ++i) AppendBlankFlight();
        for (int16_t& level : activityLevels) level = 1;
        mission.generated = 1;
        mission.adjustBaseWaypoint = 1;
        mission.adjustStartPosition = 0;
        startMode = 1;
        mission.playerMember = -1;
        playerAircraftType = -1;
        playerNation = nullptr;
        PopFolder();
        return;
    }

    header.missionKind = 4;
    mission.modeSettings = &session;
    // A client takes the host's latest record first: the theater and the time come from it too.
    missingHostRecord = 0;
    const bool client = _IsClient();
    if (client) {
        session.targetArea = -1;
        uint8_t wire[COOP_SESSION_DATA_WIRE_SIZE];
        // The host sends its record once after reading the options and once after its build, and
        // only the second holds the target, the bases and the callsigns. So the latest is fetched
        // even if the prepare step already got one. A record of another size is ignored.
        if (net->netGetSessionData(wire, sizeof wire) == COOP_SESSION_DATA_WIRE_SIZE) ReadCoopSessionData(wire, &session);
        if (!_WaitForHostRecord(buildWaitMs)) {
            // Nothing to fly together: no flights, and the flight load stops at the start.
            ClearMission();
            mission.playerMission = mission.playerMember = -1;
            // msnStartMission reads this mark and refuses to start.
            missingHostRecord = 1;
            net->netSetPlayerSide(-1);
            ShowNetworkFailure("No mission came from the host of the game: it cannot start.");
            return;
        }
    }
    StrCopy(header.missionMap, session.missionMap, sizeof header.missionMap);
    header.startTime = session.startTime;
    header.startDate = session.startDate;
    mission.weather.contrailAltitude = session.contrailAltitude;
    // A build without its prepare step still has four flights to fill.
    while (mission.aircraftMissions.count < 4) {
        int before = mission.aircraftMissions.count;
        AppendBlankFlight();
        // If nothing was added, memory has run out and further tries would keep the loop going for
        // ever.
        if (mission.aircraftMissions.count == before) break;
    }

    int year = header.startDate.year;
    targetDatabase.Load(header.missionMap);
    targetDatabase.SetYear(year);
    // The areas are not advanced by a turn here (AdvanceTurn): turns pass between a campaign's
    // flights. Freshly loaded and set to the year, every target already stands undamaged; a turn
    // of minus one day in year 0 would repair nothing, and would only raise every area's value
    // and make inactive the areas whose ActiveYear is set.
    targetDatabase.MarkAirfieldsChanged();
    targetDatabase.ClearTargetAssignments();
    nations.Load();

    if (client) {
        for (int i = 0; i < 4; ++i) SetupCoopFlight(i);
        // The types are known once the flights are set up, and their data has to be here before
        // the rebuild, which takes loadouts and routes from them.
        for (int i = 0; i < 4; ++i) {
            AircraftMission* flight = GetAircraftMission(i);
            if (flight) FetchAircraftTypeFiles(flight->typeIndex);
        }
        RebuildCoopFlights();
    } else {
        // The order matters: the set-up gives flight 1 its side, type and kind, from which the
        // target is chosen; the target area then decides the bases. The record goes out last
        // because only now are all these decisions in it.
        for (int i = 0; i < 4; ++i) SetupCoopFlight(i);
        ChooseCoopTarget();
        BuildCoopFlights();
        _SendSessionData();
    }

    playerLossDelay = session.playerLossDelay;
    // Kept apart from the session because the host empties the seats there during the flight,
    // while MayReportFlightStatus still needs to know the leads.
    for (int i = 0; i < 4; ++i) flightLeads[i] = session.players[i * 4];
    targetDatabase.MarkTargetAssigned(session.objectiveTarget);
    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        // A strike's objective is a target of the database; this replaces whatever SetupCoopFlight
        // put there.
        if (_Is(flight->missionType, MissionType::STRIKE)) flight->objective = session.objectiveTarget;
        else if (_Is(flight->missionType, MissionType::RECON)) SetObjectiveWaypoint(i);
    }

    mission.playerMission = -1;
    uint32_t localId = net ? net->netGetLocalPlayerId() : 0;
    // Four seats to a flight: seat 6 is member 2 of flight 1. An id of 0 skips the search, since
    // empty seats are 0 as well and the first of them would be taken for the player's.
    for (int k = 0; k < 16 && localId != 0; ++k) {
        if (session.players[k] != localId) continue;
        mission.playerMission = k / 4;
        mission.playerMember = k % 4;
        break;
    }
    AircraftMission* player = GetAircraftMission(mission.playerMission);
    if (player) {
        playerAircraftType = player->typeIndex;
        mission.aircraftTypeIndex = player->typeIndex;
        playerNation = nations.GetNation(player->nationId);
        playerAlignment = player->alignment;
        header.missionType = player->missionType;
        if (net) net->netSetPlayerSide(static_cast<int>(player->alignment));
    } else {
        // Without a seat, or with a seat in a flight that does not exist, the machine belongs to
        // no flight and no side.
        mission.playerMission = -1;
        mission.playerMember = -1;
        if (net) net->netSetPlayerSide(-1);
    }

    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        int size = flight->size < 0 ? 0 : (flight->size > 32 ? 32 : flight->size);
        // Writes into each member's record the flight and seat that CreatesAircraft later reads to
        // decide which machine creates the aircraft.
        for (int j = 0; j < size; ++j) {
            flight->members[j].flightIndex = static_cast<uint16_t>(i);
            flight->members[j].memberIndex = static_cast<uint16_t>(j);
        }
    }
    char name[260] = "";
    if (net) net->netGetSessionName(name, sizeof name);
    StrCopy(mission.missionFile, name, sizeof mission.missionFile);
    AssignCoopNations();
    AssignPlayerPilots();
    SetupPlayerFlight();
    // The briefing's mission paragraph and the debriefing's head line: made once per build, so a
    // build after another (a second flight of the session) describes its own mission.
    summaryTemplate.built = 0;
    msnMakeMissionSummary();
}

// Turns the host's options into the session record. It runs only on a host or a machine flying
// alone, because the random start time must be drawn once and then shared. Without options the
// texts are empty and the numbers zero.
void NetsortieMissionControlClass::ReadCoopOptions() {
    IniFileClass* options = nullptr;
    OptionsInterface* opt = LendHostOptions(&options);
    const char* section = "CoopMission";
    ReadMissionMap(options, section, session.missionMap, sizeof session.missionMap);
    session.startDate = ChooseMissionDate(options ? options->GetInt(section, "MissionYear", 0) : 0);
    session.startTime.Clear();
    session.startTime.minute = _Draw(60.0f);
    session.startTime.second = _Draw(60.0f);
    // Gives a start from seven in the morning on: a draw of 3.6 becomes 3 and the hour 10.
    session.startTime.hour = _Draw(7.0f) + 7;
    session.contrailAltitude = options ? options->GetFloat(section, "ContrailAlt", 0.0f) : 0.0f;
    // The size is fixed at 64, so each buffer handed to this helper has to hold at least that many
    // characters.
    auto readText = [&](const char* key, char* out) {
        out[0] = 0;
        if (options) options->GetString(section, key, "", out, 64, 0);
    };
    readText("Service1", session.friendlyService);
    readText("Service2", session.enemyService);
    for (int i = 0; i < 4; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "AircraftType%d", i + 1);
        readText(key, session.aircraftTypes[i]);
    }
    session.missionType = options ? ReadMissionType(options, section, "Mission1") : 0;
    ReturnHostOptions(&opt, &options);
}

// Adds a flight of four with full fuel and ammunition and with no area or weapon chosen. The block
// is zeroed first, so fields not named here start at 0. If memory is short the list stays as it
// was, which msnNewMission detects by the count.
void NetsortieMissionControlClass::AppendBlankFlight() {
    auto* flight = static_cast<AircraftMission*>(AllocBlockMemory(sizeof(AircraftMission)));
    if (!flight) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(AircraftMission)));
        return;
    }
    std::memset(flight, 0, sizeof *flight);
    flight->randomChance = 100;
    flight->size = 4;
    flight->formationType = 0xFFFF;
    flight->missionType = static_cast<uint16_t>(MissionType::CAP);
    // -1 marks an area not yet chosen, the same value the target search returns when it finds
    // none.
    flight->targetArea = flight->takeoffArea = flight->landingArea = -1;
    for (Loadout& entry : flight->loadout) entry.weaponType = -1;
    flight->ammoPercent = 100;
    flight->tracerMixRatio = 6;
    flight->fuelPercent = 100;
    // The list holds the block from here on; if it could not take it, the block is released at
    // once.
    if (!mission.aircraftMissions.Append(flight)) FreeBlockMemory(flight);
}

// Fills in what follows from the session record alone, so host and client get the same result.
// Flights 0 and 1 are friendly and fly for the first service, flights 2 and 3 are enemies and fly
// for the second.
void NetsortieMissionControlClass::SetupCoopFlight(int index) {
    AircraftMission* flight = GetAircraftMission(index);
    if (!flight || index < 0 || index > 3) return;
    flight->typeIndex = g_Mission.aircraftTypes ? g_Mission.aircraftTypes->FindType(session.aircraftTypes[index]) : -1;
    bool friendly = index < 2;
    flight->alignment = friendly ? g_Mission.alignment.friendly : g_Mission.alignment.enemy;
    flight->nationId = _NationWord(msnGetNationId(friendly ? session.friendlyService : session.enemyService));
    int kind = CoopFlightMissionType(index, session.missionType);
    flight->missionType = static_cast<uint16_t>(kind);
    int objective = CoopFlightObjective(index, kind);
    if (objective >= 0) flight->objective = objective;
}

// Chooses one area and one target for the whole session, going by the kind, side and range of
// flight 1 alone. Sweeps, escorts, strikes and similar kinds look on the opposing side, patrols
// and interceptors on their own. The choice is stored in the session record, from which the
// clients take it.
void NetsortieMissionControlClass::ChooseCoopTarget() {
    AircraftMission* flight = GetAircraftMission(0);
    if (!flight) return;
    uint32_t opposing = msnGetOpposingAlignment(flight->alignment), own = flight->alignment;
    uint32_t side = 0, kindMask = 0xFFFFFFFFu, valueMask = 0xFFFFFFFFu;
    int naval = 0;
    switch (static_cast<MissionType>(flight->missionType)) {
    case MissionType::SWEEP: side = opposing, kindMask = 0xF0, valueMask = 0x1C0; break;
    case MissionType::CAP: side = own, kindMask = 0xF0F1; break;
    case MissionType::INTERCEPT: side = own; break;
    case MissionType::ESCORT:
    case MissionType::STRIKE:
    case MissionType::RECON: side = opposing; break;
    case MissionType::ANTI_SHIP: side = opposing, naval = 1; break;
    default: DebugTrace("Invalid player mission type (%d)!", flight->missionType); break;
    }
    // Values the targets first, as the choices below go by those values.
    targetDatabase.ComputeTargetValues(100, valueMask);
    const AircraftTypeEntry* entry = _CoopTypeEntry(flight->typeIndex);
    int minimum = entry ? entry->missionData.normalMissionRadius : 0;
    int maximum = entry ? entry->missionData.maxMissionRadius : 0;
    int area = targetDatabase.ChooseTargetArea(kindMask, side, flight->alignment, minimum, maximum, naval, 0);
    // A second search with different conditions, still within the same radii, before the mission
    // is left without an area and without a target.
    if (area == -1) area = targetDatabase.ChooseTargetAreaFrom(kindMask, side, -1, 0, minimum, maximum, 1, 1, 1, 1, 0);
    session.targetArea = area;
    // The areas stand as the build's load and year left them (no turn is advanced, as above).
    session.objectiveTarget = area == -1 ? NO_TARGET : targetDatabase.ChooseTargetInArea(area, 0xFFFFFFFFu, 100);
    // An area without a target of the full value still has targets: a strike with none to strike
    // would have nothing to name in its briefing, and its rule would count it a success unflown.
    if (area != -1 && session.objectiveTarget == NO_TARGET)
        session.objectiveTarget = targetDatabase.ChooseTargetInArea(area, 0xFFFFFFFFu, 1);
    targetDatabase.SetAreaAirDefenseActivity(2, area, session.startDate.year);
}

// Adds the player ids, each shifted by its seat number: id 5 in seat 0 and id 3 in seat 2 give 5 +
// 12 = 17. Machines with the same seats get the same seed, and overflow wraps alike on all of
// them.
uint32_t NetsortieMissionControlClass::PlacementSeed() const {
    uint32_t seed = 0;
    for (int k = 0; k < 16; ++k) seed += session.players[k] << k;
    return seed;
}

// Does the part of the build that host and client share. The sequence of calls has to stay the
// same on both, because nothing but the callsign is passed on from here; route, formation and
// aircraft are worked out anew on each machine.
void NetsortieMissionControlClass::_CompleteCoopFlight(int index, AircraftMission* flight, bool asHost) {
    NationClass* nation = nations.GetNation(flight->nationId);
    SetNationFormation(flight);
    SetDefaultLoadout(flight);
    // Every peer draws the placement from the same point of the generator's sequence.
    if (RandomNumberInterface* random = ShellRandom()) random->rndSetSeed(PlacementSeed());
    PlaceGeneratedAircraftMission(flight);
    FindMissionBaseAreas(flight);
    int perSet = callsigns.perSet;
    if (asHost) {
        if (nation) {
            int number = nation->GetCallsign(callsignSet, flight->name, sizeof flight->name);
            StrUpper(flight->name);
            // Packs set and number into one value, leaving the first block of numbers unused. With
            // 8 to a set, number 3 of set 2 becomes 3 + 3 * 8 = 27.
            number += (callsignSet + 1) * perSet;
            ++callsignSet;
            flight->callsign = static_cast<uint16_t>(number);
        }
        session.callsigns[index] = flight->callsign;
    } else {
        int number = session.callsigns[index];
        flight->callsign = static_cast<uint16_t>(number);
        if (nation && perSet > 0) {
            // Undoes the host's packing: with 8 to a set, 27 / 8 - 1 is set 2 and 27 % 8 is number
            // 3. The test above also keeps a set size of 0 out of the division.
            nation->GetCallsignByNumber(number / perSet - 1, number % perSet, flight->name, sizeof flight->name);
            StrUpper(flight->name);
        }
    }
    int textureSet = FindTextureSetForNation(flight->typeIndex, flight->nationId);
    flight->textureSet = static_cast<uint16_t>(textureSet < 0 ? 0 : textureSet);
    flight->nationalMarking = flight->nationId;
    flight->squadron = 0xFFFF;
    flight->aircraftNumber = static_cast<uint16_t>(nextAircraftNumber);
    // Moves on to the next full ten beyond the flight's numbers, so that flights do not share any:
    // four aircraft from 10 on lead to 20, and from 16 on to 30.
    nextAircraftNumber = ((flight->size + nextAircraftNumber) / 10 + 1) * 10;
    SetupAircraftEntries(flight);
    SetDefaultRatingForSuccess(flight);
    TimeAircraftMissionRoute(index);
    // Comes after the timing of the route because it reads the waypoints' arrival times.
    PlaceFlightBeforeObjective(flight);
}

void NetsortieMissionControlClass::BuildCoopFlights() {
    ChooseCallsignSet();
    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        flight->targetArea = session.targetArea;
        int base = targetDatabase.ChooseBaseArea(session.targetArea, flight->alignment, _CoopTypeEntry(flight->typeIndex),
                                                 waypointSettings.minBaseRange, 0);
        flight->takeoffArea = flight->landingArea = base;
        // Recorded for the clients, which take the base from here instead of choosing one.
        session.baseAreas[i] = base;
        targetDatabase.SetAirfieldChanged(base, 0);
        _CompleteCoopFlight(i, flight, true);
    }
}

// The client's counterpart of BuildCoopFlights: areas come from the record, then the same
// completion runs without choosing callsigns.
void NetsortieMissionControlClass::RebuildCoopFlights() {
    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        if (!flight) continue;
        flight->targetArea = session.targetArea;
        flight->takeoffArea = flight->landingArea = session.baseAreas[i];
        _CompleteCoopFlight(i, flight, false);
    }
}

void NetsortieMissionControlClass::FetchAircraftTypeFiles(int typeIndex) {
    const AircraftTypeEntry* entry = _CoopTypeEntry(typeIndex);
    if (!entry || !net) return;
    char path[260];
    int found = 0;
    CombinePath(entry->folder, entry->dataFile, path, sizeof path);
    // Type data already in memory is loaded anew only when the file was really found; otherwise
    // the machine keeps its own.
    if (net->netDownloadFile(path, &found) && found && g_Mission.aircraftTypes)
        g_Mission.aircraftTypes->LoadTypeData(typeIndex, entry->dataFile);
    CombinePath(entry->folder, entry->loadoutFile, path, sizeof path);
    net->netDownloadFile(path, &found);
}

// Exchanges the flights' nations for a moment while the stores are chosen. A flight without a
// known type keeps the nation it had.
void NetsortieMissionControlClass::AssignCoopNations() {
    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        const AircraftTypeEntry* entry = flight ? _CoopTypeEntry(flight->typeIndex) : nullptr;
        if (!entry) continue;
        char nation[65] = "";
        StrCopy(nation, entry->missionData.nationName, sizeof nation);
        flight->nationId = _NationWord(msnGetNationId(nation));
    }
    // Stores come from the types' own nations; the flights then fly for the chosen services.
    SetupLoadouts();
    for (int i = 0; i < 4; ++i) {
        AircraftMission* flight = GetAircraftMission(i);
        // Gives every flight its service's nation back, also those the first loop skipped;
        // otherwise they would go on flying for the nation of their aircraft's type.
        if (flight) flight->nationId = _NationWord(msnGetNationId(i < 2 ? session.friendlyService : session.enemyService));
    }
}
