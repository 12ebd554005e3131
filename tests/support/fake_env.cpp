/*
 * Stands in for the environment in tests: each env call is logged first, then works from a public
 * field, a configured answer or a fixed default. Setters and their matching getters meet in those
 * fields, so a test can also read or write them directly. The five atmosphere queries share
 * _Atmosphere and can follow altitude when standardAtmosphere is set. Time does not pass by
 * itself: envUpdateEnvironment, envAddTime and envAddDays are logged without changing time or
 * date.
 */
#include "tests/support/fake_env.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// count is in floats, not bytes. A null out is allowed and comes back as null.
float* _CopyOut(float* out, const float* from, size_t count) {
    if (out) std::memcpy(out, from, count * sizeof(float));
    return out;
}

// Temperature (K) and density (kg/m^3) of the standard atmosphere at an altitude.
void _StandardAtmosphere(float altitude, float* temperature, float* density) {
    double h = altitude, t, p;
    // The two branches meet at 11000 m, where the first gives 288.15 - 71.5 = 216.65 K and about
    // 22632 Pa, the constants of the second. Changing one branch alone would put a jump there. At
    // 5000 m the result is 255.65 K and about 0.736 kg/m^3.
    if (h < 11000.0) {
        t = 288.15 - 0.0065 * h;
        p = 101325.0 * std::pow(t / 288.15, 5.25588);
    } else {
        t = 216.65;
        // Pressure falls by a factor of e for each 6341.62 m above 11000 m, while the temperature
        // stays constant.
        p = 22632.06 * std::exp(-(h - 11000.0) / 6341.62);
    }
    *temperature = static_cast<float>(t);
    *density = static_cast<float>(p / (287.053 * t));
}

}  // namespace

// name is both the key of the configured answer and the choice of quantity to return. A configured
// answer wins even when standardAtmosphere is set; fallback, the sea-level value, serves when it
// is not set.
float FakeEnvironment::_Atmosphere(const char* name, float altitude, float fallback) {
    if (!standardAtmosphere || answers.IsSet(name)) return answers.Next<float>(name, fallback);
    float temperature, density;
    _StandardAtmosphere(altitude, &temperature, &density);
    // Square root of the heat capacity ratio, the gas constant of air and the temperature: about
    // 340.3 m/s at 288.15 K and 295.1 m/s at 216.65 K.
    float speedOfSound = std::sqrt(1.4f * 287.053f * temperature);
    // Held as a string so that == compares characters and not pointers.
    const std::string which = name;
    if (which == "envGetAirDensity") return density;
    if (which == "envGetAirTemperature") return temperature;
    if (which == "envGetSpeedOfSound") return speedOfSound;
    if (which == "envGetInverseSpeedOfSound") return 1.0f / speedOfSound;
    // Reached by envGetDensityRatioRoot, and by any name not matched above, so a new query needs
    // its own test before this line. At 11000 m the density is about 0.364, giving 0.545.
    return std::sqrt(density / 1.225f);
}

int FakeEnvironment::envLoadEnvironmentData(const char* file) {
    log.Record("envLoadEnvironmentData", file);
    return answers.Next<int>("envLoadEnvironmentData", 1);
}

void FakeEnvironment::envExitEnvironment() { log.Record("envExitEnvironment"); }

int FakeEnvironment::envSetVisibleDistance(float metres) {
    log.Record("envSetVisibleDistance", metres);
    visibleDistance = metres;
    return 0;
}

int FakeEnvironment::envSetLatitudeAlt(int unused, float degrees) {
    log.Record("envSetLatitudeAlt", unused, degrees);
    return 0;
}

void FakeEnvironment::envSetWeather(const WeatherSettings* settings) {
    log.Record("envSetWeather", settings);
    // Keeps the pointer, not a copy, so the settings must outlive any reading of lastWeather.
    lastWeather = settings;
}

void FakeEnvironment::envUpdateEnvironment(float dt) { log.Record("envUpdateEnvironment", dt); }

void FakeEnvironment::envPrepareSky() { log.Record("envPrepareSky"); }

void FakeEnvironment::envRenderSky() { log.Record("envRenderSky"); }

void FakeEnvironment::envRenderSunFlare() { log.Record("envRenderSunFlare"); }

int FakeEnvironment::envSetTime(const TimeOfDay* value) {
    log.Record("envSetTime", value);
    // The value is copied, so the caller's record may go away afterwards; null keeps the earlier
    // time.
    if (value) time = *value;
    return 0;
}

int FakeEnvironment::envSetDate(const CalendarDate* value) {
    log.Record("envSetDate", value);
    if (value) date = *value;
    return 0;
}

