// The co-operative network mode's mission control: one generated mission of four flights of four,
// two a side, each aircraft flown by a player or by the computer. The host decides the mission
// and shares its decisions as session data; every peer rebuilds the same flights from them, and
// each machine creates and replicates the aircraft it is responsible for.
#pragma once

#include "interfaces/netmode_records.h"
#include "mission/runtime/network_mission_control.h"

class NetsortieMissionControlClass final : public NetworkMissionControlClass {
public:
    // The framework's Init, the mode's configuration, NET and the mode's message handler.
    int Init() override;
    int Exit() override;
    // step 1 (the lobby): the host's options into the session data and four blank flights;
    // any other step (the flight loads): the flights built (host) or rebuilt (client).
    void msnNewMission(const void* step) override;
    int msnUpdate(float dt) override;
    void msnBeginMission() override;
    void msnEndMission() override;
    void msnSetMissionStatus(int entry, int16_t status, int16_t value) override;
    // false when a client's build had no record of the host's to build from
    bool msnStartMission() override;
    int msnCreateObject(int classId, int groupId, void* record) override;
    int msnAddEvent(const MissionEvent* event) override;
    int msnPlaySpeechConcept(int speakerId, int otherId, int speechConcept) override;

    // A mode message of another machine, as its sender may send it: the end of the flight only
    // from the session's host, a flight's status from the host or from that flight's human lead.
    void HandleModeMessage(uint32_t code, const void* data, int size, uint32_t senderPlayerId);
    // A waypoint reached by the player's flight while he leads it: the radio answers it as it
    // answers a computer-led flight's.
    void ReactToFlightEvent(const MissionEvent& event);
    // Whether the player may report the status of the flight of that entry.
    bool MayReportFlightStatus(uint32_t senderPlayerId, int entry);

    // Another machine's aircraft (its replica here) becomes member memberIndex of flight
    // flightIndex's formation; false when there is no such flight or formation, or the place is
    // held by a live member.
    bool AttachToFlight(int flightIndex, int memberIndex, int objectId);
    // Whether this machine creates the aircraft of flight f, member m.
    bool CreatesAircraft(int flight, int member);
    // The one seed every peer draws each flight's placement with.
    uint32_t PlacementSeed() const;

    // The set-up steps.
    void ReadCoopOptions();
    void AppendBlankFlight();
    void SetupCoopFlight(int index);
    void ChooseCoopTarget();
    void BuildCoopFlights();
    void RebuildCoopFlights();
    void FetchAircraftTypeFiles(int typeIndex);
    void AssignCoopNations();

    struct StatusCache {
        int32_t entry;
        int32_t status;
        int32_t value;
    };

    CoopSessionData session;
    int32_t rebindCountdown;  // updates left before the remote aircraft are attached
    int32_t lateRebindClock;  // updates left before the next look for late ones; 0 none
    int32_t hostFlag;
    StatusCache statusCaches[4];
    // The player leading each flight (0: the computer), kept from the build: the host clears the
    // record's slots once the flight is under way.
    uint32_t flightLeads[4];
    // How long a client waits for the host's record in the prepare and in the build step
    // (milliseconds).
    int32_t prepareWaitMs;
    int32_t buildWaitMs;
    // Set when a client's build found no record of the host's: the mission is empty and the
    // flight does not start.
    int32_t missingHostRecord;

private:
    // In a session that another machine hosts.
    bool _IsClient();
    bool _WaitForHostRecord(int waitMs);
    void _SendSessionData();
    void _CompleteCoopFlight(int index, AircraftMission* flight, bool asHost);
    void _RebindRemoteAircraft();
    // Other machines' aircraft into their flights' formations; the flights that took one (bits).
    uint32_t _FindRemoteAircraft();
    void _AttachLateRemoteAircraft();
    void _SyncFlightStatus();
    void _SendEvent(const MissionEvent& event);
};

// One minute of flight before the last objective waypoint (at its first leg's start when the
// objective is waypoint 0 or 1), heading for it.
void PlaceFlightBeforeObjective(AircraftMission* flight);
// The kind of flight 2, 3 and 4 (index 1 to 3) for the kind of flight 1, and the flight each kind
// engages or protects (-1: the flight keeps its own objective).
int CoopFlightMissionType(int index, int firstKind);
int CoopFlightObjective(int index, int kind);

extern NetsortieMissionControlClass g_NetsortieMissionControl;
