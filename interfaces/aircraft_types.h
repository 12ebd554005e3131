// The aircraft type list of the aircraft library ("Wingframe") and its entries. Other libraries
// reach it through OBJ (objGetObjectTypeList with the aircraft class id) and read the entries
// directly: the mission framework and the modes read names, paths, the mission data, the flight
// speeds and the components' weapon stations, fuel tanks and guns. Entries are owned by the list
// and stay valid until the list is read again. Positions are body axes (x right, y forward, z up)
// relative to the centre of gravity, in metres; masses kg; angles radians.
#pragma once
#include <cstdint>

#include "interfaces/object_type.h"
#include "objects/framework/damage_data.h"

struct AeroCoefficients;          // a component's aerodynamics (aircraft library)
struct AircraftCockpitData;       // the type's cockpit data (aircraft library)
struct AircraftDetectSystemData;  // the type's radar and sight (aircraft library)
struct AircraftSoundNames;        // the type's sound names and positions (aircraft library)
struct BulletTypeEntry;

enum AircraftRole : int16_t { AIRCRAFT_FIGHTER = 0, AIRCRAFT_ATTACK = 1, AIRCRAFT_BOMBER = 2, AIRCRAFT_TRANSPORT = 3 };
enum AircraftCapability : int16_t { AIRCRAFT_DAY_ONLY = 0, AIRCRAFT_NIGHT_ONLY = 1, AIRCRAFT_DAY_AND_NIGHT = 2 };
enum BaseSize : int16_t { BASE_SMALL = 0, BASE_MEDIUM = 1, BASE_LARGE = 2 };

// What the aircraft's systems are (first word of every system record).
enum AircraftSystemType : int32_t {
    SYSTEM_CONTROL_SURFACE = 0, SYSTEM_PROP_ENGINE = 1, SYSTEM_JET_ENGINE = 2, SYSTEM_ROCKET_ENGINE = 3,
    SYSTEM_REACTION_CONTROL = 4, SYSTEM_FIXED_GUN = 5, SYSTEM_FLEXIBLE_GUN = 6, SYSTEM_WEAPON_STATION = 7,
    SYSTEM_HIGHLIFT_DEVICE = 8, SYSTEM_AIRBRAKE = 9, SYSTEM_LANDING_GEAR = 10, SYSTEM_ARRESTER_HOOK = 11,
    SYSTEM_LIGHT = 12, SYSTEM_PILOT_COCKPIT = 13, SYSTEM_NAVIGATOR_COCKPIT = 14, SYSTEM_GUNNER_STATION = 15,
    SYSTEM_FUEL_TANK = 16, SYSTEM_FLIGHT_CONTROL = 17, SYSTEM_PNEUMATIC = 18, SYSTEM_HYDRAULIC = 19,
    SYSTEM_ELECTRICAL = 20, SYSTEM_FUEL_SYSTEM = 21, SYSTEM_COOLING = 22, SYSTEM_OIL = 23, SYSTEM_ECM_JAMMER = 24,
    SYSTEM_DECOY_DISPENSER = 25,
};

// [MissionData] of the type's data file.
struct AircraftMissionData {
    char nationName[64];
    int16_t role;                 // AircraftRole
    int16_t capability;           // AircraftCapability
    int16_t serviceStartYear;
    int16_t serviceEndYear;
    int16_t exportStartYear;      // 0 unless exported
    int16_t exportEndYear;
    int16_t availability;         // 0 NOT_AVAILABLE .. 4 VERY_COMMON
    int16_t exportAvailability;
    int16_t rating;               // combat strength computed from the type data
    int16_t carrierBased;
    uint32_t primaryRoles;        // bit n: MissionType n
    uint32_t secondaryRoles;
    int16_t normalMissionRadius;  // km
    int16_t maxMissionRadius;     // km
    int16_t minBaseSize;          // BaseSize
    uint16_t ceiling;             // metres
};

// [FlightControl] of the type's data file.
struct AircraftFlightControlData {
    float stallSpeed;             // m/s
    float cruiseSpeed;
    float climbSpeed;
    float cornerSpeed;
    float maxSpeedSL;
    float maxG;
    float machLimit;
    float pitchDamper;            // s
    float rollDamper;
    float yawDamper;
    float gunBoresightAngle;
    float rocketBoresightAngle;
};

// Bits of AircraftComponentData::flags.
enum AircraftComponentFlag : int32_t {
    COMPONENT_SHOW_FROM_COCKPIT = 1, COMPONENT_VARIABLE_GEOMETRY = 2, COMPONENT_HAS_AERO = 4,
    COMPONENT_HAS_VORTEX_EMITTER = 8, COMPONENT_MOVING_SURFACE = 0x10,
};

