// The ground type list: every ground, vehicle and ship type of the game, read once by the fixed
// ground object library ("Landfix") from its type list and type data files, and shared with the
// ship and vehicle libraries. Other libraries reach it through OBJ (objGetObjectTypeList with the
// class id of "Landfix") and read the entries directly: the mission generators read the mission
// data, the aircraft AI the role and the radar flag, the carrier route the movement limits.
// Entries are owned by the list and live until the library unloads; angles are radians, speeds
// m/s, positions body axes (x right, y forward, z up), names of 63 characters at most.
#pragma once
#include <cstdint>

#include "interfaces/object_type.h"

// The unit's role (the words of LandfixRole; an empty or unknown word is TANK). The role weight a
// type gets from its role is in parentheses.
enum LandfixRole : int32_t {
    LANDFIX_ROLE_TANK = 0,         // (100)
    LANDFIX_ROLE_TROOP = 1,        // (25)
    LANDFIX_ROLE_APC = 2,          // (50)
    LANDFIX_ROLE_RECON = 3,        // (50)
    LANDFIX_ROLE_ARTILLERY = 4,    // (100)
    LANDFIX_ROLE_TRANSPORT = 5,    // (100)
    LANDFIX_ROLE_MOBILE_AAA = 6,   // (100)
    LANDFIX_ROLE_STATIC_AAA = 7,   // (100)
    LANDFIX_ROLE_MOBILE_SAM = 8,   // (150)
    LANDFIX_ROLE_STATIC_SAM = 9,   // (150)
    LANDFIX_ROLE_EW_RADAR = 10,    // (200)
    LANDFIX_ROLE_SAM_RADAR = 11,   // (200)
    LANDFIX_ROLE_COMMAND = 12,     // (250)
    LANDFIX_ROLE_CARGO_SHIP = 13,  // (200)
    LANDFIX_ROLE_PATROL_BOAT = 14, // (50)
    LANDFIX_ROLE_WARSHIP = 15,     // (150)
};

// Bits of GroundTypeRecord::typeFlags: the system kinds the type's components hold.
enum GroundTypeFlag : uint32_t {
    GROUND_TYPE_RADAR = 0x10,
    GROUND_TYPE_GUN = 0x20,
    GROUND_TYPE_MISSILE = 0x40,
    GROUND_TYPE_MOVING = 0x100, // MaxRoadSpeed above 0
    GROUND_TYPE_FLIGHT_DECK = 0x2000,
};

// Bits of DetectSystemData::flags; bits 0-1 are the target type (1 air, 2 ground, 3 both).
enum DetectSystemFlag : uint32_t {
    DETECT_TARGET_TYPE_MASK = 0x3,
    DETECT_RADAR = 0x10, // the type has a search or track radar
    DETECT_SEARCH_RADAR = 0x10000,
    DETECT_TRACK_RADAR = 0x20000,
    DETECT_DATA_LINK = 0x40000,
    DETECT_BACKUP_OPTICS = 0x80000,
    DETECT_VISUAL_SENSOR = 0x100000,
    DETECT_NIGHT_SIGHT = 0x200000,
};

// The [MissionData] of a type, read by the mission generators and the modes.
struct TypeMissionData {
    char nationName[64];
    int32_t role;                    // LandfixRole
    int16_t serviceStartYear;
    int16_t serviceEndYear;
    int16_t exportStartYear;         // 0 unless the type is exported
    int16_t exportEndYear;           // 0 unless the type is exported
    int16_t availability;            // 0 NOT_AVAILABLE, 1 VERY_RARE, 2 RARE, 3 COMMON, 4 VERY_COMMON
    int16_t exportAvailability;      // the same words; 0 unless exported
    int16_t roleWeight;              // weight of the type in a random choice, from its role
    int16_t formationSizeBase;       // 1 by default
    int16_t formationSizeVariation;  // 1 by default
};

// The [DetectSystem] of a type.
struct DetectSystemData {
    uint32_t flags;            // DetectSystemFlag bits and the target type
    float radarSearchTime;     // seconds of one search scan
    float radarSearchRange;
    float radarSearchPower;
    float radarTrackTime;      // seconds to lock at a return of 100 or more
    float radarTrackRange;
    float radarTrackPower;
    float radarMinimumRange;   // nearer contacts are ignored by both radars
    float radarMinimumAlt;     // metres above ground below which an aircraft's return is weakened
    float radarPosition[3];
    float visualRange;
    float visualMinimumAlt;    // metres above ground below which the sight ignores aircraft
    float viewportPosition[3];
    float maxVisibleDistance;  // the unit's visual size
    float heatSignature;
    float radarCrossSection;
};

