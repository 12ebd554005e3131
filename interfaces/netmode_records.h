// The records the two network game modes share with their peers: the session data of a
// co-operative and of a dogfight session, the local player's data blob as the modes use it, and
// the codes of the mode and object messages they send. Each travels in a fixed little-endian wire
// form, written and read field by field.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/calendar.h"
#include "interfaces/mission_records.h"
#include "interfaces/wire_format.h"

// Mode messages (netSendModeMessage to every other player); every field a 32-bit word.
enum NetmodeMessageCode : int {
    MODE_MSG_TARGET_DESTROYED = 14,  // TargetID, weapon, NetObjectRef of the destroyer (16 bytes)
    MODE_MSG_MISSION_STATUS = 15,    // status entry, status, value (12 bytes)
    MODE_MSG_EVENT = 17,             // event type, NetObjectRef of object and of target, weapon (24 bytes)
    MODE_MSG_SPEECH = 18,            // NetObjectRef of the speaker and of the other, concept (20 bytes)
    MODE_MSG_END_FLIGHT = 21,        // no data
};

// Object messages the modes send to the owner of an event's object.
enum NetmodeObjectMessageCode : int {
    OBJECT_MSG_WEAPON_FIRED = 0,   // no data
    OBJECT_MSG_WEAPON_UPDATE = 1,  // no data
    OBJECT_MSG_WEAPON_HIT = 2,     // the event's value word as an i32
};

// A player's state, also the index of its text in "MultiplayerStatus.str". The modes set 3 to 5;
// the lobby menus the others.
enum PlayerState : uint32_t {
    PLAYER_STATE_FLYING = 3,
    PLAYER_STATE_DOWN = 4,
    PLAYER_STATE_DEBRIEFING = 5,
};

// The first bytes of the local player's data blob (the lobby menus size the blob and own the
// words at 0 and 8).
struct NetmodePlayerData {
    uint32_t lobbyWord0;
    uint32_t state;  // PlayerState
    uint32_t lobbyWord8;
    int32_t score;
    uint16_t kills;
    uint16_t losses;
};
inline constexpr int NETMODE_PLAYER_DATA_WIRE_SIZE = 20;

inline void WriteNetmodePlayerData(const NetmodePlayerData& data, uint8_t out[NETMODE_PLAYER_DATA_WIRE_SIZE]) {
    WirePutU32(out + 0, data.lobbyWord0);
    WirePutU32(out + 4, data.state);
    WirePutU32(out + 8, data.lobbyWord8);
    WirePutU32(out + 12, static_cast<uint32_t>(data.score));
    WirePutU16(out + 16, data.kills);
    WirePutU16(out + 18, data.losses);
}

inline NetmodePlayerData ReadNetmodePlayerData(const uint8_t in[NETMODE_PLAYER_DATA_WIRE_SIZE]) {
    NetmodePlayerData data;
    data.lobbyWord0 = WireGetU32(in + 0);
    data.state = WireGetU32(in + 4);
    data.lobbyWord8 = WireGetU32(in + 8);
    data.score = static_cast<int32_t>(WireGetU32(in + 12));
    data.kills = WireGetU16(in + 16);
    data.losses = WireGetU16(in + 18);
    return data;
}

inline void _WireTime(uint8_t* at, const TimeOfDay& time) {
    WirePutU32(at + 0, static_cast<uint32_t>(time.hour));
    WirePutU32(at + 4, static_cast<uint32_t>(time.minute));
    WirePutU32(at + 8, static_cast<uint32_t>(time.second));
    WirePutU32(at + 12, static_cast<uint32_t>(time.dayCarry));
}

inline void _UnwireTime(const uint8_t* at, TimeOfDay* time) {
    time->hour = static_cast<int32_t>(WireGetU32(at + 0));
    time->minute = static_cast<int32_t>(WireGetU32(at + 4));
    time->second = static_cast<int32_t>(WireGetU32(at + 8));
    time->dayCarry = static_cast<int32_t>(WireGetU32(at + 12));
}

// The co-operative session: the host's decisions every peer rebuilds the same mission from.
// Slot k of the player table is flight k / 4, position k % 4 (0: flown by the computer).
struct CoopSessionData {
    char missionMap[260];
    TimeOfDay startTime;
    CalendarDate startDate;
    float contrailAltitude;
    int32_t playerLossDelay;  // seconds before a lost player may fly again
    int32_t reserved;
    int32_t targetArea;       // -1 none
    TargetID objectiveTarget; // -1 none
    int32_t missionType;      // MissionType of flight 1
    char aircraftTypes[4][64];
    char friendlyService[64];
    char enemyService[64];
    uint32_t players[16];
    int32_t callsigns[4];
    int32_t baseAreas[4];
    uint32_t received;        // 1: the host filled it
};
inline constexpr int COOP_SESSION_DATA_WIRE_SIZE = 796;

