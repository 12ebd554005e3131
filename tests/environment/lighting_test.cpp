// The lighting blend by sun height, the weather and cloud-band modifiers, fog, and the scene lights.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/environment/environment_fixture.h"

namespace {

class LightingTest : public EnvironmentTest {
protected:
    // The base SetUp must come first, since it makes the host and the folder that the next two
    // calls use.
    void SetUp() override {
        EnvironmentTest::SetUp();
        StartEnvironment();
        ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    }
    // A recomputation of the lighting alone, for a sun height and where the camera stands.
    void Recompute(float sunHeight, int type, int rawType, float altitude, float fogAmount = 0.5f, float previousLight = 1.0f) {
        WeatherState weather;
        weather.weatherType = type;
        weather.rawWeatherType = rawType;
        // The band runs from 1000 to 1100, so the altitudes used by the tests put the camera well
        // under it (200, 500), just under it (990) or above it (5000).
        weather.cloudBase = 1000.0f;
        weather.thickness = 100.0f;
        weather.fogAmount = fogAmount;
        // Fog fractions turn into metres through this distance: 0.3 becomes 3000.
        weather.visibleDistance = 10000.0f;
        weather.cameraAltitude = altitude;
        // The sky's global weather type is set along with the passed state so that the two agree.
        g_Sky.weatherType = type;
        env.lighting.Recompute(sunHeight, weather, previousLight);
    }
    const LightingSet& Current() { return env.lighting.current; }
    const LightingSet& Set(int index) { return env.lighting.sets[index]; }
};

void ExpectColour(const float actual[3], float r, float g, float b, const char* what) {
    // EXPECT rather than ASSERT, so one failing run reports all three channels under the given
    // label.
    EXPECT_NEAR(actual[0], r, 1e-6f) << what;
    EXPECT_NEAR(actual[1], g, 1e-6f) << what;
    EXPECT_NEAR(actual[2], b, 1e-6f) << what;
}

}  // namespace

TEST_F(LightingTest, SunAtTheDayHeightUsesTheDaySetUnblended) {
    Recompute(0.5f, 0, -1, 5000.0f);
    const LightingSet& day = Set(SET_DAY);
    // At or above the Day height no twilight glow is wanted, so the flag must be 0.
    EXPECT_EQ(g_Sky.twilight, 0);
    EXPECT_EQ(Current().sunLightLevel, day.sunLightLevel);
    EXPECT_EQ(Current().sunBrightness, day.sunBrightness);
    ExpectColour(Current().skyColor, day.skyColor[0], day.skyColor[1], day.skyColor[2], "sky");
    ExpectColour(Current().fogColor, day.fogColor[0], day.fogColor[1], day.fogColor[2], "fog");
    ExpectColour(Current().cloudColor, 1.0f, 1.0f, 1.0f, "cloud");
    // StartClear 0.3 and EndClear 1.0 times 10000. From 5000 m, above the band, the fog amount
    // does not shorten the start.
    EXPECT_FLOAT_EQ(env.lighting.fogStart, 3000.0f);
    EXPECT_FLOAT_EQ(env.lighting.fogEnd, 10000.0f);
    EXPECT_EQ(env.lighting.sunVisibility, 1.0f);
}

TEST_F(LightingTest, SunAtTheTwilight1HeightIsPureTwilight1GlowingInItsSunColour) {
    Recompute(0.0f, 0, -1, 5000.0f);
    const LightingSet& t1 = Set(SET_TWILIGHT1);
    EXPECT_EQ(g_Sky.twilight, 1);
    EXPECT_FLOAT_EQ(Current().sunLightLevel, t1.sunLightLevel);
    ExpectColour(Current().sunColor, t1.sunColor[0], t1.sunColor[1], t1.sunColor[2], "sun");
    // Radiance, 0.6 here, weighs the sun colour against the set's own. In green the horizon glow
    // is 0.6 * 0.6 + 0.4 * 0.5 = 0.56 and the sky glow 0.6 * 0.6 + 0.4 * 0.25 = 0.46.
    float r = t1.sunRadiance;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(g_Sky.horizonGlow[i], r * t1.sunColor[i] + (1 - r) * t1.horizonColor[i], 1e-6f);
        EXPECT_NEAR(g_Sky.skyGlow[i], r * t1.sunColor[i] + (1 - r) * t1.skyColor[i], 1e-6f);
        // Clouds lie halfway between white and the horizon colour, so red is 0.5 + 0.5 * 0.9 =
        // 0.95.
        EXPECT_NEAR(Current().cloudColor[i], 0.5f + 0.5f * t1.horizonColor[i], 1e-6f);
    }
}

