// The environment data file, the celestial frame, the standard atmosphere, gravity and wind.
#include <cmath>
#include <cstring>

#include "environment/celestial_frame.h"
#include "tests/environment/environment_fixture.h"
#include "tools/environment/star_file.h"

TEST_F(EnvironmentTest, MissingFileLoadsNothingAndAnswersZero) {
    StartEnvironment();
    // The load reports 0 when it cannot find the file, and the getters must still be callable
    // afterwards. With no table or gravity section read they answer 0 rather than sea-level
    // defaults.
    EXPECT_EQ(env.envLoadEnvironmentData("NoSuchSky.ini"), 0);
    EXPECT_EQ(env.envGetAirDensity(0.0f), 0.0f);
    EXPECT_EQ(env.envGetGravity(), 0.0f);
}

TEST_F(EnvironmentTest, FogDistancesAboveOneAreMetresOfTheSkyDistance) {
    StartEnvironment();
    // A magnitude above 1 is divided by the sky distance of 80000, so 24000 becomes 0.3 and -2
    // becomes -0.000025. The sign is kept, and exactly 1 or -1 still counts as a fraction.
    struct {
        const char* value;
        float fraction;
    } const cases[] = {{"0.3", 0.3f}, {"24000", 0.3f}, {"-2", -2.0f / 80000.0f}, {"1", 1.0f}, {"-1", -1.0f}};
    for (const auto& c : cases) {
        ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Fog", "StartClear", c.value)), 1);
        EXPECT_FLOAT_EQ(env.lighting.fog.startClear, c.fraction) << c.value;
    }
}

TEST_F(EnvironmentTest, WithoutDay1TheDaySetIsCopied) {
    StartEnvironment();
    std::string text = BaseEnvironmentText();
    // Cuts from the [Day1] header up to the next header, so the whole section goes and [Twilight1]
    // stays intact. This relies on the two sections being neighbours in the base text.
    size_t from = text.find("[Day1]"), to = text.find("[Twilight1]");
    text.erase(from, to - from);
    ASSERT_EQ(Load(text), 1);
    const LightingSet& day = env.lighting.sets[SET_DAY];
    const LightingSet& day1 = env.lighting.sets[SET_DAY1];
    EXPECT_EQ(day1.sunHeight, day.sunHeight);
    EXPECT_EQ(day1.sunLightLevel, day.sunLightLevel);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(day1.skyColor[i], day.skyColor[i]);
        EXPECT_EQ(day1.sunSpecularColor[i], day.sunSpecularColor[i]);
    }
}

TEST_F(EnvironmentTest, WindChangesCountOnlyTheConsecutiveNumbers) {
    StartEnvironment();
    // Entries 01 and 03 leave a gap at 02. Counting ends at the gap, so 03 is ignored although its
    // key is in the file.
    std::string text = WithKey(BaseEnvironmentText(), "BaseWindSection", "WindChange[01].ChangeTime", "5");
    text = WithKey(text, "BaseWindSection", "WindChange[03].ChangeTime", "7");
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(env.wind.changeCount, 1);
    EXPECT_EQ(env.wind.changes[0].changeTime, 5.0f);
}

TEST_F(EnvironmentTest, BrokenColoursDefaultToTheOvercastOnesTimesTheOvercastLight) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    const FogSettings& fog = env.lighting.fog;
    for (int i = 0; i < 3; ++i) {
        // The 0.5 is OvercastLight from the [Weather] section. In red the fog becomes 0.5 * 0.5 =
        // 0.25 and the horizon 0.5 * 0.55 = 0.275.
        EXPECT_FLOAT_EQ(fog.brokenFogColor[i], 0.5f * fog.overcastColor[i]);
        EXPECT_FLOAT_EQ(fog.brokenHorizonColor[i], 0.5f * fog.overcastHorizonColor[i]);
    }
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Fog", "BrokenFogColor", "0.1,0.2,0.3")), 1);
    EXPECT_FLOAT_EQ(env.lighting.fog.brokenFogColor[2], 0.3f);
}

