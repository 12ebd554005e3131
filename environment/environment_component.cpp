/*
 * Keeps the state of the sky in one global object and carries it through each frame.
 * envUpdateEnvironment reads the camera and runs _Recompute when something has changed or enough
 * time has passed; envPrepareSky then settles which side of the cloud base the camera is on, and
 * envRenderSky and envRenderSunFlare draw from those results. The time and date setters only store
 * values and raise changed, leaving the work to the next update. The parts share g_Sky, whose
 * pointers lead back into this object, so they are set on reset and cleared on exit.
 */
#include "environment/environment_component.h"

#include <cmath>
#include <cstring>

#include "core/shell.h"
#include "interfaces/gfx.h"
#include "interfaces/mission_records.h"
#include "interfaces/registry.h"
#include "interfaces/vmg.h"

EnvironmentClass g_Environment;

// The interfaces are fetched before _ResetState because that copies GFX into g_Sky.
void EnvironmentClass::Start() {
    ComponentRegistryInterface* registry = ShellRegistry();
    if (registry) {
        AcquireComponentAs(registry, "GFX", &GFX);
        AcquireComponentAs(registry, "VMG", &VMG);
        AcquireComponentAs(registry, "PTS", &PTS);
    }
    _ResetState();
}

// Releases in the reverse order of Start, then clears the g_Sky pointers, which lead to GFX and to
// members of this object.
void EnvironmentClass::Exit() {
    ComponentRegistryInterface* registry = ShellRegistry();
    if (registry) {
        if (PTS) ReleaseComponentAs(registry, "PTS", &PTS);
        if (VMG) ReleaseComponentAs(registry, "VMG", &VMG);
        if (GFX) ReleaseComponentAs(registry, "GFX", &GFX);
    }
    PTS = nullptr;
    VMG = nullptr;
    GFX = nullptr;
    g_Sky.graphics = nullptr;
    g_Sky.environment = nullptr;
    g_Sky.frame = nullptr;
    g_Sky.current = nullptr;
    g_Sky.camera = nullptr;
}

void EnvironmentClass::_ResetState() {
    // Runs before the links below are set, so they stand whatever it resets.
    ResetSkyState();
    g_Sky.graphics = GFX;
    g_Sky.environment = this;
    g_Sky.frame = &frame;
    g_Sky.current = &lighting.current;
    changed = 0;
    sinceRecomputation = 0.0f;
    updateRate = 60.0f;
    frame.Reset();
    dome.Reset();
    sun.Reset();
    moon.Reset();
    wind.Reset();
    for (AtmosphereTable& table : atmosphere) table.Reset();
    gravity = 0.0f;
    gravityVector[0] = gravityVector[1] = gravityVector[2] = 0.0f;
    reflections.Reset();
    starField.Reset();
    cloudField.Reset();
    cloudLayer.Reset();
    date = CalendarDate();
    time.Clear();
    visibleDistance = 0.0f;
    skyOpen = 1;
    belowClouds = 1;
    cloudBase = 0.0f;
    cloudThickness = 1.0f;
    fogAmount = 0.0f;
    unappliedSeconds = 0.0f;
    lighting.Reset();
    // -1 matches neither side (0 or 1), so the first update outside the cloud band forces a
    // recomputation.
    cloudSide = -1;
    rawWeatherType = -1;
    rainHandles[0] = rainHandles[1] = PARTICLE_HANDLE_NONE;
    rainEffectType = -1;
    dataFolder[0] = '\0';
    contrailAltitude = 0.0f;
    recomputations = 0;
}

// Frees what the parts loaded but keeps GFX, VMG and PTS, which Exit releases.
void EnvironmentClass::envExitEnvironment() {
    cloudLayer.Free();
    cloudField.Free();
    starField.Free();
    for (AtmosphereTable& table : atmosphere) table.Free();
    reflections.Free();
    wind.Free();
    dome.Free();
    sun.Free();
    moon.Free();
}

int EnvironmentClass::envSetVisibleDistance(float metres) {
    visibleDistance = metres;
    dome.SetVisibleDistance(metres);
    return 1;
}

int EnvironmentClass::envSetLatitudeAlt(int, float degrees) { return envSetLatitude(degrees); }

