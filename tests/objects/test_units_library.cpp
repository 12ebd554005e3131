// A small object-type library built on the framework, loaded into the host by the objects tests.
// Its configuration "TestUnits.ini" (in the current folder) holds the damage settings, the debris
// kinds, the effects and the type list; each type has a section with its full name, whether it is
// a player unit, a model name and a component count, and one section "<TYPE>Component%03d" per
// component with the component keys plus "Name".
#include <cstdio>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/library_exports.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_type_list.h"
#include "objects/framework/player_unit.h"
#include "objects/framework/unit.h"

namespace {

// Supplies the host with tank-like test units described entirely by a configuration file. The
// exported entry points hand one static factory to the framework; the factory reads the type list
// into heap blocks, and units are later made from those blocks by index. Components keep pointers
// into their type's block, so the type list must outlive the units made from it. Model handles are
// filled in by the first unit of a type and forgotten when the mission ends.
constexpr const char* TYPE_CODE = "TUNT";

// One block holds everything about a type, with the component names and the component data running
// in parallel by index. A refused type keeps its place in the list, so the indexes of the types
// after it do not shift.
struct TestTypeEntry {
    char fullName[64];
    char name[32];
    char modelName[64];
    int player;
    int refused;     // more components than a unit can hold
    int modelType;   // -1 until the first unit of the type is made
    int componentCount;
    char componentNames[MAXIMUM_COMPONENTS][64];
    ComponentData components[MAXIMUM_COMPONENTS];
};

// An AI that only counts its decisions.
class TestAIClass final : public ObjectAIClass {
public:
    int thinks = 0;
    int HandleOrder(int, int) override { return 0; }
    void Think() override { ++thinks; }
};

// Each unit owns its AI.
class TestUnitClass final : public UnitClass {
public:
    // As a member the AI lives exactly as long as its unit, so the pointer passed on attaching
    // needs no delete of its own.
    TestAIClass ai;
};
class TestPlayerUnitClass final : public PlayerUnitClass {
public:
    TestAIClass ai;
};

// The count set in ReadTypeList must match the length of this array.
const char* const CONTROL_NAMES[] = {"FIRE", "GEAR"};

class TestTypeListClass final : public ObjectTypeListClass {
public:
    const char* EntryFullName(void* entry) override { return static_cast<TestTypeEntry*>(entry)->fullName; }
    const char* EntryName(void* entry) override { return static_cast<TestTypeEntry*>(entry)->name; }
};

void _ReadType(IniFileClass* ini, TestTypeEntry* type) {
    ini->GetString(type->name, "FullName", type->name, type->fullName, sizeof type->fullName, 0);
    ini->GetString(type->name, "ModelName", "", type->modelName, sizeof type->modelName, 0);
    type->player = ini->GetBool(type->name, "Player", 0);
    type->modelType = -1;
    char format[64];
    // The doubled percent sign survives this call as one, so a type TANK yields
    // "TANKComponent%03d". That pattern first counts the sections and then names each one, such as
    // TANKComponent001.
    std::snprintf(format, sizeof format, "%sComponent%%03d", type->name);
    int count = ini->CountSections(format);
    // Returning here keeps the loops below from writing past the fixed arrays. The component count
    // stays 0 and CreateObject turns the type down.
    if (count > MAXIMUM_COMPONENTS) {
        DebugTrace("Unit type %s has %d components; a unit holds at most %d!", type->name, count, MAXIMUM_COMPONENTS);
        type->refused = 1;
        return;
    }
    type->componentCount = count;
    for (int i = 0; i < count; ++i) {
        char section[96];
        std::snprintf(section, sizeof section, format, i + 1);
        ini->GetString(section, "Name", "", type->componentNames[i], sizeof type->componentNames[i], 0);
        ReadComponentData(ini, section, &type->components[i], nullptr);
    }
    // Parents are resolved in a second pass, once all names are known, so a component may name a
    // parent listed after it. If section 003 names the component of section 002, its parentIndex
    // becomes 1. A name that matches nothing leaves the index as it was read.
    for (int i = 0; i < count; ++i) {
        ComponentData& data = type->components[i];
        for (int j = 0; j < count && *data.parentComponentName; ++j)
            if (j != i && StrEqual(type->componentNames[j], data.parentComponentName, 0)) data.parentIndex = j;
    }
}

// The type's model and component nodes, resolved by the first unit made in a flight.
void _BindModel(TestTypeEntry* type) {
    // The type is bound once per flight. Without GFX or a model name modelType stays -1, and
    // CreateObject then makes the unit without a model.
    if (type->modelType != -1 || !g_ObjectLibrary.gfx || !*type->modelName) return;
    type->modelType = g_ObjectLibrary.gfx->gfxLoadModelType(type->modelName, nullptr, 0);
    for (int i = 0; i < type->componentCount; ++i) {
        ComponentData& data = type->components[i];
        if (*data.modelNodeName) data.modelNode = g_ObjectLibrary.gfx->gfxFindModelNode(type->modelType, data.modelNodeName);
        BindComponentNodes(&data, type->modelType);
    }
}

class TestUnitFactory final : public ObjectFactoryClass {
public:
    // The base is constructed before m_list, so it may keep this address but must not use the list
    // yet.
    TestUnitFactory() : ObjectFactoryClass(&m_list) {}

