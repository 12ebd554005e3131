/*
 * Reads an aircraft's radar and visibility settings from its ini file, converting angles to
 * radians and ranges by their unit, and derives the radar powers from range and strength.
 */
#include "objects/aircraft/detect_system_data.h"

#include <cstring>

#include "core/ini_file.h"
#include "core/units.h"
#include "core/strings.h"
#include "objects/aircraft/aircraft_maths.h"

namespace {

constexpr const char* DETECT_SYSTEM_SECTION = "DetectSystem";

}  // namespace

// A radar echo weakens with the fourth power of range, so doubling the range takes 16 times the
// power. Strength scales the result from a half at 0 to the full value at 100: range 10 at
// strength 100 gives 10000 x 0.25 x 1 = 2500.
float ComputeRadarPower(float range, float strength) {
    return range * range * range * range * 0.25f * (0.005f * strength + 0.5f);
}

void ReadDetectSystem(IniFileClass* ini, AircraftDetectSystemData* out) {
    // Cleared first, because without an AIR_INTERCEPT radar the block below is skipped and its
    // fields must stay 0.
    std::memset(out, 0, sizeof *out);
    char text[260];
    ini->GetString(DETECT_SYSTEM_SECTION, "RadarType", "", text, sizeof text, 0);
    if (StrEqual(text, "RANGING", 0)) out->flags |= DETECT_RANGING_RADAR;
    else if (StrEqual(text, "AIR_INTERCEPT", 0)) out->flags |= DETECT_AIR_INTERCEPT_RADAR;
    if (out->flags & DETECT_AIR_INTERCEPT_RADAR) {
        ini->GetString(DETECT_SYSTEM_SECTION, "RangeUnit", "", text, sizeof text, 0);
        float unit = GetUnitFactor(text);
        out->azimuthLimit = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarAzimuthLimit", 0.0f) * DEGREES_TO_RADIANS;
        out->elevationLimit = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarElevationLimit", 0.0f) * DEGREES_TO_RADIANS;
        out->searchTime = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarSearchTime", 0.0f);
        out->searchRange = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarSearchRange", 0.0f) * unit;
        // Uses the range after conversion; with the fourth power, an unconverted one would be far
        // off.
        out->searchPower = ComputeRadarPower(out->searchRange, ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarSearchStrength", 0.0f));
        out->trackTime = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarTrackTime", 0.0f);
        out->trackRange = ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarTrackRange", 0.0f) * unit;
        out->trackPower = ComputeRadarPower(out->trackRange, ini->GetFloat(DETECT_SYSTEM_SECTION, "RadarTrackStrength", 0.0f));
        if (ini->GetBool(DETECT_SYSTEM_SECTION, "DopplerLookdown", 0)) out->flags |= DETECT_DOPPLER_LOOKDOWN;
        if (ini->GetBool(DETECT_SYSTEM_SECTION, "HasRWR", 0)) out->flags |= DETECT_RADAR_WARNING_RECEIVER;
    }
    // Read whatever the radar type, and not scaled by RangeUnit.
    out->maxVisibleDistance = ini->GetFloat(DETECT_SYSTEM_SECTION, "MaxVisibleDistance", 8000.0f);
}
