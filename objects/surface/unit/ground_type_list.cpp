/*
 * Reads ground type records from ini files, then ties them to loaded models, nodes, effects and
 * sounds. ReadTypes builds the list without touching any model; PrepareType, or MarkTypeUsed
 * followed by LoadUsedTypes, later runs BindTypeResources on the types a mission needs. A modelId
 * of -1 is the shared sign for "not bound", so ResetTypes only has to write it back to make the
 * next request bind again. File names are relative, so the methods that read files or bind change
 * to a remembered folder first and restore the caller's folder on the way out.
 */
#include "objects/surface/unit/ground_type_list.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/host_objects.h"
#include "interfaces/member_records.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/weapon_types.h"
#include "objects/framework/object_library.h"
#include "objects/surface/unit/ground_type_data.h"

namespace {

// The block is cleared because ReadGroundTypeData expects a zeroed record. Null means the
// allocation failed.
GroundTypeRecord* _NewType() {
    void* block = AllocBlockMemory(static_cast<int>(sizeof(GroundTypeRecord)));
    if (block) std::memset(block, 0, sizeof(GroundTypeRecord));
    return static_cast<GroundTypeRecord*>(block);
}

// Components and their systems go first, since they are reached only through the record.
void _FreeType(GroundTypeRecord* type) {
    if (!type) return;
    FreeGroundTypeData(type);
    FreeBlockMemory(type);
}

// Keeps the largest range seen so far, squared. With 250000 stored (500 squared), a sound of range
// 300 gives 90000 and changes nothing, while one of 600 raises it to 360000. Sound id -1 or a
// missing sound library leaves the value alone.
void _RaiseSoundRange(float* rangeSquared, int sound) {
    if (sound == -1 || !g_ObjectLibrary.snd) return;
    float range = g_ObjectLibrary.snd->sndGetSoundRange(sound);
    if (range * range > *rangeSquared) *rangeSquared = range * range;
}

// An empty name counts as "no sound" and gives -1 without asking the library, the same answer as
// when no sound library is present.
int _SoundId(const char* name) {
    if (!g_ObjectLibrary.snd || !name || !*name) return -1;
    return g_ObjectLibrary.snd->sndGetSoundId(name);
}

int _ModelType(const char* name) {
    if (!g_ObjectLibrary.gfx || !name || !*name) return -1;
    return g_ObjectLibrary.gfx->gfxLoadModelType(name, nullptr, 1);
}

// Needs a loaded model, so callers must set the type's modelId before they resolve any node name.
int _Node(int modelType, const char* name) {
    if (!g_ObjectLibrary.gfx || modelType == -1 || !name || !*name) return -1;
    return g_ObjectLibrary.gfx->gfxFindModelNode(modelType, name);
}

// The node's position in the model's own axes (0 for a missing node or model).
void _NodePosition(ModelClass* master, int node, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (!master || node == -1) return;
    double world[3], origin[3];
    master->GetNodeWorldPosition(node, world);
    master->GetWorldPosition(origin);
    // The subtraction is done in double and only the small difference is narrowed to float, so a
    // master far from the world origin loses no precision.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - origin[i]);
}

// Yaw pivot and pitch offset of a turret whose pitch node is pitchNode.
void _TurretGeometry(ModelClass* master, int yawNode, int pitchNode, float yawPivot[3], float pitchOffset[3]) {
    _NodePosition(master, yawNode, yawPivot);
    float pitch[3];
    _NodePosition(master, pitchNode, pitch);
    // Without a pitch node the offset must be zero: _NodePosition would give 0 for it, and
    // subtracting would yield the negated yaw pivot. With the yaw node at (0, 2, 1) and the pitch
    // node at (0, 3, 1.5), the offset is (0, 1, 0.5).
    for (int i = 0; i < 3; ++i) pitchOffset[i] = pitchNode == -1 || !master ? 0.0f : pitch[i] - yawPivot[i];
}

// The systemType value alone decides which record the pointer is cast to, so it must match the
// record that was allocated. The type's modelId, yawNodeId, pitchNodeId and soundRangeSquared must
// already be set, because the cases read or raise them.
void _BindSystem(GroundTypeRecord* type, SystemData* data, ModelClass* master) {
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    switch (data->systemType) {
    case GROUND_SYSTEM_ENGINE: {
        auto* engine = static_cast<EngineSystemData*>(data);
        engine->exhaustEmitterType = pts && engine->exhaustEmitterName[0] ? pts->ptsFindEmitterType(engine->exhaustEmitterName) : -1;
        break;
    }
    case GROUND_SYSTEM_GUN: {
        auto* gun = static_cast<GunSystemData*>(data);
        // Cleared first so that a missing bullet list leaves no index or pointer from an earlier
        // binding.
        gun->gunTypeIndex = -1;
        gun->gunType = nullptr;
        if (BulletTypeListInterface* bullets = g_ObjectLibrary.bulletTypeList) {
            gun->gunTypeIndex = bullets->FindBulletType(gun->gunTypeName);
            void* entry = nullptr;
            BulletTypeEntry* record = gun->gunTypeIndex != -1 ? bullets->GetBulletType(gun->gunTypeIndex, &entry) : nullptr;
            gun->gunType = record;
            if (record) _RaiseSoundRange(&type->soundRangeSquared, record->firingSound);
        }
        _TurretGeometry(master, type->yawNodeId, type->pitchNodeId, gun->yawPivot, gun->pitchOffset);
        // The system's centre is taken as the muzzle; removing both pivots leaves its offset from
        // the pitch pivot. With yaw pivot (0, 2, 1), pitch offset (0, 1, 0.5) and centre (0, 5,
        // 1.5), the result is (0, 2, 0). The indexing relies on x, y and z lying next to each
        // other in memory.
        for (int i = 0; i < 3; ++i) gun->muzzleOffset[i] = (&gun->centre.x)[i] - (gun->yawPivot[i] + gun->pitchOffset[i]);
        break;
    }
    case GROUND_SYSTEM_MISSILE: {
        auto* missile = static_cast<MissileSystemData*>(data);
        missile->weaponTypeIndex = -1;
        missile->weaponType = nullptr;
        if (ObjectTypeListInterface* weapons = g_ObjectLibrary.missileTypeList) {
            missile->weaponTypeIndex = weapons->FindType(missile->weaponTypeName);
            void* entry = nullptr;
            if (missile->weaponTypeIndex != -1 && weapons->GetTypeEntry(missile->weaponTypeIndex, &entry) && entry) {
                missile->weaponType = entry;
                auto* record = static_cast<const WeaponRecord*>(entry);
                // A powered store's motor is the launcher's loudest sound.
                if (record->StoreKind == STORE_MISSILE)
                    _RaiseSoundRange(&type->soundRangeSquared, static_cast<const MissileWeaponRecord*>(record)->MotorSound);
            }
        }
        // The launcher falls back to the type's pitch node unless it asks for its own and the
        // model has it. pitchNodeId stays -1 in the fallback case, though the geometry below still
        // uses the shared node.
        missile->pitchNodeId = -1;
        int pitchNode = type->pitchNodeId;
        if (missile->independentPitch && master) {
            int own = master->FindNode(missile->pitchModelNodeName);
            if (own != -1) {
                missile->pitchNodeId = own;
                pitchNode = own;
            }
        }
        _TurretGeometry(master, type->yawNodeId, pitchNode, missile->yawPivot, missile->pitchOffset);
        for (int i = 0; i < 3; ++i)
            missile->launcherOffset[i] = (&missile->centre.x)[i] - (missile->yawPivot[i] + missile->pitchOffset[i]);
        // An animation the model lacks is dropped here, so a later test against -1 is enough.
        if (missile->deployAnimation != -1 && (!master || !master->HasAnimation(missile->deployAnimation)))
            missile->deployAnimation = -1;
        break;
    }
    case GROUND_SYSTEM_RADAR: {
        auto* radar = static_cast<RadarSystemData*>(data);
        radar->pitchNodeId = _Node(type->modelId, radar->pitchModelNodeName);
        radar->yawNodeId = _Node(type->modelId, radar->yawModelNodeName);
        // Takes the yaw node just resolved, so it has to follow the two lookups.
        BindSystemExtents(radar, master, radar->yawNodeId, nullptr);
        bool search = radar->radarType == GROUND_RADAR_SEARCH || radar->radarType == GROUND_RADAR_SEARCH_AND_TRACK;
        // Only searching radars take a rate from the type's search time, and a positive rate
        // already in the record wins. A search time of 4 seconds gives 0.25 per second.
        if (search && !(radar->scanRate > 0.0f) && type->detectSystem.radarSearchTime > 0.0f)
            radar->scanRate = 1.0f / type->detectSystem.radarSearchTime;
        break;
    }
    case GROUND_SYSTEM_CATAPULT: {
        auto* catapult = static_cast<CatapultSystemData*>(data);
        if (catapult->readyAnimation != -1 && (!master || !master->HasAnimation(catapult->readyAnimation)))
            catapult->readyAnimation = -1;
        catapult->catapultEffectType = LibraryEffectId(catapult->catapultEffect);
        catapult->launchEffectType = LibraryEffectId(catapult->launchEffect);
        break;
    }
    // Flight decks and arrester cables, for example, hold only file data and have nothing to bind.
    default: break;
    }
}

// Insertion sort of component indices from highest centre to lowest; unused slots stay -1. Heights
// 2, 5, 5, 1 give the order 1, 2, 0, 3. At most 16 components are listed, and they are the first
// 16 present in array order, not the 16 highest. Components with a missing section are left out.
void _BuildComponentOrder(GroundTypeRecord* type) {
    for (int32_t& entry : type->componentOrder) entry = -1;
    int listed = 0;
    for (int i = 0; i < type->componentCount && listed < 16; ++i) {
        const GroundComponentData& component = type->components[i];
        if (component.index == -1) continue;
        float z = component.centre.z;
        int at = listed;
        // After every component at least as high: equal heights keep their array order.
        while (at > 0 && type->components[type->componentOrder[at - 1]].centre.z < z) {
            type->componentOrder[at] = type->componentOrder[at - 1];
            --at;
        }
        type->componentOrder[at] = i;
        ++listed;
    }
}

}  // namespace

