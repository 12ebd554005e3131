// Readers of the fuel tanks, jammers and decoy dispensers.
#include "core/strings.h"
#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"

// The record is checked first, so a failed allocation leaves the aircraft's fuel total and highest
// tank index untouched.
SystemData* ReadFuelTankSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<FuelTankData*>(NewSystemRecord(sizeof(FuelTankData), SYSTEM_FUEL_TANK));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    data->maxFuelAmount = ini->GetFloat(section, "MaxFuelAmount", 0.0f);
    // FuelTankID counts from 1 in the ini file and tankIndex from 0, so a tank without the key
    // becomes index 0.
    data->tankIndex = static_cast<int16_t>(ini->GetInt(section, "FuelTankID", 1) - 1);
    data->feeds = 1;
    data->selfHealing = static_cast<int16_t>(ini->GetBool(section, "SelfHealing", 0) != 0);
    data->fireSuppression = static_cast<int16_t>(ini->GetBool(section, "FireSuppression", 0) != 0);
    context.totalFuel += data->maxFuelAmount;
    AircraftAirframeData& airframe = context.entry->airframe;
    // Keeps the largest index, not a count of tanks: IDs 1 and 3 leave at least 2 here, even with
    // no tank 2.
    if (data->tankIndex > airframe.highestFuelTank) airframe.highestFuelTank = data->tankIndex;
    return data;
}

SystemData* ReadJammerSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<JammerData*>(NewSystemRecord(sizeof(JammerData), SYSTEM_ECM_JAMMER));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    char type[64];
    ini->GetString(section, "JammerType", "", type, sizeof type, 0);
    // The jammer type becomes a yes/no flag: a missing key or a name that does not match leaves
    // deceptive at 0, with no error for a misspelt type.
    data->deceptive = static_cast<int16_t>(StrEqual(type, "DECEPTIVE_JAMMER", 0));
    data->strength = ini->GetFloat(section, "JammerStrength", 0.0f);
    return data;
}

SystemData* ReadDecoyDispenserSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<DecoyDispenserData*>(NewSystemRecord(sizeof(DecoyDispenserData), SYSTEM_DECOY_DISPENSER));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    ReadBodyPoint(context, section, "EjectPosition", data->ejectPosition);
    ReadVector(ini, section, "EjectVelocity", data->ejectVelocity);
    // A missing count reads as 0, so a dispenser holds only the decoys its section gives it.
    data->numChaff = static_cast<int16_t>(ini->GetInt(section, "NumChaff", 0));
    data->numFlare = static_cast<int16_t>(ini->GetInt(section, "NumFlare", 0));
    return data;
}
