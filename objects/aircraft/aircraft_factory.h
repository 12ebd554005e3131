// The aircraft library's type object: the object factory the host drives, with the aircraft type
// list embedded in it.
#pragma once
#include "objects/aircraft/aircraft_type_list.h"
#include "objects/framework/object_factory.h"

class DynamicMeshClass;

class AircraftFactoryClass final : public ObjectFactoryClass {
public:
    AircraftFactoryClass() : ObjectFactoryClass(&typeList) {}

    void BeginMission() override;
    void EndMission() override;
    // Resolves and loads the record's type. The aircraft itself comes with the flight model: until
    // then no object is made (null).
    GameObjectInterface* CreateObject(ObjectCreateRecord* record) override;
    void BeginFrame() override;
    void EndFrame() override;

    int ReadTypeList() override;
    void FreeTypeList() override;

    AircraftTypeListClass typeList;
    DynamicMeshClass* spriteMesh = nullptr;  // the light sprites of a flight, batched; null when none

private:
    void _PrepareLightSprites();
    void _ReadOptions();
};

extern AircraftFactoryClass g_AircraftFactory;