// The order matters: the model comes before the nodes, the type's nodes before the systems that
// measure from them, and the sound range is stored before the systems raise it. Starting that
// range from zero keeps a rebinding from inheriting the previous maximum.
void BindTypeResources(GroundTypeRecord* type) {
    if (!type) return;
    float rangeSquared = 0.0f;
    type->engineSoundId = _SoundId(type->engineSoundName);
    type->movementSoundId = _SoundId(type->movementSoundName);
    _RaiseSoundRange(&rangeSquared, type->engineSoundId);
    _RaiseSoundRange(&rangeSquared, type->movementSoundId);
    type->soundRangeSquared = rangeSquared;
    type->modelId = _ModelType(type->name);
    // Only the main model is essential. Damaged and destroyed models may come back as -1 without
    // stopping the binding.
    if (type->modelId == -1) return;

    type->damagedModelId = _ModelType(type->damagedModelName);
    type->destroyedModelId = _ModelType(type->destroyedModelName);
    type->destroyedEffectId = LibraryEffectId(type->destroyedEffectName);
    type->pitchNodeId = _Node(type->modelId, type->weaponSystem.pitchModelNodeName);
    type->yawNodeId = _Node(type->modelId, type->weaponSystem.yawModelNodeName);
    MovementSystemData& movement = type->movementSystem;
    movement.emitterType = -1;
    // The flag chooses between two separate lookups, so the stored id can only be interpreted
    // together with that flag.
    if (g_ObjectLibrary.pts && movement.emitterName[0])
        movement.emitterType = (movement.flags & MOVEMENT_USE_EFFECT) ? g_ObjectLibrary.pts->ptsFindEffectType(movement.emitterName)
                                                                     : g_ObjectLibrary.pts->ptsFindEmitterType(movement.emitterName);

    ModelClass* master = g_ObjectLibrary.gfx ? g_ObjectLibrary.gfx->gfxGetModelType(type->modelId) : nullptr;
    for (int i = 0; i < type->componentCount; ++i) {
        GroundComponentData& component = type->components[i];
        if (component.index == -1) continue;
        component.modelNode = _Node(type->modelId, component.modelNodeName);
        for (int s = 0; s < component.systemEntries.count; ++s)
            if (auto* data = static_cast<SystemData*>(component.systemEntries.Get(s))) _BindSystem(type, data, master);
        BindComponentNodes(&component, type->modelId);
    }
    _BuildComponentOrder(type);
}

