// The library's damage effects: fire, explosion and detach effects and sounds, and the shrapnel
// counts (section GameObjectEffect of the configuration), bound to effect and sound ids for each
// flight.
#pragma once
#include "interfaces/pts.h"

struct UnitState;

struct ObjectEffectSet {
    char fireEffect[64], fireSound[64], explosionEffect[64], explosionSound[64], detachEffect[64], detachSound[64];
    int componentShrapnelCount;
    float damageShrapnelFactor;
    int maxDamageShrapnelCount;
    // Bound ids, -1 when a name is missing or unlisted.
    int fireEffectId, fireSoundId, explosionEffectId, explosionSoundId, detachEffectId, detachSoundId;
};

extern ObjectEffectSet g_ObjectEffects;

class IniFileClass;
void ReadObjectEffects(IniFileClass* ini);
void FreeObjectEffects();
void BindGameObjectEffects();
void UnbindGameObjectEffects();

// Starts or refreshes the unit's fire at its bounding-sphere centre; nothing without a fire effect.
void PlayFireEffect(ParticleHandle* fire, UnitState* state, float size);
// One-off explosion and detach effects with their sounds.
void PlayExplosionEffect(UnitState* state, float size);
void PlayDetachEffect(UnitState* state, float size);
