// Readers of the lights and of the seats: pilot cockpits, whose keys the gunner stations share.
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"

// Fills a record that the caller has allocated, and returns the same pointer.
SystemData* ReadPilotCockpitKeys(AirframeReadContext& context, const char* section, SeatData* data) {
    IniFileClass* ini = context.ini;
    // Seats count from 1 in the file and from 0 here, so a missing key means seat 0.
    data->seatIndex = static_cast<int16_t>(ini->GetInt(section, "SeatID", 1) - 1);
    data->showPilot = static_cast<int16_t>(ini->GetBool(section, "ShowPilot", 1) != 0);
    ini->GetString(section, "PilotModelName", "", data->pilotModelName, NAME_SIZE, 0);
    // A section without this key takes the head node name from the shared aircraft configuration.
    ini->GetString(section, "PilotHeadNodeName", g_AircraftConfiguration.defaultPilotHeadNode, data->pilotHeadNodeName,
                   NAME_SIZE, 0);
    ini->GetString(section, "SeatModelName", "", data->seatModelName, NAME_SIZE, 0);
    ReadBodyPoint(context, section, "SeatPosition", data->seatPosition);
    ReadBodyPoint(context, section, "Position", data->position);
    data->setCockpitPosition = static_cast<int16_t>(ini->GetBool(section, "SetCockpitPosition", 0) != 0);
    ini->GetString(section, "CanopyNodeName", "", data->canopyNodeName, NAME_SIZE, 0);
    // Animation ids also count from 1 in the file: 3 becomes channel 2, and 0 or a missing key
    // becomes -1, which means no animation.
    data->pitchAnimation = ini->GetInt(section, "PitchAnimationID", 0) - 1;
    data->rollAnimation = ini->GetInt(section, "RollAnimationID", 0) - 1;
    data->yawAnimation = ini->GetInt(section, "YawAnimationID", 0) - 1;
    // Only the names are known at this stage. 0 could be a real index, so -1 marks the types and
    // nodes as not yet looked up.
    data->pilotModelType = data->pilotHeadNode = data->seatModelType = data->canopyNode = -1;
    return data;
}

SystemData* ReadPilotCockpitSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<SeatData*>(NewSystemRecord(sizeof(SeatData), SYSTEM_PILOT_COCKPIT));
    if (!data) return nullptr;
    ReadPilotCockpitKeys(context, section, data);
    // The first seat that asks for it sets the cockpit position. Later ones are ignored, so the
    // order in which the sections are read decides.
    if (data->setCockpitPosition && !context.hasCockpitPosition) {
        context.hasCockpitPosition = 1;
        context.cockpitPosition = {data->position[0], data->position[1], data->position[2]};
    }
    return data;
}

SystemData* ReadLightSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<LightData*>(NewSystemRecord(sizeof(LightData), SYSTEM_LIGHT));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    ReadBodyPoint(context, section, "Position", data->position);
    ReadVector(ini, section, "LightSrcOffset", data->lightSourceOffset);
    IniReadColor3(data->color, ini, section, "Color");
    data->brightness = ini->GetFloat(section, "Brightness", 0.0f);
    data->lightSourceRange = ini->GetFloat(section, "LightSrcRange", 0.0f);
    AircraftAirframeData& airframe = context.entry->airframe;
    // The airframe's flags gather over all its lights, so a single flashing light is enough to
    // mark the whole aircraft as having them.
    airframe.typeFlags |= AIRCRAFT_TYPE_LIGHTS;
    // FlashTime is read only for a light that can flash. The flag bits are only added, which
    // counts on NewSystemRecord handing back a record with its flags at 0.
    if (ini->GetBool(section, "CanFlash", 0)) {
        data->flags |= LIGHT_CAN_FLASH;
        data->flashTime = ini->GetFloat(section, "FlashTime", 0.0f);
        airframe.typeFlags |= AIRCRAFT_TYPE_FLASHING_LIGHTS;
    }
    if (ini->GetBool(section, "IsLandingLight", 0)) data->flags |= LIGHT_LANDING;
    ini->GetString(section, "LightNodeName", "", data->lightNodeName, NAME_SIZE, 0);
    data->lightNode = -1;
    return data;
}
