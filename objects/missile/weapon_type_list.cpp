/*
 * Carries the weapon records from the data file to a mission-ready state, in three stages. Load
 * fills the records, builds one effect class per distinct name and links pods to their
 * sub-weapons. Within a mission a type is prepared by _Prepare, reached through LoadUsedTypes for
 * marked types or through PrepareType for unmarked ones. A ModelType of -1 stands for "not
 * prepared", and TYPE_USED decides which of the two routes takes the type. EndMission has to run
 * before the next BeginMission or Free, because neither of those releases models.
 */
#include "objects/missile/weapon_type_list.h"

#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/fmg.h"
#include "interfaces/gfx.h"
#include "interfaces/host_objects.h"
#include "interfaces/obj.h"
#include "objects/framework/object_library.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/missile_seekers.h"
#include "objects/missile/warhead_effects.h"
#include "objects/missile/weapon_record_reader.h"

namespace {

constexpr uint32_t PREPARED_STATION_FLAG = 0x100, ROCKET_FLAGS = 0x1000 | 0x2, ROCKET_CLEARED_FLAG = 0x10;
constexpr uint32_t ROCKET_CLASS_BIT = 0x20;

// Gives -1 for a missing name or renderer, the same value that marks a type as unprepared, so
// LoadUsedTypes will try such a type again on its next call.
int _LoadModel(const char* name) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    return name && *name && gfx ? gfx->gfxLoadModelType(name, nullptr, 1) : -1;
}

// Needs the model id, so _Prepare has to load the model before it looks up nodes.
int _FindNode(int modelType, const char* name) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    return name && *name && gfx && modelType != -1 ? gfx->gfxFindModelNode(modelType, name) : -1;
}

// The store's data folder for the span of a preparation.
class InDataFolder {
public:
    // The current folder is pushed before it is changed, so the destructor brings back the
    // caller's folder on any way out of the scope.
    InDataFolder() {
        PushFolder();
        ChangeFolder(g_MissileLibrary.dataFolder);
    }
    ~InDataFolder() { PopFolder(); }
};

}  // namespace

const char* WeaponTypeListClass::GetTypeFullName(int index) {
    WeaponRecord* record = Record(index);
    if (!record) return nullptr;
    records.index = index;
    return record->FullName;
}

const char* WeaponTypeListClass::GetTypeName(int index) {
    WeaponRecord* record = Record(index);
    if (!record) return nullptr;
    records.index = index;
    return record->Name;
}

// With duplicate names the first record wins. A hit also moves records.index, as the getters do,
// while a miss leaves it alone.
int WeaponTypeListClass::FindType(const char* name) {
    if (StrIsEmpty(name)) return -1;
    for (int i = 0; i < records.count; ++i) {
        if (StrEqual(Record(i)->Name, name, 0)) {
            records.index = i;
            return i;
        }
    }
    return -1;
}

// On a bad index out is set to null. FindTypeEntry differs: it leaves out untouched when the name
// is unknown.
bool WeaponTypeListClass::GetTypeEntry(int index, void** out) {
    WeaponRecord* record = Record(index);
    if (out) *out = record;
    if (record) records.index = index;
    return record != nullptr;
}

bool WeaponTypeListClass::FindTypeEntry(const char* name, void** out) {
    WeaponRecord* record = Record(FindType(name));
    if (record && out) *out = record;
    return record != nullptr;
}

// Load takes the current folder as the start folder, so that folder must be current again before
// the call. Free deletes the old records, which makes record pointers handed out earlier invalid.
int WeaponTypeListClass::LoadTypeData() {
    PushFolder();
    ChangeFolder(g_MissileLibrary.startFolder);
    Free();
    Load();
    PopFolder();
    return 1;
}

// A null result leaves position and forward unset, so callers must test the record before using
// them.
const MissileWeaponRecord* WeaponTypeListClass::_InfraredSeekerPose(GameObjectInterface* seeker, int index,
                                                                      double position[3], float forward[3]) {
    const MissileWeaponRecord* record = WeaponRecordAsMissile(Record(index));
    if (!record || record->guidance.GuidanceCode != 10 || !seeker) return nullptr;
    ObjectMotionInterface* motion = nullptr;
    seeker->QueryObjectInterface(OBJIF_MOTION, reinterpret_cast<void**>(&motion));
    if (!motion) return nullptr;
    motion->GetPosition(position);
    motion->GetForwardVector(forward);
    return record;
}

