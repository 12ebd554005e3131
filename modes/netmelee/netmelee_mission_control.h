// The network dogfight mode's mission control: every player flies one aircraft of his choice,
// alone, against every other player. A lost aircraft comes back after a countdown on a ring
// around the common start position; a kill scores in inverse proportion to the killer's type's
// combat rating.
#pragma once

#include "interfaces/netmode_records.h"
#include "mission/runtime/network_mission_control.h"

class NetmeleeMissionControlClass final : public NetworkMissionControlClass {
public:
    // The framework's Init, NET with the mode's handler, and a mission built at once.
    int Init() override;
    int Exit() override;
    // The host's options (or, on a client, the host's session data) into the one-flight mission.
    void msnNewMission(const void* argument) override;
    int msnUpdate(float dt) override;
    void msnBeginMission() override;
    void msnEndMission() override;
    bool msnStartMission() override;
    // The framework's airfields, grid and route; every other aircraft in the air, whoever flies
    // it, an enemy's marker; the player's own aircraft last.
    void msnDrawMap() override;
    int msnCreateObject(int classId, int groupId, void* record) override;
    // Only the player's own events are logged. A burst the peers hear of but the log does not
    // take (another aircraft's, or one past a full log) answers UNLOGGED_BURST, not -1.
    int msnAddEvent(const MissionEvent* event) override;
    // The end of a burst goes to the peers; UNLOGGED_BURST leaves the log as it is.
    void msnUpdateEvent(int index, const MissionEvent* event) override;

    // A mode message of another machine: a target destroyed from anyone, a flight status only
    // from the session's host.
    void HandleModeMessage(uint32_t code, const void* data, int size, uint32_t senderPlayerId);
    // The player's flight takes his type, its cruise speed, the session's loadout rule and the
    // kill score factor of the type's rating.
    void PrepareDogfightAircraft();
    // A random point of the ring around the start position, nose toward its centre.
    void PlaceForRespawn();
    // The selected terrain's dogfight file (its folder and DogfightFile); "" when none.
    const char* GetDogfightFilePath();

    DogfightSessionData session;
    int32_t ownAircraft;     // the player's current aircraft, -1 none
    int32_t sessionFetched;  // a client holds the host's session data
    float killScoreFactor;   // 100 / the combat rating of the player's type
    // How long a client waits for the host's session data (milliseconds).
    int32_t sessionWaitMs;

private:
    void _ReadHostOptions();
    void _ChooseStartPosition();
    void _RemoveOwnAircraft();
    void _Respawn();
    int _PlayerTypeRating();
    char dogfightFilePath[260];
};

extern NetmeleeMissionControlClass g_NetmeleeMissionControl;
