// The co-operative flight: who creates which aircraft, the player data and events shared with the
// peers, the four flights' status kept in step and the end of every peer's flight with the host's.
#include <cstring>

#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/flt.h"
#include "interfaces/game_object.h"
#include "interfaces/ground_types.h"
#include "interfaces/member_records.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "mission/world/mission_globals.h"
#include "modes/netsortie/netsortie_mission_control.h"

namespace {

// The id -1 stands for no object. An object that still exists but is no longer active counts as
// gone, which is how msnUpdate notices that the player's aircraft is lost.
GameObjectInterface* _LiveObject(int id) {
    if (id == -1 || !g_Mission.obj) return nullptr;
    GameObjectInterface* object = g_Mission.obj->objGetObject(id);
    return object && object->IsActive() ? object : nullptr;
}

// The out pointer starts as null, so a missing object manager or an id of -1 yields null, and
// callers have to test for it.
template <class T> T* _ObjectInterface(int id, ObjectInterfaceId iid) {
    void* out = nullptr;
    if (g_Mission.obj && id != -1) g_Mission.obj->objQueryObjectInterface(id, iid, &out);
    return static_cast<T*>(out);
}

// The flights (bit = flight index) whose formations took a member in the current search.
uint32_t g_FlightsJoined = 0;

// The search's callback: another machine's aircraft joins its flight's formation here, in the
// place its creation record gave it. Never taken, so the search walks every aircraft.
int _AttachRemoteAircraft(GameObjectInterface* candidate, int candidateId) {
    // Aircraft of this machine lack the remote flag and are passed over: they need no second
    // joining.
    if (!candidate || !(static_cast<uint32_t>(candidate->GetFlags()) & g_Mission.flags.remoteObject)) return 0;
    auto* info = _ObjectInterface<ObjectInfoInterface>(candidateId, OBJIF_INFO);
    if (!info) return 0;
    // Values 42 and 43 are taken as the flight index and the place within the flight, the two
    // numbers AttachToFlight expects.
    int flight = info->GetIntValue(42);
    // The range test on the flight guards the shift below, which is defined only for 0 to 31.
    if (g_NetsortieMissionControl.AttachToFlight(flight, info->GetIntValue(43), candidateId) && flight >= 0 && flight < 32)
        g_FlightsJoined |= 1u << flight;
    return 0;
}

// How many updates apart the search looks again for other machines' aircraft after the first.
constexpr int LATE_REBIND_INTERVAL = 10;

}  // namespace

// Goes from the flight to its status entry, from there to the formation's id and so to the
// formation itself. A gap anywhere on that path, such as an entry index outside the result's
// table, gives false and changes nothing.
bool NetsortieMissionControlClass::AttachToFlight(int flightIndex, int memberIndex, int objectId) {
    AircraftMission* flight = GetAircraftMission(flightIndex);
    const MissionResult& result = mission.result;
    if (!flight || !result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount)
        return false;
    auto* formation = _ObjectInterface<FormationObjectInterface>(result.statusEntries[flight->statusEntry].formationId,
                                                                 OBJIF_FORMATION);
    return formation && formation->AddMember(memberIndex, objectId) != 0;
}

// Decides whether this machine makes the aircraft in a seat. A seat held by another player is left
// to that player's machine. For empty seats the human lead makes his flight's, except that a
// player in seat 2 makes seat 3; the host makes those of flights without a human lead. With
// players {A, 0, B, 0}, A makes seats 0 and 1 and B makes 2 and 3. With {0, A, 0, 0}, A makes only
// seat 1 and the host the other three.
bool NetsortieMissionControlClass::CreatesAircraft(int flight, int member) {
    if (flight < 0 || flight > 3 || member < 0 || member > 3) return false;
    if (flight == mission.playerMission && member == mission.playerMember) return true;
    const uint32_t* slots = &session.players[flight * 4];
    if (slots[member] != 0) return false;
    bool ownFlight = flight == mission.playerMission;
    if (ownFlight && mission.playerMember == 0 && (slots[2] == 0 || member < 2)) return true;
    if (ownFlight && mission.playerMember == 2 && member > 2) return true;
    return hostFlag && slots[0] == 0;
}

