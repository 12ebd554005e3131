// What the pieces of the sky share in one frame: the weather type, the camera, the sun direction,
// the twilight glow and the screen billboards. One environment per process, so one instance,
// reset when the component starts.
#pragma once
#include <cstdint>

#include "interfaces/gfx.h"

class CameraBaseClass;
class RenderSystemInterface;
class EnvironmentClass;
class CelestialFrame;

// One lighting state: a read set of the data file, or the blended current one.
struct LightingSet {
    float sunHeight;
    float sunBrightness;
    float sunLightLevel;
    float sunRadiance;
    float twilightLensFlare;
    float sunColor[3];
    float ambientColor[3];
    float skyColor[3];
    float horizonColor[3];
    float fogColor[3];
    float cloudColor[3];  // computed at each recomputation
    float sunSpecularColor[3];
    float inCloudFactor;  // computed at each recomputation
};

enum SkyWeatherType : int32_t {
    WEATHER_CLEAR = 0,
    WEATHER_SCATTERED = 1,
    WEATHER_BROKEN = 2,
    WEATHER_OVERCAST = 3,
    WEATHER_INCLEMENT = 4,
};

struct SkyState {
    int32_t weatherType;
    double cameraPosition[3];
    float cameraOrientation[9];  // rows right, forward, up
    float cameraVelocity[3];
    float sunDirection[3];
    int32_t twilight;
    float skyGlow[3];
    float horizonGlow[3];
    float moonlightAddition;
    ColorVertex billboard[4];  // sun, moon and flares
    ColorVertex starQuad[4];
    EnvironmentClass* environment;
    CelestialFrame* frame;
    LightingSet* current;
    CameraBaseClass* camera;
    RenderSystemInterface* graphics;
};

extern SkyState g_Sky;

// Clears the shared state and sets the billboards' depth and texture corners.
void ResetSkyState();

// Draws one screen-plane quad with a material through the immediate batch.
void DrawScreenQuad(MaterialRecord* material, const ColorVertex quad[4]);

// Turns the four quad corners about (x, y) by angle (radians).
void TurnQuad(ColorVertex quad[4], float x, float y, float angle);
