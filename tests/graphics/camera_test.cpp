// Cameras on their own: projection of points, visibility of spheres and boxes against the frustum
// and the near and far planes, clipping onto the viewport, compass sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/engine/cameras.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// 640 x 480 display; 90 degrees wide (tangent 1, vertical 0.75); near 1, far 1000.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        g_RenderSystem.ResetForLibraryStart();
        g_RenderEngine.deviceConfig = SmallDeviceConfig(640, 480);
    }
    template <class Camera> void Aim(Camera& camera, float fieldOfView = 90.0f) {
        AimCamera(&camera, g_RenderEngine.deviceConfig, fieldOfView);
    }
};

// Rows: right, forward, up.
const float kLookAlongY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Forward along +x: right is -y.
const float kLookAlongX[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};

TEST_F(Cameras, PerspectiveProjectionPutsPointsWhereTheFrustumSays) {
    CameraClass camera;
    Aim(camera);
    struct Case {
        double world[3];
        float x, depth, y;
        int onScreen;
    } cases[] = {
        {{0, 10, 0}, 319.5f, 0.01f, 239.5f, 1},        // straight ahead: the viewport's centre
        {{10, 10, 0}, 639.0f, 0.01f, 239.5f, 1},       // on the right edge of a 90-degree view
        {{0, 10, 7.5}, 319.5f, 0.01f, 0.0f, 1},        // on the top edge (screen y grows downward)
        {{0, 1000, 0}, 319.5f, 1.0f, 239.5f, 1},       // on the far plane: depth value 1, still on screen
        {{0, 1001, 0}, 319.5f, 1.001f, 239.5f, 0},     // beyond it
        {{5, -10, 0}, 1917.0f, -0.01f, 239.5f, 0},     // behind the eye: no division by the depth
        {{-20, 10, 0}, -319.5f, 0.01f, 239.5f, 0},     // left of the viewport
    };
    for (const Case& c : cases) {
        float out[3];
        camera.ProjectWorld(out, c.world);
        SCOPED_TRACE(testing::Message() << "point " << c.world[0] << ", " << c.world[1] << ", " << c.world[2]);
        EXPECT_NEAR(out[0], c.x, 0.01f);
        EXPECT_NEAR(out[1], c.depth, 1e-6f);
        EXPECT_NEAR(out[2], c.y, 0.01f);
        EXPECT_EQ(camera.IsOnScreen(out), c.onScreen);
    }
    // Unprojecting the screen point at its depth gives the point back.
    const float relative[3] = {3, 20, -2};
    float screen[3], back[3];
    camera.ProjectRelative(screen, relative);
    camera.Unproject(back, screen, 20.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], relative[i], 1e-4f);
}

TEST_F(Cameras, ProjectionFollowsTheEyeAndTheOrientation) {
    CameraClass camera;
    Aim(camera);
    const double eye[3] = {1000.0, -500.0, 20.0};
    camera.SetPosition(eye);
    camera.SetOrientation(kLookAlongX);
    camera.Update();
    const double ahead[3] = {1010.0, -500.0, 20.0};
    const double leftOfIt[3] = {1010.0, -495.0, 20.0};
    float out[3];
    camera.ProjectWorld(out, ahead);
    EXPECT_NEAR(out[0], 319.5f, 0.01f);
    EXPECT_NEAR(out[1], 0.01f, 1e-6f);
    camera.ProjectWorld(out, leftOfIt);
    EXPECT_NEAR(out[0], 319.5f - 0.5f * 319.5f, 0.01f);
}

TEST_F(Cameras, ParallelProjectionIgnoresTheDepth) {
    ParallelCameraClass camera;
    Aim(camera);
    const double nearPoint[3] = {100, 10, 50}, farPoint[3] = {100, 900, 50};
    float a[3], b[3];
    camera.ProjectWorld(a, nearPoint);
    camera.ProjectWorld(b, farPoint);
    // Half the viewport spans the far plane's half width (tangent 1 x 1000 m).
    EXPECT_NEAR(a[0], 319.5f + 100.0f * 319.5f / 1000.0f, 0.01f);
    EXPECT_NEAR(a[2], 239.5f - 50.0f * 239.5f / 750.0f, 0.01f);
    EXPECT_FLOAT_EQ(a[0], b[0]);
    EXPECT_FLOAT_EQ(a[2], b[2]);
    EXPECT_NEAR(b[1], 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.GetRecord()->projectionX, 319.5f);
}

