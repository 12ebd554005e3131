// Target types of a theater: what a kind of fixed ground target is (its models, effects, armour,
// value and detection chances), read from the theater's target type file. The target database
// owns them; every placed target points at one.
#pragma once
#include <cstdint>

#include "core/geometry.h"

class CollisionMeshClass;
class IniFileClass;
class RenderSystemInterface;

// The kind of a target type (the type key TargetType); bit k of a kind mask stands for kind k.
enum TargetKind : uint16_t {
    TARGET_INVALID = 0, CITY_BUILDING = 1, COMMAND_BUILDING = 2, COMM_BUILDING = 3, POWER_PLANT = 4,
    NUCLEAR_POWER_PLANT = 5, LARGE_RUNWAY = 6, MEDIUM_RUNWAY = 7, SMALL_RUNWAY = 8, TOWER = 9, HANGAR = 10,
    EW_RADAR = 11, SAM_RADAR = 12, SAM_LAUNCHER = 13, AAA = 14, OIL_REFINERY = 15, WEAPON_FACTORY = 16,
    VEHICLE_FACTORY = 17, AIRCRAFT_FACTORY = 18, CHEMICAL_WEAPONS_PLANT = 19, BIOLOGICAL_WEAPONS_PLANT = 20,
    NUCLEAR_WEAPONS_PLANT = 21, WAREHOUSE = 22, AMMO_STORAGE = 23, FUEL_STORAGE = 24, RAIL_STATION = 25,
    BRIDGE = 26, HARBOR = 27, ARMY_BASE = 28, NAVAL_BASE = 29, WINDSOCK = 30, TARGET_MISC = 31,
};
constexpr int TARGET_KINDS = 32;
constexpr uint32_t RUNWAY_KIND_MASK = 0xF0;
constexpr uint32_t LARGE_RUNWAY_KIND_MASK = 0x10;
constexpr uint32_t AIR_DEFENSE_KIND_MASK = 0x7800;

extern const char* const TARGET_KIND_NAMES[TARGET_KINDS];
// The kind of a name (any case); 0 for an unknown or missing name.
int FindTargetKind(const char* name);
inline bool IsRunwayKind(int kind) { return kind >= LARGE_RUNWAY && kind <= SMALL_RUNWAY; }
inline bool IsAirDefenseKind(int kind) { return kind >= EW_RADAR && kind <= AAA; }

struct TargetType {
    char name[64];
    char fullName[128];
    char modelName[64];
    char damagedModelName[64];
    char destroyedModelName[64];
    char destroyedEffectName[64];
    char secondaryEffectName[64];
    char collisionMeshName[64];
    int32_t modelType;           // GFX model types and PTS effect types; -1 while not loaded
    int32_t damagedModelType;
    int32_t destroyedModelType;
    int32_t destroyedEffectType;
    int32_t secondaryEffectType;
    int32_t groundObjectType;    // index in the ground type list (UseLandfix types), else 0
    int32_t targetValue;
    uint16_t usesGroundObject;
    uint16_t kind;               // TargetKind
    int16_t activeYear;
    int16_t armorType;
    float repairRate;            // percent per unit of campaign time
    float armorValue;            // energy a hit must exceed
    float damageFactor;          // 1 / (DamagePoint x 4.2e7)
    int16_t startDetectChance;
    int16_t startIdentifiedChance;
    int16_t increaseDetectChance;
    int16_t secondaryChance;     // percent
    int16_t zBufferOffset;
    uint16_t flatObject;
    uint16_t billboard;
    uint16_t collidable;
    float maxVisibleDistance;    // metres
    float size;                  // nothing sets it; what GetTargetTypeSize answers
    int32_t animationSequence;   // -1 none
    float animationRate;         // cycles per second
    char effectName[64];
    int32_t effectType;          // -1 none
    Vector3 effectOffset;        // type axes
    CollisionMeshClass* collisionMesh;  // owned; null when none
};

// Reads one TargetType%03d section into a zeroed record.
void ReadTargetType(TargetType* type, IniFileClass* ini, const char* section);

// Loads the model named by CollisionMesh as a model type and keeps the collision mesh its master
// builds (any mesh the type held is freed first); the type is left without one when the name is
// empty, the model fails to load or it has no faces.
void LoadTargetTypeCollisionMesh(TargetType* type, RenderSystemInterface* gfx);
// Frees the type's collision mesh; null after.
void FreeTargetTypeCollisionMesh(TargetType* type);