GroundTypeListClass::~GroundTypeListClass() { types.Free(); }

// Callers pass indexes straight in and treat a null result as "no such type".
GroundTypeRecord* GroundTypeListClass::TypeAt(int index) {
    return static_cast<GroundTypeRecord*>(types.Get(index));
}

const char* GroundTypeListClass::GetTypeFullName(int index) {
    GroundTypeRecord* type = TypeAt(index);
    return type ? type->fullName : nullptr;
}

const char* GroundTypeListClass::GetTypeName(int index) {
    GroundTypeRecord* type = TypeAt(index);
    return type ? type->name : nullptr;
}

// The first match wins when names repeat. A hit also moves the list's current index, which a miss
// leaves untouched.
int GroundTypeListClass::FindType(const char* name) {
    for (int i = 0; i < types.count; ++i) {
        GroundTypeRecord* type = TypeAt(i);
        if (type && StrEqual(type->name, name, 0)) {
            types.index = i;
            return i;
        }
    }
    return -1;
}

// The caller receives the list's own record, not a copy, so the pointer lasts only until the types
// are freed or reloaded.
bool GroundTypeListClass::GetTypeEntry(int index, void** out) {
    GroundTypeRecord* type = TypeAt(index);
    if (out) *out = type;
    if (type) types.index = index;
    return type != nullptr;
}

