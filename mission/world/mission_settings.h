// The settings of "MissionControl.ini" that are the same for every mission of a mode: cruise
// altitudes, flight planning, promotion, callsign counts, the debriefing menu, result thresholds,
// radio speech, convoys and the in-flight map.
#pragma once
#include <cstdint>

#include "interfaces/font.h"

// Cruise altitudes of the AltitudeLevel values, metres.
struct AltitudeSettings {
    double normal;
    double low;
    double veryLow;
    double high;
    double veryHigh;
};

// Flight planning; angles in radians (the file gives degrees), distances metres, times seconds.
struct WaypointSettings {
    float taxiSpeed;
    float taxiTime;
    float takeoffTime;
    float initialClimbDistance;
    float initialClimbAltitude;
    float maxInitialClimbAngle;
    float initialPointDistance;
    float initialPointAngle;
    float initialPointTime;
    float attackAltitude;
    float maxApproachAngle;
    float landApproachDistance;
    float landApproachAltitude;
    float landLineupDistance;
    float landLineupAltitude;
    float stackAltitudeDifference;
    float escortTimeDifference;
    float arrivalTimeDifference;
    float aircraftWaypointSize;
    float landfixWaypointSize;
    int32_t minBaseRange;
    int32_t minFacRange;
};

// Entry r gives what promotion to rank r needs.
struct PromotionEntry {
    int32_t score;
    int32_t missions;
};
constexpr int PROMOTION_ENTRIES = 10;

struct CallsignSettings {
    int32_t setCount;
    int32_t perSet;
    int32_t groundCount;
    int32_t facCount;
    int32_t taccCount;
};

struct ResultModifiers {
    int16_t partialRating;
    int16_t partialLossRate;
    int16_t outstandingRating;
    int16_t outstandingLossRate;
};

// Radio speech and air traffic control; units kept as 1 / the unit's factor.
struct SpeechSettings {
    float normalDelay;
    float handOffDelay;
    float speedUnit;
    float distanceUnit;
    float departContactAltitude;
    double departHandOffDistance;
    double approachContactDistance;
    double approachHandOffDistance;
    double clearToLandDistance;
    float checkOffCourseTime;
    float chatterTime;
    int16_t maxWingmanVoice;
};

// Convoy formations are indices of the formation table (-1 unknown).
struct ConvoySettings {
    int32_t truckFormation;
    int32_t shipFormation;
    int32_t truckBaseSize;
    int32_t truckSizeVariation;
    int32_t shipBaseSize;
    int32_t shipSizeVariation;
};

enum MapIcon {
    MAP_ICON_FRIENDLY = 0,
    MAP_ICON_ENEMY,
    MAP_ICON_WAYPOINT,
    MAP_ICON_INITIAL_POINT,
    MAP_ICON_TARGET,
    MAP_ICON_FRIENDLY_RUNWAY,
    MAP_ICON_ENEMY_RUNWAY,
    MAP_ICONS,
};
enum MapColor {
    MAP_COLOR_WAYPOINT_LINE = 0,
    MAP_COLOR_GRID_LINE,
    MAP_COLOR_GRID_TEXT,
    MAP_COLOR_MINOR_GRID_LINE,
    MAP_COLOR_MINOR_GRID_TEXT,
    MAP_COLORS,
};

struct MapSettings {
    int32_t iconSize;          // pixels
    int32_t waypointIconSize;
    char* iconNames[MAP_ICONS];    // owned copies
    int32_t iconTextures[MAP_ICONS]; // -1 none (loaded at mission start)
    float colors[MAP_COLORS][4];
    FontDesc font;
    int32_t fontId;            // -1 none (created at mission start)
};