// Returns the new object's id, or -1 when nothing was created. That is also the ordinary answer
// for an aircraft which belongs to another machine, so a caller cannot take -1 for a failure.
int NetsortieMissionControlClass::msnCreateObject(int classId, int groupId, void* record) {
    const MissionObjectIds& ids = g_Mission.ids;
    if (!record) return -1;
    if (classId == ids.missileClass) return RegisterStore(classId, groupId, record);
    ObjectManagerInterface* obj = g_Mission.obj;
    if (classId == ids.aircraftClass) {
        auto* member = static_cast<AircraftMemberRecord*>(record);
        if (!CreatesAircraft(member->flightIndex, member->memberIndex)) return -1;
        // The network is served right before and right after the creation, so that no more than
        // one creation lies between two updates.
        if (net) net->netUpdate();
        int id = obj ? obj->objCreateObject(classId, groupId, record) : -1;
        if (net) net->netUpdate();
        if (id == -1) return -1;
        RegisterAircraft(classId, groupId, id, *member, 0, g_Mission.flags.asleep);
        return id;
    }
    if (classId == ids.landfixClass || classId == ids.landmoverClass || classId == ids.seahullClass) {
        // Ground units and ships exist once per session: the host creates them and every other
        // machine declines.
        if (!hostFlag) return -1;
        auto* unit = static_cast<GroundMemberRecord*>(record);
        // Clears the asleep bits and sets the awake ones in the caller's record before the
        // creation, so the object is created from the changed flags and the record stays changed
        // afterwards.
        unit->flags = static_cast<int>((static_cast<uint32_t>(unit->flags) & ~g_Mission.flags.asleep) | g_Mission.flags.awake);
        int id = obj ? obj->objCreateObject(classId, groupId, record) : -1;
        if (id == -1) return -1;
        RegisterGroundUnit(classId, groupId, id, *unit);
        return id;
    }
    return -1;
}

// Returns false without starting anything when the build step found no mission of the host's.
// Otherwise the countdowns set here are run down by msnUpdate.
bool NetsortieMissionControlClass::msnStartMission() {
    if (missingHostRecord) {
        DebugTrace("NetsortieMission::msnStartMission: no mission of the host's to start");
        return false;
    }
    if (g_Mission.groundTypes)
        for (int i = 0; i < g_Mission.groundTypes->GetTypeCount(); ++i) g_Mission.groundTypes->MarkTypeUsed(i);
    // Settled before the base class starts the mission, because msnCreateObject and
    // CreatesAircraft read it to divide the work between the machines.
    hostFlag = net && net->netIsHost() ? 1 : 0;
    if (net) net->netBeginObjectSync();
    syncCountdown = 3;
    MissionControlClass::msnStartMission();
    if (net) net->netSetPlayerObject(playerObjectId);
    rebindCountdown = 5;
    lateRebindClock = 0;
    return true;
}

// Clears the score, kills and losses shown to the peers and forgets the last killer and ejection.
// The caches start at status 0 and value 0, so _SyncFlightStatus first sends an entry when it
// differs from those.
void NetsortieMissionControlClass::msnBeginMission() {
    NetmodePlayerData data = ReadPlayerData();
    data.score = 0;
    data.kills = data.losses = 0;
    SendPlayerData(data);
    killerId = -1;
    ejected = 0;
    for (int i = 0; i < 4; ++i) statusCaches[i] = {i, 0, 0};
    MissionControlClass::msnBeginMission();
}

void NetsortieMissionControlClass::msnSetMissionStatus(int entry, int16_t status, int16_t value) {
    // What is set here, by this machine or by a peer's message, is not sent again by the sync.
    if (entry >= 0 && entry < 4) statusCaches[entry] = {entry, status, value};
    MissionControlClass::msnSetMissionStatus(entry, status, value);
}

