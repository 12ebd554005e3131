/*
 * Reads the names of the damage effects and sounds from the configuration, turns them into ids and
 * starts them at a unit's bounding sphere. Everything goes through the one global set:
 * ReadObjectEffects fills in names and leaves the ids at -1, BindGameObjectEffects looks the ids
 * up, and the play functions look at ids alone. Binding therefore has to come after reading, and
 * while the particle and sound components are held, or the ids stay -1 and nothing plays.
 */
#include "objects/framework/object_effects.h"

#include <cstring>

#include "core/ini_file.h"
#include "interfaces/snd.h"
#include "objects/framework/object_library.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

ObjectEffectSet g_ObjectEffects;

namespace {

// Zeroed memory is not enough here: the play functions take id 0 as a real effect, and only -1
// keeps them silent.
void _ClearIds(ObjectEffectSet& set) {
    set.fireEffectId = set.fireSoundId = set.explosionEffectId = set.explosionSoundId = -1;
    set.detachEffectId = set.detachSoundId = -1;
}

// The placement of a damage effect: the shared placement (velocity and angles of the last damage
// step) at the world centre of the unit's bounding sphere.
ParticlePlacement _PlacementAt(UnitState* state, float size) {
    // A copy, so that the position and scale set below do not leak into the placement the whole
    // library shares.
    ParticlePlacement placement = g_ObjectLibrary.placement;
    // A unit without a sphere gets its effect at the body's own origin.
    float centre[3] = {0.0f, 0.0f, 0.0f};
    if (state->sphere) {
        centre[0] = state->sphere->centre.x;
        centre[1] = state->sphere->centre.y;
        centre[2] = state->sphere->centre.z;
    }
    state->body->BodyPointToWorld(placement.position, centre);
    placement.scale = size;
    return placement;
}

void _PlayOnce(UnitState* state, float size, int effect, int sound) {
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones. A missing effect silences its sound too.
    if (effect == -1 || !(size > 0.0f)) return;
    ParticlePlacement placement = _PlacementAt(state, size);
    if (g_ObjectLibrary.pts) {
        ParticleHandle handle = PARTICLE_HANDLE_NONE;
        g_ObjectLibrary.pts->ptsStartEffect(&handle, effect, &placement, 0.0f);
    }
    if (sound != -1 && g_ObjectLibrary.snd) {
        int channel = -1;
        g_ObjectLibrary.snd->sndPlaySoundAt(&channel, sound, placement.position, 0);
    }
}

}  // namespace

void ReadObjectEffects(IniFileClass* ini) {
    ObjectEffectSet& set = g_ObjectEffects;
    // Cleared before the null test, so a missing configuration leaves empty names and unbound ids,
    // not those of an earlier read.
    std::memset(&set, 0, sizeof set);
    _ClearIds(set);
    if (!ini) return;
    const char* section = "GameObjectEffect";
    ini->GetString(section, "ObjectFireEffect", "", set.fireEffect, sizeof set.fireEffect, 0);
    ini->GetString(section, "ObjectFireSound", "", set.fireSound, sizeof set.fireSound, 0);
    ini->GetString(section, "ObjectExplosionEffect", "", set.explosionEffect, sizeof set.explosionEffect, 0);
    ini->GetString(section, "ObjectExplosionSound", "", set.explosionSound, sizeof set.explosionSound, 0);
    ini->GetString(section, "ComponentDetachEffect", "", set.detachEffect, sizeof set.detachEffect, 0);
    ini->GetString(section, "ComponentDetachSound", "", set.detachSound, sizeof set.detachSound, 0);
    set.componentShrapnelCount = ini->GetInt(section, "ComponentShrapnelCount", 0);
    set.damageShrapnelFactor = ini->GetFloat(section, "DamageShrapnelFactor", 0.0f);
    set.maxDamageShrapnelCount = ini->GetInt(section, "MaxDamageShrapnelCount", 0);
}

void FreeObjectEffects() {
    std::memset(&g_ObjectEffects, 0, sizeof g_ObjectEffects);
    _ClearIds(g_ObjectEffects);
}

void BindGameObjectEffects() {
    ObjectEffectSet& set = g_ObjectEffects;
    set.fireEffectId = LibraryEffectId(set.fireEffect);
    set.fireSoundId = LibrarySoundId(set.fireSound);
    set.explosionEffectId = LibraryEffectId(set.explosionEffect);
    set.explosionSoundId = LibrarySoundId(set.explosionSound);
    set.detachEffectId = LibraryEffectId(set.detachEffect);
    set.detachSoundId = LibrarySoundId(set.detachSound);
}

void UnbindGameObjectEffects() {}

// Unlike _PlayOnce, which drops its handle, this passes on the caller's, so the caller must keep
// it between calls. The size is not tested here.
void PlayFireEffect(ParticleHandle* fire, UnitState* state, float size) {
    if (g_ObjectEffects.fireEffectId == -1 || !g_ObjectLibrary.pts) return;
    ParticlePlacement placement = _PlacementAt(state, size);
    g_ObjectLibrary.pts->ptsStartEffect(fire, g_ObjectEffects.fireEffectId, &placement, 0.0f);
}

void PlayExplosionEffect(UnitState* state, float size) {
    _PlayOnce(state, size, g_ObjectEffects.explosionEffectId, g_ObjectEffects.explosionSoundId);
}

void PlayDetachEffect(UnitState* state, float size) {
    _PlayOnce(state, size, g_ObjectEffects.detachEffectId, g_ObjectEffects.detachSoundId);
}