TEST_F(LightingTest, TenMetresUnderAnOvercastBandTheCloudTakesNinetyPercent) {
    // Differs from the 0.5 this recomputation yields, so the colours below show which of the two
    // lights the cloud.
    const float previousLight = 0.6f;
    Recompute(0.5f, 3, 3, 990.0f, 0.5f, previousLight);
    const FogSettings& fog = env.lighting.fog;
    EXPECT_EQ(env.lighting.sunVisibility, 0.0f);
    // The deck hides the sun, so its brightness drops to 0, but the light level is only scaled by
    // OvercastLight, to 0.5.
    EXPECT_EQ(Current().sunBrightness, 0.0f);
    EXPECT_FLOAT_EQ(Current().sunLightLevel, 1.0f * fog.overcastLight);
    EXPECT_FLOAT_EQ(Current().inCloudFactor, 0.9f);
    // StartOvercast x F x V and EndOvercast x V, each x (1 - 0.9).
    EXPECT_NEAR(env.lighting.fogStart, 0.2f * 0.5f * 10000.0f * 0.1f, 1e-3f);
    // 6000 * 0.1 = 600 m, and the start above comes to 100 m: close to the cloud the fog draws in
    // to a tenth.
    EXPECT_NEAR(env.lighting.fogEnd, 0.6f * 10000.0f * 0.1f, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        // The cloud part is lit by the previous light and is the same for fog, horizon and sky. In
        // red it is 0.5 * 0.6 * 0.9 = 0.27, which makes the fog 0.05 + 0.27 = 0.32.
        float v = fog.overcastColor[i] * previousLight * 0.9f;
        EXPECT_NEAR(Current().fogColor[i], 0.1f * fog.overcastColor[i] + v, 1e-6f);
        EXPECT_NEAR(Current().horizonColor[i], 0.1f * fog.overcastHorizonColor[i] + v, 1e-6f);
        EXPECT_NEAR(Current().skyColor[i], 0.1f * fog.overcastColor[i] + v, 1e-6f);
    }
}

TEST_F(LightingTest, ClearWithFogBelowTheBaseStartsTheFogNearerInHaze) {
    Recompute(0.5f, 0, 0, 500.0f, 0.6f);
    // The fog amount 0.6 leaves 1 - 0.6 = 0.4 of the clear start, so 3000 m shrinks to 1200 m. The
    // sun stays fully visible all the same.
    EXPECT_NEAR(env.lighting.fogStart, 0.4f * 0.3f * 10000.0f, 1e-2f);
    const float* haze = env.lighting.fog.hazeFogColor;
    ExpectColour(Current().fogColor, haze[0], haze[1], haze[2], "fog");
    ExpectColour(Current().horizonColor, haze[0], haze[1], haze[2], "horizon");
    EXPECT_EQ(env.lighting.sunVisibility, 1.0f);
}

TEST_F(LightingTest, AtNightUnderAnOvercastTheHorizonTakesTheNightFog) {
    const LightingSet& night = Set(SET_NIGHT);
    // -0.5 is below the Night height of -0.3, so the night set applies unblended. The camera at
    // 200 is under the band, and the second call at 5000 is above it.
    Recompute(-0.5f, 3, 3, 200.0f);
    ExpectColour(Current().horizonColor, night.fogColor[0], night.fogColor[1], night.fogColor[2], "under");
    ExpectColour(Current().cloudColor, night.fogColor[0], night.fogColor[1], night.fogColor[2], "under cloud");
    Recompute(-0.5f, 3, 3, 5000.0f);
    ExpectColour(Current().horizonColor, night.horizonColor[0], night.horizonColor[1], night.horizonColor[2], "above");
    ExpectColour(Current().cloudColor, night.horizonColor[0], night.horizonColor[1], night.horizonColor[2], "above cloud");
}