int NetsortieMissionControlClass::msnUpdate(float dt) {
    // Counts updates, not time, and so runs on while dt is zero. From 3, the second update reports
    // this machine ready for object sync and the third sets the player's state to flying.
    if (syncCountdown > 0) {
        --syncCountdown;
        if (syncCountdown == 1 && net) net->netSetObjectSyncReady();
        if (syncCountdown == 0) SetPlayerState(PLAYER_STATE_FLYING);
    }
    if (net) net->netUpdate();
    // A slower machine's aircraft may come into being here after the rebind: it joins its flight
    // when it comes, or its flight's formation would never count it.
    if (lateRebindClock > 0 && dt > 0.0f && --lateRebindClock == 0) {
        _AttachLateRemoteAircraft();
        lateRebindClock = LATE_REBIND_INTERVAL;
    }
    // Starts at 5 and counts only updates in which time passes, so the rebind falls on the fifth
    // of them. It stands below the late search so that the clock it sets first ticks in the next
    // update; from then on the late search runs at every tenth.
    if (rebindCountdown > 0 && dt > 0.0f) {
        --rebindCountdown;
        if (rebindCountdown == 0) {
            _RebindRemoteAircraft();
            lateRebindClock = LATE_REBIND_INTERVAL;
            if (hostFlag) {
                // The host empties the seats and sends the record again. From here on
                // session.players no longer tells who flies what, which is why the leads were
                // copied to flightLeads during the build.
                std::memset(session.players, 0, sizeof session.players);
                uint8_t wire[COOP_SESSION_DATA_WIRE_SIZE];
                WriteCoopSessionData(session, wire);
                if (net) net->netSendSessionData(wire);
            }
        }
    }
    RelayChatToScreen();
    // With time standing still or the mission inactive the work ends here, but the network, the
    // sync countdown and the chat above have been served.
    if (!active || dt <= 0.0f) return 0;
    int result = MissionControlClass::msnUpdate(dt);
    _SyncFlightStatus();
    // Catches a loss for which no event arrived. The test holds in every later update too, and
    // msnAddEvent may have announced the same loss already, so AnnouncePlayerLoss can be called
    // repeatedly for one aircraft.
    if (playerObjectId != -1 && !_LiveObject(playerObjectId)) AnnouncePlayerLoss();
    UpdatePlayerFlightATC(dt);
    return result;
}

// Sends the status entries that changed since they were last sent or set, at most the first four.
// The choice of sender matches MayReportFlightStatus, by which the receivers judge the message; a
// change to one needs the same change to the other.
void NetsortieMissionControlClass::_SyncFlightStatus() {
    const MissionResult& result = mission.result;
    for (int i = 0; i < 4 && i < result.statusCount && result.statusEntries; ++i) {
        // The host speaks for every flight; a human lead for his own.
        if (!hostFlag && !(i == mission.playerMission && mission.playerMember == 0)) continue;
        const MissionStatusEntry& entry = result.statusEntries[i];
        StatusCache& cache = statusCaches[i];
        if (cache.status == entry.status && cache.value == entry.percent) continue;
        // The cache takes the new values before the message goes out, so each change is sent once
        // and an unchanged entry costs no traffic.
        cache = {i, entry.status, entry.percent};
        uint8_t payload[12];
        WirePutU32(payload + 0, static_cast<uint32_t>(i));
        // Widened through int32_t to keep the sign: -1 travels as 0xFFFFFFFF and not as
        // 0x0000FFFF.
        WirePutU32(payload + 4, static_cast<uint32_t>(static_cast<int32_t>(entry.status)));
        WirePutU32(payload + 8, static_cast<uint32_t>(static_cast<int32_t>(entry.percent)));
        if (net) net->netSendModeMessage(MODE_MSG_MISSION_STATUS, sizeof payload, payload);
    }
}

