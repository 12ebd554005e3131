// When the sky is recomputed, how the clock advances, and the cloud predicates.
#include <cmath>

#include "tests/environment/environment_fixture.h"

namespace {

// Runs the environment frame by frame with the camera, clock and weather set by hand, then checks
// when the sky was recomputed, what the clock reads, when the sun light is handed out and which
// altitudes count as clear of cloud. The frame tests set their inputs first and call
// envUpdateEnvironment after, since that call is what picks them up. State carries over between
// updates: the last altitude, the time since the last recomputation and the seconds not yet
// applied to the clock. Rows of a frame table therefore cannot be reordered freely.
enum ClockAction { NOTHING, SET_TIME, ADD_DAYS, ADD_TIME };

// One frame: altitude and action are applied first, then an update of dt seconds runs, and
// recomputes tells whether that update must recompute the sky.
struct CycleStep {
    float dt;
    double altitude;
    ClockAction action;
    bool recomputes;
};

}  // namespace

TEST_F(EnvironmentTest, RecomputesInTheCloudBandEveryFrameOnCrossingOnceAndOtherwiseByRateOrClockChange) {
    StartEnvironment();
    // At a rate of 10 s no run of the 1 s and 0.5 s rows adds up to a recomputation, so one in
    // those rows must come from the cloud band, a crossing or the clock.
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Weatherworks", "UpdateRate", "10")), 1);
    SetWeather(3, 1000.0f, 100.0f);
    SetClock(2026, 6, 1, 12, 0, 0);
    // Going from 5000 to 500 passes the base at 1000 and recomputes once; going on from 500 to 400
    // stays on the same side and does not.
    const CycleStep steps[] = {
        {0.0f, 5000.0, NOTHING, true},   // the load and the clock marked a change
        {1.0f, 5000.0, NOTHING, false},
        {1.0f, 1050.0, NOTHING, true},   // inside the band above the base
        {1.0f, 1020.0, NOTHING, true},
        {1.0f, 960.0, NOTHING, true},    // inside the band below the base
        {1.0f, 5000.0, NOTHING, true},   // out of the band, above
        {1.0f, 5000.0, NOTHING, false},
        {1.0f, 500.0, NOTHING, true},    // across the base, outside the band
        {1.0f, 500.0, NOTHING, false},
        {1.0f, 400.0, NOTHING, false},
        {1.0f, 5000.0, NOTHING, true},
        {9.0f, 5000.0, NOTHING, false},  // 9 s since the last: not yet the update rate
        {1.5f, 5000.0, NOTHING, true},   // 10.5 s
        {0.5f, 5000.0, SET_TIME, true},
        {0.5f, 5000.0, NOTHING, false},
        {0.5f, 5000.0, ADD_DAYS, true},
        {0.5f, 5000.0, ADD_TIME, true},
        {0.5f, 5000.0, NOTHING, false},
    };
    int index = 0;
    for (const CycleStep& step : steps) {
        PlaceCamera(0.0, 0.0, step.altitude);
        if (step.action == SET_TIME) {
            TimeOfDay time;
            time.Set(13, 0, 0);
            env.envSetTime(&time);
        } else if (step.action == ADD_DAYS) {
            env.envAddDays(1);
        } else if (step.action == ADD_TIME) {
            env.envAddTime(30);
        }
        // Read after the clock action, so only a recomputation made by the update itself is
        // counted. The setters may mark a change but the work has to happen in the update.
        int before = env.recomputations;
        env.envUpdateEnvironment(step.dt);
        EXPECT_EQ(env.recomputations - before, step.recomputes ? 1 : 0) << "step " << index;
        ++index;
    }
}

TEST_F(EnvironmentTest, TimeAdvancesInWholeSecondsAtRecomputationsAndKeepsTheFractions) {
    StartEnvironment();
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Weatherworks", "UpdateRate", "1")), 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 6, 1, 12, 0, 0);
    // The rate timer restarts at each recomputation, while the fraction left over is kept apart
    // from it. The second 0.7 makes 1.4 s: one second is applied and 0.4 waits. The third brings
    // the waiting time to 1.1 s, yet the clock stays at 1 because only 0.7 s have passed since the
    // recomputation. The fourth recomputes and leaves 0.8.
    struct {
        float dt;
        int second;
    } const steps[] = {{0.0f, 0}, {0.7f, 0}, {0.7f, 1}, {0.7f, 1}, {0.7f, 2}, {0.25f, 2}, {0.9f, 3}};
    for (const auto& step : steps) {
        env.envUpdateEnvironment(step.dt);
        TimeOfDay now;
        env.envGetTime(&now);
        EXPECT_EQ(now.hour, 12);
        EXPECT_EQ(now.second, step.second) << "after " << step.dt;
    }
    // 0.7 + 0.7 + 0.7 + 0.7 + 0.25 + 0.9 = 3.95 s: three applied, 0.95 waiting.
    EXPECT_NEAR(env.unappliedSeconds, 0.95f, 1e-5f);
}

