/*
 * Fills the sound names of an aircraft type and its engine sound position from one section; a null
 * ini gives empty names.
 */
#include "objects/aircraft/sound_names.h"

#include <cstring>

#include "core/geometry.h"
#include "core/ini_file.h"
#include "core/ini_values.h"

namespace {

// In the order of AircraftSound, whose values index names and ids.
const char* const SOUND_KEYS[AIRCRAFT_SOUNDS] = {
    "WindSoundName",         "BreathingSoundName", "StallSoundName", "EngineSoundName", "AfterburnerSoundName",
    "DamagedEngineSoundName", "GearsSoundName",    "FlapsSoundName", "AirbrakesSoundName", "LandingSoundName",
};

}  // namespace

void ReadAircraftSoundNames(IniFileClass* ini, const char* section, AircraftSoundNames* out, const Vector3* origin) {
    std::memset(out, 0, sizeof *out);
    for (int i = 0; i < AIRCRAFT_SOUNDS; ++i) {
        // The memset left 0, which would pass for a resolved id.
        out->ids[i] = -1;
        if (ini) ini->GetString(section, SOUND_KEYS[i], "", out->names[i], sizeof out->names[i], 0);
    }
    // Leaves before the subtraction, since a missing key would otherwise give the negated origin
    // instead of zero.
    if (!ini || !ini->KeyExists(section, "EngineSoundPosition")) return;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&position, ini, section, "EngineSoundPosition");
    if (origin) Vector3::Subtract(&position, position, *origin);
    out->engineSoundPosition[0] = position.x;
    out->engineSoundPosition[1] = position.y;
    out->engineSoundPosition[2] = position.z;
}