// Walks all aircraft in the group with _AttachRemoteAircraft and returns the flights that gained a
// member, one bit each. The callback reports through g_FlightsJoined, so the mask is cleared first
// and one search has to end before another begins.
uint32_t NetsortieMissionControlClass::_FindRemoteAircraft() {
    g_FlightsJoined = 0;
    if (g_Mission.obj) {
        ObjectSearchFilter filter{};
        filter.groupId = g_Mission.ids.aircraftGroup;
        filter.callback = _AttachRemoteAircraft;
        g_Mission.obj->objFindObject(0, 1, &filter);
    }
    return g_FlightsJoined;
}

// Brings up to date the status entries of just those flights that gained a member in this search.
// Unlike the rebind it does not activate the group, and it never lowers the number of members the
// flight began with.
void NetsortieMissionControlClass::_AttachLateRemoteAircraft() {
    uint32_t joined = _FindRemoteAircraft();
    MissionResult& result = mission.result;
    int index = 0;
    for (ListNode* node = mission.aircraftMissions.head; node && index < 32; node = node->next, ++index) {
        const auto* flight = static_cast<const AircraftMission*>(node->item);
        if (!(joined & (1u << index)) || !result.statusEntries || flight->statusEntry < 0 ||
            flight->statusEntry >= result.statusCount)
            continue;
        MissionStatusEntry& entry = result.statusEntries[flight->statusEntry];
        auto* formation = _ObjectInterface<FormationObjectInterface>(entry.formationId, OBJIF_FORMATION);
        if (!formation) continue;
        // The group keeps its state: a group held back stays held. A member lost meanwhile still
        // counts among those the flight began with.
        int places = formation->GetMemberIds(entry.memberIds);
        // Counts the filled places. The ids {7, 9, -1, 12} make 3: an initial count of 2 rises to
        // 3, while one of 4 stays as it is.
        int made = 0;
        for (int i = 0; i < places && i < 32; ++i) made += entry.memberIds[i] != -1 ? 1 : 0;
        entry.liveMembers = static_cast<int16_t>(formation->GetLiveMemberCount());
        if (made > entry.initialMembers) entry.initialMembers = static_cast<int16_t>(made);
    }
}

void NetsortieMissionControlClass::_RebindRemoteAircraft() {
    // Each flight's formation takes the members other machines created for it, then counts them.
    _FindRemoteAircraft();
    MissionResult& result = mission.result;
    for (int i = 0; i < result.statusCount && result.statusEntries; ++i) {
        MissionStatusEntry& entry = result.statusEntries[i];
        if (entry.formationId == -1 || !g_Mission.obj) continue;
        FormationObjectInterface* formation = nullptr;
        g_Mission.obj->objQueryObjectInterface(entry.formationId, OBJIF_FORMATION, reinterpret_cast<void**>(&formation));
        if (!formation) continue;
        formation->GetMemberIds(entry.memberIds);
        int count = formation->GetLiveMemberCount();
        // This is the starting strength for the whole flight, taken once all flights had their
        // first chance to join. Aircraft that come later raise it in _AttachLateRemoteAircraft.
        entry.liveMembers = entry.initialMembers = static_cast<int16_t>(count);
        formation->SetGroupActive(1);
    }
}

// The host's message goes out first, so that the peers' flights end with his. The score is read
// after the base class has ended the mission, and object sync is closed only once the player data
// has been sent.
void NetsortieMissionControlClass::msnEndMission() {
    lateRebindClock = 0;
    if (hostFlag && net) net->netSendModeMessage(MODE_MSG_END_FLIGHT, 0, nullptr);
    MissionControlClass::msnEndMission();
    NetmodePlayerData data = ReadPlayerData();
    data.score = mission.result.score;
    SendPlayerData(data);
    if (net) net->netEndObjectSync();
    FlightTally tally{};
    tally.missions = 1;
    // A result code of 2 or more counts as a success in the pilot's record.
    tally.successfulMissions = mission.result.resultCode >= 2 ? 1 : 0;
    // Without a seat the member is -1 and the kills stay zero, but the mission and its score are
    // still added to the record.
    if (mission.playerMember >= 0 && mission.playerMember < 32) {
        const MemberResult& own = mission.result.members[mission.playerMember];
        tally.airKills = own.airKills;
        tally.groundKills = own.groundKills;
        tally.targetKills = own.targetKills;
        tally.friendlyKills = own.friendlyKills;
    }
    tally.losses = data.losses;
    tally.score = mission.result.score;
    AddFlightToPilotRecord(tally);
}

