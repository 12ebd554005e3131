// What the radio of the player's flight remembers between messages and frames: who spoke last,
// the pauses that keep chatter apart, one-time reports, the voices of the flight, and where the
// air traffic control sequence of the flight stands.
#pragma once
#include <cstdint>

struct RadioState {
    int32_t speechEnabled;       // set once the mission control is initialised
    int32_t radioCaller;         // object ids of the last message, -1 none
    int32_t radioTarget;
    uint16_t chatterAllowed;     // the player's flight has company on the radio
    uint16_t flightHasWingmen;   // more than one live member in the player's flight
    int32_t reevaluateChatter;   // the next traffic control update recomputes the two above
    float silenceClock;          // seconds since the radio was last busy
    float chatterTimer;          // seconds until chatter may go on
    int16_t lastChatterCode;
    uint16_t missileWarningLatch;
    float missileWarningTimer;
    uint16_t friendlyKillReported;
    uint16_t pictureGiven;
    uint16_t objectiveCallouts;  // the player's flight sweeps, patrols or intercepts
    uint16_t escortGunsReported;
    int16_t elementVoices[4];
    uint16_t voicesPending;      // a mission started before the concept table was loaded

    // air traffic control of the player's flight
    float atcTimer;
    int16_t objectiveWaypoint;   // -1 none
    int16_t approachWaypoint;
    int16_t lineupWaypoint;
    uint16_t statusAnnounced;
    uint16_t wingmenCheckedIn;
    uint16_t taxiCalled;
    uint16_t takeoffCalled;
    uint16_t departureContacted;
    uint16_t departureHandedOff;
    uint16_t missionContacted;
    uint16_t approachContacted;
    uint16_t approachHandedOff;
    uint16_t lineupCalled;
    uint16_t clearedToLand;
    uint16_t facCheckedIn;
    uint16_t facBriefed;
    uint16_t facNearCall;
    uint16_t facFollowUp1;
    uint16_t facFollowUp2;
    uint16_t facDefensiveCall;
};

// One-time report bits of a status entry.
enum StatusReportBit : uint16_t {
    REPORTED_LOSS = 1,
    REPORTED_REPEATED_LOSS = 2,
    REPORTED_IDENTIFIED = 4,
    REPORTED_DETECTED = 8,
    REPORTED_GROUND_CONTACT = 16,
    REPORTED_AIR_LAUNCH = 32,
};
