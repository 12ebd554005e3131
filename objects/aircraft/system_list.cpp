// Helpers shared by the system readers, the reader of each type by value, and the freeing of
// system records.
#include <cfloat>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/control_bindings.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"

float ReadTravelRate(IniFileClass* ini, const char* section, const char* key, float defaultSeconds) {
    float seconds = ini->GetFloat(section, key, defaultSeconds);
    // A time of 4 seconds gives 0.25 of the travel per second. The test also keeps zero out of the
    // division.
    return seconds > 0.0f ? 1.0f / seconds : FLT_MAX;
}

// The origin is taken off whatever the point holds, so one left at its zero start comes out as the
// negated origin. With the origin at (0, 0.5, 0), a key of (1, 2, 3) gives (1, 1.5, 3).
void ReadBodyPoint(const AirframeReadContext& context, const char* section, const char* key, float out[3]) {
    Vector3 point = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&point, context.ini, section, key);
    Vector3::Subtract(&point, point, context.origin);
    out[0] = point.x;
    out[1] = point.y;
    out[2] = point.z;
}

// Unlike ReadBodyPoint it takes no origin off, which suits values that are not positions, such as
// directions.
void ReadVector(IniFileClass* ini, const char* section, const char* key, float out[3]) {
    Vector3 v = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&v, ini, section, key);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

int ReadControlIndex(IniFileClass* ini, const char* section, const char* key, const char* defaultName) {
    char name[64];
    ini->GetString(section, key, defaultName ? defaultName : "", name, sizeof name, 0);
    return g_ControlBindings.FindByName(name);
}

// The size must be that of the whole derived record, not of SystemData. No constructor runs on the
// block, so zero is the starting value of every field, and a reader has to set the indices that
// use -1 for none.
void* NewSystemRecord(int size, int systemType) {
    void* block = AllocBlockMemory(size);
    if (!block) {
        DebugTrace("Unable to allocate block memory of size %d!", size);
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    // Set after the clearing, which would wipe it; FreeSystemRecord and CreateAircraftSystem both
    // choose their casts by it.
    static_cast<SystemData*>(block)->systemType = systemType;
    return block;
}

// The reader returned for a type has to build the record that CreateAircraftSystem casts to for
// the same type.
SystemReaderFunction SystemReaderOf(int systemType) {
    switch (systemType) {
    case SYSTEM_CONTROL_SURFACE: return ReadControlSurfaceSystem;
    case SYSTEM_PROP_ENGINE: return ReadPropEngineSystem;
    case SYSTEM_JET_ENGINE: return ReadJetEngineSystem;
    case SYSTEM_FIXED_GUN: return ReadFixedGunSystem;
    case SYSTEM_FLEXIBLE_GUN: return ReadFlexibleGunSystem;
    case SYSTEM_WEAPON_STATION: return ReadWeaponStationSystem;
    case SYSTEM_HIGHLIFT_DEVICE: return ReadHighLiftDeviceSystem;
    case SYSTEM_AIRBRAKE: return ReadAirbrakeSystem;
    case SYSTEM_LANDING_GEAR: return ReadLandingGearSystem;
    case SYSTEM_ARRESTER_HOOK: return ReadArresterHookSystem;
    case SYSTEM_LIGHT: return ReadLightSystem;
    case SYSTEM_PILOT_COCKPIT: return ReadPilotCockpitSystem;
    case SYSTEM_GUNNER_STATION: return ReadGunnerStationSystem;
    case SYSTEM_FUEL_TANK: return ReadFuelTankSystem;
    case SYSTEM_ECM_JAMMER: return ReadJammerSystem;
    case SYSTEM_DECOY_DISPENSER: return ReadDecoyDispenserSystem;
    default: return nullptr;
    }
}

void FreeSystemRecord(SystemData* data) {
    if (!data) return;
    switch (data->systemType) {
    case SYSTEM_CONTROL_SURFACE:
    // A high-lift record derives from the control surface record, so the same cast reaches its
    // three tables.
    case SYSTEM_HIGHLIFT_DEVICE: {
        ControlSurfaceData* surface = static_cast<ControlSurfaceData*>(data);
        surface->cmdcAlpha.Free();
        surface->cldcAlpha.Free();
        surface->cndcAlpha.Free();
        break;
    }
    case SYSTEM_PROP_ENGINE: {
        PropEngineData* prop = static_cast<PropEngineData*>(data);
        prop->efficiencyTable.Free();
        // This table sits in the shared engine head, so both engine cases free it.
        prop->altitudeTable.Free();
        break;
    }
    case SYSTEM_JET_ENGINE: {
        JetEngineData* jet = static_cast<JetEngineData*>(data);
        jet->dryMachTable.Free();
        jet->wetMachTable.Free();
        jet->altitudeTable.Free();
        break;
    }
    default: break;
    }
    // The block goes last because the table members lie inside it. No destructor runs here, so a
    // table added to a record needs its own Free call above.
    FreeBlockMemory(data);
}
