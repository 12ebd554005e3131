// The type's radar and look-out data (section DetectSystem of the data file).
#pragma once
#include <cstdint>

class IniFileClass;

enum : uint32_t {
    DETECT_RANGING_RADAR = 0x1,
    DETECT_AIR_INTERCEPT_RADAR = 0x2,
    DETECT_DOPPLER_LOOKDOWN = 0x20,
    DETECT_RADAR_WARNING_RECEIVER = 0x100000,
};

struct AircraftDetectSystemData {
    uint32_t flags;
    float azimuthLimit;        // half-angles of the scan, radians
    float elevationLimit;
    float searchTime;          // seconds between sweeps
    float searchRange;         // metres
    float searchPower;
    float trackTime;           // seconds of lock build-up
    float trackRange;
    float trackPower;
    float maxVisibleDistance;  // metres at which others see this aircraft
};

void ReadDetectSystem(IniFileClass* ini, AircraftDetectSystemData* out);
// The transmitter power that returns 0.25 (0.005 strength + 0.5) from a cross-section of 1 at range.
float ComputeRadarPower(float range, float strength);