bool WeaponTypeListClass::FindSeekerTarget(GameObjectInterface* seeker, int index, int, int* targetId, int* chance) {
    double position[3];
    float forward[3];
    const MissileWeaponRecord* record = _InfraredSeekerPose(seeker, index, position, forward);
    if (!record) return false;
    SeekerSearchResult found = InfraredSearch(record, position, forward);
    // Without a target, targetId and chance keep the caller's values.
    if (found.targetId == -1) return false;
    if (targetId) *targetId = found.targetId;
    if (chance) *chance = found.chance;
    return true;
}

bool WeaponTypeListClass::CanSeekerAcquire(GameObjectInterface* seeker, int index, int targetId) {
    double position[3];
    float forward[3];
    const MissileWeaponRecord* record = _InfraredSeekerPose(seeker, index, position, forward);
    if (!record) return false;
    return InfraredCanAcquire(record, position, forward, targetId);
}

// Marking loads nothing. LoadUsedTypes must follow, because PrepareType passes over a type that is
// already marked.
WeaponRecord* WeaponTypeListClass::MarkTypeUsed(int index) {
    WeaponRecord* record = Record(index);
    if (record) record->StoreFlags |= TYPE_USED;
    return record;
}

int WeaponTypeListClass::LoadUsedTypes() {
    {
        InDataFolder folder;
        for (int i = 0; i < records.count; ++i) {
            WeaponRecord* record = Record(i);
            // The ModelType test lets this run more than once in a mission without loading a model
            // twice.
            if ((record->StoreFlags & TYPE_USED) && record->ModelType == -1) _Prepare(record);
        }
    }
    // The class and group ids go to all records, prepared or not.
    for (int i = 0; i < records.count; ++i) {
        Record(i)->ClassId = g_MissileLibrary.dartbodyClassId;
        Record(i)->GroupId = g_MissileLibrary.missileGroupId;
    }
    return 1;
}

int WeaponTypeListClass::PrepareType(WeaponCreateRecord* create) {
    if (!create) return -1;
    // A name is looked up just when the caller asks for it and gives no index. The index found is
    // written back into the create record, and stays -1 for an unknown name.
    if (create->resolveFlag && create->typeIndex == -1) {
        char name[sizeof create->typeName];
        StrCopy(name, create->typeName, sizeof name);
        create->typeIndex = FindType(name);
    }
    WeaponRecord* record = Record(create->typeIndex);
    // This route serves types that nobody marked beforehand. Setting the mark first also means a
    // later PrepareType won't try again if the model did not load.
    if (record && !(record->StoreFlags & TYPE_USED) && record->ModelType == -1) {
        record->StoreFlags |= TYPE_USED;
        InDataFolder folder;
        _Prepare(record);
    }
    return create->typeIndex;
}

WarheadEffectClass* WeaponTypeListClass::_FindEffect(const char* name) {
    if (StrIsEmpty(name) || effects.count < 1) return nullptr;
    // The search starts at the last hit and wraps round: with 4 effects and index 2 it tries 2, 3,
    // 0, 1. An index out of range starts at 0.
    int start = effects.index >= 0 && effects.index < effects.count ? effects.index : 0;
    for (int n = 0; n < effects.count; ++n) {
        int i = (start + n) % effects.count;
        auto* effect = static_cast<WarheadEffectClass*>(effects.Get(i));
        if (effect && StrEqual(effect->name, name, 0)) {
            effects.index = i;
            return effect;
        }
    }
    return nullptr;
}

namespace {

// The flight mass a sub-weapon will have once prepared. Its own Mass field is only filled when it
// is prepared, which may come after its pod (a pod listed before its rockets, or rockets that no
// mission marks): the pod would then keep the rockets' weight after firing them all, and the
// station would count them twice while they hang in it.
float _SubWeaponFlightMass(const WeaponRecord* sub) {
    // The tank and loaded-mass results must match what _Prepare stores in Mass, or a pod and its
    // stores would no longer add up.
    if (sub->StoreKind == STORE_FUEL_TANK) {
        float mass = sub->LoadedMass - static_cast<const FuelTankWeaponRecord*>(sub)->FuelCapacity;
        return mass > 0.0f ? mass : 0.0f;
    }
    // A nested pod's Mass starts at 0, so a positive value means it has been prepared; until then
    // its loaded mass stands in.
    if (sub->StoreKind == STORE_POD && sub->Mass > 0.0f) return sub->Mass;
    return sub->LoadedMass;
}

}  // namespace

