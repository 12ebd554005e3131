// The pilot file: the player's career, read and written whole (23812 bytes, little-endian, the
// fields below at their natural offsets). Bytes this system does not use are kept as read.
#pragma once
#include <cstdint>

struct PilotStatistics {
    int32_t score;
    int16_t missions;
    int16_t successfulMissions;    // result 2 or more
    int16_t campaignsStarted;
    int16_t campaignsWon;
    int16_t flightHours;
    int16_t flightMinutes;
    int16_t flightSeconds;
    int16_t airKills;
    int16_t groundKills;
    int16_t notReturned;
    int16_t targetKills;
    int16_t friendlyKills;
    char aircraftType[64];
};

// What the pilot has done for one nation; an empty name marks a free entry.
struct PilotNationStatistics {
    char nationName[64];
    int32_t score;
    int16_t missions;
    int16_t successfulMissions;
    uint32_t medalBits;            // medals awarded for this nation
};

constexpr int PILOT_NATION_ENTRIES = 64;
constexpr int PILOT_RECORD_SIZE = 23812;

struct PilotRecord {
    int16_t unused0;
    int16_t rank;
    int32_t totalScore;
    uint8_t unused8[132];
    char nationName[64];           // of the last single mission
    char lastName[64];
    char firstName[64];
    PilotStatistics singlePlayer;
    PilotStatistics network;
    PilotNationStatistics nations[PILOT_NATION_ENTRIES];
    uint8_t unused5380[18432];
};
static_assert(sizeof(PilotRecord) == PILOT_RECORD_SIZE, "the pilot file is read and written whole");
