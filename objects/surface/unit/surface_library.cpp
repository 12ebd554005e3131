/*
 * Fills and refreshes g_SurfaceLibrary, the state the units read while they are built and run.
 * Configuration supplies the weapon tables, the mission start looks up the type list, wreck ids
 * and shadow option, and each frame renews the camera orientation. The mission start must come
 * before units are created, since their Init finds its type through groundTypeList.
 */
#include "objects/surface/unit/surface_library.h"

#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/env.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "mission/world/object_names.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"

SurfaceLibraryState g_SurfaceLibrary;

void ReadSurfaceConfiguration(IniFileClass** keep) {
    if (keep) *keep = nullptr;
    auto* ini = new IniFileClass("Landfix", 0, 0, 61440);
    if (!ini) return;
    ReadGameObjectData(ini);
    for (int i = 0; i < WEAPON_AI_TABLE_SIZE; ++i) {
        char key[32];
        // The keys count from 1 with two digits: index 0 reads LeadAmount[01] and index 9 reads
        // LeadAmount[10]. A missing key gives 0.
        std::snprintf(key, sizeof key, "LeadAmount[%02d]", i + 1);
        g_SurfaceLibrary.leadAmount[i] = ini->GetFloat("WeaponAI", key, 0.0f);
        std::snprintf(key, sizeof key, "AimOffset[%02d]", i + 1);
        g_SurfaceLibrary.aimOffset[i] = ini->GetFloat("WeaponAI", key, 0.0f);
    }
    if (keep)
        *keep = ini;
    else
        delete ini;
}

void BeginSurfaceMission() {
    SurfaceLibraryState& library = g_SurfaceLibrary;
    AcquireObjectComponents();
    library.groundTypeList = nullptr;
    // The ids start at -1, which SurfaceUnitClass::IsInactive takes to mean that no wreck can be
    // created.
    library.wreckClassId = library.wreckGroupId = -1;
    if (ObjectManagerInterface* obj = g_ObjectLibrary.obj) {
        int classId = obj->objGetClassId("Landfix");
        ObjectTypeListInterface* list = nullptr;
        if (classId != -1) obj->objGetObjectTypeList(classId, &list);
        // The class "Landfix" is served by the fixed ground library, whose list is a ground list.
        library.groundTypeList = static_cast<GroundTypeListInterface*>(list);
        library.wreckClassId = obj->objGetClassId("WreckObject");
        library.wreckGroupId = obj->objGetGroupId("WreckGroup");
    }
    library.shadowDetail = 0;
    OptionsInterface* opt = nullptr;
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, "OPT", &opt);
    if (opt) {
        IniFileClass* options = nullptr;
        opt->optLendOptions(&options);
        // The options are only lent, so the value is copied out before they go back and the
        // component is released.
        if (options) library.shadowDetail = options->GetInt("GraphicsOptions", "Shadow", 0);
        opt->optReturnOptions(&options);
        if (ComponentRegistryInterface* registry = ShellRegistry()) ReleaseComponentAs(registry, "OPT", &opt);
    }
    InitObjectDefaults();
}

void EndSurfaceMission() { ReleaseObjectComponents(); }

void BeginSurfaceFrame() {
    // This runs first because the camera pointer tested below belongs to the framework's own
    // per-frame state.
    BeginObjectFrame();
    float* orientation = g_SurfaceLibrary.cameraOrientation;
    if (g_ObjectLibrary.camera) {
        g_ObjectLibrary.camera->GetOrientation(orientation);
    } else {
        std::memset(orientation, 0, sizeof g_SurfaceLibrary.cameraOrientation);
        // With no camera the orientation is the identity matrix, so readers still get three valid
        // axes.
        orientation[0] = orientation[4] = orientation[8] = 1.0f;
    }
}