// Expects the data folder to be current and Load to have finished, since it uses the built effect
// classes and the pods' SubWeapon links.
void WeaponTypeListClass::_Prepare(WeaponRecord* record) {
    record->ModelType = _LoadModel(record->ModelName);
    record->EffectClass = _FindEffect(record->EffectClassName);
    if (!(record->StoreFlags & (STORE_ON_RAIL | STORE_HIDDEN))) record->StoreFlags |= PREPARED_STATION_FLAG;
    // The default for all kinds; pods and fuel tanks replace it below with their empty mass.
    record->Mass = record->LoadedMass;
    switch (record->StoreKind) {
    case STORE_BOMB: DeriveSeekerValues(static_cast<WarheadWeaponRecord*>(record)); break;
    case STORE_MISSILE: {
        auto* missile = static_cast<MissileWeaponRecord*>(record);
        // An exact comparison, so a missile with further class bits set is not treated as a
        // rocket.
        if (missile->WeaponClassBit == ROCKET_CLASS_BIT) {
            // Clears 0x10, then sets 0x1002: flags of 0x11 become 0x1003.
            missile->StoreFlags &= ~ROCKET_CLEARED_FLAG;
            missile->StoreFlags |= ROCKET_FLAGS;
        }
        missile->TrailEffect = LibraryEffectId(missile->TrailEffectName);
        missile->FlameEffect = LibraryEffectId(missile->FlameEffectName);
        missile->Sound2 = LibrarySoundId(missile->SoundName2);
        missile->MotorSound = LibrarySoundId(missile->MotorSoundName);
        missile->BoosterNode = _FindNode(missile->ModelType, missile->BoosterNodeName);
        DeriveSeekerValues(missile);
        break;
    }
    case STORE_POD: {
        auto* pod = static_cast<PodWeaponRecord*>(record);
        pod->StoreFlags &= ~ROCKET_CLEARED_FLAG;
        pod->StoreFlags |= ROCKET_FLAGS;
        pod->LaunchEffect = LibraryEffectId(pod->LaunchEffectName);
        pod->PodNode1 = _FindNode(pod->ModelType, pod->PodNodeName1);
        pod->PodNode2 = _FindNode(pod->ModelType, pod->PodNodeName2);
        if (pod->SubWeapon) {
            // A pod of 300 with 7 rockets of 30 keeps 300 - 210 = 90. Data that would give a
            // negative mass ends at 0, and a pod without a known sub-weapon keeps its loaded mass.
            float mass = pod->LoadedMass - static_cast<float>(pod->SubWeaponCount) * _SubWeaponFlightMass(pod->SubWeapon);
            pod->Mass = mass > 0.0f ? mass : 0.0f;
        }
        // A rate of 4 gives 0.25 between shots. A rate of zero or less falls back to 0.1 and
        // avoids the division by zero.
        pod->FireInterval = pod->FireRate > 0.0f ? 1.0f / pod->FireRate : 0.1f;
        break;
    }
    case STORE_GUN_POD: {
        auto* gun = static_cast<GunPodWeaponRecord*>(record);
        BulletTypeListInterface* bullets = g_ObjectLibrary.bulletTypeList;
        gun->BulletTypeIndex = bullets ? bullets->FindBulletType(gun->BulletTypeName) : -1;
        void* entry = nullptr;
        gun->BulletType = bullets ? bullets->GetBulletType(gun->BulletTypeIndex, &entry) : nullptr;
        break;
    }
    case STORE_FUEL_TANK: {
        auto* tank = static_cast<FuelTankWeaponRecord*>(record);
        // The fuel is taken off at full capacity: 1000 loaded with 800 of fuel leaves 200.
        float mass = tank->LoadedMass - tank->FuelCapacity;
        tank->Mass = mass > 0.0f ? mass : 0.0f;
        tank->MirroredModelType = tank->HasMirroredModel ? _LoadModel(tank->MirroredModelName) : -1;
        break;
    }
    default: break;
    }
}

void WeaponTypeListClass::_AddEffectName(const char* name) {
    // _FindEffect sees the placeholders too, so records sharing an effect name add it once.
    if (StrIsEmpty(name) || _FindEffect(name)) return;
    // The names wait as null-named placeholders until the classes are built from the INI.
    auto* placeholder = new WarheadEffectClass(nullptr, name);
    // The list owns the placeholder once Add succeeds; otherwise it is deleted here.
    if (!placeholder || !effects.Add(placeholder)) delete placeholder;
}

