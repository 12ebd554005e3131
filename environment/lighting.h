// Lighting and fog of the scene: five lighting sets keyed by the sun height, blended into the
// current set and changed by the weather and by where the camera stands against the cloud deck.
#pragma once

#include "environment/sky_state.h"

class IniFileClass;

enum LightingSetIndex { SET_DAY = 0, SET_DAY1, SET_TWILIGHT1, SET_TWILIGHT2, SET_NIGHT, LIGHTING_SET_COUNT };

// The fog fractions and weather colours of the data file.
struct FogSettings {
    float startClear, endClear, startOvercast, endOvercast, startInclement, endInclement, startCloud, endCloud;
    float brokenFogColor[3];
    float brokenHorizonColor[3];
    float overcastColor[3];
    float overcastHorizonColor[3];
    float inclementColor[3];
    float inclementHorizonColor[3];
    float hazeFogColor[3];
    float cloudColor[3];
    float overcastLight;
    float inclementLight;
};

// Where the weather and the camera stand at a recomputation.
struct WeatherState {
    int weatherType;      // clamped 0..4
    int rawWeatherType;   // -1: clear with little fog
    float cloudBase;
    float thickness;
    float fogAmount;
    float visibleDistance;
    float cameraAltitude;
};

class LightingModel {
public:
    LightingSet sets[LIGHTING_SET_COUNT];
    LightingSet current;
    FogSettings fog;
    float fogStart;
    float fogEnd;
    float sunVisibility;

    void Reset();
    // The five sets, the fog and the weather colours (Day1 copies Day when its section is missing).
    void Read(IniFileClass* ini);
    // The blend for the sun height; previousLight is the light level before this recomputation.
    void Recompute(float sunHeight, const WeatherState& weather, float previousLight);
};