TimeOfDay* FakeEnvironment::envGetTime(TimeOfDay* out) {
    log.Record("envGetTime", out);
    if (out) *out = time;
    return out;
}

CalendarDate* FakeEnvironment::envGetDate(CalendarDate* out) {
    log.Record("envGetDate", out);
    if (out) *out = date;
    return out;
}

int FakeEnvironment::envAddTime(int seconds) {
    log.Record("envAddTime", seconds);
    return 0;
}

int FakeEnvironment::envAddDays(int days) {
    log.Record("envAddDays", days);
    return 0;
}

int FakeEnvironment::envSetLatitude(float degrees) {
    log.Record("envSetLatitude", degrees);
    return 0;
}

int FakeEnvironment::envSetInclination(float degrees) {
    log.Record("envSetInclination", degrees);
    return 0;
}

void FakeEnvironment::envSetSunVector(const float direction[3]) {
    log.Record("envSetSunVector", direction);
    // sunVector is an array member, so its sizeof covers all three floats; direction is a pointer
    // here, and its sizeof would not.
    if (direction) std::memcpy(sunVector, direction, sizeof sunVector);
}

float FakeEnvironment::envGetLightLevel() {
    log.Record("envGetLightLevel");
    return answers.Next<float>("envGetLightLevel", 1.0f);
}

float* FakeEnvironment::envGetSunVector(float out[3]) {
    log.Record("envGetSunVector", out);
    return _CopyOut(out, sunVector, 3);
}

LightClass* FakeEnvironment::envGetSunLight() {
    log.Record("envGetSunLight");
    return sunLight;
}

// Does not touch windVector: a test that wants envGetWindVector to agree with this wind sets that
// field itself.
void FakeEnvironment::envSetWind(float direction, float speed, float gustingAmount) {
    log.Record("envSetWind", direction, speed, gustingAmount);
    windDirection = direction;
    windSpeed = speed;
    windGusting = gustingAmount;
}

float FakeEnvironment::envGetWindDirection() {
    log.Record("envGetWindDirection");
    return windDirection;
}

float* FakeEnvironment::envGetWindVector(float out[3], const double position[3]) {
    log.Record("envGetWindVector", out, position);
    // position is logged but not used, so the wind is the same everywhere.
    return _CopyOut(out, windVector, 3);
}

float FakeEnvironment::envGetAirDensity(float altitude) {
    log.Record("envGetAirDensity", altitude);
    return _Atmosphere("envGetAirDensity", altitude, 1.225f);
}

float FakeEnvironment::envGetAirTemperature(float altitude) {
    log.Record("envGetAirTemperature", altitude);
    return _Atmosphere("envGetAirTemperature", altitude, 288.15f);
}

float FakeEnvironment::envGetSpeedOfSound(float altitude) {
    log.Record("envGetSpeedOfSound", altitude);
    return _Atmosphere("envGetSpeedOfSound", altitude, 340.3f);
}

float FakeEnvironment::envGetInverseSpeedOfSound(float altitude) {
    log.Record("envGetInverseSpeedOfSound", altitude);
    return _Atmosphere("envGetInverseSpeedOfSound", altitude, 1.0f / 340.3f);
}

float FakeEnvironment::envGetDensityRatioRoot(float altitude) {
    log.Record("envGetDensityRatioRoot", altitude);
    return _Atmosphere("envGetDensityRatioRoot", altitude, 1.0f);
}

int FakeEnvironment::envIsAboveClouds(float altitude) {
    log.Record("envIsAboveClouds", altitude);
    return answers.Next<int>("envIsAboveClouds", 1);
}

int FakeEnvironment::envIsBelowClouds(float altitude) {
    log.Record("envIsBelowClouds", altitude);
    return answers.Next<int>("envIsBelowClouds", 1);
}

int FakeEnvironment::envIsPathClearOfClouds(const double a[3], const double b[3]) {
    log.Record("envIsPathClearOfClouds", a, b);
    return answers.Next<int>("envIsPathClearOfClouds", 1);
}

void FakeEnvironment::envSetContrailAltitude(float metres) {
    log.Record("envSetContrailAltitude", metres);
    contrailAltitude = metres;
}

float FakeEnvironment::envGetContrailAltitude() {
    log.Record("envGetContrailAltitude");
    return contrailAltitude;
}

float FakeEnvironment::envGetGravity() {
    log.Record("envGetGravity");
    // Independent of gravityVector; a test that changes one for consistent gravity changes both.
    return gravity;
}

float* FakeEnvironment::envGetGravityVector(float out[3]) {
    log.Record("envGetGravityVector", out);
    return _CopyOut(out, gravityVector, 3);
}