// Bits of WeaponSystemData::flags; bits 0-1 are the gun's target type.
enum WeaponSystemFlag : uint32_t {
    WEAPON_SYSTEM_GUN = 0x20,
    WEAPON_SYSTEM_GUN_STABILIZATION = 0x10000, // the guns fire while the unit moves
    WEAPON_SYSTEM_GUN_RADAR_TRACKING = 0x20000,
    WEAPON_SYSTEM_RELOAD_AT_ANGLE = 0x40000,
};

// The [WeaponSystem] of a type.
struct WeaponSystemData {
    uint32_t flags;             // WeaponSystemFlag bits and the gun's target type
    float gunRange;
    float missileRange;
    float minMissileRange;
    float pitchAngleRate;       // rad/s
    float maxPitch;
    float minPitch;
    float defaultPitchAngle;
    int32_t yawLimited;
    float yawAngleRate;         // rad/s
    float maxYaw;
    float minYaw;
    float defaultYawAngle;
    float gunReloadPitchAngle;
    float gunRecoil;            // largest random upward kick of the aim after a shot
    float gunMinAltitude;       // metres above ground at or below which guns ignore aircraft
    int16_t rangeFinder;        // added to the aim index of the WeaponAI table
    int16_t ballisticComputer;  // added to the lead index of the WeaponAI table
    float missileLaunchTime;
    char pitchModelNodeName[64];
    char yawModelNodeName[64];
};

// Bits of MovementSystemData::flags.
enum MovementSystemFlag : uint32_t {
    MOVEMENT_USE_EFFECT = 0x10000000, // the movement emitter names an effect, not an emitter
};

// The [MovementSystem] of a type.
struct MovementSystemData {
    uint32_t flags;             // MovementSystemFlag bits
    float maxRoadSpeed;         // above 0 marks a moving type
    float maxOffRoadSpeed;
    float powerAvailable;
    float maxDeceleration;      // m/s^2
    float maxTurnRate;          // rad/s
    float suspensionConstant;
    float movementPitchAngle;
    float emitterPosition[3];
    char emitterName[64];
    int32_t emitterType;        // bound per mission; -1 none
    float emitterSize;          // placement scale of the movement emitter
};

// A component of a type with its systems; the layout belongs to the surface libraries.
struct GroundComponentData;

// One type of the list. Ids marked "bound" are set per mission the first time a unit of the type
// is prepared and are -1 until then (modelId -1 also means the type is not bound).
struct GroundTypeRecord {
    int32_t index;                  // position in the list, from 0
    char name[64];                  // short name: the name types are found by and the model's name
    char fullName[128];             // the name shown to the player
    char damagedModelName[64];
    char destroyedModelName[64];
    char destroyedEffectName[64];
    int32_t used;                   // a unit of the type is in the mission
    int32_t modelId;                // bound GFX model type
    int32_t damagedModelId;         // bound
    int32_t destroyedModelId;       // bound
    int32_t destroyedEffectId;      // bound PTS effect type
    float sinkTime;                 // seconds (ships)
    float sinkTimeVariation;
    int32_t componentCount;
    GroundComponentData* components;
    int32_t componentOrder[16];     // component indexes, highest box centre first; -1 where none
    uint32_t typeFlags;             // GroundTypeFlag bits
    DetectSystemData detectSystem;
    WeaponSystemData weaponSystem;
    int32_t pitchNodeId;            // bound model node of WeaponSystemData::pitchModelNodeName
    int32_t yawNodeId;              // bound model node of WeaponSystemData::yawModelNodeName
    MovementSystemData movementSystem;
    TypeMissionData missionData;
    char engineSoundName[64];
    char movementSoundName[64];
    int32_t engineSoundId;          // bound
    int32_t movementSoundId;        // bound
    float soundRangeSquared;        // largest squared audible range of the type's sounds
};

// The ground type list: the shared slots 0-5 (entries are GroundTypeRecord) and the list's own.
class GroundTypeListInterface : public ObjectTypeListInterface {
public:
    // Full path of the type list file.
    virtual const char* GetTypeListPath() = 0;
    // Frees every type and reads the whole list again; the result of the folder restore.
    virtual int LoadTypeData() = 0;
    // Marks the type as used in this mission (nothing for an invalid index); returns index.
    virtual int MarkTypeUsed(int index) = 0;
    // Binds every used type that is not bound yet.
    virtual void LoadUsedTypes() = 0;
    // Resolves the record's type by name when its index is -1 and its resolve flag is set (writing
    // the index back), marks the type used and binds it; returns the type index, which may be out
    // of range (the unit then finds no type). record is a GroundMemberRecord.
    virtual int PrepareType(ObjectCreateRecord* record) = 0;
};
