// The cockpit models of a type flown by the player: each seat's model, its instruments bound to
// the model's nodes, the gunsight textures; and the pieces of the instrument animation that turn
// a flight value into a needle angle or counter wheels.
#pragma once

struct AircraftCockpitData;
struct CockpitInstrument;
class ModelClass;

// The rear-view mirror's render target, made once per load when a seat has a mirror and the
// options allow it.
struct CockpitMirror {
    int texture = -1;
    int inUse = 0;
};
extern CockpitMirror g_CockpitMirror;

// Loads every seat's model and binds its instruments; the gunsight textures not loaded yet follow.
// The current folder is the given folder afterwards. Nothing happens when they are loaded already.
void LoadCockpitModels(AircraftCockpitData* cockpit, const char* folder);
// Releases the seats' models and gunsight textures; handles -1, models-loaded 0.
void UnloadCockpitModels(AircraftCockpitData* cockpit);

// The instrument's table position for a value: the value itself without pairs; with one pair 0 at
// or below its value, else its position; with more, clamped at both ends and linear between.
float LookupInstrumentTable(const CockpitInstrument* instrument, float x);
// One counter wheel of scale s showing v, told the wheel below's result (negative for the lowest):
// its turn in tenths, rolling on with the wheel below past 0.9. With a model the wheel node's pitch
// is set; a wheel without node shows nothing and answers 0.
float CounterStep(ModelClass* model, int node, float v, float s, float lower);
// The four wheels of an ANALOG_COUNTER for value / unit factor, scales 1, 10, 100 and 1000.
void DriveAnalogCounter(ModelClass* model, const int nodes[4], float value, float results[4]);
// v less its whole multiples of 10 x int(s).
float DrumRemainder(float v, float s);
// The clock hands: hours on a twelve-hour face with the minutes, minutes with the seconds.
float ClockHourValue(int hour, int minute);
float ClockMinuteValue(int minute, int second);
