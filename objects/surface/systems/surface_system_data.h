// The records of the unit systems a surface type's components hold ("SystemName[%03d]" sections of
// a ground type data file), and their reader. Each record starts with the framework's SystemData;
// the kind's own fields follow. Positions are body axes (x right, y forward, z up), angles
// radians. Fields marked "bound" are filled when the type is bound for a mission and stay -1 (or
// zero) until then.
#pragma once
#include <cstdint>

#include "objects/framework/damage_data.h"

class IniFileClass;
struct BulletTypeEntry;
struct WeaponRecord;

// The words of "SystemType"; the index is the value. Kinds 4 to 8 have no system.
enum SurfaceSystemType : int {
    SURFACE_SYSTEM_ENGINE = 0,
    SURFACE_SYSTEM_GUN = 1,
    SURFACE_SYSTEM_MISSILE = 2,
    SURFACE_SYSTEM_RADAR = 3,
    SURFACE_SYSTEM_FUEL_TANK = 4,
    SURFACE_SYSTEM_AMMO = 5,
    SURFACE_SYSTEM_TRACK = 6,
    SURFACE_SYSTEM_WHEEL = 7,
    SURFACE_SYSTEM_SEARCH_LIGHT = 8,
    SURFACE_SYSTEM_FLIGHT_DECK = 9,
    SURFACE_SYSTEM_CATAPULT = 10,
    SURFACE_SYSTEM_ARRESTER_CABLE = 11,
};
constexpr int SURFACE_SYSTEM_KINDS = 12;

// The words of "RadarType".
enum SurfaceRadarType : int {
    SURFACE_RADAR_SEARCH = 0,
    SURFACE_RADAR_SEARCH_AND_TRACK = 1,
    SURFACE_RADAR_TRACK = 2,
    SURFACE_RADAR_HEIGHT_FINDER = 3,
    SURFACE_RADAR_FIRE_CONTROL = 4,
};

struct EngineSystemData : SystemData {
    char exhaustEmitterName[64];
    int32_t exhaustEmitterType;  // bound PTS emitter type, -1 none
    float exhaustEmitterSize;
    float exhaustPosition[3];
};

struct GunSystemData : SystemData {
    float pitchOffset[3];        // bound: the pitch pivot minus the yaw pivot
    float yawPivot[3];           // bound
    char gunTypeName[64];        // a type of the host's bullet list
    int32_t gunTypeIndex;        // bound, -1 none
    const BulletTypeEntry* gunType;  // bound, null none
    float muzzleOffset[3];       // bound: the muzzle relative to the pitch pivot
    uint16_t maxAmmo;
    uint16_t tracerLoading;      // every this many rounds one tracer; 0 none
    uint16_t burstAmount;        // at least 1
};

struct MissileSystemData : SystemData {
    int32_t missileId;           // launchers of a unit fire in this order, from 1
    int32_t showMissile;
    float pitchOffset[3];        // bound
    float yawPivot[3];           // bound
    char weaponTypeName[64];
    int32_t weaponTypeIndex;     // bound, -1 none
    float launcherOffset[3];     // bound: the rail relative to the pitch pivot
    const WeaponRecord* weaponType;  // bound, null none
    int32_t independentPitch;
    char pitchModelNodeName[64];
    int32_t pitchNodeId;         // bound, -1 none
    int32_t deployAnimation;     // animation index, -1 none
    float deployAnimationTime;   // seconds
};

struct RadarSystemData : SystemData {
    char pitchModelNodeName[64];
    char yawModelNodeName[64];
    int32_t pitchNodeId;         // bound, -1 none
    int32_t yawNodeId;           // bound, -1 none
    int32_t radarType;           // SurfaceRadarType
    float scanRate;              // turns per second; -1.0 when the type gives no search time
};

struct FlightDeckSystemData : SystemData {
    float deckHeight;            // above the ship's reference point on the water
    float halfLength;
    float halfWidth;
    float landDeckAngle;         // added to the into-wind heading
    float launchDeckAngle;
    float landingAimPoint[2];
    char collisionMesh[64];      // a model name, empty for none
};

struct CatapultSystemData : SystemData {
    int32_t catapultId;
    float startPosition[3];
    float endPosition[3];
    float heading;               // of the stroke, from +y toward +x
    float launchTime;            // seconds of the stroke
    float launchAcceleration[3]; // along the stroke, 2 L / launchTime^2
    char catapultEffect[64];
    char launchEffect[64];
    int32_t catapultEffectType;  // bound, -1 none
    int32_t launchEffectType;    // bound, -1 none
    int32_t readyAnimation;      // animation index, -1 none
    float readyAnimationTime;    // seconds
};

struct ArresterCableSystemData : SystemData {
    int32_t cableId;
    float startPosition[3];
    float endPosition[3];
};

// The kind of a "SystemType" word (any case); -1 for an empty or unknown word.
int FindSurfaceSystemType(const char* word);
// The bit a kind adds to GroundTypeRecord::typeFlags (RADAR 0x10, GUN 0x20, MISSILE 0x40,
// FLIGHT_DECK 0x2000), 0 for the others.
uint32_t SurfaceSystemTypeFlag(int kind);
// Reads one system section: null when the section is missing or its kind has no record. The record
// is allocated with the shell and freed with FreeSurfaceSystemData. origin (body axes, may be null)
// is subtracted from an engine's extents.
SystemData* ReadSurfaceSystemData(IniFileClass* ini, const char* section, const Vector3* origin);
void FreeSurfaceSystemData(SystemData* data);
