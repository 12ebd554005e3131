// Debris kinds (sections ComponentDebris, SystemDebris, ShrapnelDebris of the configuration) and
// the throwing of wreckage as host "DebrisObject" objects.
#pragma once
#include "core/geometry.h"
#include "interfaces/host_objects.h"

struct UnitState;
class IniFileClass;

enum DebrisKindIndex : int { COMPONENT_DEBRIS = 0, SYSTEM_DEBRIS = 1, SHRAPNEL_DEBRIS = 2 };
constexpr int DEBRIS_KINDS = 3;

struct DebrisKind {
    char smokeEffect[64], fireEffect[64], objectHitEffect[64], groundHitEffect[64], objectHitSound[64], groundHitSound[64];
    float velocity;
    float velocityDeviation;  // a fraction; used only in (0, 1]
    float angleRateFactor;
    float dragFactor;
    float lifeTime;
    int shrapnelChance;
    int shrapnelCount;
    // Bound for the flight.
    int classId, groupId;
    int trailingEffects[3];   // none, smoke, fire
    int objectHitEffectId, groundHitEffectId, objectHitSoundId, groundHitSoundId;
    // The record handed to OBJ, and what shrapnel keeps between PrepareShrapnel and LaunchShrapnel.
    DebrisCreateRecord record;
    Vector3 ownerVelocity;
    Vector3 launchBase;
};

extern DebrisKind g_DebrisKinds[DEBRIS_KINDS];

// Reads a kind's names and numbers from a section; every id stays -1 until it is bound.
void ReadDebrisKind(IniFileClass* ini, const char* section, DebrisKind& kind);
void ReadDebrisType(IniFileClass* ini, int kind);
// Class and group ids and effect and sound ids for the flight.
void BindDebrisType(int kind);

// Throws a node of the unit (child model, owned by the debris from then on) from a body-axes
// offset; trailing 0 none, 1 smoke, 2 fire.
void SpawnDebris(int kind, ModelClass* child, UnitState* state, const float offset[3], int trailing);
// Throws a system's node with a given world velocity.
void LaunchDebris(int kind, ModelClass* child, const float velocity[3]);
// Detaches a node of the unit's model and throws it as system debris, outward from the body at
// the kind's speed on top of the unit's own velocity (straight up for a surface unit).
void ThrowModelNode(UnitState* state, int node);
// Shrapnel from a body-axes point: PrepareShrapnel once, LaunchShrapnel for each piece.
void PrepareShrapnel(int kind, UnitState* state, const float point[3]);
void LaunchShrapnel(int kind);