TEST_F(EnvironmentTest, AddTimeWrapsAtMidnightWithoutMovingTheDateButTheCycleMovesIt) {
    StartEnvironment();
    ASSERT_EQ(Load(WithKey(BaseEnvironmentText(), "Weatherworks", "UpdateRate", "1")), 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 2, 28, 23, 59, 59);
    // 23:59:59 plus 2 s is 86401 s, which wraps to second 1 of the day; the date must still be 28
    // February.
    env.envAddTime(2);
    TimeOfDay time;
    CalendarDate date;
    env.envGetTime(&time);
    env.envGetDate(&date);
    EXPECT_EQ(time.hour * 3600 + time.minute * 60 + time.second, 1);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 28);

    SetClock(2026, 2, 28, 23, 59, 59);
    // The zero step uses up the change marked by SetClock, so the next one recomputes by rate
    // alone. Of its 1.5 s one whole second is applied, giving 00:00:00 on 1 March, as 2026 is not
    // a leap year.
    env.envUpdateEnvironment(0.0f);
    env.envUpdateEnvironment(1.5f);
    env.envGetTime(&time);
    env.envGetDate(&date);
    EXPECT_EQ(time.hour * 3600 + time.minute * 60 + time.second, 0);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 1);
}

TEST_F(EnvironmentTest, SunLightIsHandedOutByDayAndNullAtNight) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    PlaceCamera(0.0, 0.0, 5000.0);
    SetClock(2026, 6, 1, 0, 0, 0);
    env.envUpdateEnvironment(0.0f);
    EXPECT_LE(env.lighting.current.sunLightLevel, 0.0f);
    EXPECT_EQ(env.envGetSunLight(), nullptr);
    // The light exists even while the getter returns null. Without this check the noon comparison
    // could pass with null on both sides.
    ASSERT_NE(env.sun.light, nullptr);
    SetClock(2026, 6, 1, 12, 0, 0);
    env.envUpdateEnvironment(0.0f);
    EXPECT_EQ(env.envGetSunLight(), env.sun.light);
}

TEST_F(EnvironmentTest, CloudPredicatesFollowTheWeatherTypeAndTheBase) {
    StartEnvironment();
    // Types 0 to 2 and the negative one count as cloudless, so both predicates hold at once. From
    // type 3 on, the base at 1000 m decides: exactly at the base neither holds, and a path is
    // blocked only when it starts above the base.
    struct {
        int type;
        float altitude;
        int above, below, pathClear;  // path from the altitude to 5 m above the ground
    } const cases[] = {
        {0, 3000.0f, 1, 1, 1}, {1, 3000.0f, 1, 1, 1}, {2, 3000.0f, 1, 1, 1}, {2, 100.0f, 1, 1, 1},
        {3, 3000.0f, 1, 0, 0}, {3, 1000.0f, 0, 0, 1}, {3, 100.0f, 0, 1, 1}, {4, 3000.0f, 1, 0, 0},
        {4, 999.0f, 0, 1, 1},  {7, 3000.0f, 1, 0, 0}, {-3, 100.0f, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SetWeather(c.type, 1000.0f, 100.0f);
        EXPECT_EQ(env.envIsAboveClouds(c.altitude), c.above) << c.type << " at " << c.altitude;
        EXPECT_EQ(env.envIsBelowClouds(c.altitude), c.below) << c.type << " at " << c.altitude;
        double from[3] = {0.0, 0.0, c.altitude}, to[3] = {500.0, 0.0, 5.0};
        EXPECT_EQ(env.envIsPathClearOfClouds(from, to), c.pathClear) << c.type << " at " << c.altitude;
    }
}

TEST_F(EnvironmentTest, CameraComesFromTheViewsWhenTheyAreRegisteredElseFromGfx) {
    StartEnvironment(true);
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    // The graphics camera is put at a different altitude, so reading 300 below proves that the
    // view was used.
    Camera().eye[2] = 7000.0;
    vmg.viewNames = {"Cockpit"};
    vmg.currentView = 0;
    vmg.position[2] = 300.0;
    vmg.velocity[0] = 50.0f;
    env.envUpdateEnvironment(0.0f);
    EXPECT_EQ(g_Sky.cameraPosition[2], 300.0);
    EXPECT_EQ(g_Sky.cameraVelocity[0], 50.0f);
    EXPECT_TRUE(vmg.log.Has("vmgGetOrientation"));
}

TEST_F(EnvironmentTest, WithoutViewsOrCameraTheLastCameraStays) {
    StartEnvironment();
    ASSERT_EQ(Load(BaseEnvironmentText()), 1);
    PlaceCamera(10.0, 20.0, 7000.0);
    env.envUpdateEnvironment(0.0f);
    EXPECT_EQ(g_Sky.cameraPosition[2], 7000.0);
    // With no camera to read, the update and the drawing calls must still run and leave the
    // position at 7000.
    gfx.currentCamera = nullptr;
    env.envUpdateEnvironment(0.5f);
    env.envPrepareSky();
    env.envRenderSky();
    env.envRenderSunFlare();
    EXPECT_EQ(g_Sky.cameraPosition[2], 7000.0);
}
