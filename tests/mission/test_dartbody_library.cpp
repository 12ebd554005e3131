// A stand-in missile library for tests: its type list holds weapon records read from
// "TestDartbody.ini" in the current folder, and its objects are plain units made from the
// store's create record (named after the type, at the launch position) that record how they are
// carried, launched and guided.
//
// [TypeList] Type001=NAME ...; each [NAME]: FullName, StoreKind, WeaponClassBit, StoreFlags,
// LoadedMass, Width, Length, ModelName, FireInterval (the release delay), CarriedDragArea; bombs
// and missiles GuidanceCode, LaunchReliability (percent, 100 when not given) and LaunchLoadLimit,
// missiles MinRange and MaxRange; racks RackPosition1..6 and RackAngle1..6 (pitch, heading, roll
// in radians); drop tanks FuelCapacity and MirroredModelType (tests only: the prepared model type
// of the tank's mirror image).
//
// An infrared seeker (GuidanceCode 10) searches for the nearest active object other than its
// launcher and the stores, which it offers with the type's SeekerChance (percent); it accepts such
// a target within SeekerRange metres (0: any distance).
//
// ModelType (tests only) sets the record's prepared model type: each store of it then holds a GFX
// model of that type, which its launch interface hands out.
//
// A store's visual size (how far a gunner or a pilot sees it) is the type's VisualSize (0 when not
// given), so a store made in the aircraft group can stand for an aircraft to be looked at.
//
// What a store saw answers through its information interface: GetIntValue(100) the jamming
// attempts, (101) the decoys offered, (102) the attached flag, (103) the launcher's id, (104) the
// model type its create record asked for (-1: the type's own).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/library_exports.h"
#include "interfaces/obj.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit.h"
#include "tests/mission/record_type_list.h"

namespace {

// Passed to both the init and the exit call at the end, which have to agree on it.
constexpr const char* TYPE_CODE = "TMSL";

// Room for the record of any store kind.
constexpr size_t RECORD_SIZE = sizeof(MissileWeaponRecord) > sizeof(RackWeaponRecord)
                                   ? (sizeof(MissileWeaponRecord) > sizeof(PodWeaponRecord) ? sizeof(MissileWeaponRecord)
                                                                                           : sizeof(PodWeaponRecord))
                                   : (sizeof(RackWeaponRecord) > sizeof(PodWeaponRecord) ? sizeof(RackWeaponRecord)
                                                                                        : sizeof(PodWeaponRecord));
// The tank record takes no part in the maximum above. Should it ever outgrow the others, the build
// stops here instead of LoadTypeData writing past the end of a block.
static_assert(RECORD_SIZE >= sizeof(FuelTankWeaponRecord));

// Gives a store an AI that takes no decisions, so a store does nothing on its own and what a test
// reads back comes from calls made to it.
class RecordingAI final : public ObjectAIClass {
public:
    int HandleOrder(int, int) override { return 0; }
    void Think() override {}
};

// A unit that also answers as a launched and a guided missile. Most setters just keep their value
// for the matching getter, and the jamming and decoy calls are counted, so a test can see what the
// launching and guiding code did to the store.
class RecordingStore final : public UnitClass, public MissileLaunchInterface, public MissileGuidanceInterface {
public:
    // Held by value, so the AI lives exactly as long as the unit it is attached to.
    RecordingAI ai;
    // A copy taken after the type was resolved; the caller's record may go away once the store is
    // made.
    WeaponCreateRecord created;
    int attached = 0, rideAlong = 1, targetId = -1, jammingAttempts = 0, decoysOffered = 0;
    float visualSize = 0.0f;
    // Made by the factory when the type sets a ModelType, otherwise null. The store owns it and
    // gives it back in Shutdown.
    ModelClass* ownModel = nullptr;

