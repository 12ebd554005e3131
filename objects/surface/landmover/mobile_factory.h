// The vehicle library's type object. It keeps no types: its vehicles take theirs from the ground
// type list that OBJ hands back at mission start, so the fixed ground library must be loaded too.
#pragma once
#include "objects/framework/object_factory.h"

class MobileFactoryClass final : public ObjectFactoryClass {
public:
    MobileFactoryClass() : ObjectFactoryClass(nullptr) {}

    void BeginMission() override;
    void EndMission() override;
    // The ground type list (null before the first mission start).
    ObjectTypeListInterface** GetTypeList(ObjectTypeListInterface** out) override;
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override;
    void BeginFrame() override;

    // Landfix.ini's shared settings and the section "Landmover".
    int ReadTypeList() override;
    void FreeTypeList() override;
};

extern MobileFactoryClass g_MobileFactory;
