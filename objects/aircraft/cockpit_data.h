// The cockpit data file of an aircraft type: per crew seat its cockpit model, eye position and
// view limits, cockpit light, instruments (which model node shows which flight value, and how) and
// gunsight. Cockpit models, instrument animation, the eye and the gunsight come with the cockpit.
#pragma once
#include <cstdint>

#include "core/containers.h"

class IniFileClass;

constexpr int MAXIMUM_INSTRUMENT_SETS = 8;
constexpr int MAXIMUM_RIPPLE_VALUES = 16;
constexpr int INSTRUMENT_TYPES = 82;
constexpr int MOVEMENT_TYPES = 16;

enum InstrumentMovement : int32_t {
    MOVEMENT_NONE = 0, MOVEMENT_ROTATION_X, MOVEMENT_ROTATION_Y, MOVEMENT_ROTATION_Z, MOVEMENT_POSITION_X,
    MOVEMENT_POSITION_Y, MOVEMENT_POSITION_Z, MOVEMENT_ANIMATION, MOVEMENT_TEXTURE_U, MOVEMENT_TEXTURE_V,
    MOVEMENT_ORIENTATION, MOVEMENT_ATTITUDE, MOVEMENT_STICK_ORIENTATION, MOVEMENT_ANALOG_COUNTER,
    MOVEMENT_DIGITAL_DISPLAY, MOVEMENT_LIGHT,
};

// Instrument types that keep values of their own.
enum : int32_t {
    INSTRUMENT_PRESSURE_ALTIMETER_1 = 7, INSTRUMENT_PRESSURE_ALTIMETER_3 = 9, INSTRUMENT_LOW_ALT_WARNING_LIGHT = 11,
    INSTRUMENT_ANGLE_OF_ATTACK_INDEXER = 15, INSTRUMENT_RADAR_SCOPE = 68, INSTRUMENT_HUD = 74, INSTRUMENT_REFLECTION = 75,
    INSTRUMENT_MIRROR = 76, INSTRUMENT_RWR = 77, INSTRUMENT_MOVING_MAP = 81,
};

extern const char* const INSTRUMENT_TYPE_NAMES[INSTRUMENT_TYPES];

enum HudModeBit : uint16_t { HUD_MODE_CAGED = 1, HUD_MODE_AIR_TO_AIR = 2, HUD_MODE_AIR_TO_GROUND = 4 };

struct CockpitInstrument {
    int32_t type;              // in INSTRUMENT_TYPE_NAMES; -1 shows nothing
    int32_t movementType;      // InstrumentMovement
    int32_t itemNumber;        // which engine, tank, station, gun group or mode; -1
    char nodeName[64];
    char counterNodeFormat[64];
    int32_t nodes[4];          // the node (or the animation index) and the counter nodes; -1
    int32_t setCount;
    float setPositions[MAXIMUM_INSTRUMENT_SETS];
    float setValues[MAXIMUM_INSTRUMENT_SETS];
    float unitFactor;
    float typeValues[2];       // a warning light's threshold, an indexer's two limits
};

struct CockpitSeat {
    char modelName[64];
    int32_t modelType;         // -1 until the cockpit models are loaded
    float offset[3];
    float position[3];         // the eye, body axes
    float viewOrientation[9];
    BlockMemoryClass<CockpitInstrument> instruments;
    float maxYaw, minYaw, maxPitch, minPitchFront, minPitchRear;  // radians
    float lightRange;
    float lightOuterConeAngle;
    float lightInnerConeAngle;
    float lightOrientation[9];
    float diffuseLightFactor;
    float nightLightOn;
    float nightLightColor[3];
};

struct CockpitGunsight {
    char reticleName[64];
    char computedReticleName[64];
    char rollTabsName[64];
    char rangeBarName[64];
    float milSize;             // half width of the gunsight squares as a direction offset
    int16_t rangeBarOrientation;  // 0 6TO12, 1 3TO9
    int16_t rangeBarHasGunRange;
    float rangeBarMax, rangeBarMin;
    float rangeBarMaxGun, rangeBarMinGun;
    int16_t rangeBarUseWeaponRange;
    int16_t rangeBarWeaponRangeAtCenter;
    int32_t leadComputing;
    float minLeadRange, maxLeadRange, defaultLeadRange;
    int16_t maxDepression;
    int16_t defaultDepression;
    int32_t textures[4];       // reticle, computed reticle, range bar, roll tabs; -1
    int16_t present;
    int16_t computedPresent;
};

struct AircraftCockpitData {
    int32_t modelsLoaded;
    char* directory;           // the cockpit models' folder; null when empty
    uint16_t hudModes;         // HudModeBit
    int32_t rippleQuantityCount;
    int32_t rippleQuantity[MAXIMUM_RIPPLE_VALUES];
    int32_t rippleIntervalCount;
    int32_t rippleInterval[MAXIMUM_RIPPLE_VALUES];
    BlockMemoryClass<CockpitSeat> seats;
    BlockMemoryClass<CockpitGunsight> gunsights;  // one per seat

    // Null outside the arrays.
    CockpitSeat* GetSeat(int index) { return seats.Get(index); }
    CockpitGunsight* GetGunsight(int index) { return gunsights.Get(index); }
};

// Reads the whole file into the record, replacing an earlier one; true when it has a seat.
bool ReadCockpitData(IniFileClass* ini, AircraftCockpitData* record);
void FreeCockpitData(AircraftCockpitData* record);
void FreeSeatInstruments(CockpitSeat* seat);
