// The flight start-up file's time values from outside bytes, and the steps of the longest frame
// they allow. The input is the start-up file; its first eight bytes also give a frame's seconds
// and a step (two little-endian floats) for the step subdivision itself. Checks: every value read
// lies in the range a flight runs with, and no frame runs more than its step limit.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ini_file.h"
#include "flight/time_settings.h"
#include "fuzz/support/host_folder.h"
#include "host/host.h"

namespace {

FuzzFolder& _Folder() { return FuzzDataFolder("startup_values"); }
Host& _Host() { return FuzzHost("startup_values"); }

struct StepCount {
    int steps = 0;
    bool bad = false;
};

void _CountStep(float, void* context) {
    auto* count = static_cast<StepCount*>(context);
    ++count->steps;
    if (count->steps > kMaxStepsPerFrame) count->bad = true;
}

void _Check(float seconds, float deltaT) {
    StepCount count;
    bool cut = false;
    int steps = RunSimulationSteps(seconds, deltaT, _CountStep, &count, &cut);
    if (steps != count.steps || steps < 1 || steps > kMaxStepsPerFrame || count.bad) std::abort();
}

bool _Within(float value, float lowest, float highest) { return std::isfinite(value) && value >= lowest && value <= highest; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    _Host();
    std::string path = _Folder().path + "/Flight.ini";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    IniFileClass ini(path.c_str(), 0, 0, 61440);
    FlightTimeSettings time = ReadFlightTimeSettings(&ini);
    if (!_Within(time.deltaT, kShortestTimeStep, kLongestTimeStep) ||
        !_Within(time.maxDeltaT, kShortestTimeStep, kLongestTimeStep) ||
        !_Within(time.startTimeScale, 0.0f, kLargestTimeScale) || !_Within(time.maxTimeScale, 0.0f, kLargestTimeScale))
        std::abort();
    // The longest frame: capped at MaxDeltaT, then the largest time scale compression reaches.
    float scale = std::fmax(time.startTimeScale, 2.0f * time.maxTimeScale);
    _Check(time.maxDeltaT * scale, time.deltaT);

    if (size >= 8) {
        uint32_t bits[2];
        for (int i = 0; i < 2; ++i)
            bits[i] = uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 | uint32_t(data[4 * i + 2]) << 16 |
                      uint32_t(data[4 * i + 3]) << 24;
        float seconds, deltaT;
        std::memcpy(&seconds, &bits[0], sizeof seconds);
        std::memcpy(&deltaT, &bits[1], sizeof deltaT);
        _Check(seconds, deltaT);
    }
    return 0;
}
