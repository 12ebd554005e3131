// The damage model's data: the library's damage settings, the structural and armour records of
// components and systems and their readers, and the small damage operations they share.
#pragma once
#include "core/containers.h"
#include "core/geometry.h"
#include "interfaces/game_object.h"

class IniFileClass;

// Which face of a unit a round or blast comes through.
enum class ArmorSide : int { FRONT = 0, RIGHT = 1, LEFT = 2, REAR = 3, TOP = 4, BOTTOM = 5 };
constexpr int ARMOR_SIDES = 6;

// The library's fire settings (section ObjectFire).
struct ObjectFireData {
    float fireCheckTime;
    int apRoundFireChance;
    int heRoundFireChance;
    int heRoundExplosionChance;
    int explosionChance;
    int suppressionChance;
    int progressionChance;
};

// The library's damage settings, read once with its configuration.
struct GameObjectData {
    int minSystemHitChance;
    float volumeStructurePoint;
    float elasticity;
    ObjectFireData fire;
};

// The common head of a component's type record.
struct ComponentData {
    int reservedId;
    char parentComponentName[64];
    char modelNodeName[64];
    int parentIndex;               // -1 for a root component
    int modelNode;                 // -1 when none
    Vector3 centre;                // body axes
    float nodeOrientation[9];
    float mass;                    // kg
    float effectSize;
    short detachWhenDestroyed;
    short dummyComponent;
    BoundingBox box;               // body axes
    float radius;
    float structuralFactor;
    float structurePoints;
    float armor[ARMOR_SIDES];
    short damageRating;            // a DamageState
    short fireDamageChance;        // percent
    float inverseBurnTime;
    PointerArrayClass systemEntries;  // the systems' type records (SystemData heads), in file order
    PointerArrayClass detachNodes;    // DetachNode entries

    ComponentData();
};

struct DetachNode {
    char* name;
    int node;  // -1 until bound
};

// The common head of a system's type record.
struct SystemData {
    int systemType;
    Vector3 centre;
    short extentsKnown;
    short hasArmor;
    BoundingBox box;
    float radius;
    float structuralFactor;
    float structurePoints;
    float armor[ARMOR_SIDES];
};

extern GameObjectData g_GameObjectData;

// Reads sections GameObjectData and ObjectFire (and the effect and debris sections) of the
// library's configuration.
void ReadGameObjectData(IniFileClass* ini);
void FreeGameObjectData();

// Fills data from the section; origin (body axes) is subtracted from the extents when given.
// Returns the box size (maximum - minimum).
Vector3 ReadComponentData(IniFileClass* ini, const char* section, ComponentData* data, const Vector3* origin);
void ReadArmorData(IniFileClass* ini, const char* section, SystemData* data, const Vector3* origin);
void ReadArmorValues(IniFileClass* ini, const char* section, float armor[ARMOR_SIDES]);
// Resolves the detach nodes' handles in the model type (nothing for -1).
void BindComponentNodes(ComponentData* data, int modelType);
// Takes the system's extents from the model node when the data gives none.
void BindSystemExtents(SystemData* data, ModelClass* model, int node, const Vector3* origin);
void FreeComponentData(ComponentData* data);
// NOT_AVAILABLE 0 .. VERY_COMMON 4; 0 when missing or unlisted.
int ReadAvailability(IniFileClass* ini, const char* section, const char* key);
// X-Axis 0, Y-Axis 1, Z-Axis 2; 0 when missing or unlisted.
int ReadAxis(IniFileClass* ini, const char* section, const char* key);

ArmorSide GetArmorSide(const Vector3& d);
// With a one-percent chance the armour counts as nothing; else a value between it and twice it.
float EffectiveArmor(float armor);
// base jittered on each axis by fraction x magnitude; base itself unless 0 < fraction <= 1.
Vector3* JitterVector(Vector3* out, const Vector3& base, float magnitude, float fraction);
// Shrapnel pieces of a blast's damage.
int DamageShrapnelCount(float damage);
// Shrapnel pieces of a detaching component.
int RollComponentShrapnel();
// rndGetFloat through the shell; 0 without RND.
float RandomFloat(float range);