// Packs an event into 24 bytes: the type at 0, two object references of 8 bytes at 4 and 12, the
// weapon at 20. Objects go as network references because the receiver turns them into its own ids.
// HandleModeMessage reads the same offsets.
void NetsortieMissionControlClass::_SendEvent(const MissionEvent& event) {
    if (!net) return;
    uint8_t payload[24];
    WirePutU32(payload + 0, event.type);
    WriteNetObjectRef(ReferenceOf(event.actor), payload + 4);
    WriteNetObjectRef(ReferenceOf(event.second), payload + 12);
    WirePutU32(payload + 20, static_cast<uint32_t>(event.weapon));
    net->netSendModeMessage(MODE_MSG_EVENT, sizeof payload, payload);
}

// Decides for each event what the peers hear of it, then hands it to the base class in every case.
// Two routes lead out: special messages for shots, hits and destroyed targets, and the general
// event message, which is held back for destroyed objects and waypoints.
int NetsortieMissionControlClass::msnAddEvent(const MissionEvent* event) {
    if (!event) return -1;
    bool forward = true;
    bool burstToPeers = false;
    switch (event->type) {
    case EVENT_ROUNDS_FIRED:
        // A burst is announced to the peers only when the reporter flag is set; the result is kept
        // for BurstHandle, which makes the return value from it.
        burstToPeers = event->reporterFlag != 0;
        if (burstToPeers) SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_FIRED);
        break;
    case EVENT_WEAPON_RELEASED: SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_HIT); break;
    case EVENT_OBJECT_DESTROYED:
        forward = false;
        // The second object is the one destroyed and the actor its destroyer. The player's own
        // loss is tested first, so destroying himself counts as a loss and not as a kill.
        if (event->second == playerObjectId && playerObjectId != -1) {
            killerId = event->actor;
            AnnouncePlayerLoss();
        } else if (event->actor == playerObjectId && playerObjectId != -1) {
            NetmodePlayerData data = ReadPlayerData();
            // The counter holds at its largest value instead of wrapping round to 0.
            if (data.kills < UINT16_MAX) ++data.kills;
            SendPlayerData(data);
        }
        break;
    case EVENT_TARGET_DESTROYED:
        if (event->reporterFlag != 0) SendTargetDestroyed(*event);
        break;
    case EVENT_EJECTED:
        if (event->actor == playerObjectId && playerObjectId != -1) {
            ejected = 1;
            AnnouncePlayerLoss();
        }
        break;
    case EVENT_OBJECT_REMOVED:
        if (event->actor == playerObjectId && playerObjectId != -1) AnnouncePlayerLoss();
        break;
    case EVENT_WAYPOINT_REACHED:
        forward = false;  // each machine follows its own flights
        ReactToFlightEvent(*event);
        break;
    default: break;
    }
    if (forward) _SendEvent(*event);
    // A burst past a full log still has a handle, so the gun does not announce it again.
    return BurstHandle(MissionControlClass::msnAddEvent(event), burstToPeers);
}

// Lets a human lead's own machine voice the reactions to his flight's waypoint events. It goes on
// only when the local player sits in seat 0 and the event's actor is the formation of his flight,
// in the air and on his side.
void NetsortieMissionControlClass::ReactToFlightEvent(const MissionEvent& event) {
    if (mission.playerMember != 0 || !g_Mission.obj) return;
    GameObjectInterface* object = g_Mission.obj->objGetObject(event.actor);
    if (!object) return;
    uint32_t flags = static_cast<uint32_t>(object->GetFlags());
    if (!(flags & g_Mission.flags.air) ||
        msnCompareAlignment(flags & g_Mission.alignment.all, playerAlignment) != ALIGNMENT_SAME_SIDE)
        return;
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    const MissionResult& result = mission.result;
    if (!flight || !result.statusEntries || flight->statusEntry < 0 || flight->statusEntry >= result.statusCount ||
        result.statusEntries[flight->statusEntry].formationId != event.actor)
        return;
    // A human lead's flight is one of the computer's for the reaction: his wingmen and the
    // controllers answer as they would to a computer lead's call, which his own machine makes.
    mission.playerMember = -1;
    SpeakEvent(&event);
    // The test at the top admits only member 0, so restoring 0 is exact. No return may come
    // between the two assignments, or the player would lose his seat.
    mission.playerMember = 0;
}