    // The model is released before the base class shuts down. The pointer is cleared afterwards,
    // so a second Shutdown does not destroy the model twice.
    void Shutdown() override {
        if (ownModel && g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxDestroyModel(&ownModel);
        ownModel = nullptr;
        UnitClass::Shutdown();
    }
    // Not owned. Null until SetLauncher is called, and the id queries then answer -1.
    GameObjectInterface* launcher = nullptr;
    float launchOffset[3] = {0.0f, 0.0f, 0.0f};
    // The identity matrix: until told otherwise, the store is not turned relative to its launcher.
    float launchOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // With several base classes, each interface sits at its own address inside the object. The
    // pointer must therefore be cast to the exact interface before it becomes a void pointer;
    // handing out a plain this would make the caller use the wrong function table. A null out is
    // allowed and merely asks whether the interface exists.
    bool QueryObjectInterface(ObjectInterfaceId iid, void** out) override {
        if (iid == OBJIF_MISSILE_LAUNCH || iid == OBJIF_MISSILE_GUIDANCE) {
            if (out) *out = iid == OBJIF_MISSILE_LAUNCH ? static_cast<void*>(static_cast<MissileLaunchInterface*>(this))
                                                         : static_cast<void*>(static_cast<MissileGuidanceInterface*>(this));
            return true;
        }
        return UnitClass::QueryObjectInterface(iid, out);
    }
    // Codes 100 to 104 are answered here before the base class sees them; any other code keeps its
    // usual meaning for a unit.
    int GetIntValue(int code) override {
        switch (code) {
        case 100: return jammingAttempts;
        case 101: return decoysOffered;
        case 102: return attached;
        case 103: return launcher ? launcher->GetId() : -1;
        case 104: return created.modelType;
        default: return UnitClass::GetIntValue(code);
        }
    }
    float GetVisualSize() override { return visualSize; }
    int IsAttached() override { return attached; }
    void SetAttached(int value) override { attached = value; }
    void SetLauncher(GameObjectInterface* value) override { launcher = value; }
    int GetLauncherId() override { return launcher ? launcher->GetId() : -1; }
    int GetRideAlong() override { return rideAlong; }
    void SetRideAlong(int value) override { rideAlong = value; }
    void SetLaunchOffset(const float offset[3]) override { std::memcpy(launchOffset, offset, sizeof launchOffset); }
    int SetLaunchOrientation(const float orientation[9]) override {
        std::memcpy(launchOrientation, orientation, sizeof launchOrientation);
        return 0;
    }
    void GetLaunchOffset(float out[3]) override { std::memcpy(out, launchOffset, sizeof launchOffset); }
    void GetLaunchOrientation(float out[9]) override { std::memcpy(out, launchOrientation, sizeof launchOrientation); }
    ModelClass* GetModel(ModelClass** out) override {
        if (out) *out = ownModel;
        return ownModel;
    }
    // Ignored on purpose of ownership: ownModel is the one model Shutdown destroys, and a model
    // set from outside does not replace it.
    void SetModel(int, ModelClass*) override {}
    void SetVisible(int) override {}
    void SetTarget(int id) override { targetId = id; }
    int GetTargetId() override { return targetId; }
    // The attempt is counted whatever its arguments, and targetId stays as it was, so jamming
    // never breaks the lock here. ApplyDecoy works the same way.
    void ApplyJamming(int, float) override { ++jammingAttempts; }
    void ApplyDecoy(int, int) override { ++decoysOffered; }
};

// The size of the side tables that hold test settings with no field in the weapon record. It does
// not limit the type list itself.
constexpr int MAXIMUM_TYPES = 64;

// The cast holds only for bombs and missiles, whose records carry guidance data. Other kinds
// answer 0, which keeps racks, pods and tanks out of the seeker code that asks for 10.
int StoreGuidance(const WeaponRecord* type) {
    return type->StoreKind == STORE_BOMB || type->StoreKind == STORE_MISSILE
               ? static_cast<const WarheadWeaponRecord*>(type)->guidance.GuidanceCode
               : 0;
}

// Its records are RECORD_SIZE bytes each.
class TestWeaponTypeList final
    : public RecordTypeList<WeaponTypeListInterface, WeaponRecord, &WeaponRecord::Name, &WeaponRecord::FullName> {
public:
    // Stay -1 until the factory's BeginMission looks them up; LoadUsedTypes then copies them into
    // the records.
    int classId = -1, groupId = -1;
    // This table and the two below run parallel to the entries: the value for a type is found
    // under its type index.
    int seekerChances[MAXIMUM_TYPES] = {};
    float seekerRanges[MAXIMUM_TYPES] = {};
    float visualSizes[MAXIMUM_TYPES] = {};

    const char* GetSharedSettings() override { return "TestDartbody.ini"; }
    int LoadTypeData() override;
    bool FindSeekerTarget(GameObjectInterface* seeker, int index, int, int* targetId, int* chance) override;
    bool CanSeekerAcquire(GameObjectInterface* seeker, int index, int targetId) override;
    // Also serves as a lookup: it returns the record, or null when the index has none.
    WeaponRecord* MarkTypeUsed(int index) override {
        WeaponRecord* record = Entry(index);
        if (record) record->StoreFlags |= TYPE_USED;
        return record;
    }
    // Goes through the whole list, whether or not a type is marked as used. BeginMission has to
    // come first, or the records receive -1 for both ids.
    int LoadUsedTypes() override {
        for (int i = 0; i < entries.count; ++i) {
            Entry(i)->ClassId = classId;
            Entry(i)->GroupId = groupId;
        }
        return 1;
    }
    // A name is looked up only when the index is -1 and the caller asks for it with resolveFlag.
    // The result is written back into the record, so later users of the same record go by index.
    // The returned index is not proof of a type: callers still have to check Entry, as
    // CreateObject does.
    int PrepareType(WeaponCreateRecord* record) override {
        if (!record) return -1;
        if (record->typeIndex == -1 && record->resolveFlag) record->typeIndex = FindType(record->typeName);
        MarkTypeUsed(record->typeIndex);
        return record->typeIndex;
    }
    // The records are raw blocks from ShellNew, so they go back through ShellDelete before the
    // list that points to them is emptied.
    void Free() {
        for (int i = 0; i < entries.count; ++i) ShellDelete(entries.Get(i));
        entries.Free();
    }
};

namespace {

// The seeker's view of a candidate: its distance when it is an active object other than a store,
// else -1.
double _SeekerDistance(GameObjectInterface* seeker, GameObjectInterface* candidate) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // A null candidate is refused here, so callers can pass on whatever the object manager returns
    // for an id.
    if (!obj || !seeker || !candidate || candidate == seeker || !candidate->IsActive()) return -1.0;
    void* found = nullptr;
    // Answering the launch interface is what marks an object as a store, so seekers do not chase
    // other missiles, bombs or tanks.
    if (candidate->QueryObjectInterface(OBJIF_MISSILE_LAUNCH, &found)) return -1.0;
    double from[3], to[3];
    if (!seeker->QueryObjectInterface(OBJIF_SIGNATURE, &found) || !found) return -1.0;
    static_cast<ObjectSignatureInterface*>(found)->GetTargetPosition(from);
    if (!candidate->QueryObjectInterface(OBJIF_SIGNATURE, &found) || !found) return -1.0;
    static_cast<ObjectSignatureInterface*>(found)->GetTargetPosition(to);
    // Straight-line distance in three dimensions: offsets of 3000, 4000 and 0 give 5000. Two
    // objects at the same point give 0, which is a valid distance, so callers test for less than
    // 0.
    double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Scans the object ids and offers the nearest candidate, without looking at SeekerRange; that is
// left to CanSeekerAcquire. With a range of 5000 and the nearest object at 6000, this returns true
// and the acquire check then refuses the target.
bool TestWeaponTypeList::FindSeekerTarget(GameObjectInterface* seeker, int index, int, int* targetId, int* chance) {
    WeaponRecord* type = Entry(index);
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    // Valid only for stores made by this library's factory, since the cast is unchecked. The
    // pointer is not used until the null check below has passed.
    RecordingStore* store = static_cast<RecordingStore*>(seeker);
    if (!type || !obj || !seeker || StoreGuidance(type) != 10) return false;
    // Without a launcher this is -1, which matches no id in the loop, so nothing is skipped.
    int launcher = store->launcher ? store->launcher->GetId() : -1;
    int best = -1;
    double bestDistance = 0.0;
    for (int id = 1; id < 4096; ++id) {
        if (id == launcher) continue;
        double distance = _SeekerDistance(seeker, obj->objGetObject(id));
        // The test on best is needed because bestDistance starts at 0, which no candidate could
        // beat. Equal distances keep the earlier find, so the lower id wins.
        if (distance < 0.0 || (best != -1 && distance >= bestDistance)) continue;
        best = id;
        bestDistance = distance;
    }
    if (best == -1) return false;
    if (targetId) *targetId = best;
    if (chance) *chance = seekerChances[index];
    return true;
}

// Measures the distance afresh, so a target that has become inactive since it was found is
// refused. The limit is inclusive: a range of 5000 accepts a target at exactly 5000, and a range
// of 0 or less accepts any distance.
bool TestWeaponTypeList::CanSeekerAcquire(GameObjectInterface* seeker, int index, int targetId) {
    WeaponRecord* type = Entry(index);
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (!type || !obj || StoreGuidance(type) != 10 || targetId == -1) return false;
    double distance = _SeekerDistance(seeker, obj->objGetObject(targetId));
    return distance >= 0.0 && (seekerRanges[index] <= 0.0f || distance <= seekerRanges[index]);
}

// Rebuilds the list from the file and returns the number of types. Earlier records are freed
// first, so it can be called again, but record pointers from before the call are then invalid.
int TestWeaponTypeList::LoadTypeData() {
    Free();
    IniFileClass* ini = new IniFileClass("TestDartbody.ini", 0, 0, 61440);
    if (!ini) return 0;
    for (int number = 1;; ++number) {
        char key[32];
        std::snprintf(key, sizeof key, "Type%03d", number);
        // The first gap in the numbering ends the list: with Type001, Type002 and Type004, two
        // types are loaded.
        if (!ini->KeyExists("TypeList", key)) break;
        // Each block is large enough for the biggest kind, because StoreKind is not known until
        // the section has been read. That makes the casts to missile, rack and tank records below
        // fit.
        void* block = ShellNew(RECORD_SIZE);
        if (!block) break;
        // The block is raw memory; fields that the file does not set, such as unused rack
        // positions, rely on being zero.
        std::memset(block, 0, RECORD_SIZE);
        auto* type = static_cast<WeaponRecord*>(block);
        ini->GetString("TypeList", key, "", type->Name, sizeof type->Name, 0);
        // The type's name doubles as its section name. The pointer looks into the record itself,
        // so Name must not change while the section is being read.
        const char* section = type->Name;
        ini->GetString(section, "FullName", section, type->FullName, sizeof type->FullName, 0);
        ini->GetString(section, "ModelName", "", type->ModelName, sizeof type->ModelName, 0);
        type->ModelType = ini->GetInt(section, "ModelType", -1);
        // A section without a StoreKind becomes a bomb, and so gets guidance data as well.
        type->StoreKind = ini->GetInt(section, "StoreKind", STORE_BOMB);
        type->WeaponClassBit = static_cast<uint32_t>(ini->GetInt(section, "WeaponClassBit", 0));
        type->StoreFlags = static_cast<uint32_t>(ini->GetInt(section, "StoreFlags", 0));
        // Both masses take the one value, so a type has no separate empty mass.
        type->LoadedMass = type->Mass = ini->GetFloat(section, "LoadedMass", 0.0f);
        type->Width = ini->GetFloat(section, "Width", 0.0f);
        type->Length = ini->GetFloat(section, "Length", 0.0f);
        type->FireInterval = ini->GetFloat(section, "FireInterval", 0.0f);
        type->CarriedDragArea = ini->GetFloat(section, "CarriedDragArea", 0.0f);
        if (type->StoreKind == STORE_BOMB || type->StoreKind == STORE_MISSILE) {
            GuidanceData& guidance = static_cast<WarheadWeaponRecord*>(type)->guidance;
            guidance.GuidanceCode = ini->GetInt(section, "GuidanceCode", 0);
            guidance.LaunchReliability = ini->GetFloat(section, "LaunchReliability", 100.0f);
            guidance.LaunchLoadLimit = ini->GetFloat(section, "LaunchLoadLimit", 0.0f);
        }
        // The count before Add is the index this record is about to get: the first type fills slot
        // 0. Types beyond the tables are still listed, but their test settings are not stored.
        if (entries.count < MAXIMUM_TYPES) {
            seekerChances[entries.count] = ini->GetInt(section, "SeekerChance", 0);
            seekerRanges[entries.count] = ini->GetFloat(section, "SeekerRange", 0.0f);
            visualSizes[entries.count] = ini->GetFloat(section, "VisualSize", 0.0f);
        }
        if (type->StoreKind == STORE_MISSILE) {
            auto* missile = static_cast<MissileWeaponRecord*>(type);
            missile->MinRange = ini->GetFloat(section, "MinRange", 0.0f);
            missile->MaxRange = ini->GetFloat(section, "MaxRange", 0.0f);
        }
        if (type->StoreKind == STORE_RACK) {
            auto* rack = static_cast<RackWeaponRecord*>(type);
            for (int position = 0; position < 6; ++position) {
                char name[32];
                std::snprintf(name, sizeof name, "RackPosition%d", position + 1);
                // A rack may leave out positions in between: RackPosition1 and RackPosition3 fill
                // entries 0 and 2, while entry 1 stays zero. The angle is skipped along with its
                // position.
                if (!ini->KeyExists(section, name)) continue;
                Vector3 value = {0.0f, 0.0f, 0.0f};
                IniReadFloat3(&value, ini, section, name);
                rack->RackPositions[position][0] = value.x;
                rack->RackPositions[position][1] = value.y;
                rack->RackPositions[position][2] = value.z;
                std::snprintf(name, sizeof name, "RackAngle%d", position + 1);
                // Cleared again because value still holds the position, which would otherwise be
                // stored as the angle when no RackAngle key is given.
                value = {0.0f, 0.0f, 0.0f};
                if (ini->KeyExists(section, name)) IniReadFloat3(&value, ini, section, name);
                rack->RackAngles[position][0] = value.x;
                rack->RackAngles[position][1] = value.y;
                rack->RackAngles[position][2] = value.z;
            }
        }
        if (type->StoreKind == STORE_FUEL_TANK) {
            auto* tank = static_cast<FuelTankWeaponRecord*>(type);
            tank->FuelCapacity = ini->GetFloat(section, "FuelCapacity", 0.0f);
            tank->MirroredModelType = ini->GetInt(section, "MirroredModelType", -1);
            // Derived from the key above, so a tank has a mirror model exactly when the file names
            // a type other than -1.
            tank->HasMirroredModel = tank->MirroredModelType != -1;
        }
        type->ClassId = type->GroupId = -1;
        // A record the list did not take has no other owner, so it is freed here. The types loaded
        // so far are kept.
        if (!entries.Add(type)) {
            ShellDelete(type);
            break;
        }
    }
    delete ini;
    return entries.count;
}

// Connects the type list with the object library: it loads and frees the list, finds the mission's
// ids, and turns create records into RecordingStore units.
class TestWeaponFactory final : public ObjectFactoryClass {
public:
    // The list is a member and is constructed after the base class, so the base receives its
    // address before it is ready for use.
    TestWeaponFactory() : ObjectFactoryClass(&m_list) {}
    int ReadTypeList() override { return m_list.LoadTypeData(); }
    void FreeTypeList() override { m_list.Free(); }
    // The ids are looked up by name at each mission start and parked in the list, from where
    // LoadUsedTypes hands them to the records.
    void BeginMission() override {
        ObjectFactoryClass::BeginMission();
        if (g_ObjectLibrary.obj) {
            m_list.classId = g_ObjectLibrary.obj->objGetClassId("Dartbody");
            m_list.groupId = g_ObjectLibrary.obj->objGetGroupId("MissileGroup");
        }
    }
    GameObjectInterface* CreateObject(ObjectCreateRecord* data) override {
        // The general record pointer must really point to a weapon create record, since the extra
        // fields are read from it.
        auto* store = reinterpret_cast<WeaponCreateRecord*>(data);
        if (!store) return nullptr;
        int index = m_list.PrepareType(store);
        WeaponRecord* type = m_list.Entry(index);
        if (!type) return nullptr;
        RecordingStore* unit = new RecordingStore;
        if (!unit) return nullptr;
        // Copied after PrepareType, so the kept record holds the resolved type index even if the
        // caller gave a name.
        unit->created = *store;
        if (index < MAXIMUM_TYPES) unit->visualSize = m_list.visualSizes[index];
        // The model follows the type's ModelType, not the one in the create record; the latter is
        // merely reported under code 104.
        if (type->ModelType >= 0 && g_ObjectLibrary.gfx) unit->ownModel = g_ObjectLibrary.gfx->gfxCreateModel(type->ModelType);
        // The unit is set up from a fresh plain record that carries only name, position, heading
        // and type index. The other launch angles do not reach it, though they remain readable in
        // created.
        ObjectCreateRecord record{};
        StrCopy(record.name, type->Name, sizeof record.name);
        for (int i = 0; i < 3; ++i) record.position[i] = store->position[i];
        record.heading = store->angles[1];
        record.typeIndex = index;
        // The unit has its name, position and AI before Activate makes it live, so nobody meets an
        // active store that is half set up.
        unit->Init(&record);
        unit->AttachAI(&unit->ai, nullptr);
        unit->Activate();
        return unit;
    }

private:
    TestWeaponTypeList m_list;
};

// The single factory of this library, and with it the single type list; both exported functions
// below pass this same object.
TestWeaponFactory g_Factory;

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    return InitObjectLibrary(TYPE_CODE, registry, &g_Factory, factory);
}

// Undoes InitObjectDLL, so it must name the same code and factory.
ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_Factory); }
