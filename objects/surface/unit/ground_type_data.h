// The records a ground type data file fills: the components of a type with their systems (each
// system record begins with the framework's SystemData head), and the reader that fills one
// GroundTypeRecord from the file. Fields marked "bound" are set when the type is bound for a
// mission (ground_type_list.h) and are -1 or zero until then.
#pragma once
#include <cstdint>

#include "interfaces/ground_types.h"
#include "objects/framework/damage_data.h"

class IniFileClass;

// The words of "SystemType"; FUEL_TANK to SEARCH_LIGHT give no system.
enum GroundSystemType : int {
    GROUND_SYSTEM_ENGINE = 0,
    GROUND_SYSTEM_GUN = 1,
    GROUND_SYSTEM_MISSILE = 2,
    GROUND_SYSTEM_RADAR = 3,
    GROUND_SYSTEM_FUEL_TANK = 4,
    GROUND_SYSTEM_AMMO = 5,
    GROUND_SYSTEM_TRACK = 6,
    GROUND_SYSTEM_WHEEL = 7,
    GROUND_SYSTEM_SEARCH_LIGHT = 8,
    GROUND_SYSTEM_FLIGHT_DECK = 9,
    GROUND_SYSTEM_CATAPULT = 10,
    GROUND_SYSTEM_ARRESTER_CABLE = 11,
};

// The words of "RadarType".
enum GroundRadarType : int {
    GROUND_RADAR_SEARCH = 0,
    GROUND_RADAR_SEARCH_AND_TRACK = 1,
    GROUND_RADAR_TRACK = 2,
    GROUND_RADAR_HEIGHT_FINDER = 3,
    GROUND_RADAR_FIRE_CONTROL = 4,
};

// A component of a type: the framework's component record (its systemEntries hold the system
// records below, in file order) and its place in the type's component array.
struct GroundComponentData : ComponentData {
    int32_t index;           // position in the array from 0; -1 when its section is missing
    char sectionName[64];    // the component's section, which other components name as parent
};

struct EngineSystemData : SystemData {
    char exhaustEmitterName[64];
    int32_t exhaustEmitterType;  // bound PTS emitter type, -1 none
    float exhaustEmitterSize;
    float exhaustPosition[3];    // body axes
};

struct GunSystemData : SystemData {
    float pitchOffset[3];        // bound: the pitch pivot relative to the yaw pivot
    float yawPivot[3];           // bound, body axes
    char gunTypeName[64];
    int32_t gunTypeIndex;        // bound index in the bullet class's type list, -1 none
    const void* gunType;         // bound gun type record of that list, null none
    float muzzleOffset[3];       // bound: the muzzle relative to the pitch pivot
    uint16_t maxAmmo;
    uint16_t tracerLoading;      // 0 when the file gives less than 1
    uint16_t burstAmount;        // at least 1
};

struct MissileSystemData : SystemData {
    int32_t missileId;
    int32_t showMissile;
    float pitchOffset[3];        // bound
    float yawPivot[3];           // bound
    char weaponTypeName[64];
    int32_t weaponTypeIndex;     // bound index in the missile class's type list, -1 none
    float launcherOffset[3];     // bound: the launcher relative to the pitch pivot
    const void* weaponType;      // bound weapon record, null none
    int32_t independentPitch;
    char pitchModelNodeName[64];
    int32_t pitchNodeId;         // bound, -1 none
    int32_t deployAnimation;     // animation index, -1 none
    float deployAnimationTime;
};

struct RadarSystemData : SystemData {
    char pitchModelNodeName[64];
    char yawModelNodeName[64];
    int32_t pitchNodeId;         // bound, -1 none
    int32_t yawNodeId;           // bound, -1 none
    int32_t radarType;           // GroundRadarType
    float scanRate;              // per second; -1 until bound when the file gives no search time
};

struct FlightDeckSystemData : SystemData {
    float deckHeight;
    float halfLength;
    float halfWidth;
    float landDeckAngle;         // radians
    float launchDeckAngle;       // radians
    float landingAimPoint[2];
    char collisionMesh[64];
};

struct CatapultSystemData : SystemData {
    int32_t catapultId;
    float startPosition[3];
    float endPosition[3];
    float heading;               // of end minus start, radians from +y toward +x
    float launchTime;            // seconds
    float launchAcceleration[3]; // along the catapult, 2 L / launchTime^2
    char catapultEffect[64];
    char launchEffect[64];
    int32_t catapultEffectType;  // bound, -1 none
    int32_t launchEffectType;    // bound, -1 none
    int32_t readyAnimation;      // animation index, -1 none
    float readyAnimationTime;
};

struct ArresterCableSystemData : SystemData {
    int32_t cableId;
    float startPosition[3];
    float endPosition[3];
};

// The role weight a type gets from its LandfixRole (100 for a value outside the table).
int RoleWeight(int role);
// Radar transmitter power that gives a return of strength at range.
float RadarPower(float range, float strength);

// Fills a zeroed record from an open type data file; false when the type is rejected (no first
// component, or no memory for the component array), and then whatever was filled is freed.
bool ReadGroundTypeData(IniFileClass* ini, GroundTypeRecord* type);
// Frees the record's components and their systems (not the record itself).
void FreeGroundTypeData(GroundTypeRecord* type);
