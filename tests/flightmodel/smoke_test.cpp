/*
 * Flies one demo aircraft for 30 s with fixed stick and throttle and prints its flight values to
 * stderr about once a second. Type, speed, flight model level and both controls come from
 * environment variables, with defaults when unset. The body asserts nothing after the mission
 * start.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "tests/flightmodel/flight_model_fixture.h"

TEST_F(FlightModelTest, Smoke) {
    const char* type = getenv("SMOKE_TYPE") ? getenv("SMOKE_TYPE") : DEMO_JET;
    float speed = getenv("SMOKE_SPEED") ? atof(getenv("SMOKE_SPEED")) : 200.0f;
    UseDemoAircraft(type);
    SetOption("FlightModel", getenv("SMOKE_LEVEL") ? atoi(getenv("SMOKE_LEVEL")) : 2);
    ASSERT_TRUE(StartMission());
    AircraftStart start{type};
    start.speed = speed;
    int id = CreateAircraft(start);
    float stickFixed = getenv("SMOKE_STICK") ? atof(getenv("SMOKE_STICK")) : 0.0f;
    float thr = getenv("SMOKE_THROTTLE") ? atof(getenv("SMOKE_THROTTLE")) : 0.5f;
    SetAxis("PITCH_CONTROL", stickFixed);
    SetAxis("THROTTLE_CONTROL", thr);
    Fly(30.0f, 0.01f, [&](float t) {
        // The small offset lets a time just short of a full second, such as 0.99999, count as that
        // second.
        if (std::fmod(t + 1e-4f, 1.0f) < 0.01f) {
            double p[3]; Position(id, p); float a[3]; Angles(id, a); float w[3];
            Interface<ObjectDynamicsInterface>(id, OBJIF_DYNAMICS)->GetAngularVelocity(w);
            std::fprintf(stderr, "t=%.0f z=%.0f v=%.1f alpha=%.3f pitch=%.3f q=%.3f c0=%.3f thrust=%.0f lift=%.0f drag=%.0f n=%.2f m=%.0f\n", t, p[2], Speed(id), Value(id, 12), a[0], w[0], Value(id, 5), Value(id, 10), Value(id, 8), Value(id, 9), Value(id,14), Value(id, 15));
        }
    });
}
