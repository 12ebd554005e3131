// What the two network modes' mission controls share: the network layer held from Init to Exit,
// the local player's data blob (state, score, kills, losses), the announcement of the player's
// loss, chat lines relayed to the screen, replicated objects registered with the peers, the
// messages both modes handle and the mission added to the pilot's multiplayer statistics.
#pragma once
#include <cstdint>

#include "interfaces/net.h"
#include "interfaces/opt.h"
#include "interfaces/netmode_records.h"
#include "mission/runtime/mission_control.h"

struct AircraftMemberRecord;
struct GroundMemberRecord;

class NetworkMissionControlClass : public MissionControlClass {
public:
    // A network flight cannot be paused, compressed or moved in time.
    bool msnIsNetworkMission() override { return true; }
    bool msnCanPause() override { return false; }
    bool msnCanCompressTime() override { return false; }
    bool msnCanChangeTime() override { return false; }
    // The network layer removes the object on every machine.
    void msnDestroyObject(int objectId) override;
    // A fired-weapon event with its value word set tells the owner of its object first.
    // UNLOGGED_BURST leaves the log as it is.
    void msnUpdateEvent(int index, const MissionEvent* event) override;
    // The handle of a burst the peers hear of but the log does not take (not a logged event of
    // this mode's, or one past a full log). A gun asks again on every volley while it holds -1,
    // and each ask would tell the peers of a new burst whose end they would then never hear.
    static constexpr int UNLOGGED_BURST = 0x7FFFFFFF;
    // The handle msnAddEvent answers for an event logged at index (-1 when not logged) that was
    // told to the peers (toPeers) or not.
    static int BurstHandle(int index, bool toPeers) { return index == -1 && toPeers ? UNLOGGED_BURST : index; }

    // NET is held from the mode's Init to its Exit, with the mode's one message handler.
    void AcquireNetwork(NetModeMessageHandler handler);
    void ReleaseNetwork();

    // Whether this machine is in a lobby or game session (outside one no host will answer).
    bool InSession();
    // Whether a message came from the machine hosting the session. What only the host may send
    // is acted on only then; on the host that is this machine itself, so a peer's copy is not.
    bool FromSessionHost(uint32_t senderPlayerId);
    // Waits until the host's session data is here: size bytes that complete() accepts, copied into
    // wire. The session is pumped between looks, so the copy is taken as soon as it arrives;
    // gives up after waitMs (one look for 0) or when the session is gone. True when it came.
    bool WaitForHostSessionData(uint8_t* wire, int size, bool (*complete)(const uint8_t* wire), int waitMs);
    // A network game that cannot go on: traced and shown to the player as a message.
    void ShowNetworkFailure(const char* text);
    // A peer's mode message that its sender may not send: traced (the caller drops it).
    void RefuseModeMessage(const char* mode, uint32_t code, uint32_t senderPlayerId);

    // The local player's data blob: read, and published to every peer.
    NetmodePlayerData ReadPlayerData();
    void SendPlayerData(const NetmodePlayerData& data);
    void SetPlayerState(uint32_t state);
    // The player's aircraft is lost: state down, a loss counted unless he ejected, the respawn
    // countdown started and a notice to every player (ejected, shot down by a player, crashed).
    void AnnouncePlayerLoss();
    // Shows the chat lines received since the last call, each in its sender's colour.
    void RelayChatToScreen();
    // Drops the files received from a host and reads the object types again.
    void ReloadObjectTypes();

    // Registers a created aircraft with the peers: a copy of its record with flags changed, no
    // leader, the type resolved by name on the receiver. False when it could not be sent.
    bool RegisterAircraft(int classId, int groupId, int objectId, const AircraftMemberRecord& record,
                          uint32_t clearFlags, uint32_t setFlags);
    bool RegisterGroundUnit(int classId, int groupId, int objectId, const GroundMemberRecord& record);
    // A store is created by the network layer from its announcement; always -1.
    int RegisterStore(int classId, int groupId, const void* record);
    // The object messages and the target-destroyed message the modes send for an event.
    void SendObjectMessageForEvent(const MissionEvent& event, int code);
    void SendTargetDestroyed(const MissionEvent& event);
    NetObjectRef ReferenceOf(int objectId);
    int LocalObjectOf(const uint8_t* wire);
    // Mode messages 14 (a target destroyed elsewhere, logged here as an event of ours) and 15 (a
    // flight's status). True when the code was one of them.
    bool HandleSharedModeMessage(uint32_t code, const void* data, int size);

    // The multiplayer statistics of the pilot file: the player data's losses, kills or the
    // mission's counters as the mode asks, the score, flight time and aircraft type.
    struct FlightTally {
        int missions;
        int successfulMissions;
        int airKills;
        int groundKills;
        int targetKills;
        int friendlyKills;
        int losses;
        int score;
    };
    void AddFlightToPilotRecord(const FlightTally& tally);

    NetworkInterface* net;
    int32_t killerId;          // the object that destroyed the player's aircraft, -1 none
    int32_t ejected;
    float respawnCountdown;    // seconds
    int32_t lastShownSecond;
    int32_t syncCountdown;     // updates left before the object sync is declared ready
    int32_t playerLossDelay;   // seconds from a loss to the respawn

protected:
    NetworkMissionControlClass();
    // The host's options, lent by OPT into *options (null without it); the OPT to give them back
    // to with ReturnHostOptions.
    static OptionsInterface* LendHostOptions(IniFileClass** options);
    static void ReturnHostOptions(OptionsInterface** opt, IniFileClass** options);
    // The section's MissionMap when the terrain list knows it, else the list's first terrain.
    static void ReadMissionMap(IniFileClass* options, const char* section, char* out, int size);
};

// The local player's state in his data blob, published to every peer (nothing without NET).
void SetNetworkPlayerState(NetworkInterface* net, uint32_t state);
// Drops the files received from a host and reads the aircraft and weapon types again.
void ReloadNetworkObjectTypes();