bool GroundTypeListClass::FindTypeEntry(const char* name, void** out) {
    int index = FindType(name);
    if (index == -1) {
        if (out) *out = nullptr;
        return false;
    }
    return GetTypeEntry(index, out);
}

int GroundTypeListClass::ReadTypes() {
    PushFolder();
    // Remembered before any folder change, because LoadTypeData must return here to read the list
    // again.
    GetWorkingDirectory(startFolder, sizeof startFolder);
    char dataDirectory[260] = {}, listName[260] = {};
    {
        IniFileClass config("Landfix", 0, 0, 61440);
        config.GetString("LandfixData", "DataDirectory", "", dataDirectory, sizeof dataDirectory, 0);
        config.GetString("LandfixData", "LandfixTypeList", "", listName, sizeof listName, 0);
    }
    // Data file names in the list are relative to this folder, so the change has to precede the
    // loop's FileExists and reads.
    ChangeFolder(dataDirectory);
    GetWorkingDirectory(dataFolder, sizeof dataFolder);
    CombinePath(dataFolder, listName, typeListPath, sizeof typeListPath);

    IniFileClass list(typeListPath, 0, 0, 61440);
    int count = list.CountSections("Object%03d");
    types.Free();
    if (count > 0 && types.Allocate(count)) types.fixed = 1;
    // Sections count from 001, and a skipped one leaves no gap in the list: if Object002 has no
    // data file, Object003 gets index 1. A type's index is therefore not its section number less
    // one.
    for (int number = 1; number <= count && types.count < types.capacity; ++number) {
        char section[32], dataFile[260];
        std::snprintf(section, sizeof section, "Object%03d", number);
        list.GetString(section, "ObjectDataFile", "", dataFile, sizeof dataFile, 0);
        if (!dataFile[0] || !FileExists(dataFile, 0)) continue;
        IniFileClass data(dataFile, 0, 0, 61440);
        GroundTypeRecord* type = _NewType();
        if (!type) continue;
        if (!ReadGroundTypeData(&data, type)) {
            _FreeType(type);
            continue;
        }
        // The name comes from the list, not the data file, and it matters beyond lookup: binding
        // loads the main model by it.
        list.GetString(section, "ObjectName", "", type->name, sizeof type->name, 0);
        list.GetString(section, "ObjectFullName", "", type->fullName, sizeof type->fullName, 0);
        type->index = types.count;
        // The list owns the record once it is added; a refused record is still ours to free.
        if (!types.Add(type)) _FreeType(type);
    }
    PopFolder();
    return 1;
}

