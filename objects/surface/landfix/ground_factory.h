// The fixed ground library's type object: the ground type list embedded in it (its second
// interface), the mission start and frame steps every surface library shares, and the fixed
// ground units it creates.
#pragma once
#include "objects/framework/object_factory.h"
#include "objects/surface/unit/ground_type_list.h"

class GroundFactoryClass final : public ObjectFactoryClass {
public:
    GroundFactoryClass() : ObjectFactoryClass(&typeList) {}

    // The shared mission start, then every type unused and unbound.
    void BeginMission() override;
    void EndMission() override;
    // Prepares the record's type and makes a fixed ground unit (one that never becomes active when
    // the type is unknown); null without memory.
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override;
    void BeginFrame() override;

    // Landfix.ini's shared settings and the whole type list.
    int ReadTypeList() override;
    void FreeTypeList() override;

    GroundTypeListClass typeList;
};

extern GroundFactoryClass g_GroundFactory;