// Appends to both lists, so they must be empty on entry; LoadTypeData calls Free for that reason.
int WeaponTypeListClass::Load() {
    GetWorkingDirectory(g_MissileLibrary.startFolder, sizeof g_MissileLibrary.startFolder);
    IniFileClass* ini = new IniFileClass("Dartbody.ini", 0, 0, 61440);
    char dataDirectory[260] = {}, listName[260] = {};
    if (ini) {
        ini->GetString("WeaponData", "DataDirectory", "", dataDirectory, sizeof dataDirectory, 0);
        ini->GetString("WeaponData", "WeaponTypeList", "", listName, sizeof listName, 0);
    }
    ReadBoosterDebris(ini);
    ChangeFolder(dataDirectory);
    // Read back after the change, so the stored folder is the one actually entered, even if the
    // INI gave a relative path.
    GetWorkingDirectory(g_MissileLibrary.dataFolder, sizeof g_MissileLibrary.dataFolder);
    CombinePath(g_MissileLibrary.dataFolder, listName, dataFilePath, sizeof dataFilePath);

    int result = 0;
    FileManagerInterface* files = ShellFileManager();
    int handle = files && !StrIsEmpty(listName) ? files->fmgOpenFile(dataFilePath, 0) : -1;
    if (handle == -1) {
        DebugTrace("Unable to open gun type list file %s!", dataFilePath);
    } else {
        result = ReadWeaponRecords(handle, dataFilePath, &records);
        files->fmgCloseFile(handle);
    }

    for (int i = 0; i < records.count; ++i) {
        WeaponRecord* record = Record(i);
        // Pods are not linked yet, so their price here leaves out the sub-weapon; the last loop
        // sets it again.
        record->Price = WeaponPrice(record);
        _AddEffectName(record->EffectClassName);
    }
    // The placeholders become the sections' classes, in order of first appearance.
    for (int i = 0; i < effects.count; ++i) {
        auto* placeholder = static_cast<WarheadEffectClass*>(effects.Get(i));
        WarheadEffectClass* effect = placeholder ? new WarheadEffectClass(ini, placeholder->name) : nullptr;
        // Replaced in the same slot to keep the order. The placeholder is deleted last because the
        // new class is built from its name.
        effects.data[i] = effect;
        delete placeholder;
    }
    for (int i = 0; i < records.count; ++i) {
        auto* pod = static_cast<PodWeaponRecord*>(WeaponRecordAsPod(Record(i)) ? Record(i) : nullptr);
        if (!pod) continue;
        // Resolved after all records are in, so a pod may be listed before its sub-weapon. An
        // unknown name gives index -1 and a null SubWeapon.
        pod->SubWeaponIndex = FindType(pod->SubWeaponName);
        void* entry = nullptr;
        GetTypeEntry(pod->SubWeaponIndex, &entry);
        pod->SubWeapon = static_cast<WeaponRecord*>(entry);
        pod->Price = WeaponPrice(pod);
    }
    // The lookups above moved the index, so it goes back to the first record.
    records.index = records.count > 0 ? 0 : -1;
    ChangeFolder(g_MissileLibrary.startFolder);
    delete ini;
    return result;
}

// Records point at effect classes and pods at other records, so both lists go together.
void WeaponTypeListClass::Free() {
    for (int i = 0; i < effects.count; ++i) delete static_cast<WarheadEffectClass*>(effects.Get(i));
    effects.Free();
    for (int i = 0; i < records.count; ++i) FreeWeaponRecord(Record(i));
    records.Free();
}

void WeaponTypeListClass::BeginMission() {
    InDataFolder folder;
    for (int i = 0; i < effects.count; ++i)
        if (auto* effect = static_cast<WarheadEffectClass*>(effects.Get(i))) effect->Bind();
    for (int i = 0; i < records.count; ++i) {
        WeaponRecord* record = Record(i);
        record->StoreFlags &= ~static_cast<uint32_t>(TYPE_USED);
        // Forgets the id without releasing the model, which EndMission must already have done.
        record->ModelType = -1;
        // These stores need no MarkTypeUsed call: the next LoadUsedTypes loads them.
        if ((record->StoreFlags & STORE_HIDDEN) || record->StoreKind == STORE_RACK) record->StoreFlags |= TYPE_USED;
    }
}

void WeaponTypeListClass::EndMission() {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    for (int i = 0; i < records.count; ++i) {
        WeaponRecord* record = Record(i);
        if (record->ModelType != -1 && gfx) gfx->gfxReleaseModelType(record->ModelType);
        // With the id back at -1, a second EndMission releases nothing twice.
        record->ModelType = -1;
        // The mirrored drop tank's model was loaded with the type; it goes with it.
        if (auto* tank = static_cast<FuelTankWeaponRecord*>(WeaponRecordAsFuelTank(record) ? record : nullptr)) {
            if (tank->MirroredModelType != -1 && gfx) gfx->gfxReleaseModelType(tank->MirroredModelType);
            tank->MirroredModelType = -1;
        }
    }
}
