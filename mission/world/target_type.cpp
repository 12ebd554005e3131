/*
 * Turns one section of the target type ini into a TargetType record and builds its collision mesh.
 * The steps run in order: ReadTargetType fills names and numbers only and leaves the model and
 * effect indices at -1, then LoadTargetTypeCollisionMesh uses the mesh name it read to load a
 * model and attach the mesh. FreeTargetTypeCollisionMesh ends that ownership, and loading calls it
 * first. Kind names are matched against a table whose positions are the kind numbers.
 */
#include "mission/world/target_type.h"

#include <cmath>
#include <cstring>

#include "core/collision_mesh.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/ground_types.h"
#include "mission/world/mission_globals.h"

// Position is the kind number, so the order must follow TargetKind: BRIDGE stands at index 26 and
// has the value 26. A kind added to the enum needs its name at the same place here.
const char* const TARGET_KIND_NAMES[TARGET_KINDS] = {
    "INVALID", "CITY_BUILDING", "COMMAND_BUILDING", "COMM_BUILDING", "POWER_PLANT", "NUCLEAR_POWER_PLANT",
    "LARGE_RUNWAY", "MEDIUM_RUNWAY", "SMALL_RUNWAY", "TOWER", "HANGAR", "EW_RADAR", "SAM_RADAR",
    "SAM_LAUNCHER", "AAA", "OIL_REFINERY", "WEAPON_FACTORY", "VEHICLE_FACTORY", "AIRCRAFT_FACTORY",
    "CHEMICAL_WEAPONS_PLANT", "BIOLOGICAL_WEAPONS_PLANT", "NUCLEAR_WEAPONS_PLANT", "WAREHOUSE",
    "AMMO_STORAGE", "FUEL_STORAGE", "RAIL_STATION", "BRIDGE", "HARBOR", "ARMY_BASE", "NAVAL_BASE",
    "WINDSOCK", "MISC"};

// Scans the table from the front and returns the index of the match. The result 0 is
// TARGET_INVALID, so a misspelt name can't be told from the literal INVALID.
int FindTargetKind(const char* name) {
    if (StrIsEmpty(name)) return 0;
    for (int i = 0; i < TARGET_KINDS; ++i)
        if (StrEqual(TARGET_KIND_NAMES[i], name, 0)) return i;
    return 0;
}

namespace {

void _ReadTypeString(IniFileClass* ini, const char* section, const char* key, char* out, int size) {
    ini->GetString(section, key, "", out, size, 0);
}

}  // namespace

