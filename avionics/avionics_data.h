// The records an avionics data file fills: the radar's modes, ranges, angles, scan patterns and
// powers, and the scope's drawing values and per-mode element lists.
#pragma once
#include <cstdint>

class IniFileClass;

constexpr int RADAR_MODE_COUNT = 7;
constexpr int RADAR_RANGE_SETTINGS = 8;
constexpr int RADAR_SCAN_PATTERNS = 8;
constexpr int RADAR_SCAN_BARS = 8;
constexpr int RADAR_DISPLAY_SYMBOLS = 16;

// The words of a mode's Symbol keys; the value is the position in this list.
enum RadarDisplayElement : int32_t {
    ELEMENT_NONE = -1,
    ELEMENT_HORIZON_LINE = 0,
    ELEMENT_ELEVATION_STROBE = 1,
    ELEMENT_B_SWEEP = 2,
    ELEMENT_PPI_SWEEP = 3,
    ELEMENT_DITHERED_B_SWEEP = 4,
    ELEMENT_PPI_SECTOR = 5,
    ELEMENT_ACQUISITION_SYMBOL = 6,
    ELEMENT_TARGET_SYMBOL = 7,
    ELEMENT_RANGE_GATE_STROBE = 8,
    ELEMENT_RANGE_STROBE = 9,
    ELEMENT_RMIN_STROBE = 10,
    ELEMENT_RA_STROBE = 11,
    ELEMENT_AIM_DOT = 12,
    ELEMENT_STEERING_CIRCLE = 13,
    ELEMENT_ASE_CIRCLE = 14,
    ELEMENT_BREAK_X = 15,
    ELEMENT_RANGE_RATE_CIRCLE = 16,
    ELEMENT_AZIMUTH_CURSOR = 17,
};

enum TrackCapability : int { TRACK_HOJ = 0, TRACK_TARGET_MEMORY = 1, TRACK_TWS = 2 };

struct ScanPattern {
    int16_t barCount;                      // 0..8
    float barElevations[RADAR_SCAN_BARS];  // radians
    float scanRate;                        // radians per second
    float beamCosine;                      // cosine of half the beam angle
    float scanArc;                         // radians; the sweep runs from -scanArc to +scanArc
};

// Range-setting masks: bit n-1 for setting n.
struct AvionicsData {
    uint16_t availableModes;  // bit n for RadarMode n
    int16_t rangeCount;       // 0..8
    float ranges[RADAR_RANGE_SETTINGS];
    float maxElevation, minElevation, maxAzimuth;  // radians, relative to the airframe
    float minAltitude;
    float minReturn;
    float radarPosition[3];  // body axes: x right, y forward, z up
    uint16_t searchRanges;
    int16_t patternCount;  // 0..8
    ScanPattern patterns[RADAR_SCAN_PATTERNS];
    float searchRange;
    float searchPower;
    float searchTargetTime;        // seconds a contact lives after its last detection
    float acquisitionSymbolSpeed;  // display fractions per second
    float acquisitionResetX, acquisitionResetY;
    float acquisitionTime;
    float inverseAcquisitionTime;
    float lostAcquisitionTime;
    uint16_t trackRanges;
    uint16_t trackCapabilities;  // bit n for TrackCapability n
    float trackRange;
    float trackPower;
    float trackMemoryTime;
    uint16_t boresightRanges;
    float boresightElevation, boresightAzimuth;
    float boresightBeamCosine;
    uint16_t groundMapRanges;
    float groundPower;
    uint16_t terrainAvoidanceRanges;
    float clearanceDistance;
};

struct ModeDisplayList {
    int32_t ppi;  // non-zero: a fan from the bottom centre; else a B-scan
    int32_t symbolCount;
    int32_t symbols[RADAR_DISPLAY_SYMBOLS];  // RadarDisplayElement
};

// Intensities are 0..1 image values; sizes in pixels unless stated.
struct RadarDisplay {
    float fadeImageIntensity;
    float targetFadeRate;  // 1 / TargetFadeTime
    float imageFadeRate;   // FadeImageIntensity / ImageFadeTime
    float sweepIntensity;
    float strobeIntensity;
    float elevationScale;  // radians
    float targetShadowIntensity;
    float noiseLevel;
    float ditheredSweepIntensity;
    float rangeGateIntensity;
    float breakXIntensity;
    float ppiArc;  // radians
    float azimuthCursorIntensity;
    float groundReturnFadeRate;  // 1 / GroundReturnFadeTime
    float groundClutter;
    float mapBackgroundLevel;
    float mapHighlightLevel;
    // Fractions of the scope (textured quads span -1..1).
    float horizonBarSize;
    float rangeRateCircleSize;
    float rangeRateCircleScale;  // pi / RangeRateCircleScale
    float aseRadarCircleMinSize;
    float aseRadarCircleMaxSize;
    float aseRadarCircleMaxSizeRange;
    float aseHeatCircleSize;
    float azimuthScale;  // 1 / sin MaxAzimuthAngle
    float aimDotSize;
    float steeringCircleSize;
    int32_t elevationStrobeSize;
    int32_t targetStrobeHalfSize;
    int32_t acquisitionSymbolHeight;
    int32_t acquisitionSymbolSize;
    int32_t ditheredSweepHalfWidth;
    int32_t rangeStrobeHalfWidth;
    int32_t rangeStrobeHalfHeight;
    int32_t rangeGateHalfWidth;
    int32_t rangeGateHalfHeight;
    int32_t missileRStrobeWidth;
    int32_t breakXHalfSize;
    int16_t breakXRemovesRangeRate;
    int16_t breakXRemovesAseCircle;
    int16_t breakXRemovesSteeringCircle;
    int16_t displayLeft, displayRight, displayTop, displayBottom;
    ModeDisplayList modes[RADAR_MODE_COUNT];
};

// Value forms of the data file's keys.
int ParseModeName(const char* text);             // RadarMode, -1 for an empty or unknown word
uint16_t ParseModeList(const char* text);        // comma-separated mode names as mode bits
uint16_t ParseTrackCapabilities(const char* text);
uint16_t ParseRangeSettingList(const char* text, int rangeCount);  // numbers 1..rangeCount as bits
int ParseDisplayElement(const char* text);       // RadarDisplayElement, -1 when unknown
// Three numbers separated by commas; without the second comma z is 0, without any all are 0.
void ParseVector3(IniFileClass* ini, const char* section, const char* key, float out[3]);
// The transmitter power that gives a return of the strength at the range.
float ComputeRadarPower(float range, float strength);
// power x cross section / d^4 (d squared above 1), clamped to 0..120.
float ComputeRadarReturn(float distanceSquared, float crossSection, float power);