// Records are released before the array, which holds the pointers to them.
void GroundTypeListClass::FreeTypes() {
    for (int i = 0; i < types.count; ++i) _FreeType(TypeAt(i));
    types.Free();
}

void GroundTypeListClass::ResetTypes() {
    PushFolder();
    ChangeFolder(dataFolder);
    for (int i = 0; i < types.count; ++i) {
        if (GroundTypeRecord* type = TypeAt(i)) {
            type->used = 0;
            type->modelId = -1;
        }
    }
    PopFolder();
}

// Needs an earlier ReadTypes, which fills startFolder. FreeTypes must come first, since ReadTypes
// releases only the pointer array and not the records. Record pointers and indexes obtained before
// the reload no longer hold.
int GroundTypeListClass::LoadTypeData() {
    PushFolder();
    ChangeFolder(startFolder);
    FreeTypes();
    ReadTypes();
    PopFolder();
    return 1;
}

// Only sets the mark; the loading waits for LoadUsedTypes. The index is handed back unchanged even
// when it has no record.
int GroundTypeListClass::MarkTypeUsed(int index) {
    if (GroundTypeRecord* type = TypeAt(index)) type->used = 1;
    return index;
}

void GroundTypeListClass::LoadUsedTypes() {
    PushFolder();
    ChangeFolder(dataFolder);
    for (int i = 0; i < types.count; ++i) {
        GroundTypeRecord* type = TypeAt(i);
        // Types already bound are skipped, so repeated calls are cheap, while one whose model
        // failed to load is tried again.
        if (type && type->used && type->modelId == -1) BindTypeResources(type);
    }
    PopFolder();
}

// The record must really be a GroundMemberRecord, as the cast is unchecked. A type index found by
// name is written back into it, so the lookup is not repeated. The returned index does not prove
// that binding worked: it is the same when the model fails to load, and modelId then stays -1.
int GroundTypeListClass::PrepareType(ObjectCreateRecord* record) {
    if (!record) return -1;
    auto* member = static_cast<GroundMemberRecord*>(record);
    if (member->resolveTypeByName && record->typeIndex == -1) {
        char name[MEMBER_TYPE_NAME_SIZE];
        StrCopy(name, member->typeName, sizeof name);
        record->typeIndex = FindType(name);
    }
    int index = record->typeIndex;
    GroundTypeRecord* type = TypeAt(index);
    if (!type) return index;
    // The first unit of a type pays for the loading; later ones return here without touching the
    // folder.
    if (type->modelId != -1) return index;
    PushFolder();
    ChangeFolder(dataFolder);
    type->used = 1;
    BindTypeResources(type);
    PopFolder();
    return index;
}
