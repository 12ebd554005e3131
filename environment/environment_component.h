// The environment component: the one static object of Weatherworks, registered as ENV. It keeps
// the date and time of day and the weather, recomputes the sky's frame, lighting and colours when
// they can have changed, and draws the sky in three steps of a frame.
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "environment/atmosphere.h"
#include "environment/celestial_frame.h"
#include "environment/cloud_layer.h"
#include "environment/lighting.h"
#include "environment/moon.h"
#include "environment/sky_dome.h"
#include "environment/star_field.h"
#include "environment/sun_disc.h"
#include "interfaces/env.h"
#include "interfaces/pts.h"

class RenderSystemInterface;
class ViewManagerInterface;
class ParticleEngineInterface;

class EnvironmentClass final : public EnvironmentInterface {
public:
    // ENV, in slot order.
    int envLoadEnvironmentData(const char* file) override;
    void envExitEnvironment() override;
    int envSetVisibleDistance(float metres) override;
    int envSetLatitudeAlt(int unused, float degrees) override;
    void envSetWeather(const WeatherSettings* settings) override;
    void envUpdateEnvironment(float dt) override;
    void envPrepareSky() override;
    void envRenderSky() override;
    void envRenderSunFlare() override;
    int envSetTime(const TimeOfDay* time) override;
    int envSetDate(const CalendarDate* date) override;
    TimeOfDay* envGetTime(TimeOfDay* out) override;
    CalendarDate* envGetDate(CalendarDate* out) override;
    int envAddTime(int seconds) override;
    int envAddDays(int days) override;
    int envSetLatitude(float degrees) override;
    int envSetInclination(float degrees) override;
    void envSetSunVector(const float direction[3]) override;
    float envGetLightLevel() override;
    float* envGetSunVector(float out[3]) override;
    LightClass* envGetSunLight() override;
    void envSetWind(float direction, float speed, float gustingAmount) override;
    float envGetWindDirection() override;
    float* envGetWindVector(float out[3], const double position[3]) override;
    float envGetAirDensity(float altitude) override;
    float envGetAirTemperature(float altitude) override;
    float envGetSpeedOfSound(float altitude) override;
    float envGetInverseSpeedOfSound(float altitude) override;
    float envGetDensityRatioRoot(float altitude) override;
    int envIsAboveClouds(float altitude) override;
    int envIsBelowClouds(float altitude) override;
    int envIsPathClearOfClouds(const double a[3], const double b[3]) override;
    void envSetContrailAltitude(float metres) override;
    float envGetContrailAltitude() override;
    float envGetGravity() override;
    float* envGetGravityVector(float out[3]) override;

    // InitDLL: acquires GFX, VMG and PTS and resets everything; ExitDLL releases them.
    void Start();
    void Exit();

    int32_t changed;
    float sinceRecomputation;
    float updateRate;
    CelestialFrame frame;
    SkyDome dome;
    SunDisc sun;
    Moon moon;
    WindModel wind;
    AtmosphereTable atmosphere[ATMOSPHERE_TABLE_COUNT];
    float gravity;
    float gravityVector[3];
    ReflectionSet reflections;
    StarField starField;
    CloudField cloudField;
    CloudLayer cloudLayer;
    CalendarDate date;
    TimeOfDay time;
    float visibleDistance;
    int32_t skyOpen;
    int32_t belowClouds;
    float cloudBase;
    float cloudThickness;
    float fogAmount;
    float unappliedSeconds;
    LightingModel lighting;
    int32_t cloudSide;  // -1 unknown or inside the band, 0 at or below the base, 1 above
    int32_t rawWeatherType;
    ParticleHandle rainHandles[2];
    int32_t rainEffectType;
    char dataFolder[260];
    float contrailAltitude;
    int32_t recomputations;  // how many ran since the start, for diagnostics

    RenderSystemInterface* GFX = nullptr;
    ViewManagerInterface* VMG = nullptr;
    ParticleEngineInterface* PTS = nullptr;

private:
    void _ResetState();
    void _FetchCamera();
    void _Recompute();
    void _StartRain();
};

extern EnvironmentClass g_Environment;