// The record must come in zeroed: a ground object type skips the whole armour, damage and
// animation block, and those fields keep what they held.
void ReadTargetType(TargetType* type, IniFileClass* ini, const char* section) {
    _ReadTypeString(ini, section, "Name", type->name, sizeof type->name);
    _ReadTypeString(ini, section, "FullName", type->fullName, sizeof type->fullName);
    _ReadTypeString(ini, section, "ModelName", type->modelName, sizeof type->modelName);
    char kindName[64] = "";
    _ReadTypeString(ini, section, "TargetType", kindName, sizeof kindName);
    type->kind = static_cast<uint16_t>(FindTargetKind(kindName));
    type->activeYear = static_cast<int16_t>(ini->GetInt(section, "ActiveYear", 0));
    type->targetValue = ini->GetInt(section, "TargetValue", 0);
    type->usesGroundObject = ini->GetBool(section, "UseLandfix", 0) ? 1 : 0;
    type->modelType = type->damagedModelType = type->destroyedModelType = -1;
    type->destroyedEffectType = type->secondaryEffectType = type->effectType = -1;
    // Index 0 is a valid sequence, so a ground object type, which never reads AnimationID, needs
    // -1 here to mean none.
    type->animationSequence = -1;
    type->groundObjectType = 0;
    if (type->usesGroundObject && g_Mission.groundTypes) {
        char groundName[64] = "";
        _ReadTypeString(ini, section, "LandfixType", groundName, sizeof groundName);
        type->groundObjectType = g_Mission.groundTypes->FindType(groundName);
    }
    if (!type->usesGroundObject) {
        float damagePoint = ini->GetFloat(section, "DamagePoint", 1.0f);
        // A damage point of 0 would make every hit infinite damage: such a type takes none.
        float scale = damagePoint * 4.2e7f;
        // The default DamagePoint of 1 gives about 2.4e-8, and a DamagePoint of 2 gives half of
        // that.
        type->damageFactor = scale != 0.0f ? 1.0f / scale : 0.0f;
        type->armorValue = ini->GetFloat(section, "ArmorValue", 0.0f);
        type->armorType = static_cast<int16_t>(ini->GetInt(section, "ArmorType", 0));
        _ReadTypeString(ini, section, "DamagedModel", type->damagedModelName, sizeof type->damagedModelName);
        _ReadTypeString(ini, section, "DestroyedModel", type->destroyedModelName, sizeof type->destroyedModelName);
        _ReadTypeString(ini, section, "DestroyedEffect", type->destroyedEffectName, sizeof type->destroyedEffectName);
        type->secondaryChance = static_cast<int16_t>(ini->GetInt(section, "SecondaryChance", 0));
        // With no chance of a secondary effect its name isn't read and stays empty in a zeroed
        // record.
        if (type->secondaryChance > 0)
            _ReadTypeString(ini, section, "SecondaryEffect", type->secondaryEffectName,
                            sizeof type->secondaryEffectName);
        type->billboard = ini->GetBool(section, "Billboard", 0) ? 1 : 0;
        // The file numbers animations from 1: AnimationID 1 becomes sequence 0, and a missing key
        // becomes -1, none.
        type->animationSequence = ini->GetInt(section, "AnimationID", 0) - 1;
        float animationTime = ini->GetFloat(section, "AnimationTime", 1.0f);
        // A time of practically zero has no usable reciprocal, so the animation is switched off
        // even if AnimationID named one.
        if (std::fabs(animationTime) < 1.1920929e-7f) {
            type->animationRate = 0.0f;
            type->animationSequence = -1;
        } else {
            type->animationRate = 1.0f / animationTime;
        }
        _ReadTypeString(ini, section, "Effect", type->effectName, sizeof type->effectName);
        IniReadFloat3(&type->effectOffset, ini, section, "EffectOffset");
    }
    type->repairRate = ini->GetFloat(section, "RepairRate", 0.0f);
    type->startDetectChance = static_cast<int16_t>(ini->GetInt(section, "StartDetectChance", 0));
    type->startIdentifiedChance = static_cast<int16_t>(ini->GetInt(section, "StartIdentifiedChance", 0));
    type->increaseDetectChance = static_cast<int16_t>(ini->GetInt(section, "IncreaseDetectChanceKey", 0));
    type->maxVisibleDistance = ini->GetFloat(section, "MaxVisibleDist", 0.0f);
    // Read as a float and cut toward zero, so 2.7 is stored as 2.
    type->zBufferOffset = static_cast<int16_t>(ini->GetFloat(section, "ZBufferOffset", 0.0f));
    type->flatObject = ini->GetBool(section, "FlatObject", 0) ? 1 : 0;
    // A flat object is never collidable, whatever its Collidable key says; others are unless the
    // key turns it off.
    type->collidable = type->flatObject ? 0 : (ini->GetBool(section, "Collidable", 1) ? 1 : 0);
    if (type->collidable)
        _ReadTypeString(ini, section, "CollisionMesh", type->collisionMeshName, sizeof type->collisionMeshName);
    type->size = 0.0f;
    // The pointer is overwritten, not freed, so a record that already holds a mesh must be freed
    // before it is read again.
    type->collisionMesh = nullptr;
}

void LoadTargetTypeCollisionMesh(TargetType* type, RenderSystemInterface* gfx) {
    FreeTargetTypeCollisionMesh(type);
    if (!gfx || StrIsEmpty(type->collisionMeshName)) return;
    int modelType = gfx->gfxLoadModelType(type->collisionMeshName, nullptr, 1);
    ModelClass* master = modelType >= 0 ? gfx->gfxGetModelType(modelType) : nullptr;
    if (!master) return;
    CollisionMeshBuilder* built = master->BuildCollisionMesh();
    if (!built) return;
    auto* mesh = new CollisionMeshClass;
    if (!mesh) {
        // The builder hasn't been handed to a mesh yet, so it has to be freed here.
        FreeCollisionMeshBuilder(built);
        return;
    }
    if (!mesh->TakeFaces(built)) {
        delete mesh;
        return;
    }
    // Set only once the faces are taken, so a failure on the way leaves the null that the free at
    // the top stored.
    type->collisionMesh = mesh;
}

void FreeTargetTypeCollisionMesh(TargetType* type) {
    delete type->collisionMesh;
    type->collisionMesh = nullptr;
}