TEST(CelestialFrameTest, AtTheEquatorWithoutInclinationTheSunIsDownAtMidnightAndUpAtNoon) {
    CelestialFrame frame;
    frame.Reset();
    // The second argument is the second of the day: 0 is midnight, 43200 (12 * 3600) is noon and
    // 21600 is six o'clock. Component 2 of the direction points up.
    frame.Recompute(0, 0);
    EXPECT_NEAR(frame.sunDirection[0], 0.0f, 1e-6f);
    EXPECT_NEAR(frame.sunDirection[1], 0.0f, 1e-6f);
    EXPECT_NEAR(frame.sunDirection[2], -1.0f, 1e-6f);
    frame.Recompute(0, 43200);
    // Near noon this component crosses zero at its steepest, so rounding of the angle shows in
    // full and the tolerance is wider. The upward component is flat there and can be held tighter.
    EXPECT_NEAR(frame.sunDirection[0], 0.0f, 1e-5f);
    EXPECT_NEAR(frame.sunDirection[1], 0.0f, 1e-6f);
    EXPECT_NEAR(frame.sunDirection[2], 1.0f, 1e-6f);
    // Six in the morning: on the horizon, in the x-z circle.
    frame.Recompute(0, 21600);
    EXPECT_NEAR(frame.sunDirection[1], 0.0f, 1e-6f);
    EXPECT_NEAR(frame.sunDirection[2], 0.0f, 1e-5f);
}

TEST(CelestialFrameTest, DayOfYearCountsFebruaryAs28DaysSo29FebruaryIs1March) {
    EXPECT_EQ(CelestialFrame::DayOfYear(CalendarDate(2024, 1, 1)), 1);
    // January gives 31, so 29 February is 31 + 29 = 60. 1 March is 31 + 28 + 1 = 60 in every year,
    // and 31 December stays 365 even in the leap year 2024.
    EXPECT_EQ(CelestialFrame::DayOfYear(CalendarDate(2024, 2, 29)), 60);
    EXPECT_EQ(CelestialFrame::DayOfYear(CalendarDate(2024, 3, 1)), 60);
    EXPECT_EQ(CelestialFrame::DayOfYear(CalendarDate(2023, 3, 1)), 60);
    EXPECT_EQ(CelestialFrame::DayOfYear(CalendarDate(2024, 12, 31)), 365);
}

TEST_F(EnvironmentTest, TwentyNinthOfFebruaryLightsTheSkyAsFirstOfMarch) {
    StartEnvironment();
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Weatherworks", "Latitude", "45")), 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2024, 2, 29, 9, 30, 0);
    env.envUpdateEnvironment(0.0f);
    // The leap day's vector and light are copied out before the clock moves, because the next
    // update replaces what the getters answer.
    float leap[3], march[3];
    env.envGetSunVector(leap);
    float leapLight = env.envGetLightLevel();
    SetClock(2023, 3, 1, 9, 30, 0);
    env.envUpdateEnvironment(0.0f);
    env.envGetSunVector(march);
    // Both dates are day 60 at the same time of day, so the results must be identical and no
    // tolerance is given. This also holds the year itself out of the sun's position.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(leap[i], march[i]);
    EXPECT_EQ(leapLight, env.envGetLightLevel());
}

