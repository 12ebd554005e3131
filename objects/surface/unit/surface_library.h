// What every unit of one surface library (fixed ground units, ships, vehicles) shares for a
// flight beyond the framework's g_ObjectLibrary: the ground type list handed back by OBJ, the
// wreck class, the shadow option, the frame's camera orientation and the tables read from
// Landfix.ini. Each of the three libraries carries its own copy.
#pragma once
#include "interfaces/ground_types.h"

class IniFileClass;

constexpr int WEAPON_AI_TABLE_SIZE = 10;

struct SurfaceLibraryState {
    // The ground type list of the class "Landfix" (null before the first BeginMission).
    GroundTypeListInterface* groundTypeList;
    int wreckClassId;
    int wreckGroupId;
    int shadowDetail;              // GraphicsOptions "Shadow"; models cast shadows at 2 or more
    float cameraOrientation[9];    // rows right, view direction, up; refreshed by BeginSurfaceFrame
    float leadAmount[WEAPON_AI_TABLE_SIZE];  // WeaponAI LeadAmount[01..10]
    float aimOffset[WEAPON_AI_TABLE_SIZE];   // WeaponAI AimOffset[01..10]
    // Vehicles only (section "Landmover").
    float detailMovementDistSquared;
    float groundRoughness;
};

extern SurfaceLibraryState g_SurfaceLibrary;

// The frame's light level and the muzzle light's shade factor (1 - 0.5 x light level) are the
// framework's g_ObjectLibrary.lightLevel and g_ObjectLibrary.inverseLightLevel.

// Opens Landfix.ini in the current folder and reads the shared damage settings and the WeaponAI
// table; the document stays open for the caller's own keys when keep is not null (the caller
// deletes it), else it is closed.
void ReadSurfaceConfiguration(IniFileClass** keep);
// The mission start every surface library runs: components, the ground type list from OBJ, the
// wreck ids, the shadow option, the shared object defaults.
void BeginSurfaceMission();
// Its reverse.
void EndSurfaceMission();
// The per-frame refresh: camera and its orientation, light level, shade factor.
void BeginSurfaceFrame();
