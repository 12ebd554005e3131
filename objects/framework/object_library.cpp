/*
 * Fills, refreshes and empties g_ObjectLibrary, the state the objects of a library share.
 * AcquireObjectComponents fetches the components first and then puts its questions to them, so the
 * lookups must stay below the acquisitions. A component that could not be had leaves a null
 * pointer, and the helpers answer with a neutral value in its place. BeginObjectFrame then renews
 * the camera and light values, and ReleaseObjectComponents gives everything back.
 */
#include "objects/framework/object_library.h"

#include <cstring>

#include "core/shell.h"
#include "interfaces/env.h"
#include "interfaces/gfx.h"
#include "interfaces/host_objects.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "interfaces/snd.h"
#include "objects/framework/debris.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_effects.h"

ObjectLibraryState g_ObjectLibrary;

namespace {

// The variable is nulled first, so without a registry it does not keep a pointer from an earlier
// flight.
template <class T> void _Acquire(const char* code, T** variable) {
    *variable = nullptr;
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, code, variable);
}

template <class T> void _Release(const char* code, T** variable) {
    if (ComponentRegistryInterface* registry = ShellRegistry()) ReleaseComponentAs(registry, code, variable);
    *variable = nullptr;
}

// Without OBJ a mask is 0, which matches no bits when tested with AND, while group and class ids
// are -1.
int _Flag(const char* name) { return g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObjectFlag(name) : 0; }
int _Group(const char* name) { return g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetGroupId(name) : -1; }
int _Class(const char* name) { return g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetClassId(name) : -1; }

ObjectTypeListInterface* _TypeList(int classId) {
    ObjectTypeListInterface* list = nullptr;
    if (g_ObjectLibrary.obj) g_ObjectLibrary.obj->objGetObjectTypeList(classId, &list);
    return list;
}

}  // namespace

void AcquireObjectComponents() {
    ObjectLibraryState& library = g_ObjectLibrary;
    _Acquire("GFX", &library.gfx);
    _Acquire("PTS", &library.pts);
    _Acquire("SND", &library.snd);
    _Acquire("OBJ", &library.obj);
    _Acquire("WLD", &library.wld);
    _Acquire("ENV", &library.env);
    _Acquire("TER", &library.ter);
    _Acquire("MSN", &library.msn);
    _Acquire("MSG", &library.msg);
    _Acquire("NET", &library.net);

    // From here on the ids, type lists and masks are asked through library.obj, which must already
    // be set.
    library.bulletClassId = _Class("BulletObject");
    library.bulletTypeList = AsBulletTypeList(_TypeList(library.bulletClassId));
    library.missileClassId = _Class("Dartbody");
    library.missileTypeList = _TypeList(library.missileClassId);

    std::memset(&library.placement, 0, sizeof library.placement);
    std::memset(&library.placement2, 0, sizeof library.placement2);
    std::memset(library.weaponScratch, 0, sizeof library.weaponScratch);
    library.sharedScale = 1.0f;

    library.aircraftGroup = _Group("AircraftGroup");
    library.landfixGroup = _Group("LandfixGroup");
    library.missileGroup = _Group("MissileGroup");
    library.shellClass = _Class("ShellObject");
    library.shellGroup = _Group("ShellGroup");

    ObjectFlagMasks& flags = library.flags;
    flags.air = _Flag("AIR");
    flags.ground = _Flag("GROUND");
    flags.missile = _Flag("MISSILE");
    flags.detected = _Flag("DETECTED");
    flags.identified = _Flag("IDENTIFIED");
    flags.awake = _Flag("AWAKE");
    flags.asleep = _Flag("ASLEEP");
    flags.lead = _Flag("LEAD");
    flags.formation = _Flag("FORMATION");
    flags.netObject = _Flag("NETOBJECT");
    flags.remoteObject = _Flag("REMOTEOBJECT");
    flags.targetable = _Flag("TARGETABLE");
    flags.playerLaunched = _Flag("PLAYERLAUNCHED");
    flags.playerTarget = _Flag("PLAYERTARGET");
    flags.playerObject = _Flag("PLAYEROBJECT");
    flags.notRendered = _Flag("NOT_RENDERED");

    for (int kind = 0; kind < DEBRIS_KINDS; ++kind) BindDebrisType(kind);

    // Zero first, so that a flight without ENV has no gravity instead of the value of the last
    // flight.
    library.gravity = 0.0f;
    library.gravityVector[0] = library.gravityVector[1] = library.gravityVector[2] = 0.0f;
    if (library.env) {
        library.gravity = library.env->envGetGravity();
        library.env->envGetGravityVector(library.gravityVector);
    }

    library.light = library.gfx ? library.gfx->gfxCreateLight(1) : nullptr;
    if (library.light) {
        LightRecord* record = library.light->GetRecord();
        if (record) record->innerConeAngle = record->outerConeAngle = 0;
    }
    // Needs PTS and SND from above; it binds the names that ReadObjectEffects stored earlier.
    BindGameObjectEffects();
}

void ReleaseObjectComponents() {
    ObjectLibraryState& library = g_ObjectLibrary;
    // Held objects and the light go before the releases, while the component pointers are still
    // valid.
    ClearHeldObjects();
    UnbindGameObjectEffects();
    // The light is destroyed through GFX, so this must come before GFX is released at the end of
    // the list.
    if (library.light && library.gfx) library.gfx->gfxDestroyLight(&library.light);
    library.light = nullptr;
    if (library.net) _Release("NET", &library.net);
    _Release("MSG", &library.msg);
    _Release("MSN", &library.msn);
    _Release("TER", &library.ter);
    _Release("ENV", &library.env);
    _Release("WLD", &library.wld);
    _Release("OBJ", &library.obj);
    _Release("SND", &library.snd);
    _Release("PTS", &library.pts);
    _Release("GFX", &library.gfx);
    library.bulletTypeList = nullptr;
    library.missileTypeList = nullptr;
    // The camera was handed out by GFX, which is released by now, so the pointer must not be used
    // again before the next BeginObjectFrame.
    library.camera = nullptr;
}

void BeginObjectFrame() {
    ObjectLibraryState& library = g_ObjectLibrary;
    // Asked anew each frame, so the pointer should not be kept beyond it.
    library.camera = library.gfx ? library.gfx->gfxGetCamera() : nullptr;
    if (library.env) {
        library.contrailAltitude = library.env->envGetContrailAltitude();
        library.lightLevel = library.env->envGetLightLevel();
    } else {
        // Without ENV the light counts as full, and the contrail altitude keeps its previous
        // value.
        library.lightLevel = 1.0f;
    }
    // Falls as the light rises: level 0 gives 1, level 0.4 gives 0.8 and level 1 gives 0.5.
    library.inverseLightLevel = 1.0f - 0.5f * library.lightLevel;
}

// The name must not be null, since its first character is read before anything else; an empty one
// never reaches PTS.
int LibraryEffectId(const char* name) {
    return *name && g_ObjectLibrary.pts ? g_ObjectLibrary.pts->ptsFindEffectType(name) : -1;
}

int LibrarySoundId(const char* name) {
    return *name && g_ObjectLibrary.snd ? g_ObjectLibrary.snd->sndGetSoundId(name) : -1;
}
