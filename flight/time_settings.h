// The start-up file's time values and the subdivision of a frame's simulated time into steps:
// whatever the file holds, a flight runs with values it can run with, and no frame runs without
// end.
#pragma once
#include <cstdint>

class IniFileClass;

struct FlightTimeSettings {
    float deltaT;             // simulation step, seconds
    float maxDeltaT;          // cap of the frame seconds
    float startTimeScale;     // StartTimeCompression
    float maxTimeScale;       // MaxTimeCompression, 0 = none
    int32_t changeTimeAmount; // seconds added by CHANGE_TIME
};

// Outside these a value cannot run a flight: a step below a tenth of a millisecond no longer
// moves a float sum of seconds, and a time scale beyond a thousand turns one frame into hours of
// simulation. Such values (and values that are no number) read as their defaults, with a trace.
constexpr float kShortestTimeStep = 0.0001f;
constexpr float kLongestTimeStep = 10.0f;
constexpr float kLargestTimeScale = 1024.0f;
// A frame never runs more simulation steps than this, whatever its time and step.
constexpr int kMaxStepsPerFrame = 10000;

// A fade of the loading screen lasts at most this long: the load waits for it.
constexpr float kLongestFadeTime = 60.0f;

// A float of the start-up file: the default, with a trace, when the file's value is not a number
// from lowest to highest.
float ReadStartupTimeValue(IniFileClass* ini, const char* section, const char* key, float defaultValue, float lowest,
                           float highest);
// The Skyloop section's DeltaT, MaxDeltaT, StartTimeCompression, MaxTimeCompression and
// ChangeTimeAmount (minutes, turned into seconds in 64 bits and clamped to the int range).
FlightTimeSettings ReadFlightTimeSettings(IniFileClass* ini);

// Runs the steps of one frame of simulated seconds: every step is deltaT but the last, which
// takes the rest (from deltaT up to twice deltaT, in single precision); time below deltaT is one
// step of its own. Stops after kMaxStepsPerFrame steps, dropping the time beyond them. The number
// of steps run; *cut is set when time was dropped.
int RunSimulationSteps(float seconds, float deltaT, void (*step)(float seconds, void* context), void* context,
                       bool* cut);
