/*
 * Reads the settings shared by the ships and creates each ship from a type that the ground type
 * list prepares. The mission and frame hooks pass straight on to the common surface functions.
 */
#include "objects/surface/seahull/naval_factory.h"

#include "core/ini_file.h"
#include "core/shell.h"
#include "objects/framework/damage_data.h"
#include "objects/surface/seahull/naval_unit.h"
#include "objects/surface/seahull/ship_motion.h"
#include "objects/surface/unit/surface_library.h"

NavalFactoryClass g_NavalFactory;

int NavalFactoryClass::ReadTypeList() {
    IniFileClass* ini = nullptr;
    ReadSurfaceConfiguration(&ini);
    float distance = ini ? ini->GetFloat("Seahull", "DetailMovementDist", 0.0f) : 0.0f;
    // Stored squared: 300 becomes 90000. Without the file or the key it is 0.
    g_ShipLibrary.detailMovementDistSquared = distance * distance;
    g_ShipLibrary.waterRoughness = ini ? ini->GetFloat("Seahull", "WaterRoughness", 0.0f) : 0.0f;
    // ReadSurfaceConfiguration leaves the open file to its caller; deleting null does nothing.
    delete ini;
    return 1;
}

void NavalFactoryClass::FreeTypeList() { FreeGameObjectData(); }

void NavalFactoryClass::BeginMission() { BeginSurfaceMission(); }

void NavalFactoryClass::EndMission() { EndSurfaceMission(); }

ObjectTypeListInterface** NavalFactoryClass::GetTypeList(ObjectTypeListInterface** out) {
    if (out) *out = g_SurfaceLibrary.groundTypeList;
    return out;
}

GameObjectInterface* NavalFactoryClass::CreateObject(ObjectCreateRecord* record) {
    // This must come before the constructor, which runs Init on the record at once.
    if (g_SurfaceLibrary.groundTypeList && record) g_SurfaceLibrary.groundTypeList->PrepareType(record);
    NavalUnitClass* ship = new NavalUnitClass(record);
    return ship;
}

void NavalFactoryClass::BeginFrame() { BeginSurfaceFrame(); }
