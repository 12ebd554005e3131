/*
 * Creates vehicles from a ground type list it does not own, borrowed through g_SurfaceLibrary and
 * possibly null.
 */
#include "objects/surface/landmover/mobile_factory.h"

#include "core/ini_file.h"
#include "objects/framework/damage_data.h"
#include "objects/surface/landmover/mobile_unit.h"
#include "objects/surface/unit/surface_library.h"

MobileFactoryClass g_MobileFactory;

void MobileFactoryClass::BeginMission() { BeginSurfaceMission(); }

void MobileFactoryClass::EndMission() { EndSurfaceMission(); }

ObjectTypeListInterface** MobileFactoryClass::GetTypeList(ObjectTypeListInterface** out) {
    if (out) *out = g_SurfaceLibrary.groundTypeList;
    return out;
}

GameObjectInterface* MobileFactoryClass::CreateObject(ObjectCreateRecord* record) {
    // Without a list the unit is still made, from an unprepared record.
    if (g_SurfaceLibrary.groundTypeList) g_SurfaceLibrary.groundTypeList->PrepareType(record);
    return new MobileUnitClass(record);
}

void MobileFactoryClass::BeginFrame() { BeginSurfaceFrame(); }

int MobileFactoryClass::ReadTypeList() {
    IniFileClass* ini = nullptr;
    ReadSurfaceConfiguration(&ini);
    // Without the INI the shared movement settings keep their earlier values.
    if (!ini) return 0;
    float distance = ini->GetFloat("Landmover", "DetailMovementDist", 0.0f);
    // Stored squared, so 50 becomes 2500.
    g_SurfaceLibrary.detailMovementDistSquared = distance * distance;
    g_SurfaceLibrary.groundRoughness = ini->GetFloat("Landmover", "GroundRoughness", 0.0f);
    // ReadSurfaceConfiguration hands the open INI over, and this method must delete it.
    delete ini;
    return 1;
}

// The borrowed type list is left alone here.
void MobileFactoryClass::FreeTypeList() { FreeGameObjectData(); }
