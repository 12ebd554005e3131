#include "objects/aircraft/system_factory.h"

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/name_tables.h"
#include "objects/framework/object_system.h"

const char* const SYSTEM_TYPE_NAMES[SYSTEM_TYPES] = {
    "CONTROL_SURFACE",   "PROP_ENGINE",     "JET_ENGINE",       "ROCKET_ENGINE",    "REACTION_CONTROL_SYSTEM",
    "FIXED_GUN",         "FLEXIBLE_GUN",    "WEAPON_STATION",   "HIGHLIFT_DEVICE",  "AIRBRAKE",
    "LANDING_GEAR",      "ARRESTER_HOOK",   "LIGHT",            "PILOT_COCKPIT",    "NAVIGATOR_COCKPIT",
    "GUNNER_STATION",    "FUEL_TANK",       "FLIGHT_CONTROL",   "PNEUMATIC_SYSTEM", "HYDRAULIC_SYSTEM",
    "ELECTRICAL_SYSTEM", "FUEL_SYSTEM",     "COOLING_SYSTEM",   "OIL_SYSTEM",       "ECM_JAMMER",
    "DECOY_DISPENSER",
};

int FindSystemType(const char* name) { return FindTableName(name, SYSTEM_TYPE_NAMES, SYSTEM_TYPES); }

ObjectSystemClass* CreateAircraftSystem(SystemData* data, UnitState* state) {
    if (!data) return nullptr;
    switch (data->systemType) {
    case SYSTEM_CONTROL_SURFACE:
    case SYSTEM_PROP_ENGINE:
    case SYSTEM_JET_ENGINE:
    case SYSTEM_HIGHLIFT_DEVICE:
    case SYSTEM_AIRBRAKE:
    case SYSTEM_LANDING_GEAR:
    case SYSTEM_ARRESTER_HOOK:
    case SYSTEM_FUEL_TANK:
    case SYSTEM_FIXED_GUN:
    case SYSTEM_FLEXIBLE_GUN:
    case SYSTEM_WEAPON_STATION:
    case SYSTEM_LIGHT:
    case SYSTEM_PILOT_COCKPIT:
    case SYSTEM_GUNNER_STATION:
    case SYSTEM_ECM_JAMMER:
    case SYSTEM_DECOY_DISPENSER:
        // The record is kept; the type's own behaviour comes with its class.
        return new ObjectSystemClass(data, state);
    default:
        return nullptr;
    }
}