inline void WriteCoopSessionData(const CoopSessionData& data, uint8_t out[COOP_SESSION_DATA_WIRE_SIZE]) {
    std::memset(out, 0, COOP_SESSION_DATA_WIRE_SIZE);
    WirePutText(out + 0, 260, data.missionMap);
    _WireTime(out + 260, data.startTime);
    WirePutU32(out + 276, static_cast<uint32_t>(data.startDate.year));
    WirePutU32(out + 280, static_cast<uint32_t>(data.startDate.month));
    WirePutU32(out + 284, static_cast<uint32_t>(data.startDate.day));
    WirePutF32(out + 288, data.contrailAltitude);
    WirePutU32(out + 292, static_cast<uint32_t>(data.playerLossDelay));
    WirePutU32(out + 300, static_cast<uint32_t>(data.targetArea));
    WirePutU32(out + 304, static_cast<uint32_t>(data.objectiveTarget));
    WirePutU32(out + 308, static_cast<uint32_t>(data.missionType));
    for (int i = 0; i < 4; ++i) WirePutText(out + 312 + 64 * i, 64, data.aircraftTypes[i]);
    WirePutText(out + 568, 64, data.friendlyService);
    WirePutText(out + 632, 64, data.enemyService);
    for (int i = 0; i < 16; ++i) WirePutU32(out + 696 + 4 * i, data.players[i]);
    for (int i = 0; i < 4; ++i) WirePutU32(out + 760 + 4 * i, static_cast<uint32_t>(data.callsigns[i]));
    for (int i = 0; i < 4; ++i) WirePutU32(out + 776 + 4 * i, static_cast<uint32_t>(data.baseAreas[i]));
    WirePutU32(out + 792, data.received);
}

inline void ReadCoopSessionData(const uint8_t in[COOP_SESSION_DATA_WIRE_SIZE], CoopSessionData* data) {
    WireGetText(in + 0, 260, data->missionMap, sizeof data->missionMap);
    _UnwireTime(in + 260, &data->startTime);
    data->startDate.year = static_cast<int32_t>(WireGetU32(in + 276));
    data->startDate.month = static_cast<int32_t>(WireGetU32(in + 280));
    data->startDate.day = static_cast<int32_t>(WireGetU32(in + 284));
    data->contrailAltitude = WireGetF32(in + 288);
    data->playerLossDelay = static_cast<int32_t>(WireGetU32(in + 292));
    data->reserved = 0;
    data->targetArea = static_cast<int32_t>(WireGetU32(in + 300));
    data->objectiveTarget = static_cast<TargetID>(WireGetU32(in + 304));
    data->missionType = static_cast<int32_t>(WireGetU32(in + 308));
    for (int i = 0; i < 4; ++i) WireGetText(in + 312 + 64 * i, 64, data->aircraftTypes[i], 64);
    WireGetText(in + 568, 64, data->friendlyService, 64);
    WireGetText(in + 632, 64, data->enemyService, 64);
    for (int i = 0; i < 16; ++i) data->players[i] = WireGetU32(in + 696 + 4 * i);
    for (int i = 0; i < 4; ++i) data->callsigns[i] = static_cast<int32_t>(WireGetU32(in + 760 + 4 * i));
    for (int i = 0; i < 4; ++i) data->baseAreas[i] = static_cast<int32_t>(WireGetU32(in + 776 + 4 * i));
    data->received = WireGetU32(in + 792);
}

// The dogfight session: theater, time, loadout rule and respawn geometry chosen by the host.
struct DogfightSessionData {
    char missionMap[260];
    TimeOfDay startTime;
    int16_t missionYear;
    uint16_t weatherType;      // 0 to 5, carried for the menus
    int32_t loadout;           // 0 guns only, else guns and flagged missiles
    int32_t respawnTime;       // seconds
    int32_t screenshotsDelay;  // carried for the menus
    float respawnDistance;
    float minHeight;
    float maxHeight;
    float heightDeviation;
    float contrailAltitude;
    float startPosition[2];
    int32_t received;          // 1 in every copy the host filled
};
inline constexpr int DOGFIGHT_SESSION_DATA_WIRE_SIZE = 324;

inline void WriteDogfightSessionData(const DogfightSessionData& data, uint8_t out[DOGFIGHT_SESSION_DATA_WIRE_SIZE]) {
    std::memset(out, 0, DOGFIGHT_SESSION_DATA_WIRE_SIZE);
    WirePutText(out + 0, 260, data.missionMap);
    _WireTime(out + 260, data.startTime);
    WirePutU16(out + 276, static_cast<uint16_t>(data.missionYear));
    WirePutU16(out + 278, data.weatherType);
    WirePutU32(out + 280, static_cast<uint32_t>(data.loadout));
    WirePutU32(out + 284, static_cast<uint32_t>(data.respawnTime));
    WirePutU32(out + 288, static_cast<uint32_t>(data.screenshotsDelay));
    WirePutF32(out + 292, data.respawnDistance);
    WirePutF32(out + 296, data.minHeight);
    WirePutF32(out + 300, data.maxHeight);
    WirePutF32(out + 304, data.heightDeviation);
    WirePutF32(out + 308, data.contrailAltitude);
    WirePutF32(out + 312, data.startPosition[0]);
    WirePutF32(out + 316, data.startPosition[1]);
    WirePutU32(out + 320, static_cast<uint32_t>(data.received));
}

inline void ReadDogfightSessionData(const uint8_t in[DOGFIGHT_SESSION_DATA_WIRE_SIZE], DogfightSessionData* data) {
    WireGetText(in + 0, 260, data->missionMap, sizeof data->missionMap);
    _UnwireTime(in + 260, &data->startTime);
    data->missionYear = static_cast<int16_t>(WireGetU16(in + 276));
    data->weatherType = WireGetU16(in + 278);
    data->loadout = static_cast<int32_t>(WireGetU32(in + 280));
    data->respawnTime = static_cast<int32_t>(WireGetU32(in + 284));
    data->screenshotsDelay = static_cast<int32_t>(WireGetU32(in + 288));
    data->respawnDistance = WireGetF32(in + 292);
    data->minHeight = WireGetF32(in + 296);
    data->maxHeight = WireGetF32(in + 300);
    data->heightDeviation = WireGetF32(in + 304);
    data->contrailAltitude = WireGetF32(in + 308);
    data->startPosition[0] = WireGetF32(in + 312);
    data->startPosition[1] = WireGetF32(in + 316);
    data->received = static_cast<int32_t>(WireGetU32(in + 320));
}
