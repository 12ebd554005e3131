// ENV: the sky of a flight. Keeps the date and time of day, moves sun, moon and stars, sets the
// scene's lighting and fog, the weather with its cloud deck and rain, and the wind, and answers
// the standard atmosphere and gravity for the flight models. Angles are radians unless stated;
// altitudes are world z in metres. All operations run on the host's thread.
//
// The expensive work (celestial frame, lighting blend, sky colours) is redone only at a
// recomputation: every UpdateRate seconds of the data file (60 by default), after a change of date
// or time, when the camera crosses the cloud base, and every frame while the camera is inside the
// cloud band. Setters therefore take effect at the next envUpdateEnvironment.
#pragma once

class CalendarDate;
class TimeOfDay;
class LightClass;
struct WeatherSettings;

class EnvironmentInterface {
public:
    // Loads the environment data file; 0 when the file does not exist (everything keeps its
    // previous values), else 1. Call envSetVisibleDistance first: it sizes the sky dome.
    virtual int envLoadEnvironmentData(const char* file) = 0;
    // Releases everything the load made (meshes, textures, lights, star and atmosphere tables).
    virtual void envExitEnvironment() = 0;
    // The horizon distance, metres: scales the fog and becomes the sky dome's radius at the next
    // load. The result has no meaning.
    virtual int envSetVisibleDistance(float metres) = 0;
    // The same as envSetLatitude; the first argument is not used. Returns 0.
    virtual int envSetLatitudeAlt(int unused, float degrees) = 0;
    // Reads WeatherType (clamped to 0..4), WeatherAlt (cloud base), WeatherThickness (cloud band)
    // and FogAmount; applied at the next recomputation. The record stays the caller's.
    virtual void envSetWeather(const WeatherSettings* settings) = 0;
    // Once a frame with the frame's simulated seconds (0 right after the time was changed).
    virtual void envUpdateEnvironment(float dt) = 0;
    // First drawing step of a frame, before the terrain is prepared.
    virtual void envPrepareSky() = 0;
    // Second drawing step, before the terrain is drawn.
    virtual void envRenderSky() = 0;
    // Last drawing step, after the scene: the lens flares.
    virtual void envRenderSunFlare() = 0;
    // Copies hour, minute, second and the day carry; a recomputation follows. Returns 0.
    virtual int envSetTime(const TimeOfDay* time) = 0;
    // Copies year, month, day; a recomputation follows. Returns 0.
    virtual int envSetDate(const CalendarDate* date) = 0;
    // Copies the time of day into out; returns out.
    virtual TimeOfDay* envGetTime(TimeOfDay* out) = 0;
    // Copies the date into out; returns out.
    virtual CalendarDate* envGetDate(CalendarDate* out) = 0;
    // Adds seconds to the time of day, wrapping at midnight without moving the date. Returns 0.
    virtual int envAddTime(int seconds) = 0;
    // Moves the date by days (negative allowed). Returns 0.
    virtual int envAddDays(int days) = 0;
    // Latitude of the flight, degrees. Returns 0.
    virtual int envSetLatitude(float degrees) = 0;
    // Inclination of the celestial frame, degrees. Returns 0.
    virtual int envSetInclination(float degrees) = 0;
    // Overrides the sun direction used for drawing, sun light and envGetSunVector until the next
    // recomputation.
    virtual void envSetSunVector(const float direction[3]) = 0;
    // Daylight level: 0 at night, 1 and above by day (moonlight included).
    virtual float envGetLightLevel() = 0;
    // Unit vector toward the sun, world axes; returns out.
    virtual float* envGetSunVector(float out[3]) = 0;
    // The sun's light while the sun lights the scene, else null. Owned by the environment until
    // envExitEnvironment; callers only read its record.
    virtual LightClass* envGetSunLight() = 0;
    // Base wind: direction radians, speed m/s, gusting amount.
    virtual void envSetWind(float direction, float speed, float gustingAmount) = 0;
    // Current wind direction, radians.
    virtual float envGetWindDirection() = 0;
    // Current wind velocity, world axes, m/s; the position is not used. Returns out.
    virtual float* envGetWindVector(float out[3], const double position[3]) = 0;
    // Standard atmosphere at an altitude: density, kg/m^3.
    virtual float envGetAirDensity(float altitude) = 0;
    // Temperature, kelvin.
    virtual float envGetAirTemperature(float altitude) = 0;
    // Speed of sound, m/s.
    virtual float envGetSpeedOfSound(float altitude) = 0;
    // 1 / speed of sound, s/m.
    virtual float envGetInverseSpeedOfSound(float altitude) = 0;
    // Square root of the density ratio to sea level.
    virtual float envGetDensityRatioRoot(float altitude) = 0;
    // 1 when the sky is open at the altitude: no overcast deck, or above its base.
    virtual int envIsAboveClouds(float altitude) = 0;
    // 0 only when an overcast or inclement deck exists and the altitude is at or above its base.
    virtual int envIsBelowClouds(float altitude) = 0;
    // 0 when a cloud deck lies between the points (one strictly above its base, the other strictly
    // below), else 1. Index 2 of each point is its altitude.
    virtual int envIsPathClearOfClouds(const double a[3], const double b[3]) = 0;
    // Altitude above which engines leave contrails, metres.
    virtual void envSetContrailAltitude(float metres) = 0;
    virtual float envGetContrailAltitude() = 0;
    // Gravity from the data file, m/s^2, positive.
    virtual float envGetGravity() = 0;
    // Gravity as a world vector, m/s^2; returns out.
    virtual float* envGetGravityVector(float out[3]) = 0;
};