TEST_F(Cameras, SpheresAreTestedAgainstTheFrustumAndTheNearAndFarPlanes) {
    CameraClass camera;
    Aim(camera);
    struct Case {
        float centre[3];
        float radius;
        int visible;
        int inRange;
    } cases[] = {
        {{0, 10, 0}, 1, 1, 1},
        {{0, -10, 0}, 1, 0, 0},      // behind the eye
        {{0, 0.5f, 0}, 1, 1, 1},     // reaches past the near plane
        {{0, -0.5f, 0}, 1, 0, 0},    // ends just short of it
        {{0, 1000.5f, 0}, 1, 1, 1},  // straddles the far plane
        {{0, 1001, 0}, 1, 0, 0},     // touches it from beyond
        {{11.2f, 10, 0}, 1, 1, 1},   // within a radius of the right side's plane
        {{12, 10, 0}, 1, 0, 1},      // beyond it
        {{-12, 10, 0}, 1, 0, 1},     // beyond the left one
        {{0, 10, 8.9f}, 1, 0, 1},    // above the top side
        {{0, 10, -8.5f}, 1, 1, 1},   // just within the bottom side
    };
    const float origin[3] = {0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sphere at " << c.centre[0] << ", " << c.centre[1] << ", " << c.centre[2]);
        const float sphere[4] = {c.centre[0], c.centre[1], c.centre[2], c.radius};
        EXPECT_EQ(camera.IsSphereVisible(sphere, origin), c.visible);
        EXPECT_EQ(camera.IsSphereInRange(sphere, origin), c.inRange);
        // The same sphere handed as a position and an unturned centre.
        const float unit[4] = {0, 0, 0, c.radius};
        EXPECT_EQ(camera.IsSphereVisibleOriented(unit, c.centre, kLookAlongY), c.visible);
    }
}

