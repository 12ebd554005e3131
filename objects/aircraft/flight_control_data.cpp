#include "objects/aircraft/flight_control_data.h"

#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"

namespace {

constexpr const char* SECTION = "FlightControl";
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

}  // namespace

void ReadFlightControlData(IniFileClass* ini, AircraftFlightControlData* out) {
    out->stallSpeed = ini->GetFloat(SECTION, "StallSpeed", 0.0f);
    out->cruiseSpeed = ini->GetFloat(SECTION, "CruiseSpeed", 0.0f);
    out->climbSpeed = ini->GetFloat(SECTION, "ClimbSpeed", 0.0f);
    out->cornerSpeed = ini->GetFloat(SECTION, "CornerSpeed", 0.0f);
    out->maxSpeedSL = ini->GetFloat(SECTION, "MaxSpeedSL", 340.29f);
    out->maxG = ini->GetFloat(SECTION, "MaxG", 0.0f);
    out->machLimit = ini->GetFloat(SECTION, "MachLimit", 1.0f);
    out->pitchDamper = ini->GetFloat(SECTION, "PitchDamper", 0.0f);
    out->rollDamper = ini->GetFloat(SECTION, "RollDamper", 0.0f);
    out->yawDamper = ini->GetFloat(SECTION, "YawDamper", 0.0f);
    out->gunBoresightAngle = ini->GetFloat(SECTION, "GunBoresightAngle", 0.0f) * DEGREES_TO_RADIANS;
    out->rocketBoresightAngle = ini->GetFloat(SECTION, "RocketBoresightAngle", 0.0f) * DEGREES_TO_RADIANS;
}
