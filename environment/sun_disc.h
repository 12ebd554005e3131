// The sun: its scene light and the ambient colour, and its screen billboards: a day sun that fades
// out and an animated twilight sun that fades in as the sun brightness falls, a flare around it and
// a chain of lens flares through the screen centre.
#pragma once
#include <cstdint>

#include "interfaces/material.h"

class IniFileClass;
class LightClass;

enum LensFlareFade : int32_t { FADE_NONE = 0, FADE_NORMAL = 1, FADE_REVERSE = 2 };

struct LensFlare {
    float doublePositionFactor;
    float size;
    int32_t fade;
    float colour[4];
    MaterialRecord material;
};

class SunDisc {
public:
    int32_t onScreen;
    float sunDirection[3];
    MaterialRecord daySunMaterial;
    MaterialRecord twilightSunFlareMaterial;
    MaterialRecord sunFlareMaterial;
    LightClass* light;
    float daySunSize;
    float twilightSunSize;
    float sunAngle;
    float inverseSunCone;  // 1 / (1 - SunAngle)
    float sunFlareSize;
    float twilightSunFlareSize;
    float twilightSunFlareObliqueness;
    float overcastAmbientModifier;
    float overcastDirectModifier;
    MaterialRecord* twilightFrames;
    int32_t twilightFrameCount;
    LensFlare* lensFlares;
    int32_t lensFlareCount;
    // Where the last draw put the sun, for the lens flares.
    float screenX, screenY;
    float halfOffsetX, halfOffsetY;
    float flareIntensity;
    float twilightAmount;

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
    // The frame's ambient colour and sun light (openSky: no cloud deck over the camera).
    void SubmitLights(int openSky);
    // The sun billboards with the sun visibility v.
    void Draw(float visibility);
    void DrawLensFlares();
    // The twilight frame for twilight amount t, -1 for none.
    int TwilightFrame(float t) const;

private:
    void _DrawQuad(MaterialRecord* material, float size, float alpha, float widthFactor, bool turned);
};