// Sends the speech to the peers and speaks it here as well. A received speech goes straight to the
// base class's method instead of this one, or the machines would send it back and forth without
// end.
int NetsortieMissionControlClass::msnPlaySpeechConcept(int speakerId, int otherId, int speechConcept) {
    if (net) {
        uint8_t payload[20];
        WriteNetObjectRef(ReferenceOf(speakerId), payload + 0);
        WriteNetObjectRef(ReferenceOf(otherId), payload + 8);
        WirePutU32(payload + 16, static_cast<uint32_t>(speechConcept));
        net->netSendModeMessage(MODE_MSG_SPEECH, sizeof payload, payload);
    }
    return MissionControlClass::msnPlaySpeechConcept(speakerId, otherId, speechConcept);
}

// The host may report any flight, another player only the one he leads. A sender of 0 is turned
// away because an empty lead seat is also stored as 0 and would match it.
bool NetsortieMissionControlClass::MayReportFlightStatus(uint32_t senderPlayerId, int entry) {
    if (FromSessionHost(senderPlayerId)) return true;
    return entry >= 0 && entry < 4 && senderPlayerId != 0 && flightLeads[entry] == senderPlayerId;
}

// Takes a peer's message in three stages: the sender's right to end the flight or report a status,
// the messages common to the network modes, and then speech, event and end of flight. The rights
// come first because the shared handler may act on a message at once.
void NetsortieMissionControlClass::HandleModeMessage(uint32_t code, const void* data, int size,
                                                     uint32_t senderPlayerId) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (code == MODE_MSG_END_FLIGHT && !FromSessionHost(senderPlayerId)) {
        RefuseModeMessage("NetsortieMission", code, senderPlayerId);
        return;
    }
    if (code == MODE_MSG_MISSION_STATUS && bytes && size >= 12 &&
        !MayReportFlightStatus(senderPlayerId, static_cast<int32_t>(WireGetU32(bytes)))) {
        RefuseModeMessage("NetsortieMission", code, senderPlayerId);
        return;
    }
    if (HandleSharedModeMessage(code, data, size)) return;
    if (code == MODE_MSG_SPEECH) {
        if (!bytes || size < 20) return;
        MissionControlClass::msnPlaySpeechConcept(LocalObjectOf(bytes), LocalObjectOf(bytes + 8),
                                                  static_cast<int32_t>(WireGetU32(bytes + 16)));
    } else if (code == MODE_MSG_EVENT) {
        // A peer's event is only spoken here: each machine logs its own.
        if (!bytes || size < 24) return;
        MissionEvent event;
        // The message carries only four of the event's fields; the others have to be zero and not
        // whatever the stack held.
        std::memset(&event, 0, sizeof event);
        event.type = WireGetU32(bytes + 0);
        event.actor = LocalObjectOf(bytes + 4);
        event.second = LocalObjectOf(bytes + 12);
        event.weapon = static_cast<int32_t>(WireGetU32(bytes + 20));
        SpeakEvent(&event);
    } else if (code == MODE_MSG_END_FLIGHT) {
        FlightSessionInterface* flight = nullptr;
        if (ShellRegistry()) AcquireComponentAs(ShellRegistry(), "FLT", &flight);
        if (flight) {
            // Asks the local flight to end by setting its exit code; the mission itself is not
            // torn down from within the message handler.
            flight->fltSetExitCode(1);
            ReleaseComponentAs(ShellRegistry(), "FLT", &flight);
        }
    }
}
