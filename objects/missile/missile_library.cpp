/*
 * Holds the state shared by the weapon library and binds what depends on other components: names
 * of the booster debris become ids, and the avionics are acquired and released.
 */
#include "objects/missile/missile_library.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/avn.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "objects/framework/object_library.h"

MissileLibraryState g_MissileLibrary;

void ReadBoosterDebris(IniFileClass* ini) { ReadDebrisKind(ini, "BoosterDebris", g_MissileLibrary.booster); }

void BindBoosterDebris() {
    DebrisKind& kind = g_MissileLibrary.booster;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // Without an object manager both ids are -1.
    kind.classId = obj ? obj->objGetClassId("DebrisObject") : -1;
    kind.groupId = obj ? obj->objGetGroupId("DebrisGroup") : -1;
    kind.trailingEffects[1] = LibraryEffectId(kind.smokeEffect);
    kind.objectHitEffectId = LibraryEffectId(kind.objectHitEffect);
    kind.groundHitEffectId = LibraryEffectId(kind.groundHitEffect);
    kind.objectHitSoundId = LibrarySoundId(kind.objectHitSound);
    kind.groundHitSoundId = LibrarySoundId(kind.groundHitSound);
}

void BindAvionicsOnce() {
    if (!g_MissileLibrary.avnMayBind) return;
    // Cleared before the attempt, so a failed acquisition is not repeated until avnMayBind is set
    // again.
    g_MissileLibrary.avnMayBind = 0;
    g_MissileLibrary.avn = nullptr;
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, "AVN", &g_MissileLibrary.avn);
}

void ReleaseAvionics() {
    ComponentRegistryInterface* registry = ShellRegistry();
    if (g_MissileLibrary.avn && registry) ReleaseComponentAs(registry, "AVN", &g_MissileLibrary.avn);
    g_MissileLibrary.avn = nullptr;
    // Keeps a late target assignment from acquiring the avionics again after the release.
    g_MissileLibrary.avnMayBind = 0;
}