void EnvironmentClass::envSetWeather(const WeatherSettings* settings) {
    if (!settings) return;
    int type = settings->weatherType;
    // Types below 1 become clear and types above inclement become inclement; the unclamped number
    // lives on in rawWeatherType for the lighting.
    int clamped = type > WEATHER_INCLEMENT ? WEATHER_INCLEMENT : (type < 1 ? WEATHER_CLEAR : type);
    g_Sky.weatherType = clamped;
    cloudBase = settings->weatherAltitude;
    cloudThickness = settings->weatherThickness;
    fogAmount = settings->fogAmount;
    // Clear weather still takes this branch when the fog amount is 0.5 or more. With clear weather
    // and fog of 0.4, the raw type becomes -1 and the horizon clouds are not selected again.
    if (clamped != WEATHER_CLEAR || fogAmount >= 0.5f) {
        rawWeatherType = type;
        dome.SelectHorizonClouds(clamped, dataFolder);
        if (clamped > WEATHER_BROKEN) cloudLayer.Build(clamped, cloudBase, dataFolder);
    } else {
        rawWeatherType = -1;
    }
}

// The view manager comes first, and the camera is the fallback. The fallback leaves cameraVelocity
// at its last value, and with neither source all three keep theirs.
void EnvironmentClass::_FetchCamera() {
    g_Sky.camera = GFX ? GFX->gfxGetCamera() : nullptr;
    if (VMG) {
        VMG->vmgGetPosition(g_Sky.cameraPosition);
        VMG->vmgGetOrientation(g_Sky.cameraOrientation);
        VMG->vmgGetVelocity(g_Sky.cameraVelocity);
    } else if (g_Sky.camera) {
        g_Sky.camera->GetPosition(g_Sky.cameraPosition);
        g_Sky.camera->GetOrientation(g_Sky.cameraOrientation);
    }
}

void EnvironmentClass::envUpdateEnvironment(float dt) {
    sinceRecomputation += dt;
    unappliedSeconds += dt;
    _FetchCamera();
    // Read before the cloud test below can raise changed and before _Recompute clears it, so it
    // tells of setters or a load since the last update, not of the camera crossing clouds. Only
    // those refresh all the stars at once.
    const int changeNoted = changed;

    // Lighting follows the camera through the cloud band every frame, and once across the base.
    // Outside the band an unknown side (-1, at start or after the band) takes the camera's side
    // at once, with one recomputation; kept at -1 there, it would never leave -1 and lighting
    // would be recomputed every frame wherever the camera flies.
    float altitude = static_cast<float>(g_Sky.cameraPosition[2]);
    // The band reaches one thickness to either side of the base. With a base of 2000 and a
    // thickness of 300, an altitude of 1800 is inside and recomputes every frame, while 2400 is
    // outside on side 1; a difference of exactly 300 counts as outside.
    if (std::fabs(altitude - cloudBase) < cloudThickness) {
        changed = 1;
        cloudSide = -1;
    } else {
        int side = altitude > cloudBase ? 1 : 0;
        if (side != cloudSide) changed = 1;
        cloudSide = side;
    }
    if (changed || sinceRecomputation > updateRate) _Recompute();

    // In full sunlight the stars are not drawn, so their refresh is skipped too.
    if (lighting.current.sunLightLevel < 1.0f) {
        if (changeNoted) starField.RefreshAll();
        else starField.RefreshShare(dt);
    }
    wind.Update(dt);

    const LightingSet& current = lighting.current;
    if (GFX) {
        GFX->gfxSetFogRange(lighting.fogStart, lighting.fogEnd);
        GFX->gfxSetBackgroundColor(current.skyColor);
        GFX->gfxSetFogColor(current.fogColor);
        if (current.sunLightLevel > 0.0f) {
            GFX->gfxEnableShadows(1);
            GFX->gfxSetShadowIntensity(current.sunLightLevel);
        } else {
            GFX->gfxEnableShadows(0);
        }
    }
    reflections.Update(current.sunLightLevel, g_Sky.weatherType, skyOpen);
    // skyOpen is the value left by the last envPrepareSky. It is 0 only at or below the base of a
    // closed deck, so no rain is started above the clouds.
    if (rainEffectType != -1 && !skyOpen && g_Sky.weatherType == WEATHER_INCLEMENT && PTS) _StartRain();
}

