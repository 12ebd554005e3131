/*
 * Fills the flight-control record from one section of an ini file, giving each field a default
 * when its key is absent.
 */
#include "objects/aircraft/flight_control_data.h"

#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_maths.h"

namespace {

constexpr const char* FLIGHT_CONTROL_SECTION = "FlightControl";

}  // namespace

void ReadFlightControlData(IniFileClass* ini, AircraftFlightControlData* out) {
    out->stallSpeed = ini->GetFloat(FLIGHT_CONTROL_SECTION, "StallSpeed", 0.0f);
    out->cruiseSpeed = ini->GetFloat(FLIGHT_CONTROL_SECTION, "CruiseSpeed", 0.0f);
    out->climbSpeed = ini->GetFloat(FLIGHT_CONTROL_SECTION, "ClimbSpeed", 0.0f);
    out->cornerSpeed = ini->GetFloat(FLIGHT_CONTROL_SECTION, "CornerSpeed", 0.0f);
    out->maxSpeedSL = ini->GetFloat(FLIGHT_CONTROL_SECTION, "MaxSpeedSL", 340.29f);
    // An absent MaxG becomes 0, which HasLoadLimit takes as no limit.
    out->maxG = ini->GetFloat(FLIGHT_CONTROL_SECTION, "MaxG", 0.0f);
    out->machLimit = ini->GetFloat(FLIGHT_CONTROL_SECTION, "MachLimit", 1.0f);
    // A damper constant of zero leaves its axis undamped, apart from the fixed roll damping below
    // the full flight model.
    out->pitchDamper = ini->GetFloat(FLIGHT_CONTROL_SECTION, "PitchDamper", 0.0f);
    out->rollDamper = ini->GetFloat(FLIGHT_CONTROL_SECTION, "RollDamper", 0.0f);
    out->yawDamper = ini->GetFloat(FLIGHT_CONTROL_SECTION, "YawDamper", 0.0f);
    // The file gives degrees but the record holds radians: 2 becomes about 0.0349.
    out->gunBoresightAngle = ini->GetFloat(FLIGHT_CONTROL_SECTION, "GunBoresightAngle", 0.0f) * DEGREES_TO_RADIANS;
    out->rocketBoresightAngle = ini->GetFloat(FLIGHT_CONTROL_SECTION, "RocketBoresightAngle", 0.0f) * DEGREES_TO_RADIANS;
}
