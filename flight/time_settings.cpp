/*
 * Keeps unusable start-up times away from the flight and splits a frame's time into steps.
 * ReadFlightTimeSettings passes its floats through ReadStartupTimeValue, which swaps a bad value
 * for its default, while the minutes are clamped instead. RunSimulationSteps reads no settings
 * itself: its caller hands it the step, which must be above zero for the time left to shrink.
 */
#include "flight/time_settings.h"

#include <cmath>

#include "core/ini_file.h"
#include "core/shell.h"

namespace {

constexpr float kDefaultDeltaT = 0.1f;
constexpr float kDefaultMaxDeltaT = 0.2f;

int32_t _MinutesAsSeconds(int minutes) {
    int64_t seconds = static_cast<int64_t>(minutes) * 60;
    // 35791394 minutes give 2147483640 seconds and fit; one minute more is clamped. The lower
    // bound is -INT32_MAX, so the result can be negated without overflow.
    if (seconds > INT32_MAX || seconds < -INT32_MAX) {
        DebugTrace("...Skyloop ChangeTimeAmount %d minutes is more than a time can hold!", minutes);
        seconds = seconds > 0 ? INT32_MAX : -INT32_MAX;
    }
    return static_cast<int32_t>(seconds);
}

}  // namespace

float ReadStartupTimeValue(IniFileClass* ini, const char* section, const char* key, float defaultValue, float lowest,
                           float highest) {
    float value = ini->GetFloat(section, key, defaultValue);
    // A value out of range is replaced, not moved to the nearer bound: a DeltaT of 0 gives 0.1,
    // not 0.0001. The default itself is not checked.
    if (std::isfinite(value) && value >= lowest && value <= highest) return value;
    DebugTrace("...%s %s %g is outside %g to %g; %g is used!", section, key, static_cast<double>(value),
               static_cast<double>(lowest), static_cast<double>(highest), static_cast<double>(defaultValue));
    return defaultValue;
}

FlightTimeSettings ReadFlightTimeSettings(IniFileClass* ini) {
    FlightTimeSettings settings;
    const char* section = "Skyloop";
    settings.deltaT = ReadStartupTimeValue(ini, section, "DeltaT", kDefaultDeltaT, kShortestTimeStep, kLongestTimeStep);
    settings.maxDeltaT = ReadStartupTimeValue(ini, section, "MaxDeltaT", kDefaultMaxDeltaT, kShortestTimeStep, kLongestTimeStep);
    settings.startTimeScale = ReadStartupTimeValue(ini, section, "StartTimeCompression", 1.0f, 0.0f, kLargestTimeScale);
    settings.maxTimeScale = ReadStartupTimeValue(ini, section, "MaxTimeCompression", 0.0f, 0.0f, kLargestTimeScale);
    settings.changeTimeAmount = _MinutesAsSeconds(ini->GetInt("Skyloop", "ChangeTimeAmount", 0));
    return settings;
}

int RunSimulationSteps(float seconds, float deltaT, void (*step)(float seconds, void* context), void* context,
                       bool* cut) {
    if (cut) *cut = false;
    if (seconds < deltaT) {
        step(seconds, context);
        return 1;
    }
    float remaining = seconds;
    int count = 0;
    do {
        float length = deltaT;
        remaining -= deltaT;
        // For 0.25 seconds in steps of 0.1, the first pass leaves 0.15 and runs 0.1; the second
        // leaves 0.05, less than a step, so it runs 0.15 and ends.
        if (remaining < deltaT) {
            length = deltaT + remaining;
            remaining = 0.0f;
        }
        step(length, context);
        // A frame that ends exactly on the last permitted step has no time left and is not
        // reported as cut.
        if (++count == kMaxStepsPerFrame && remaining > 0.0f) {
            if (cut) *cut = true;
            break;
        }
    } while (remaining > 0.0f);
    return count;
}