void EnvironmentClass::_Recompute() {
    // Only whole seconds go to the clock and the fraction is carried over: after 60.4 seconds, 60
    // are applied and 0.4 stays, so frequent recomputations lose no time.
    int whole = static_cast<int>(unappliedSeconds);
    if (whole != 0) {
        unappliedSeconds -= static_cast<float>(whole);
        time.AddSeconds(whole);
        if (time.GetDayCarry() > 0) date.AddDays(time.GetDayCarry());
    }
    // Needs the date and time already advanced. The sun direction then passes from the frame to
    // the sun and on to g_Sky, where the lighting reads its vertical part.
    frame.Recompute(CelestialFrame::DayOfYear(date), CelestialFrame::SecondsOfDay(time));

    std::memcpy(sun.sunDirection, frame.sunDirection, sizeof sun.sunDirection);
    moon.Recompute(date, dataFolder);
    std::memcpy(g_Sky.sunDirection, sun.sunDirection, sizeof g_Sky.sunDirection);
    // Must be read before lighting.Recompute, which is given the earlier light level to work from.
    float previousLight = g_Sky.moonlightAddition + lighting.current.sunLightLevel;
    WeatherState weather;
    weather.weatherType = g_Sky.weatherType;
    weather.rawWeatherType = rawWeatherType;
    weather.cloudBase = cloudBase;
    weather.thickness = cloudThickness;
    weather.fogAmount = fogAmount;
    weather.visibleDistance = visibleDistance;
    weather.cameraAltitude = static_cast<float>(g_Sky.cameraPosition[2]);
    lighting.Recompute(g_Sky.sunDirection[2], weather, previousLight);
    // The dome and the cloud deck are recoloured after the lighting, since the deck takes the new
    // sunlight plus moonlight, the same sum envGetLightLevel returns.
    dome.Recolour(weather.cameraAltitude);
    if (g_Sky.weatherType > WEATHER_BROKEN) cloudLayer.Recolour(g_Sky.moonlightAddition + lighting.current.sunLightLevel);

    changed = 0;
    sinceRecomputation = 0.0f;
    ++recomputations;
}

// Places two effects around the camera. The first leads it by 0.6 seconds of travel and sits 20
// higher, so a velocity of 100 along x puts it 60 ahead; the second lies 10 away along the second
// row of the orientation.
void EnvironmentClass::_StartRain() {
    ParticlePlacement placement;
    std::memset(static_cast<void*>(&placement), 0, sizeof placement);
    placement.scale = 1.0f;
    for (int i = 0; i < 3; ++i) placement.position[i] = g_Sky.cameraPosition[i] + 0.6 * g_Sky.cameraVelocity[i];
    placement.position[2] += 20.0;
    PTS->ptsStartEffect(&rainHandles[0], rainEffectType, &placement, 0.0f);
    for (int i = 0; i < 3; ++i) placement.position[i] = g_Sky.cameraPosition[i] + 10.0 * g_Sky.cameraOrientation[3 + i];
    PTS->ptsStartEffect(&rainHandles[1], rainEffectType, &placement, 0.0f);
}

// Must follow envUpdateEnvironment, which fetches the camera position, and precede envRenderSky,
// which draws by the two flags set here.
void EnvironmentClass::envPrepareSky() {
    float altitude = static_cast<float>(g_Sky.cameraPosition[2]);
    skyOpen = envIsAboveClouds(altitude);
    belowClouds = envIsBelowClouds(altitude);
    sun.SubmitLights(skyOpen);
    moon.SubmitLight(skyOpen);
    if (g_Sky.weatherType > WEATHER_BROKEN) cloudLayer.Place();
}

void EnvironmentClass::envRenderSky() {
    g_Sky.camera = GFX ? GFX->gfxGetCamera() : nullptr;
    // Cleared before the early return, so a frame without a camera does not keep the last frame's
    // value.
    sun.onScreen = 0;
    if (!g_Sky.camera) return;
    const LightingSet& current = lighting.current;
    // Order matters: the upper dome is the backdrop, the stars, moon and sun go over it, and the
    // lower dome and far cloud tiles come last so they can cover them.
    dome.DrawUpper();
    if (skyOpen) {
        if (current.sunLightLevel < 1.0f) {
            starField.Draw();
            moon.Draw();
        }
        if (lighting.sunVisibility > 0.0f && current.sunLightLevel > 0.0f) sun.Draw(lighting.sunVisibility);
    }
    dome.DrawLower(belowClouds);
    if (g_Sky.weatherType > WEATHER_BROKEN) cloudLayer.DrawFar();
}

void EnvironmentClass::envRenderSunFlare() {
    if (skyOpen && lighting.current.sunBrightness > 0.0f && lighting.sunVisibility > 0.0f) sun.DrawLensFlares();
}

// Returns 0 for null as well as for a stored time, so the result tells the caller nothing.
int EnvironmentClass::envSetTime(const TimeOfDay* in) {
    if (!in) return 0;
    time.hour = in->hour;
    time.minute = in->minute;
    time.second = in->second;
    time.dayCarry = in->dayCarry;
    changed = 1;
    return 0;
}

