// The fall of a store let go from a moving aircraft, as the bomb runs reckon it.
#include <cmath>

#include <gtest/gtest.h>

#include "objects/aircraft/ai/store_fall.h"

namespace {

constexpr float G = 9.80665f;

// Without drag the fall has its closed form: the first vertical speed counted, the horizontal
// speed kept. The reckoning must meet it to within a few centimetres.
TEST(StoreFallTest, WithoutDragItIsTheClosedFormFallTheClimbOrSinkCounted) {
    struct Case {
        const char* what;
        float height, velocity[3];
    } const cases[] = {
        {"level at 800 m", 800.0f, {0.0f, 200.0f, 0.0f}},
        {"sinking 7 m/s", 800.0f, {0.0f, 200.0f, -7.0f}},
        {"climbing 10 m/s", 800.0f, {0.0f, 200.0f, 10.0f}},
        {"heading east, low", 150.0f, {180.0f, -40.0f, -2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoreFall fall = ReckonStoreFall(c.height, c.velocity, 0.0f, 1.2f, 1.2f, G);
        const double vz = c.velocity[2];
        const double t = (vz + std::sqrt(vz * vz + 2.0 * G * c.height)) / G;
        EXPECT_NEAR(fall.time, t, 0.002);
        EXPECT_NEAR(fall.travel[0], c.velocity[0] * t, 0.05);
        EXPECT_NEAR(fall.travel[1], c.velocity[1] * t, 0.05);
    }
}

// With drag a 250 kg bomb of 0.02 m^2 at 200 m/s from 800 m goes a little shorter and falls a
// little longer than without; checked against the same fall taken in steps a hundred times finer.
TEST(StoreFallTest, DragShortensTheThrowAsAFineStepFallDoes) {
    const float velocity[3] = {0.0f, 200.0f, -7.0f};
    const float k = 0.02f / 250.0f;
    const StoreFall fall = ReckonStoreFall(800.0f, velocity, k, 1.13f, 1.21f, G);
    double x = 0.0, z = 800.0, vx = velocity[1], vz = velocity[2], t = 0.0;
    const double step = 0.0002;
    while (z > 0.0) {
        const double rho = 1.21 + (1.13 - 1.21) * z / 800.0;
        const double speed = std::sqrt(vx * vx + vz * vz);
        const double ax = -0.5 * rho * k * speed * vx, az = -0.5 * rho * k * speed * vz - G;
        x += vx * step;
        z += vz * step;
        vx += ax * step;
        vz += az * step;
        t += step;
    }
    EXPECT_NEAR(fall.time, t, 0.01);
    EXPECT_NEAR(fall.travel[1], x, 0.5);
    EXPECT_NEAR(fall.travel[0], 0.0, 1e-3);
    const float level[3] = {0.0f, 200.0f, -7.0f};
    const StoreFall dragFree = ReckonStoreFall(800.0f, level, 0.0f, 1.13f, 1.21f, G);
    EXPECT_GT(dragFree.travel[1] - fall.travel[1], 50.0f) << "drag took little off the throw";
}

// Nothing to fall: released on or under the ground it strikes where it is.
TEST(StoreFallTest, FromTheGroundItStrikesAtOnce) {
    const float velocity[3] = {0.0f, 200.0f, 0.0f};
    for (float height : {0.0f, -5.0f}) {
        const StoreFall fall = ReckonStoreFall(height, velocity, 0.0001f, 1.2f, 1.2f, G);
        EXPECT_EQ(fall.time, 0.0f);
        EXPECT_EQ(fall.travel[1], 0.0f);
    }
}

}  // namespace