// One component of the type: the object framework's component head (mass, parent, damage keys
// and the system records in systemEntries) with the aircraft's own fields.
struct AircraftComponentData : ComponentData {
    int32_t index;                // -1 when its section does not exist
    Vector3 position;             // the box centre; zero for a root component
    int32_t flags;                // AircraftComponentFlag
    char destroyedNodeName[64];
    int32_t destroyedNode;        // -1 until the model is bound
    AeroCoefficients* aero;       // owned; null without aerodynamics
    int16_t controlSystem;        // -1 none
    int16_t collisionPointCount;  // at most 8
    float collisionPoints[8][3];
    char vortexEmitterName[64];
    float vortexPosition[3];
    int32_t vortexEmitterType;    // -1 until bound
    float vortexG;
};

// FUEL_TANK system record.
struct FuelTankData : SystemData {
    float maxFuelAmount;          // kg
    int16_t tankIndex;
    int16_t feeds;
    int16_t selfHealing;
    int16_t fireSuppression;
};

// FIXED_GUN system record.
struct FixedGunData : SystemData {
    int32_t gunGroup;
    char gunTypeName[64];         // bullet type name
    int32_t bulletType;           // index in the bullet type list; -1 until bound
    BulletTypeEntry* bullet;      // null until bound
    int16_t maxAmmo;              // rounds
    int16_t ejectShells;
    float aimDirection[3];        // unit length
    int32_t input;                // control binding index; -1
    float muzzlePosition[3];
    float lightPosition[3];
    float ejectPosition[3];
    float ejectVelocity[3];
    int32_t gunPortAnimation;     // -1 none
    float gunPortAnimationTime;   // seconds
};

enum StationType : uint16_t { STATION_EXTERNAL = 0, STATION_SEMI_RECESSED = 1, STATION_INTERNAL = 2 };

// Bits of WeaponStationData::flags.
enum WeaponStationFlag : uint32_t {
    STATION_SHELTERED = 0x1,      // semi-recessed and internal stations: stores out of the air
    STATION_AUTOMATIC_DOORS = 0x2, STATION_NO_JETTISON_TANK = 0x8, STATION_MOVING_PYLON = 0x10,
    STATION_ROTATING_PYLON = 0x30, STATION_RACK_LIMIT_OUTSIDE_ONLY = 0x100, STATION_RACK_LIMIT_INSIDE_ONLY = 0x200,
};

// WEAPON_STATION system record.
struct WeaponStationData : SystemData {
    int16_t stationIndex;         // StationID - 1, 0..31
    int16_t stationGroup;         // StationGroupID - 1
    uint32_t allowedWeaponClass;  // bit n: weapon class n
    uint32_t attachmentType;      // bit n: attachment standard n; all bits when none given
    uint16_t stationType;         // StationType
    int16_t numWeapons;           // INTERNAL: 1..32, else 1
    float attachmentPosition[3];
    float attachmentAngles[3];    // pitch, heading, roll
    float loadLimit;              // kg
    float missileRollAngle;
    float ejectVelocity[3];
    char modelNodeName[64];
    int32_t modelNode;            // -1 until bound
    float pylonMass;              // EXTERNAL only, else 0
    float pylonDragArea;
    char launchRailNodeName[64];
    int32_t launchRailNode;       // -1 until bound
    float launchRailHeight;
    float launchRailMass;         // EXTERNAL only, else 0
    float diameterLimit;          // 0 = no limit
    float lengthLimit;
    float storePositions[32][3];  // INTERNAL: one per store
    int32_t bombBayAnimation;     // -1 none
    float bombBayOpenTime;        // seconds
    float bombBayCloseTime;
    uint32_t flags;               // WeaponStationFlag
    char fuelTankName[64];
};

// Bits of AircraftAirframeData::typeFlags: what the type's systems give it.
enum AircraftTypeFlag : uint32_t {
    AIRCRAFT_TYPE_BUILT_IN_GUN = 0x1,           // a FIXED_GUN
    AIRCRAFT_TYPE_BOMB_BAY = 0x2,               // an internal station with commanded doors
    AIRCRAFT_TYPE_AFTERBURNER = 0x4,            // a jet engine with afterburner stages
    AIRCRAFT_TYPE_AIRBRAKE = 0x10000,
    AIRCRAFT_TYPE_LANDING_GEAR = 0x20000,
    AIRCRAFT_TYPE_RETRACTABLE_GEAR = 0x40000,
    AIRCRAFT_TYPE_HIGH_LIFT = 0x80000,          // manually operated high-lift devices
    AIRCRAFT_TYPE_ARRESTER_HOOK = 0x100000,
    AIRCRAFT_TYPE_RETRACTABLE_HOOK = 0x200000,
    AIRCRAFT_TYPE_LIGHTS = 0x400000,
    AIRCRAFT_TYPE_FLASHING_LIGHTS = 0x800000,
    AIRCRAFT_TYPE_WHEEL_BRAKES = 0x1000000,
    AIRCRAFT_TYPE_REST_PITCH_GIVEN = 0x10000000,  // OnGroundPitchAngle
};

