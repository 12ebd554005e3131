// A stand-in ground object library for tests: its type list holds ground type records read from
// "TestLandfix.ini" in the current folder, and its objects are plain units that keep the create
// record they were made from and take the record's leader as their commander. Tests serve it as
// "Landfix" (and as "Seahull" or "Landmover" for ship and vehicle groups).
//
// [TypeList] Type001=NAME ...; each [NAME]: FullName, NationName, Role, MaxRoadSpeed,
// MaxOffRoadSpeed, MaxTurnRate (rad/s), TypeFlags, Availability, ServiceStartYear, ServiceEndYear,
// ExportAvailability, ExportStartYear, ExportEndYear, RoleWeight (100 unless given).
#include <cstdio>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/ground_types.h"
#include "interfaces/library_exports.h"
#include "interfaces/member_records.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit.h"
#include "tests/mission/record_type_list.h"

namespace {

constexpr const char* TYPE_CODE = "TLFX";

// Answers the route as the surface units' AI does: from its leader, else from its commander (the
// formation the create record names).
class RecordingAI final : public ObjectAIClass {
public:
    int HandleOrder(int, int) override { return 0; }
    void Think() override {}
    int GetWaypointCount() override { return _Chain() ? _Chain()->GetWaypointCount() : 0; }
    int GetWaypointIndex() override { return _Chain() ? _Chain()->GetWaypointIndex() : 0; }
    int GetCurrentWaypoint(Waypoint** out) override { return _Chain() ? _Chain()->GetCurrentWaypoint(out) : 0; }
    float GetFormationHeading() override { return _Chain() ? _Chain()->GetFormationHeading() : 0.0f; }

private:
    ObjectCommandInterface* _Chain() { return leaderCommand ? leaderCommand : formationCommand; }
};

// A unit that keeps its create record, so a test can read back what it was made from.
class RecordingGroundUnit final : public UnitClass {
public:
    RecordingAI ai;
    GroundMemberRecord created;
};

class TestGroundTypeList final : public RecordTypeList<GroundTypeListInterface, GroundTypeRecord,
                                                       &GroundTypeRecord::name, &GroundTypeRecord::fullName> {
public:

    const char* GetTypeListPath() override { return "TestLandfix.ini"; }
    int LoadTypeData() override;
    int MarkTypeUsed(int index) override {
        if (Entry(index)) Entry(index)->used = 1;
        return index;
    }
    void LoadUsedTypes() override {}
    int PrepareType(ObjectCreateRecord* record) override {
        if (!record) return -1;
        auto* member = static_cast<GroundMemberRecord*>(record);
        if (record->typeIndex == -1 && member->resolveTypeByName) record->typeIndex = FindType(member->typeName);
        MarkTypeUsed(record->typeIndex);
        return record->typeIndex;
    }
    void Free() {
        for (int i = 0; i < entries.count; ++i) ShellDelete(entries.Get(i));
        entries.Free();
    }
};

int TestGroundTypeList::LoadTypeData() {
    Free();
    IniFileClass* ini = new IniFileClass("TestLandfix.ini", 0, 0, 61440);
    if (!ini) return 0;
    for (int number = 1;; ++number) {
        char key[32];
        std::snprintf(key, sizeof key, "Type%03d", number);
        if (!ini->KeyExists("TypeList", key)) break;
        void* block = ShellNew(sizeof(GroundTypeRecord));
        if (!block) break;
        std::memset(block, 0, sizeof(GroundTypeRecord));
        auto* type = static_cast<GroundTypeRecord*>(block);
        ini->GetString("TypeList", key, "", type->name, sizeof type->name, 0);
        const char* section = type->name;
        type->index = number - 1;
        ini->GetString(section, "FullName", section, type->fullName, sizeof type->fullName, 0);
        ini->GetString(section, "NationName", "", type->missionData.nationName, sizeof type->missionData.nationName, 0);
        type->missionData.role = ini->GetInt(section, "Role", 0);
        type->missionData.availability = static_cast<int16_t>(ini->GetInt(section, "Availability", 3));
        type->missionData.serviceStartYear = static_cast<int16_t>(ini->GetInt(section, "ServiceStartYear", 0));
        type->missionData.serviceEndYear = static_cast<int16_t>(ini->GetInt(section, "ServiceEndYear", 0));
        type->missionData.exportStartYear = static_cast<int16_t>(ini->GetInt(section, "ExportStartYear", 0));
        type->missionData.exportEndYear = static_cast<int16_t>(ini->GetInt(section, "ExportEndYear", 0));
        type->missionData.exportAvailability = static_cast<int16_t>(ini->GetInt(section, "ExportAvailability", 0));
        type->missionData.roleWeight = static_cast<int16_t>(ini->GetInt(section, "RoleWeight", 100));
        type->missionData.formationSizeBase = 1;
        type->missionData.formationSizeVariation = 1;
        type->movementSystem.maxRoadSpeed = ini->GetFloat(section, "MaxRoadSpeed", 0.0f);
        type->movementSystem.maxOffRoadSpeed = ini->GetFloat(section, "MaxOffRoadSpeed", 0.0f);
        type->movementSystem.maxTurnRate = ini->GetFloat(section, "MaxTurnRate", 0.0f);
        type->typeFlags = static_cast<uint32_t>(ini->GetInt(section, "TypeFlags", 0));
        if (type->movementSystem.maxRoadSpeed > 0.0f) type->typeFlags |= GROUND_TYPE_MOVING;
        type->modelId = type->damagedModelId = type->destroyedModelId = type->destroyedEffectId = -1;
        type->engineSoundId = type->movementSoundId = -1;
        if (!entries.Add(type)) {
            ShellDelete(type);
            break;
        }
    }
    delete ini;
    return entries.count;
}

class TestGroundFactory final : public ObjectFactoryClass {
public:
    TestGroundFactory() : ObjectFactoryClass(&m_list) {}
    int ReadTypeList() override { return m_list.LoadTypeData(); }
    void FreeTypeList() override { m_list.Free(); }
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override {
        if (!record) return nullptr;
        int index = m_list.PrepareType(record);
        if (!m_list.Entry(index)) return nullptr;
        RecordingGroundUnit* unit = new RecordingGroundUnit;
        if (!unit) return nullptr;
        std::memcpy(static_cast<void*>(&unit->created), record, sizeof unit->created);
        unit->Init(record);
        unit->AttachAI(&unit->ai, unit->created.leader);
        unit->Activate();
        return unit;
    }

private:
    TestGroundTypeList m_list;
};

TestGroundFactory g_Factory;

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    return InitObjectLibrary(TYPE_CODE, registry, &g_Factory, factory);
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_Factory); }
