// The instruments of the cockpit seat in view: once a frame every instrument's value is taken from
// the aircraft's state and moves its node (a needle, a drum, a light, a map) in the seat's model.
#pragma once
#include <cstdint>

class AircraftClass;
class EngineClass;
class ModelClass;
struct CockpitInstrument;
struct CockpitSeat;

constexpr int32_t MOVEMENT_MOVING_MAP = 16;  // internal: the moving map slides its texture

// What the instruments read, gathered once a frame from the aircraft, its AI, the mission clock
// and the avionics.
struct InstrumentReadings {
    float indicatedAirspeed, trueAirspeed, mach, sideslipVelocity, turnRate;
    float altitude, heightAboveGround, loadFactor, angleOfAttack;
    float internalFuel, totalFuel, inletTemperature;
    float velocity[3];              // world, m/s
    float position[3];              // world, for the moving map
    float pitch, roll, heading;     // the body's angles
    float waypointBearing, waypointDistance, course;
    int hour, minute, second;
    int hudMode, weaponType, selectedStation, gunsightDepression;
    int32_t gunGroupMask;
    uint32_t flightFlags, secondFlags;
    bool airborne;
    bool avionics;                  // an avionics library is bound
    int radarMode;
    bool targetLocked;
    float targetRange;
    float weaponMinimumRange, weaponMaximumRange;
    const int16_t* loadoutStates;   // 32 stations; null for none
    uint32_t dropTankStations;      // bit n: station n + 1 carries a drop tank
    EngineClass* const* engines;    // 16; null for none
    const float* controlValues;     // the player's control values; null for none
    int controlValueCount;
};

// The frame's readings of the aircraft (its AI's waypoint and course, the mission's clock, the
// avionics' radar).
void GatherInstrumentReadings(AircraftClass* aircraft, InstrumentReadings* out);

// The value an instrument shows for the readings. False when the instrument leaves its node as it
// is this frame (no value of its own, or a missing engine); *useTable 0 for lights that take the
// value itself.
bool ComputeInstrumentValue(const CockpitInstrument& instrument, const InstrumentReadings& readings, float* value,
                            int* useTable);
// Moves the instrument's node in the seat's model by its movement type.
void ApplyInstrumentValue(ModelClass* model, CockpitInstrument* instrument, float value, int useTable);
// Every instrument of the seat, for the readings; the three-needle and drum altimeters drive their
// counter nodes too.
void UpdateSeatInstruments(ModelClass* model, CockpitSeat* seat, const InstrumentReadings& readings);