TEST_F(Cameras, BoxesOutsideTheFrustumAreCulled) {
    CameraClass camera;
    Aim(camera);
    const float atTenMetres[3] = {0, 10, 0};
    const float origin[3] = {0, 0, 0};
    struct Case {
        const char* what;
        float box[6];  // maximum, then minimum
        const float* position;
        int visible;
    } cases[] = {
        {"ahead", {1, 1, 1, -1, -1, -1}, atTenMetres, 1},
        {"behind the eye", {1, -9, 1, -1, -11, -1}, origin, 0},
        {"beyond the far plane", {1, 1002, 1, -1, 1001, -1}, origin, 0},
        {"left of the view", {-25, 11, 1, -30, 9, -1}, origin, 0},
        {"across the left side", {-8, 11, 1, -12, 9, -1}, origin, 1},
        {"above the view", {1, 11, 25, -1, 9, 20}, origin, 0},
        {"across the near plane", {1, 5, 1, -1, -5, -1}, origin, 1},
        {"around the eye", {50, 50, 50, -50, -50, -50}, origin, 1},
        // Corners outside on different sides: no single side rejects it.
        {"past both sides", {30, 11, 1, -30, 9, -1}, origin, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(camera.IsBoxVisible(c.box, c.position), c.visible);
    }
    // A box off to the right of its origin is culled, until its orientation swings it ahead.
    const float rightOfOrigin[6] = {32, 1, 1, 30, -1, -1};
    const float swungAhead[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // its x axis along +y
    EXPECT_EQ(camera.IsBoxVisible(rightOfOrigin, atTenMetres), 0);
    EXPECT_EQ(camera.IsBoxVisibleOriented(rightOfOrigin, atTenMetres, swungAhead), 1);
}

TEST_F(Cameras, PointsOffTheViewportAreClippedAlongTheLineFromTheCentre) {
    CameraClass camera;
    Aim(camera);
    struct Case {
        float in[2];
        float out[2];
        int moved;
    } cases[] = {
        {{100, 100}, {100, 100}, 0},
        {{-100.5f, 239.5f}, {0, 239.5f}, 1},
        {{319.5f, 600}, {319.5f, 479}, 1},
        // onto the right edge first (y 479.125), then onto the bottom
        {{959.5f, 719.5f}, {319.5f + 319.5f * 239.5f / (480.0f * (319.5f / 640.0f)), 479}, 1},
    };
    for (const Case& c : cases) {
        float point[3] = {c.in[0], 0.5f, c.in[1]};
        SCOPED_TRACE(testing::Message() << "point " << c.in[0] << ", " << c.in[1]);
        EXPECT_EQ(camera.ClipToViewport(point), c.moved);
        EXPECT_NEAR(point[0], c.out[0], 0.01f);
        EXPECT_NEAR(point[2], c.out[1], 0.01f);
    }
    float margin[3] = {5, 0.5f, 239.5f};
    EXPECT_EQ(camera.ClipToViewportWithMargin(margin, 10), 1);
    EXPECT_FLOAT_EQ(margin[0], 10.0f);
    EXPECT_EQ(camera.IsOnScreenWithMargin(margin, 0), 1);
    const float justOff[3] = {-3, 0.5f, 100};
    EXPECT_EQ(camera.IsOnScreen(justOff), 0);
    EXPECT_EQ(camera.IsOnScreenWithMargin(justOff, 5), 1);
}

TEST_F(Cameras, SectorsCountFromNorthTowardEast) {
    CameraClass camera;
    struct Case {
        double x, y;
        int sector;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {1, -1, 3}, {-1, -1, 5}, {-1, 1, 7}, {1, 0.5, 1}, {0.5, -1, 3}};
    for (const Case& c : cases) EXPECT_EQ(camera.GetSector(c.x, c.y), c.sector) << c.x << ", " << c.y;

    Aim(camera, 60.0f);  // narrower than 90 degrees: one sector on each side
    EXPECT_EQ(camera.GetHeadingSector(), 0);
    const int32_t narrow[8] = {1, 1, 0, 0, 0, 0, 0, 1};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(camera.GetSectorFlags()[s], narrow[s]) << s;
    Aim(camera, 120.0f);  // two on each side
    const int32_t wide[8] = {1, 1, 1, 0, 0, 0, 1, 1};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(camera.GetSectorFlags()[s], wide[s]) << s;
}

// A view pitched down sees ground far to the sides of its heading: every sector its frustum's
// footprint reaches is flagged besides the heading's neighbours, and all of them once the frustum
// holds the vertical.
TEST_F(Cameras, SectorsReachAsFarAsAViewPitchedDownSees) {
    struct Case {
        float pitchDegrees;
        int32_t flags[8];
    } const cases[] = {
        {0.0f, {1, 1, 0, 0, 0, 0, 0, 1}},    // level: the heading's neighbours alone
        {-30.0f, {1, 1, 0, 0, 0, 0, 0, 1}},  // the lower corners look 42 degrees off: still the neighbours
        {-45.0f, {1, 1, 0, 0, 0, 0, 1, 1}},  // 55 degrees off, into sector 6 on the left
        {-60.0f, {1, 1, 0, 0, 0, 0, 1, 1}},  // 78 degrees off, still short of sector 5 on the left
        {-80.0f, {1, 1, 1, 1, 1, 1, 1, 1}},  // the nadir is in view
        {-90.0f, {1, 1, 1, 1, 1, 1, 1, 1}},  // straight down: no heading at all
    };
    for (const Case& c : cases) {
        CameraClass camera;
        Aim(camera, 60.0f);
        const float pitch = c.pitchDegrees * 0.017453292f, cosine = std::cos(pitch), sine = std::sin(pitch);
        // Rows: right, forward, up; the view looks along +y turned down about the x axis.
        const float orientation[9] = {1, 0, 0, 0, cosine, sine, 0, -sine, cosine};
        camera.SetOrientation(orientation);
        camera.Update();
        for (int s = 0; s < 8; ++s) EXPECT_EQ(camera.GetSectorFlags()[s], c.flags[s]) << c.pitchDegrees << " sector " << s;
    }
}

TEST_F(Cameras, DerivedSizesFollowTheReferenceView) {
    CameraClass camera;
    Aim(camera, 45.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera.ApplyZoom(3.0f), 3.0f);
    float w = 0, h = 0;
    camera.GetScreenSize(10.0f, &w, &h);
    EXPECT_FLOAT_EQ(w, 10.0f * 639.0f / 640.0f);
    EXPECT_FLOAT_EQ(h, w * (479.0f / 639.0f) * (640.0f / 480.0f));
    // Culling by size: an object of radius r is dropped beyond r x screen scale / minimum size.
    EXPECT_NEAR(camera.GetCullDistance(2.0f), 2.0f * 319.5f / std::tan(0.39269908f), 0.05f);
    camera.GetRecord()->minimumSize = 0.0f;
    camera.Update();
    EXPECT_EQ(camera.GetCullDistance(1.0f), std::numeric_limits<float>::infinity());
}

TEST_F(Cameras, TripleWideDisplaysKeepEachScreenAtFourByThree) {
    g_RenderEngine.deviceConfig = SmallDeviceConfig(3840, 1024);
    CameraClass camera;
    EXPECT_EQ(camera.GetRecord()->spanFlag, 1);
    for (float fieldOfView : {60.0f, 90.0f}) {
        Aim(camera, fieldOfView);
        EXPECT_FLOAT_EQ(camera.GetTangentHorizontal(), 4.0f * camera.GetTangentVertical());
    }
    // Three sectors on each side, whatever the field of view.
    for (int s = 0; s < 8; ++s) EXPECT_EQ(camera.GetSectorFlags()[s], s == 4 ? 0 : 1) << s;
    g_RenderEngine.deviceConfig = SmallDeviceConfig(640, 480);
    CameraClass ordinary;
    EXPECT_EQ(ordinary.GetRecord()->spanFlag, 0);
}

}  // namespace
