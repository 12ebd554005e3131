// Level flight worked out by hand from an aircraft type's data: the angle of attack at which the
// components' lift (with the pitch control's share) carries the weight, the drag there, and the
// throttle at which the engines' thrust along the nose balances it. Written from the data keys'
// meanings, independent of the library's code.
#pragma once

struct AircraftTypeEntry;

struct LevelFlight {
    float alpha;     // radians
    float drag;      // newtons
    float thrust;    // newtons along the nose
    float throttle;  // 0..1
};

struct FlightCondition {
    float mass;             // kg as the aircraft carries it
    float altitude;         // metres
    float speed;            // m/s
    float density;          // kg/m^3 at the altitude
    float speedOfSound;     // m/s
    int level;              // flight-model level
    float pitchInput;       // the pitch and roll control values the surfaces follow
    float rollInput;
};

LevelFlight WorkOutLevelFlight(const AircraftTypeEntry* type, const FlightCondition& condition);