    int ReadTypeList() override {
        // Dropping the old list first lets a repeated read start from nothing instead of adding
        // the same types twice.
        FreeTypeList();
        IniFileClass* ini = new IniFileClass("TestUnits.ini", 0, 0, 0);
        if (!ini) return 0;
        ReadGameObjectData(ini);
        // Numbering starts at 1 and ends at the first gap: with Type001, Type002 and Type004 only
        // two types are read. Type001 gets index 0, the index that a create record uses.
        for (int number = 1;; ++number) {
            char key[32], name[32];
            std::snprintf(key, sizeof key, "Type%03d", number);
            if (!ini->KeyExists("TypeList", key)) break;
            ini->GetString("TypeList", key, "", name, sizeof name, 0);
            void* block = ShellNew(sizeof(TestTypeEntry));
            if (!block) break;
            // The empty parentheses zero the whole block before the members' own initializers run,
            // so refused and componentCount start at 0. Memory from ShellNew also needs the
            // explicit destructor call and ShellDelete in FreeTypeList.
            TestTypeEntry* type = new (block) TestTypeEntry();
            StrCopy(type->name, name, sizeof type->name);
            _ReadType(ini, type);
            m_list.entries.Add(type);
        }
        delete ini;
        g_ObjectLibrary.controlNames = CONTROL_NAMES;
        g_ObjectLibrary.controlCount = 2;
        return m_list.entries.count;
    }

    void FreeTypeList() override {
        for (int i = 0; i < m_list.entries.count; ++i) {
            TestTypeEntry* type = static_cast<TestTypeEntry*>(m_list.entries.Get(i));
            // This visits all slots, not just the first componentCount, and has to come before the
            // block itself is released.
            for (ComponentData& data : type->components) FreeComponentData(&data);
            type->~TestTypeEntry();
            ShellDelete(type);
        }
        m_list.entries.Free();
        FreeGameObjectData();
    }

    void EndMission() override {
        // The handles belong to the flight that is ending. Setting them back to -1 makes the first
        // unit of the next flight load the model and find its nodes again.
        for (int i = 0; i < m_list.entries.count; ++i) static_cast<TestTypeEntry*>(m_list.entries.Get(i))->modelType = -1;
        ObjectFactoryClass::EndMission();
    }

    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override {
        if (!record) return nullptr;
        TestTypeEntry* type = static_cast<TestTypeEntry*>(m_list.entries.Get(record->typeIndex));
        if (!type || type->refused) return nullptr;
        _BindModel(type);
        // Just one of the two pointers is set. Both are kept beside the common base pointer
        // because the AI is a member of the derived classes and is attached differently for a
        // player.
        TestPlayerUnitClass* player = type->player ? new TestPlayerUnitClass : nullptr;
        TestUnitClass* plain = type->player ? nullptr : new TestUnitClass;
        UnitClass* unit = player ? static_cast<UnitClass*>(player) : plain;
        if (!unit) return nullptr;
        unit->Init(record);
        if (g_ObjectLibrary.gfx && type->modelType != -1) unit->unitState.model = g_ObjectLibrary.gfx->gfxCreateModel(type->modelType);
        // Components are added in configuration order, so a component's index in the unit equals
        // the index that parentIndex refers to.
        for (int i = 0; i < type->componentCount; ++i)
            unit->AddComponent(new ObjectComponentClass(&type->components[i], &unit->unitState, nullptr));
        if (player)
            player->AttachAutopilot(&player->ai, nullptr);
        else
            plain->AttachAI(&plain->ai, nullptr);
        // Activation comes last, when the model, the components and the AI are all in place.
        unit->Activate();
        return unit;
    }

private:
    TestTypeListClass m_list;
};

// The same object goes to the init and the exit call, and it owns the type list in between.
TestUnitFactory g_Factory;

}  // namespace

ENGINE_EXPORT int InitObjectDLL(ComponentRegistryInterface* registry, void** factory) {
    return InitObjectLibrary(TYPE_CODE, registry, &g_Factory, factory);
}

ENGINE_EXPORT int ExitObjectDLL() { return ExitObjectLibrary(TYPE_CODE, &g_Factory); }
