// Recording ENV: a sky that computes nothing. Setters keep what they are given (date, time, wind,
// contrail altitude, sun vector, visible distance); queries answer their configured values: the
// float queries through answers by operation name, the vectors from the public fields. The cloud
// tests answer 1 (no cloud deck) unless configured.
#pragma once
#include "core/calendar.h"
#include "interfaces/env.h"
#include "tests/support/fake_registration.h"

class FakeEnvironment final : public EnvironmentInterface {
public:
    CallLog log;
    CallAnswers answers;
    CalendarDate date;
    TimeOfDay time;
    float visibleDistance = 0.0f;
    float contrailAltitude = 0.0f;
    float windDirection = 0.0f, windSpeed = 0.0f, windGusting = 0.0f;
    float sunVector[3] = {0.0f, 0.0f, 1.0f};
    float windVector[3] = {0.0f, 0.0f, 0.0f};
    float gravity = 9.81f;
    float gravityVector[3] = {0.0f, 0.0f, -9.81f};
    LightClass* sunLight = nullptr;
    const WeatherSettings* lastWeather = nullptr;
    // The atmosphere queries answer the standard atmosphere by altitude (troposphere to 11 km,
    // isothermal above) unless an answer is configured.
    bool standardAtmosphere = false;

    bool Register(Host& host) { return RegisterFakeAs<EnvironmentInterface>(host, "ENV", this); }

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

private:
    float _Atmosphere(const char* name, float altitude, float fallback);
};
