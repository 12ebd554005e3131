/*
 * Turns five lighting sets from an ini file into the one set that lights the scene for a sun
 * height, a weather and a camera altitude. Reset clears the model, Read fills the sets and fog
 * settings, and Recompute reads those and writes the current set, the fog distances and the sun
 * visibility. Recompute picks the daytime colours for the weather first, blends them by sun height
 * next, and mixes in the cloud deck last. It also leaves the twilight flag and glow colours in
 * g_Sky, where the sky dome picks them up when it recolours.
 */
#include "environment/lighting.h"

#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"

namespace {

// The order must follow LightingSetIndex, because Read uses one index for both the section name
// and the set.
const char* const SET_SECTIONS[LIGHTING_SET_COUNT] = {"Day", "Day1", "Twilight1", "Twilight2", "Night"};

void _Copy3(float out[3], const float in[3]) { std::memcpy(out, in, sizeof(float) * 3); }

void _Mix3(float out[3], const float a[3], const float b[3], float t) {
    for (int i = 0; i < 3; ++i) out[i] = (1.0f - t) * a[i] + t * b[i];
}

void _Scale3(float out[3], const float in[3], float k) {
    for (int i = 0; i < 3; ++i) out[i] = in[i] * k;
}

float _Lerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }

// A band of zero width gives the band's first set.
float _Fraction(float value, float from, float to) {
    // The span may be negative, so a band can be given from its upper end: value 0 from 5 to -5
    // gives -5 / -10 = 0.5. The result is not clamped; a caller that may leave the band has to do
    // that itself.
    float span = to - from;
    return span == 0.0f ? 0.0f : (value - from) / span;
}

// Every value from SunBrightness through FogColor, and the specular colour; the height, cloud
// colour and in-cloud factor of the current set stay.
void _Blend(LightingSet& out, const LightingSet& s, const LightingSet& t, float f) {
    out.sunBrightness = _Lerp(s.sunBrightness, t.sunBrightness, f);
    out.sunLightLevel = _Lerp(s.sunLightLevel, t.sunLightLevel, f);
    out.sunRadiance = _Lerp(s.sunRadiance, t.sunRadiance, f);
    out.twilightLensFlare = _Lerp(s.twilightLensFlare, t.twilightLensFlare, f);
    _Mix3(out.sunColor, s.sunColor, t.sunColor, f);
    _Mix3(out.ambientColor, s.ambientColor, t.ambientColor, f);
    _Mix3(out.skyColor, s.skyColor, t.skyColor, f);
    _Mix3(out.horizonColor, s.horizonColor, t.horizonColor, f);
    _Mix3(out.fogColor, s.fogColor, t.fogColor, f);
    _Mix3(out.sunSpecularColor, s.sunSpecularColor, t.sunSpecularColor, f);
}

