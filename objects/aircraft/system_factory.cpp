/*
 * Turns a system's type name into its number, and a type record into the object that works from
 * it. The number stored in the record picks both the class to create and the record type the
 * pointer is cast to. A record therefore has to be read, with its number set, before it comes
 * here. The new object is handed the record together with the unit's state.
 */
#include "objects/aircraft/system_factory.h"

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_light.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/aircraft/countermeasures.h"
#include "objects/aircraft/engines.h"
#include "objects/aircraft/fixed_gun.h"
#include "objects/aircraft/flexible_gun.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/landing_gear.h"
#include "objects/aircraft/pilot_cockpit.h"
#include "objects/aircraft/weapon_station.h"
#include "objects/aircraft/name_tables.h"
#include "objects/framework/object_system.h"

// A name's position is its SystemType value, so the order is fixed: CONTROL_SURFACE is 0,
// PROP_ENGINE 1 and FUEL_TANK 16. A name inserted in the middle would shift the number of every
// later one.
const char* const SYSTEM_TYPE_NAMES[SYSTEM_TYPES] = {
    "CONTROL_SURFACE",   "PROP_ENGINE",     "JET_ENGINE",       "ROCKET_ENGINE",    "REACTION_CONTROL_SYSTEM",
    "FIXED_GUN",         "FLEXIBLE_GUN",    "WEAPON_STATION",   "HIGHLIFT_DEVICE",  "AIRBRAKE",
    "LANDING_GEAR",      "ARRESTER_HOOK",   "LIGHT",            "PILOT_COCKPIT",    "NAVIGATOR_COCKPIT",
    "GUNNER_STATION",    "FUEL_TANK",       "FLIGHT_CONTROL",   "PNEUMATIC_SYSTEM", "HYDRAULIC_SYSTEM",
    "ELECTRICAL_SYSTEM", "FUEL_SYSTEM",     "COOLING_SYSTEM",   "OIL_SYSTEM",       "ECM_JAMMER",
    "DECOY_DISPENSER",
};

int FindSystemType(const char* name) { return FindTableName(name, SYSTEM_TYPE_NAMES, SYSTEM_TYPES); }

// The casts are unchecked: a record whose systemType does not match its real layout would be read
// as the wrong structure. The cases cover the same types as SystemReaderOf, and a new class needs
// an entry in both.
ObjectSystemClass* CreateAircraftSystem(SystemData* data, UnitState* state) {
    if (!data) return nullptr;
    switch (data->systemType) {
    case SYSTEM_CONTROL_SURFACE: return new ControlSurfaceClass(static_cast<ControlSurfaceData*>(data), state);
    case SYSTEM_PROP_ENGINE: return new PropEngineClass(static_cast<PropEngineData*>(data), state);
    case SYSTEM_JET_ENGINE: return new JetEngineClass(static_cast<JetEngineData*>(data), state);
    case SYSTEM_HIGHLIFT_DEVICE: return new HighLiftDeviceClass(static_cast<HighLiftDeviceData*>(data), state);
    case SYSTEM_AIRBRAKE: return new AirbrakeClass(static_cast<AirbrakeData*>(data), state);
    case SYSTEM_LANDING_GEAR: return new LandingGearClass(static_cast<LandingGearData*>(data), state);
    case SYSTEM_ARRESTER_HOOK: return new ArresterHookClass(static_cast<ArresterHookData*>(data), state);
    case SYSTEM_FUEL_TANK: return new FuelTankClass(static_cast<FuelTankData*>(data), state);
    case SYSTEM_FIXED_GUN: return new FixedGunClass(static_cast<FixedGunData*>(data), state);
    case SYSTEM_LIGHT: return new AircraftLightClass(static_cast<LightData*>(data), state);
    case SYSTEM_ECM_JAMMER: return new JammerClass(static_cast<JammerData*>(data), state);
    case SYSTEM_DECOY_DISPENSER: return new DecoyDispenserClass(static_cast<DecoyDispenserData*>(data), state);
    case SYSTEM_WEAPON_STATION: return new WeaponStationClass(static_cast<WeaponStationData*>(data), state);
    case SYSTEM_PILOT_COCKPIT: return new PilotCockpitClass(static_cast<SeatData*>(data), state);
    case SYSTEM_GUNNER_STATION: return new GunnerStationClass(static_cast<GunnerStationData*>(data), state);
    case SYSTEM_FLEXIBLE_GUN: return new FlexibleGunClass(static_cast<FlexibleGunData*>(data), state);
    // Names in the table without a case, such as ROCKET_ENGINE or NAVIGATOR_COCKPIT, end here, so
    // a known name does not promise an object.
    default:
        return nullptr;
    }
}
