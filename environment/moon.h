// The moon: its phase from the date, its light added to the daylight level, and its billboard.
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "interfaces/material.h"

class IniFileClass;
class LightClass;

class Moon {
public:
    LightClass* light;
    float moonDirection[3];
    MaterialRecord material;  // the first stage holds the phase texture, -1 none
    float moonSize;
    float overcastAmbientModifier;
    float overcastDirectModifier;
    CalendarDate newMoonDate;
    float inversePhaseCount;
    int32_t phaseCount;
    char textureFormat[260];
    float lightLevel;
    float maxLightLevel;
    float lightColor[3];
    int32_t textureIndex;  // the phase texture loaded, -1 none

    void Reset();
    void Load(IniFileClass* ini);
    void Free();
    // Phase, light level and texture for the date; the phase goes to the celestial frame.
    void Recompute(const CalendarDate& date, const char* folder);
    // Light level and texture of a phase (0..1 of the cycle).
    void SetPhase(float phase, const char* folder);
    // The moonlight addition of the frame and the moon's light.
    void SubmitLight(int openSky);
    void Draw();
};