void _ReadSet(LightingSet& set, IniFileClass* ini, const char* section) {
    set.sunHeight = ini->GetFloat(section, "SunHeight", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    set.sunBrightness = ini->GetFloat(section, "SunBrightness", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    set.sunLightLevel = ini->GetFloat(section, "SunLightLevel", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    set.sunRadiance = ini->GetFloat(section, "SunRadiance", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    set.twilightLensFlare = ini->GetFloat(section, "TwilightLensFlare", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(set.sunColor, ini, section, "SunColor");
    IniReadColor3(set.ambientColor, ini, section, "AmbientColor");
    IniReadColor3(set.skyColor, ini, section, "SkyColor");
    IniReadColor3(set.horizonColor, ini, section, "HorizonColor");
    IniReadColor3(set.fogColor, ini, section, "FogColor");
    IniReadColor3(set.sunSpecularColor, ini, section, "SunSpecularColor");
}

// Values above 1 in size are metres of the sky distance; the rest are fractions already.
float _FogFraction(float value, float skyDistance) {
    // With a sky distance of 80000, 16000 becomes 0.2, while 0.2 and exactly 1 pass through. A
    // zero sky distance leaves the value as read instead of dividing by it.
    return std::fabs(value) > 1.0f && skyDistance != 0.0f ? value / skyDistance : value;
}

}  // namespace

// Wipes the sets as well as the results, so it belongs before Read. The sun counts as fully
// visible until a Recompute says otherwise.
void LightingModel::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    sunVisibility = 1.0f;
}

void LightingModel::Read(IniFileClass* ini) {
    for (int i = 0; i < LIGHTING_SET_COUNT; ++i) {
        // The copy relies on Day having index 0 and so being read already. It also gives both sets
        // the same sun height, which leaves the band between them empty: Recompute then goes from
        // Twilight1 straight to Day.
        if (i == SET_DAY1 && !ini->SectionExists("Day1")) {
            sets[SET_DAY1] = sets[SET_DAY];
            continue;
        }
        _ReadSet(sets[i], ini, SET_SECTIONS[i]);
    }
    fog.startClear = ini->GetFloat("Fog", "StartClear", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.endClear = ini->GetFloat("Fog", "EndClear", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.startOvercast = ini->GetFloat("Fog", "StartOvercast", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.endOvercast = ini->GetFloat("Fog", "EndOvercast", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(fog.overcastColor, ini, "Fog", "OvercastColor");
    fog.startInclement = ini->GetFloat("Fog", "StartInclement", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.endInclement = ini->GetFloat("Fog", "EndInclement", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(fog.inclementColor, ini, "Fog", "InclementColor");
    fog.startCloud = ini->GetFloat("Fog", "StartCloud", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.endCloud = ini->GetFloat("Fog", "EndCloud", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(fog.cloudColor, ini, "Fog", "CloudColor");
    IniReadColor3(fog.hazeFogColor, ini, "Fog", "HazeFogColor");
    float skyDistance = ini->GetFloat("Sky", "SkyDistance", 80000.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    // The eight distances are converted together once the sky distance is known. Recompute
    // multiplies them by the visible distance, so a value left in metres would put the fog far out
    // of range.
    float* fractions[] = {&fog.startClear, &fog.endClear, &fog.startOvercast, &fog.endOvercast,
                          &fog.startInclement, &fog.endInclement, &fog.startCloud, &fog.endCloud};
    for (float* fraction : fractions) *fraction = _FogFraction(*fraction, skyDistance);

    fog.overcastLight = ini->GetFloat("Weather", "OvercastLight", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    fog.inclementLight = ini->GetFloat("Weather", "InclementLight", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    IniReadColor3(fog.overcastHorizonColor, ini, "Weather", "OvercastHorizonColor");
    IniReadColor3(fog.inclementHorizonColor, ini, "Weather", "InclementHorizonColor");
    // The fallback needs the overcast horizon colour and overcast light, so both must be read
    // before this line. A component of 0.8 under a light of 0.5 gives 0.4.
    if (ini->KeyExists("Weather", "BrokenHorizonColor")) IniReadColor3(fog.brokenHorizonColor, ini, "Weather", "BrokenHorizonColor");
    else _Scale3(fog.brokenHorizonColor, fog.overcastHorizonColor, fog.overcastLight);
    // Same fallback for the fog: the overcast fog colour read further up, dimmed by the overcast
    // light.
    if (ini->KeyExists("Fog", "BrokenFogColor")) IniReadColor3(fog.brokenFogColor, ini, "Fog", "BrokenFogColor");
    else _Scale3(fog.brokenFogColor, fog.overcastColor, fog.overcastLight);
}

// Works in three steps whose order matters: weather colours and cloud factors, then the blend by
// sun height, which overwrites the current set, then the cloud deck and the dimming on top of that
// blend. The sun height bands are tested from high to low, so the sets are expected to descend
// from Day to Night.
void LightingModel::Recompute(float s, const WeatherState& weather, float previousLight) {
    const int W = weather.weatherType;
    const float V = weather.visibleDistance, F = weather.fogAmount;
    const float B = weather.cloudBase, H = weather.thickness, z = weather.cameraAltitude;
    const LightingSet& day = sets[SET_DAY];
    const LightingSet& day1 = sets[SET_DAY1];
    const LightingSet& twilight1 = sets[SET_TWILIGHT1];
    const LightingSet& twilight2 = sets[SET_TWILIGHT2];
    const LightingSet& night = sets[SET_NIGHT];

    sunVisibility = 1.0f;
    // Clear-weather fog is the starting point; the branches below replace it when the camera is
    // under the cloud base.
    fogStart = fog.startClear * V;
    fogEnd = fog.endClear * V;

    float sky[3], horizon[3], fogColor[3];
    _Copy3(sky, day.skyColor);
    _Copy3(horizon, day.horizonColor);
    _Copy3(fogColor, day.fogColor);
    if (W == WEATHER_BROKEN) {
        _Copy3(fogColor, fog.brokenFogColor);
        _Copy3(horizon, fog.brokenHorizonColor);
    } else if (weather.rawWeatherType != -1) {
        // Any weather other than broken takes the haze colour for fog and horizon alike, unless
        // the raw type is -1, which keeps the Day colours. Overcast and inclement weather change
        // them again under or inside the deck.
        _Copy3(fogColor, fog.hazeFogColor);
        _Copy3(horizon, fog.hazeFogColor);
    }

    // The cloud band: in-cloud fog f, light factor K, brightness factor J.
    float f = 0.0f, K = 1.0f, J = 1.0f;
    // A camera exactly at the base counts as below it.
    const bool below = z <= B;
    if (below) {
        // Rises from 0 at one thickness under the base to 1 at the base itself: base 2000,
        // thickness 500 and altitude 1900 give 1 - 100 / 500 = 0.8. A thickness of zero fails the
        // test first, so it is never a divisor.
        float g = B - z < H ? 1.0f - (B - z) / H : 0.0f;
        if (W == WEATHER_OVERCAST) {
            K = fog.overcastLight;
            _Copy3(sky, fog.overcastColor);
            _Copy3(fogColor, fog.overcastColor);
            _Copy3(horizon, fog.overcastHorizonColor);
            fogStart = fog.startOvercast * F * V;
            fogEnd = fog.endOvercast * V;
            // Under a closed deck the sun is gone: the zero factor wipes out the blended sun
            // brightness at the end.
            J = 0.0f;
            sunVisibility = 0.0f;
            f = g;
        } else if (W == WEATHER_INCLEMENT) {
            K = fog.inclementLight;
            _Copy3(sky, fog.inclementColor);
            _Copy3(fogColor, fog.inclementColor);
            _Copy3(horizon, fog.inclementColor);
            // The fog amount pulls the whole band nearer without changing its width. Start 0.2,
            // end 0.8 and amount 0.5 give d = 0.15, so the band runs from 0.05 to 0.65 of the
            // visible distance.
            float d = (fog.endInclement - fog.startInclement) * F * 0.5f;
            fogStart = (fog.startInclement - d) * V;
            fogEnd = (fog.endInclement - d) * V;
            J = 0.0f;
            sunVisibility = 0.0f;
            f = g;
        } else {
            // In the lighter weathers the fog amount moves only the start: 0 leaves it at the
            // clear distance, 1 brings it to the camera.
            fogStart = (1.0f - F) * fog.startClear * V;
        }
    } else if (z - B < H && (W == WEATHER_OVERCAST || W == WEATHER_INCLEMENT)) {
        // Mirror image of the factor under the base: 1 at the base, falling to 0 one thickness
        // above it. The values therefore meet those of the branch below the base, and nothing
        // jumps as the camera climbs through.
        float g = 1.0f - (z - B) / H;
        bool overcast = W == WEATHER_OVERCAST;
        const float* deck = overcast ? fog.overcastColor : fog.inclementColor;
        const float* deckHorizon = overcast ? fog.overcastHorizonColor : fog.inclementColor;
        float light = overcast ? fog.overcastLight : fog.inclementLight;
        J = 1.0f - g;
        // The light loss fades out with height: a deck light of 0.4 at g = 0.8 gives 1 - 0.6 * 0.8
        // = 0.52.
        K = 1.0f - (1.0f - light) * g;
        _Mix3(sky, sky, deck, g);
        _Mix3(fogColor, fogColor, deck, g);
        _Mix3(horizon, horizon, deckHorizon, g);
        sunVisibility = 1.0f - g;
        f = g;
    }

    // Cleared on every pass and raised again only in the twilight bands, so the dome shows no glow
    // left from an earlier sun height.
    g_Sky.twilight = 0;
    LightingSet& c = current;
    if (s >= day.sunHeight) {
        c = day;
        // The set copy brings the plain Day colours, so the weather's colours have to be put back
        // after it.
        _Copy3(c.skyColor, sky);
        _Copy3(c.horizonColor, horizon);
        _Copy3(c.fogColor, fogColor);
        c.cloudColor[0] = c.cloudColor[1] = c.cloudColor[2] = 1.0f;
    } else if (s > night.sunHeight && below && W > WEATHER_BROKEN) {
        // Under a closed deck the twilight sets are skipped and Night blends straight into Day,
        // without any glow.
        float t = _Fraction(s, night.sunHeight, day.sunHeight);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        _Blend(c, night, day, t);
        _Mix3(c.skyColor, night.skyColor, sky, t);
        _Mix3(c.fogColor, night.fogColor, fogColor, t);
        // Starts from the night fog colour rather than the night horizon, as the night branch does
        // for this weather, so the two join without a step.
        _Mix3(c.horizonColor, night.fogColor, horizon, t);
        // Goes from the night fog colour to white: t = 0.25 with a fog component of 0.2 gives 0.25
        // + 0.75 * 0.2 = 0.4.
        for (int i = 0; i < 3; ++i) c.cloudColor[i] = t + (1.0f - t) * night.fogColor[i];
    } else if (s > night.sunHeight) {
        g_Sky.twilight = 1;
        float r;
        float glow[3];
        if (s >= day1.sunHeight) {
            float t = _Fraction(s, day1.sunHeight, day.sunHeight);
            _Blend(c, day1, day, t);
            // These three replace what the blend has just written, so that the band ends in the
            // weather's daytime colours and not in those of the Day set.
            _Mix3(c.skyColor, day1.skyColor, sky, t);
            _Mix3(c.horizonColor, day1.horizonColor, horizon, t);
            _Mix3(c.fogColor, day1.fogColor, fogColor, t);
            // The glow strength runs down to zero as the sun reaches the Day height, where the
            // twilight flag goes off.
            r = (1.0f - t) * c.sunRadiance;
            _Copy3(glow, day1.sunColor);
        } else if (s > twilight1.sunHeight) {
            _Blend(c, twilight1, day1, _Fraction(s, twilight1.sunHeight, day1.sunHeight));
            r = c.sunRadiance;
            _Copy3(glow, twilight1.sunColor);
        } else if (s >= twilight2.sunHeight) {
            // The band is measured from its upper end, so the fraction grows as the sun sinks.
            _Blend(c, twilight1, twilight2, _Fraction(s, twilight1.sunHeight, twilight2.sunHeight));
            r = c.sunRadiance;
            _Copy3(glow, c.sunColor);
        } else {
            _Blend(c, twilight2, night, _Fraction(s, twilight2.sunHeight, night.sunHeight));
            r = c.sunRadiance;
            _Copy3(glow, twilight2.sunColor);
        }
        for (int i = 0; i < 3; ++i) {
            // The glow is the blended colour pulled towards the sun's colour by r; with r = 0 it
            // equals the plain colour and has no visible effect.
            g_Sky.horizonGlow[i] = r * glow[i] + (1.0f - r) * c.horizonColor[i];
            g_Sky.skyGlow[i] = r * glow[i] + (1.0f - r) * c.skyColor[i];
        }
        if (W < WEATHER_BROKEN) {
            // Clouds turn white at full sun brightness and take the horizon colour at none. This
            // uses the brightness before the cloud factor is applied at the end.
            float b = c.sunBrightness;
            for (int i = 0; i < 3; ++i) c.cloudColor[i] = b + (1.0f - b) * c.horizonColor[i];
        } else {
            // Broken weather, or a closed deck seen from above its base, takes back the flag; the
            // glow colours just written then go unused by the dome.
            g_Sky.twilight = 0;
            _Copy3(c.cloudColor, c.horizonColor);
        }
    } else {
        c = night;
        if (W == WEATHER_BROKEN || (below && W > WEATHER_BROKEN)) {
            _Copy3(c.horizonColor, night.fogColor);
            _Copy3(c.cloudColor, night.fogColor);
        } else {
            _Copy3(c.cloudColor, night.horizonColor);
        }
    }

    // The factor is above zero only in overcast or inclement weather, which is why two deck
    // colours are enough here.
    if (f > 0.0f) {
        const float* deck = W == WEATHER_OVERCAST ? fog.overcastColor : fog.inclementColor;
        float v[3];
        // The deck is lit by the level from before this pass, so its colour follows a change of
        // light one recomputation late. With f = 0.8, deck 0.5 and light 0.6, a fog component of
        // 0.9 becomes 0.18 + 0.24 = 0.42.
        _Scale3(v, deck, previousLight * f);
        for (int i = 0; i < 3; ++i) {
            c.fogColor[i] = (1.0f - f) * c.fogColor[i] + v[i];
            c.horizonColor[i] = (1.0f - f) * c.horizonColor[i] + v[i];
            if (below) c.skyColor[i] = (1.0f - f) * c.skyColor[i] + v[i];
        }
        // Both distances shrink towards the camera and reach zero at f = 1, right at the cloud
        // base.
        fogStart *= 1.0f - f;
        fogEnd *= 1.0f - f;
    }
    c.inCloudFactor = f;
    // Applied last, because each branch above overwrites these two fields.
    c.sunBrightness *= J;
    c.sunLightLevel *= K;
}