TEST_F(LightingTest, MoonlightAloneLightsTheNightAndOnlyTheMoonLightIsSubmitted) {
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 6, 1, 0, 0, 0);
    env.envUpdateEnvironment(0.0f);
    // At midnight with latitude and inclination 0 the sun is straight down. Without this
    // precondition the level checked below could come from the sun.
    ASSERT_EQ(Current().sunLightLevel, 0.0f);
    // Set by hand after the update and before envPrepareSky, which passes it on to the light; this
    // frees the test from the moon's place on that date.
    env.moon.lightLevel = 0.3f;
    // The component made its lights through the fake render system, so the cast back to FakeLight
    // holds.
    auto* sunLight = static_cast<FakeLight*>(env.sun.light);
    auto* moonLight = static_cast<FakeLight*>(env.moon.light);
    ASSERT_NE(sunLight, nullptr);
    ASSERT_NE(moonLight, nullptr);
    env.envPrepareSky();
    EXPECT_FLOAT_EQ(env.envGetLightLevel(), 0.3f);
    EXPECT_EQ(moonLight->log.Count("Submit"), 1);
    EXPECT_EQ(sunLight->log.Count("Submit"), 0);
    EXPECT_EQ(moonLight->record.specular, 1);
    // A light's direction runs from the body towards the scene, the reverse of the direction to
    // the moon.
    EXPECT_FLOAT_EQ(moonLight->record.direction[2], -env.moon.moonDirection[2]);
}

TEST_F(LightingTest, SceneSettersFollowTheCurrentSetEachFrame) {
    PlaceCamera(0.0, 0.0, 5000.0);
    env.envSetVisibleDistance(10000.0f);
    SetClock(2026, 6, 1, 12, 0, 0);
    env.envUpdateEnvironment(0.0f);
    // The setters must receive the computed values unchanged, so the comparison is exact.
    EXPECT_EQ(gfx.log.Last("gfxSetFogRange").Float(0), env.lighting.fogStart);
    EXPECT_EQ(gfx.log.Last("gfxSetFogRange").Float(1), env.lighting.fogEnd);
    EXPECT_EQ(gfx.log.Last("gfxSetBackgroundColor").Values(0)[2], Current().skyColor[2]);
    EXPECT_EQ(gfx.log.Last("gfxEnableShadows").Int(0), 1);
    EXPECT_FLOAT_EQ(gfx.log.Last("gfxSetShadowIntensity").Float(0), 1.0f);
    SetClock(2026, 6, 1, 0, 0, 0);
    env.envUpdateEnvironment(0.0f);
    // The sun is down at midnight, so the shadows enabled at noon must be switched off again by
    // this update.
    EXPECT_EQ(gfx.log.Last("gfxEnableShadows").Int(0), 0);
}

