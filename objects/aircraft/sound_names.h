// The sounds of an aircraft type (section Sound of its data file) and the base sounds of the
// library (section BaseSoundType of the configuration), which stand in for the names a type
// leaves empty.
#pragma once
#include <cstdint>

class IniFileClass;
struct Vector3;

enum AircraftSound : int {
    SOUND_WIND = 0, SOUND_BREATHING, SOUND_STALL, SOUND_ENGINE, SOUND_AFTERBURNER, SOUND_DAMAGED_ENGINE,
    SOUND_GEARS, SOUND_FLAPS, SOUND_AIRBRAKES, SOUND_LANDING, AIRCRAFT_SOUNDS,
};

// The aircraft's sound slots (looped sounds played by the unit at its position). Slots 3 to 5
// are the guns' firing loops.
enum AircraftSoundSlot : int {
    AIRCRAFT_SLOT_ENGINE = 0, AIRCRAFT_SLOT_AFTERBURNER = 1, AIRCRAFT_SLOT_DAMAGED_ENGINE = 2,
    AIRCRAFT_SLOT_GEARS = 6, AIRCRAFT_SLOT_FLAPS = 7, AIRCRAFT_SLOT_AIRBRAKES = 8, AIRCRAFT_SOUND_SLOTS = 9,
};

struct AircraftSoundNames {
    char names[AIRCRAFT_SOUNDS][64];
    int32_t ids[AIRCRAFT_SOUNDS];  // -1 until resolved
    float maxRangeSquared;         // the farthest the type's engines are heard, squared
    float engineSoundPosition[3];  // relative to the reference point; zero without the key
};

// Reads the ten names and EngineSoundPosition (less origin when given); the ids become -1.
void ReadAircraftSoundNames(IniFileClass* ini, const char* section, AircraftSoundNames* out, const Vector3* origin);