TEST_F(EnvironmentTest, StandardAtmosphereInterpolatesAndClampsAtTheEnds) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    // 750 m lies halfway between the entries for 0 and 1500 m, so linear interpolation gives the
    // mean, 1.14155.
    EXPECT_FLOAT_EQ(env.envGetAirDensity(750.0f), (1.225f + 1.0581f) / 2.0f);
    // Heights outside the table take the nearest end value and are not extrapolated, which far up
    // could turn the density negative.
    EXPECT_FLOAT_EQ(env.envGetAirDensity(-100.0f), 1.225f);
    EXPECT_FLOAT_EQ(env.envGetAirDensity(40000.0f), 0.007f);
    EXPECT_FLOAT_EQ(env.envGetAirDensity(36000.0f), 0.007f);
    EXPECT_FLOAT_EQ(env.envGetDensityRatioRoot(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(env.envGetAirTemperature(0.0f), 288.16f);
    EXPECT_FLOAT_EQ(env.envGetSpeedOfSound(3000.0f), 328.58f);
    EXPECT_FLOAT_EQ(env.envGetInverseSpeedOfSound(3000.0f), 1.0f / 328.58f);
    // NaN fails every ordered comparison, so a plain range check could let it through to the table
    // lookup. It must come out as the lowest entry.
    EXPECT_FLOAT_EQ(env.envGetAirDensity(std::nanf("")), 1.225f);
}

TEST_F(EnvironmentTest, GravityComesFromItsSectionAndIsZeroWithoutIt) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    float vector[3];
    EXPECT_FLOAT_EQ(env.envGetGravity(), 9.81f);
    env.envGetGravityVector(vector);
    // The vector is the acceleration times ForceVector, here 9.81 * (0, 0, -1).
    EXPECT_FLOAT_EQ(vector[2], -9.81f);
    std::string text = BaseEnvironmentText();
    // Erasing to the end of the text removes only this section because [Gravity] comes last in the
    // base text. The second load must also clear the 9.81 left by the first.
    text.erase(text.find("[Gravity]"));
    ASSERT_EQ(Load(text), 1);
    env.envGetGravityVector(vector);
    EXPECT_EQ(env.envGetGravity(), 0.0f);
    EXPECT_EQ(vector[0], 0.0f);
    EXPECT_EQ(vector[1], 0.0f);
    EXPECT_EQ(vector[2], 0.0f);
}

namespace {

// One change entry over a wind of 10 from 350 degrees. Its ChangeTime of 0.5 is shorter than the
// 1.0 the tests pass to Update, so a draw falls due at once, and a draw below the chance of 50
// starts a change. Each amount comes before its rate in the parameters.
std::string WindText(const char* speedAmount, const char* speedRate, const char* directionAmount, const char* directionRate) {
    std::string text = WithKey(BaseEnvironmentText(), "BaseWindSection", "BaseWindSpeed", "10");
    text = WithKey(text, "BaseWindSection", "BaseWindDirection", "350");
    text = WithKey(text, "BaseWindSection", "WindChange[01].ChangeTime", "0.5");
    text = WithKey(text, "BaseWindSection", "WindChange[01].ChangeChance", "50");
    text = WithKey(text, "BaseWindSection", "WindChange[01].SpeedRate", speedRate);
    text = WithKey(text, "BaseWindSection", "WindChange[01].SpeedAmount", speedAmount);
    text = WithKey(text, "BaseWindSection", "WindChange[01].DirectionRate", directionRate);
    return WithKey(text, "BaseWindSection", "WindChange[01].DirectionAmount", directionAmount);
}

float Degrees(float radians) { return radians * 57.29578f; }

}  // namespace

