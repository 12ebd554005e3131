/*
 * Takes the ground types through reading, a reset at mission start, preparation as units are
 * created, and release along with the game object data.
 */
#include "objects/surface/landfix/ground_factory.h"

#include "objects/framework/damage_data.h"
#include "objects/surface/unit/ground_unit.h"
#include "objects/surface/unit/surface_library.h"

GroundFactoryClass g_GroundFactory;

void GroundFactoryClass::BeginMission() {
    BeginSurfaceMission();
    typeList.ResetTypes();
}

void GroundFactoryClass::EndMission() { EndSurfaceMission(); }

GameObjectInterface* GroundFactoryClass::CreateObject(ObjectCreateRecord* record) {
    // Runs before the constructor, so the unit is built from the record as PrepareType leaves it.
    typeList.PrepareType(record);
    return new GroundUnitClass(record);
}

void GroundFactoryClass::BeginFrame() { BeginSurfaceFrame(); }

int GroundFactoryClass::ReadTypeList() {
    ReadSurfaceConfiguration(nullptr);
    return typeList.ReadTypes();
}

void GroundFactoryClass::FreeTypeList() {
    typeList.FreeTypes();
    FreeGameObjectData();
}