int EnvironmentClass::envSetDate(const CalendarDate* in) {
    if (!in) return 0;
    date.year = in->year;
    date.month = in->month;
    date.day = in->day;
    changed = 1;
    return 0;
}

TimeOfDay* EnvironmentClass::envGetTime(TimeOfDay* out) {
    if (out) *out = time;
    return out;
}

CalendarDate* EnvironmentClass::envGetDate(CalendarDate* out) {
    if (out) *out = date;
    return out;
}

int EnvironmentClass::envAddTime(int seconds) {
    time.AddSeconds(seconds);
    changed = 1;
    return 0;
}

int EnvironmentClass::envAddDays(int days) {
    date.AddDays(days);
    changed = 1;
    return 0;
}

// Does not raise changed, so the sun's direction follows at the next recomputation.
int EnvironmentClass::envSetLatitude(float degrees) {
    frame.SetLatitude(degrees);
    return 0;
}

int EnvironmentClass::envSetInclination(float degrees) {
    frame.SetInclination(degrees);
    return 0;
}

// Holds only until the next _Recompute, which copies the frame's direction over it.
void EnvironmentClass::envSetSunVector(const float direction[3]) {
    if (direction) std::memcpy(sun.sunDirection, direction, sizeof sun.sunDirection);
}

float EnvironmentClass::envGetLightLevel() { return lighting.current.sunLightLevel + g_Sky.moonlightAddition; }

float* EnvironmentClass::envGetSunVector(float out[3]) {
    if (out) std::memcpy(out, sun.sunDirection, sizeof sun.sunDirection);
    return out;
}

// Null when there is no sunlight, so callers must check the result.
LightClass* EnvironmentClass::envGetSunLight() { return lighting.current.sunLightLevel > 0.0f ? sun.light : nullptr; }

void EnvironmentClass::envSetWind(float direction, float speed, float gustingAmount) { wind.SetWind(direction, speed, gustingAmount); }

// Converts degrees to radians: 90 gives about 1.5708.
float EnvironmentClass::envGetWindDirection() { return wind.currentDirection * 0.017453292f; }

// The position is ignored; the wind is the same everywhere.
float* EnvironmentClass::envGetWindVector(float out[3], const double*) {
    if (out) std::memcpy(out, wind.vector, sizeof wind.vector);
    return out;
}

// These five look-ups read tables that envLoadEnvironmentData builds, so a load must come first.
float EnvironmentClass::envGetAirDensity(float altitude) { return atmosphere[TABLE_DENSITY].LookUp(altitude); }
float EnvironmentClass::envGetAirTemperature(float altitude) { return atmosphere[TABLE_TEMPERATURE].LookUp(altitude); }
float EnvironmentClass::envGetSpeedOfSound(float altitude) { return atmosphere[TABLE_SPEED_OF_SOUND].LookUp(altitude); }
float EnvironmentClass::envGetInverseSpeedOfSound(float altitude) { return atmosphere[TABLE_INVERSE_SPEED_OF_SOUND].LookUp(altitude); }
float EnvironmentClass::envGetDensityRatioRoot(float altitude) { return atmosphere[TABLE_DENSITY_RATIO_ROOT].LookUp(altitude); }

// Without a closed deck this and envIsBelowClouds both return 1 at any altitude. Under one, an
// altitude exactly at the base gives 0 from both.
int EnvironmentClass::envIsAboveClouds(float altitude) { return g_Sky.weatherType < WEATHER_OVERCAST || altitude > cloudBase; }

int EnvironmentClass::envIsBelowClouds(float altitude) { return !(g_Sky.weatherType > WEATHER_BROKEN && altitude >= cloudBase); }

int EnvironmentClass::envIsPathClearOfClouds(const double a[3], const double b[3]) {
    if (g_Sky.weatherType <= WEATHER_BROKEN || !a || !b) return 1;
    double base = cloudBase;
    // Only a path with its ends strictly on opposite sides is blocked. With a base of 1000, 900 to
    // 1100 returns 0, but 1000 to 1100 returns 1; the thickness plays no part.
    if ((a[2] > base && b[2] < base) || (a[2] < base && b[2] > base)) return 0;
    return 1;
}

void EnvironmentClass::envSetContrailAltitude(float metres) { contrailAltitude = metres; }
float EnvironmentClass::envGetContrailAltitude() { return contrailAltitude; }
float EnvironmentClass::envGetGravity() { return gravity; }

float* EnvironmentClass::envGetGravityVector(float out[3]) {
    if (out) std::memcpy(out, gravityVector, sizeof gravityVector);
    return out;
}