TEST_F(EnvironmentTest, VeerPastNorthWrapsAndLaterVeersStayContinuous) {
    StartEnvironment();
    ASSERT_EQ(Load(WindText("0", "0", "20", "1000")), 1);
    // A draw (0 < 50), then u and v; v = 1 veers +20 degrees.
    host->Random().Script({0.0, 0.5, 1.0});
    env.wind.Update(1.0f);
    // 350 + 20 = 370 wraps to 10. The rate of 1000 lets the whole veer finish within this one
    // update.
    EXPECT_NEAR(Degrees(env.envGetWindDirection()), 10.0f, 1e-3f);
    // The base is shifted by the same 360 as the result, from 350 to -10, so that base plus veer
    // (-10 + 20) still gives 10. The getter answers in radians while this field holds degrees.
    EXPECT_NEAR(env.wind.baseDirection, -10.0f, 1e-3f);
    float vector[3];
    env.envGetWindVector(vector, nullptr);
    // Direction 0 lies along y and grows towards x, hence sine for x and cosine for y.
    EXPECT_NEAR(vector[0], 10.0f * std::sin(10.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(vector[1], 10.0f * std::cos(10.0f * 0.017453292f), 1e-4f);
    // The next draw veers to +5 from the shifted base: 355, not a jump across the circle.
    host->Random().Script({0.0, 0.5, 0.625});
    env.wind.Update(1.0f);
    // The draw 0.625 maps to (2 * 0.625 - 1) * 20 = 5 degrees. -10 + 5 = -5 wraps to 355, and the
    // base moves back up to 350 with it.
    EXPECT_NEAR(Degrees(env.envGetWindDirection()), 355.0f, 1e-3f);
    EXPECT_NEAR(env.wind.baseDirection, 350.0f, 1e-3f);
}

TEST_F(EnvironmentTest, GustRisesThenDiesBackAndOnlyCountsAfterSetWind) {
    StartEnvironment();
    ASSERT_EQ(Load(WindText("4", "4", "0", "0")), 1);
    // Without envSetWind the gusting amount is 0: the drawn gust changes nothing.
    host->Random().Script({0.0, 1.0, 0.5});
    env.wind.Update(1.0f);
    EXPECT_FLOAT_EQ(env.wind.currentSpeed, 10.0f);

    ASSERT_EQ(Load(WindText("4", "4", "0", "0")), 1);
    // The last argument is the gusting amount; at 1 the drawn gust counts in full, so 10 + 4 = 14.
    env.envSetWind(0.0f, 10.0f, 1.0f);
    // The two draws of 99 are not below the chance of 50, so the later updates start no new gust
    // and the first one can die away.
    host->Random().Script({0.0, 1.0, 0.5, 99.0, 99.0});
    env.wind.Update(1.0f);  // a gust of +4 reached at once
    EXPECT_FLOAT_EQ(env.wind.currentSpeed, 14.0f);
    env.wind.Update(1.0f);  // no new draw: the gust goes back to 0
    EXPECT_FLOAT_EQ(env.wind.currentSpeed, 10.0f);
    env.wind.Update(1.0f);
    // A further update must leave the speed at its base, not carry the falling gust on to 6.
    EXPECT_FLOAT_EQ(env.wind.currentSpeed, 10.0f);
}

TEST(StarFileToolTest, ListsAndSeededFieldsEncodeAsTheStarFileLaysThemOut) {
    std::vector<environment_tools::StarEntry> stars;
    std::string error;
    // Lines starting with a semicolon or a hash and blank lines are skipped, which leaves two
    // stars.
    ASSERT_TRUE(environment_tools::ParseStarList("; name list\n10 -20 1.5 G2\n\n# faint\n350 80 5 M\n", &stars, &error));
    ASSERT_EQ(stars.size(), 2u);
    std::vector<uint8_t> bytes = environment_tools::EncodeStarFile(stars);
    // A 4-byte count, low byte first, is followed by records of 16 bytes. The first record starts
    // at 4, so its second angle is at 8 and its class at 16; the second record starts at 20, with
    // its class at 32.
    ASSERT_EQ(bytes.size(), 4u + 2u * 16u);
    EXPECT_EQ(bytes[0], 2);
    float second;
    std::memcpy(&second, &bytes[8], 4);
    EXPECT_EQ(second, -20.0f);
    EXPECT_EQ(bytes[16], 'G');
    EXPECT_EQ(bytes[17], '2');
    EXPECT_EQ(bytes[32], 'M');
    EXPECT_FALSE(environment_tools::ParseStarList("10 20 x\n", &stars, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // The same count and seed must give the same bytes, so a generated file can be reproduced.
    EXPECT_EQ(environment_tools::EncodeStarFile(environment_tools::GenerateStarField(50, 7)),
              environment_tools::EncodeStarFile(environment_tools::GenerateStarField(50, 7)));
    for (const auto& star : environment_tools::GenerateStarField(200, 3)) {
        EXPECT_GE(star.secondAngle, -90.0f);
        EXPECT_LE(star.secondAngle, 90.0f);
        // An empty class fails here as well, since the terminating zero is not found in the
        // string.
        EXPECT_NE(std::string("OBAFGKM").find(star.spectralClass[0]), std::string::npos);
    }
}
