// The type object of the ship library: ships take their types from the ground library's type list
// (the class "Landfix"), so the ground library must be loaded before a naval mission starts.
#pragma once
#include "objects/framework/object_factory.h"

class NavalFactoryClass : public ObjectFactoryClass {
public:
    NavalFactoryClass() : ObjectFactoryClass(nullptr) {}

    void BeginMission() override;
    void EndMission() override;
    ObjectTypeListInterface** GetTypeList(ObjectTypeListInterface** out) override;
    // Prepares the record's type, then a ship; null when memory ran out.
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override;
    void BeginFrame() override;

    // Landfix.ini: the shared damage settings, the WeaponAI table and the "Seahull" section.
    int ReadTypeList() override;
    void FreeTypeList() override;
};

extern NavalFactoryClass g_NavalFactory;
