// What an aircraft's components and systems read and write each frame: the aircraft's flight
// state record (the subclass record of its UnitState), its flight flags, and the air data of the
// aircraft being updated, which the library keeps once for the frame of that aircraft.
#pragma once
#include <cstdint>

#include "objects/framework/unit_state.h"

class AircraftClass;
class FlightControlClass;

// Bits of the aircraft's flight flags.
enum AircraftFlightFlag : uint32_t {
    FLIGHT_RELEASE = 0x1,
    FLIGHT_RIPPLE_CONTINUE = 0x2,
    FLIGHT_DROP_TANKS = 0x4,
    FLIGHT_GUNS_ABOARD = 0x10,
    FLIGHT_WEAPONS_SAFE = 0x20,
    FLIGHT_SYSTEM_LOST = 0x80,
    FLIGHT_HIGH_LIFT_1 = 0x100,
    FLIGHT_HIGH_LIFT_2 = 0x200,
    FLIGHT_HIGH_LIFT = 0x300,
    FLIGHT_AIRBRAKE = 0x400,
    FLIGHT_GEAR_DOWN = 0x800,
    FLIGHT_HOOK_DOWN = 0x1000,
    FLIGHT_LIGHTS_FLASHING = 0x2000,
    FLIGHT_LIGHTS_STEADY = 0x4000,
    FLIGHT_WHEEL_BRAKES = 0x8000,
    FLIGHT_GEAR_MOVING = 0x10000,
    FLIGHT_CARRIER_ASSIGNED = 0x20000,
    FLIGHT_ON_DECK_SPOT = 0x40000,
    FLIGHT_AFTERBURNER_SELECTED = 0x2000000,
    FLIGHT_AIR_START = 0x4000000,
    FLIGHT_AUTOPILOT = 0x8000000,
    FLIGHT_NEAR_GROUND = 0x10000000,
    FLIGHT_ON_GROUND = 0x20000000,
    FLIGHT_AT_REST = 0x40000000,
    FLIGHT_AIRBORNE = 0x80000000,
};

// Bits of the aircraft's second flag word.
enum AircraftSecondFlag : uint32_t {
    SECOND_TRANSMITTING = 0x1,
    SECOND_INFRARED_MISSILE = 0x2,
    SECOND_RADAR_MISSILE = 0x4,
    SECOND_NOISE_JAMMING = 0x10,
    SECOND_DECEPTIVE_JAMMING = 0x20,
};

// The per-frame values of one aircraft. Sums are rebuilt every frame by the components and systems.
struct AircraftFlightState {
    float inverseDt;
    float altitude;              // position z, metres
    float mach;
    float dynamicPressure;       // Pa
    float loadFactor;            // g
    float angleOfAttack;         // radians
    float sideslip;
    float heightAboveGround;
    float equivalentSpeed;       // m/s
    float forwardSpeed;          // m/s along body y
    float turnRate;              // rad/s
    float cgShift;               // metres along body y
    float forwardMoment;         // sum of point mass x forward position
    int16_t feedingTanks;
    float fuelRemaining;         // kg
    float feedingFuel;           // kg in the tanks that may feed the engines
    float fuelFlow;              // kg/s summed by the engines; kg per feeding tank after the motion step
    float belowMachLimit;        // 1 below MachLimit, else 0
    float stagnationTemperature; // degrees Celsius, player-flown only
    float* controlValues;        // the player unit's control values
    float contactSum[3];         // sum of touching collision point x depth, body axes
    float depthSum;
    float stallMeasure;          // largest of the frame's lift surfaces, 0..1
    FlightControlClass* flightControl;
    void* sensors;
    AircraftClass* aircraft;
};

// The air data and flight-model level of the aircraft being updated, set at the start of its
// Update, and the wind frame and buffet of the component computed last, which its systems read.
struct AircraftFrameData {
    float inverseSpeedOfSound;
    float densityRatioRoot;
    float inverseDensityRatioRoot;  // 0 when there is no atmosphere
    int level;                      // 0 simplified laws, 1 simplified forces, 2 and above the full model
    // Wind-frame rows of the last component: side axis, velocity direction, lift axis (body axes).
    float side[3];
    float along[3];
    float lift[3];
    float dynamicPressure;          // of the last component, with its Qr factor at full level
    float buffetFraction;           // written by the last lift surface that set it
};

extern AircraftFrameData g_AircraftFrame;

inline AircraftFlightState* FlightStateOf(UnitState* state) {
    return static_cast<AircraftFlightState*>(state->subclassRecord);
}
inline bool IsFullFlightModel() { return g_AircraftFrame.level >= 2; }
