#include "objects/missile/missile_library.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/avn.h"
#include "interfaces/obj.h"
#include "interfaces/registry.h"
#include "objects/framework/object_library.h"

MissileLibraryState g_MissileLibrary;

void ReadBoosterDebris(IniFileClass* ini) {
    BoosterDebrisKind& kind = g_MissileLibrary.booster;
    std::memset(&kind, 0, sizeof kind);
    kind.classId = kind.groupId = -1;
    kind.smokeEffectId = kind.objectHitEffectId = kind.groundHitEffectId = kind.objectHitSoundId = kind.groundHitSoundId = -1;
    if (!ini) return;
    const char* section = "BoosterDebris";
    ini->GetString(section, "SmokeEffect", "", kind.smokeEffect, sizeof kind.smokeEffect, 0);
    ini->GetString(section, "FireEffect", "", kind.fireEffect, sizeof kind.fireEffect, 0);
    ini->GetString(section, "ObjectHitEffect", "", kind.objectHitEffect, sizeof kind.objectHitEffect, 0);
    ini->GetString(section, "GroundHitEffect", "", kind.groundHitEffect, sizeof kind.groundHitEffect, 0);
    ini->GetString(section, "ObjectHitSound", "", kind.objectHitSound, sizeof kind.objectHitSound, 0);
    ini->GetString(section, "GroundHitSound", "", kind.groundHitSound, sizeof kind.groundHitSound, 0);
    kind.velocity = ini->GetFloat(section, "Velocity", 0.0f);
    kind.velocityDeviation = ini->GetFloat(section, "VelocityDeviation", 0.0f);
    kind.angleRateFactor = ini->GetFloat(section, "AngleRateFactor", 0.0f);
    kind.dragFactor = ini->GetFloat(section, "DragFactor", 0.0f);
    kind.lifeTime = ini->GetFloat(section, "LifeTime", 0.0f);
    kind.shrapnelChance = ini->GetInt(section, "ShrapnelChance", 0);
    kind.shrapnelCount = ini->GetInt(section, "ShrapnelCount", 0);
}

void BindBoosterDebris() {
    BoosterDebrisKind& kind = g_MissileLibrary.booster;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    kind.classId = obj ? obj->objGetClassId("DebrisObject") : -1;
    kind.groupId = obj ? obj->objGetGroupId("DebrisGroup") : -1;
    kind.smokeEffectId = LibraryEffectId(kind.smokeEffect);
    kind.objectHitEffectId = LibraryEffectId(kind.objectHitEffect);
    kind.groundHitEffectId = LibraryEffectId(kind.groundHitEffect);
    kind.objectHitSoundId = LibrarySoundId(kind.objectHitSound);
    kind.groundHitSoundId = LibrarySoundId(kind.groundHitSound);
}

void BindAvionicsOnce() {
    if (!g_MissileLibrary.avnMayBind) return;
    g_MissileLibrary.avnMayBind = 0;
    g_MissileLibrary.avn = nullptr;
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, "AVN", &g_MissileLibrary.avn);
}

void ReleaseAvionics() {
    ComponentRegistryInterface* registry = ShellRegistry();
    if (g_MissileLibrary.avn && registry) ReleaseComponentAs(registry, "AVN", &g_MissileLibrary.avn);
    g_MissileLibrary.avn = nullptr;
    g_MissileLibrary.avnMayBind = 0;
}