// The six component orders of AircraftAirframeData::componentOrders.
enum AircraftComponentOrder : int {
    ORDER_Y_ASCENDING = 0, ORDER_X_DESCENDING = 1, ORDER_X_ASCENDING = 2, ORDER_Y_DESCENDING = 3,
    ORDER_Z_DESCENDING = 4, ORDER_Z_ASCENDING = 5,
};

// [AircraftData] of the data file and the summaries kept after it was read.
struct AircraftAirframeData {
    float emptyMass;
    float emptyInertia[3];        // divided by the empty mass
    float cgPosition[3];          // the reference point, in the file's datum
    float referenceArea;
    float referenceSpan;
    float meanChord;
    int32_t componentCount;       // at most 16
    AircraftComponentData* components;  // owned
    // Component indexes sorted by position (AircraftComponentOrder), -1 past the count; set
    // when the type's resources are loaded.
    int16_t componentOrders[6][16];
    uint32_t typeFlags;           // AircraftTypeFlag
    int16_t gearCount;
    int16_t highestFuelTank;
    int16_t maxHighLiftSettings;
    int16_t reserved;
    float fullFuelMassRatio;      // (empty mass + internal fuel) / empty mass
    float highLiftSpeed1;         // largest equivalent speed (m/s) of the first and second
    float highLiftSpeed2;         // settings of the manually operated high-lift devices
    float maxGearDeploySpeed;     // m/s equivalent
    float restHeight;             // of the reference point standing on the gear, metres
    float restPitch;              // radians, nose up positive
};

// One aircraft type.
struct AircraftTypeEntry {
    int32_t index;
    char name[64];                // the folder's name, by which missions name the type
    char fullName[128];
    char folder[260];             // absolute path of the type's folder
    char dataFile[64];
    char loadoutFile[64];
    char hangarScreen[64];
    char avionicsLibrary[64];     // types with a cockpit only
    char avionicsDataFile[64];
    char loadingScreen[64];
    int32_t used;
    int32_t modelType;            // GFX model type; -1 while the type's resources are not loaded
    int32_t hasCockpit;
    AircraftAirframeData airframe;
    AircraftMissionData missionData;
    AircraftCockpitData* cockpit;            // owned by the aircraft library
    AircraftDetectSystemData* detectSystem;  // owned by the aircraft library
    AircraftFlightControlData flightControl;
    float ceiling;                           // metres, the mission data's Ceiling
    AircraftSoundNames* sounds;              // owned by the aircraft library
};

// The aircraft type list: the shared slots 0-5 (entries are AircraftTypeEntry) and its own.
// Index arguments out of range answer 0, null or -1 and change nothing.
class AircraftTypeListInterface : public ObjectTypeListInterface {
public:
    // "Wingframe.ini".
    virtual const char* GetConfigFileName() = 0;
    // index -1: frees and reads every type again; else re-reads one type's airframe from the
    // named data file in its folder. The result carries no meaning.
    virtual int LoadTypeData(int index, const char* dataFileName) = 0;
    virtual int HasCockpit(int index) = 0;
    // Non-zero when bit role is set in the primary roles (or, unless primaryOnly, the secondary).
    virtual int HasTypeCapability(int index, int role, int primaryOnly) = 0;
    // Day and night capability at the start hour.
    virtual int IsTypeAllowed(int index, const int* hour) = 0;
    // Paths in one buffer of the list shared by the three: a second call overwrites the first.
    virtual const char* GetHangarScreenPath(int index) = 0;
    virtual const char* GetLoadoutFilePath(int index) = 0;
    virtual const char* GetLoadingScreenPath(int index) = 0;
    // The type's resources are loaded for the mission (LoadUsedTypes).
    virtual void MarkTypeUsed(int index) = 0;
    virtual void LoadUsedTypes() = 0;
    // Resolves (by name when the record asks) and loads the type of an aircraft about to be
    // created; record is an AircraftMemberRecord.
    virtual void PrepareType(ObjectCreateRecord* record) = 0;
};
