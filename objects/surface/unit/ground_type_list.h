// The ground type list: every ground, vehicle and ship type, read from the files Landfix.ini names
// when the fixed ground library starts, bound (models, effects, sounds) per mission the first time
// a unit of a type is prepared. The fixed ground library embeds it in its factory; the ship and
// vehicle libraries reach it through OBJ.
#pragma once
#include "core/containers.h"
#include "interfaces/ground_types.h"

class GroundTypeListClass : public GroundTypeListInterface {
public:
    GroundTypeListClass() = default;
    virtual ~GroundTypeListClass();
    GroundTypeListClass(const GroundTypeListClass&) = delete;
    GroundTypeListClass& operator=(const GroundTypeListClass&) = delete;

    int GetTypeCount() override { return types.count; }
    const char* GetTypeFullName(int index) override;
    const char* GetTypeName(int index) override;
    int FindType(const char* name) override;
    bool GetTypeEntry(int index, void** out) override;
    bool FindTypeEntry(const char* name, void** out) override;
    const char* GetTypeListPath() override { return typeListPath; }
    int LoadTypeData() override;
    int MarkTypeUsed(int index) override;
    void LoadUsedTypes() override;
    int PrepareType(ObjectCreateRecord* record) override;

    // Reads Landfix.ini's LandfixData and the whole list from the current folder (no binding);
    // the result of the folder restore.
    int ReadTypes();
    // Frees every type; the list is empty afterwards.
    void FreeTypes();
    // Mission start: every type unused and unbound.
    void ResetTypes();
    GroundTypeRecord* TypeAt(int index);

    PointerArrayClass types;     // GroundTypeRecord*, owned
    char typeListPath[260] = {};
    char startFolder[260] = {};  // the current folder when the list was read
    char dataFolder[260] = {};   // the data folder as a full path
};

// Binds a type's sounds, models, nodes, effects and systems; the type stays unbound (modelId -1)
// when its model cannot be loaded.
void BindTypeResources(GroundTypeRecord* type);