TEST_F(LightingTest, LookingIntoTheSunDarkensTheAmbientAndADeckDimsTheSceneLights) {
    // SunAngle is a cosine: 0.9 is the edge of the cone around the sun in which looking at it
    // darkens the ambient light.
    std::string text = WithKey(BaseEnvironmentText(), "Sun", "SunAngle", "0.9");
    text = WithKey(text, "Sun", "OvercastAmbientModifier", "0.5");
    text = WithKey(text, "Sun", "OvercastDirectModifier", "0.25");
    // The moon's own modifiers never touch the sun's light or the ambient colour.
    text = WithKey(text, "Moon", "OvercastAmbientModifier", "0.125");
    text = WithKey(text, "Moon", "OvercastDirectModifier", "0.125");
    ASSERT_EQ(Load(text), 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 6, 1, 12, 0, 0);
    env.envUpdateEnvironment(0.0f);
    const float* sun = env.sun.sunDirection;
    // These pointers look into live state and follow later updates, while the brightness and level
    // below are copies from this noon. That is why the level is read again under the deck.
    const float* a = Current().ambientColor;
    const float B = Current().sunBrightness, L = Current().sunLightLevel;
    // With a brightness near 0 every case would expect the same ambient, and the darkening would
    // go untested.
    ASSERT_GT(B, 0.5f);
    ASSERT_GT(L, 0.5f);
    auto* sunLight = static_cast<FakeLight*>(env.sun.light);
    ASSERT_NE(sunLight, nullptr);

    // Open sky: the forward row at the sun darkens the ambient by the full brightness, at a
    // cosine of 0.95 (half way into the cone of 0.9) by half of it, and away from it not at all.
    struct Case {
        float cosine, darkening;
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{0.95f, 0.5f}, Case{0.9f, 0.0f}, Case{-1.0f, 0.0f}}) {
        // A forward row at the given cosine to the sun: the sun turned toward a unit vector
        // square to it.
        float axis[3] = {std::fabs(sun[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(sun[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
        // Takes the part along the sun out of the axis. The axis has no z, so the dot product
        // needs two terms. Using y once the sun lies within 0.9 of x keeps the remainder long
        // enough to divide by.
        float along = axis[0] * sun[0] + axis[1] * sun[1];
        float square[3] = {axis[0] - along * sun[0], axis[1] - along * sun[1], -along * sun[2]};
        float length = std::sqrt(square[0] * square[0] + square[1] * square[1] + square[2] * square[2]);
        ASSERT_GT(length, 0.1f);
        // The max keeps rounding from handing the square root a negative number when the cosine is
        // 1 or -1.
        float sine = std::sqrt(std::max(0.0f, 1.0f - c.cosine * c.cosine));
        // Elements 3 to 5 are the forward row. They are written after the update and just before
        // envPrepareSky reads them. For a sun at (0, 0, 1) and a cosine of 0.95 the row is about
        // (0.312, 0, 0.95).
        for (int i = 0; i < 3; ++i) g_Sky.cameraOrientation[3 + i] = c.cosine * sun[i] + sine * square[i] / length;
        env.envPrepareSky();
        std::vector<double> ambient = gfx.log.Last("gfxSetAmbientColor").Values(0);
        ASSERT_EQ(ambient.size(), 3u);
        // The darkening is (cosine - 0.9) / 0.1, held at 0 outside the cone. With an ambient of
        // 0.4 and a brightness of 1, looking halfway in leaves 0.2 and straight at the sun leaves
        // 0.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ambient[i], a[i] * (1.0f - c.darkening * B), 1e-5) << c.cosine;
    }
    EXPECT_EQ(sunLight->record.specular, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(sunLight->record.direction[i], -sun[i]);
        // Under open sky the light carries the set's colour times the level, with no modifier.
        EXPECT_FLOAT_EQ(sunLight->record.colour[i], Current().sunColor[i] * L);
        EXPECT_FLOAT_EQ(sunLight->record.specularColour[i], Current().sunSpecularColor[i] * L);
    }

    // Under an overcast deck: the sun's modifiers, no specular light.
    SetWeather(3, 8000.0f, 100.0f);
    // The base at 8000 puts the deck above the camera at 5000. The update has to run before the
    // current set shows it.
    env.envUpdateEnvironment(0.0f);
    const float underLevel = Current().sunLightLevel;
    ASSERT_GT(underLevel, 0.0f);
    env.envPrepareSky();
    std::vector<double> ambient = gfx.log.Last("gfxSetAmbientColor").Values(0);
    ASSERT_EQ(ambient.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Only the modifier of 0.5 acts here: the last forward row looks away from the sun, so no
        // darkening is mixed in.
        EXPECT_NEAR(ambient[i], Current().ambientColor[i] * 0.5f, 1e-6);
        EXPECT_FLOAT_EQ(sunLight->record.colour[i], Current().sunColor[i] * underLevel * 0.25f);
    }
    EXPECT_EQ(sunLight->record.specular, 0);
}
