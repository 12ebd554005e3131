// The cameras that watch an object from outside: the tracking view on its sphere round the object
// and the tower view from the nearest control tower.
#include <cmath>
#include <functional>

#include "tests/support/fake_msn.h"
#include "tests/views/view_fixture.h"
#include "views/tracking_view.h"
#include "views/view_components.h"

namespace {

class OrbitTowerTest : public ViewTest {
protected:
    ViewTestObject player;
    FakeMissionControl msn;
    void SetUp() override {
        player.position[0] = 100.0;
        player.position[1] = 200.0;
        player.position[2] = 1000.0;
        obj.AddObject(1, &player);
        obj.playerObject = 1;
        MSN = &msn;
    }
    void TearDown() override { MSN = nullptr; }
    double DistanceToPlayer() {
        double p[3];
        manager.vmgGetPosition(p);
        double dx = player.position[0] - p[0], dy = player.position[1] - p[1], dz = player.position[2] - p[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // The angles of the line from the camera to the player.
    void ExpectLookingAtPlayer(float tolerance) {
        double p[3];
        manager.vmgGetPosition(p);
        double dx = player.position[0] - p[0], dy = player.position[1] - p[1], dz = player.position[2] - p[2];
        ExpectAngles(static_cast<float>(std::atan2(dz, std::sqrt(dx * dx + dy * dy))),
                     static_cast<float>(std::atan2(dx, dy)), 0.0f, tolerance);
    }
};

// An orbit class; the caller adds keys to the class section (after it) and the view section.
std::string OrbitFile(const std::string& classKeys, const std::string& viewKeys = "") {
    return "[ViewClass001]\nViewClassName=Orbit\nViewType=TRACKING_VIEW\nFOV=50\nJumpToViewDiffGroup=TRUE\n" +
           classKeys + "[View001]\nViewName=Orbit\nViewClassName=Orbit\nViewGotoControl=VIEW_1\n" + viewKeys;
}

TEST_F(OrbitTowerTest, TheTrackingViewStartsOnItsSphereLookingAtTheObject) {
    Load(OrbitFile("ObjectDistance=50\nMinObjectDistance=10\nMaxObjectDistance=200\n", "AngleOffsets=90, -30\n"));
    player.velocity[1] = 120.0f;
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    // Yaw 90 degrees looks east, 30 degrees down: the camera sits west of the object and above it.
    const double along = 50.0 * std::cos(30 * kDegree), up = 50.0 * std::sin(30 * kDegree);
    ExpectPosition(100.0 - along, 200.0, 1000.0 + up, 1e-4);
    ExpectAngles(-30 * kDegree, 90 * kDegree, 0.0f);
    EXPECT_EQ(manager.vmgGetFOV(), 50.0f);

    // Without smoothing it sits on its orbit point every frame and moves with the object.
    for (int frame = 0; frame < 5; ++frame) {
        player.position[1] += 12.0;
        manager.vmgUpdateViews(0.1f);
        EXPECT_NEAR(DistanceToPlayer(), 50.0, 1e-4);
        ExpectLookingAtPlayer(1e-5f);
    }
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    EXPECT_EQ(velocity[1], 120.0f);
}

TEST_F(OrbitTowerTest, TheOrbitDistanceKeepsBetweenItsLimitsAndOutsideTheObject) {
    // MaxObjectDistance 0 gives twice the nearest distance as the farthest.
    Load(OrbitFile("ObjectDistance=15\nMinObjectDistance=10\nMaxObjectDistance=0\nZoomControl=ZOOM\nZoomScale=100\n"));
    struct Case {
        float radius;  // below 0: the object has no bounding sphere
        float zoom;    // the axis: positive moves in
        double distance;
    };
    const Case cases[] = {{-1.0f, 1.0f, 10.0}, {-1.0f, -1.0f, 20.0}, {5.0f, 1.0f, 10.0},
                          {25.0f, 1.0f, 25.0}, {25.0f, -1.0f, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " zoom " << c.zoom);
        player.boundingRadius = c.radius;
        Axis("ZOOM", c.zoom);
        ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
        for (int frame = 0; frame < 3; ++frame) {
            manager.vmgUpdateViews(1.0f);
            EXPECT_NEAR(DistanceToPlayer(), c.distance, 1e-4);
        }
    }
}

TEST_F(OrbitTowerTest, AnOrbitViewTurnsRoundTheObjectOnItsOwn) {
    // 0.5 radians a second of yaw, written in degrees.
    Load(OrbitFile("ObjectDistance=50\nMinObjectDistance=10\nMaxObjectDistance=200\nAngleRates=28.647890, 0\n"
                   "SmoothPositionTransition=TRUE\nMinSpeed=0\nMaxSpeed=1000\nAcceleration=100000\n",
                   "OrbitView=TRUE\n"));
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    ExpectAngles(0.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 4; ++frame) manager.vmgUpdateViews(0.25f);
    auto* view = static_cast<TrackingViewClass*>(View(0));
    EXPECT_NEAR(view->orbitAngles[1], 0.5f, 1e-6f);
    // Its speed keeps up with a full turn at the orbit's rate, far more than the step it has to go.
    EXPECT_NEAR(view->desiredSpeed, 0.5f * 50.0f * 6.2831855f, 1e-3f);
    EXPECT_NEAR(DistanceToPlayer(), 50.0, 1e-3);
    ExpectLookingAtPlayer(1e-5f);
}

TEST_F(OrbitTowerTest, ThePitchAxisStopsAtTheLimitLessHalfThePicture) {
    // 0.5 radians of pitch at most, written in degrees; the axis raises the orbit a radian a second.
    Load(OrbitFile("ObjectDistance=50\nMaxObjectDistance=200\nPitchControl=PAN_PITCH\nPanScale=1\nLimitPitch=TRUE\n"
                   "MinAngles=0, -28.647890\nMaxAngles=0, 28.647890\n"));
    struct Case {
        float fieldOfView, aspect;
        float maxPitch;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.5f}, {60.0f, 1.5f, 0.5f - 60.0f * 0.008726646f / 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldOfView);
        SetCamera(c.fieldOfView, c.aspect);
        Axis("PAN_PITCH", -1.0f);
        ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
        for (int frame = 0; frame < 4; ++frame) manager.vmgUpdateViews(0.25f);
        ExpectAngles(c.maxPitch, 0.0f, 0.0f, 1e-5f);
        Axis("PAN_PITCH", 0.0f);
    }
}

TEST_F(OrbitTowerTest, TheTrackingViewTravelsInFromTheCameraItWasChosenFrom) {
    // Chosen without a jump, it starts where the camera was (the world's default, the origin here)
    // on the line along which that camera sees the object.
    Load("[ViewClass001]\nViewClassName=Orbit\nViewType=TRACKING_VIEW\nYawControl=PAN_YAW\nObjectDistance=40\n"
         "MinObjectDistance=10\nMaxObjectDistance=100\nSmoothPositionTransition=TRUE\nSmoothAngleTransition=TRUE\n"
         "AngleRates=90, 90\nMinSpeed=200\nMaxSpeed=200\nAcceleration=100000\n"
         "[View001]\nViewName=Orbit\nViewClassName=Orbit\n");
    ASSERT_EQ(manager.vmgSelectView(0, 0), 1);
    ExpectPosition(0.0, 0.0, 0.0);
    double remaining = DistanceToPlayer();
    for (int frame = 0; frame < 10; ++frame) {
        manager.vmgUpdateViews(0.5f);
        double now = DistanceToPlayer();
        EXPECT_LT(now, remaining);
        remaining = now;
        float velocity[3];
        manager.vmgGetVelocity(velocity);
        EXPECT_NEAR(std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]),
                    200.0f, 10.0f);  // the step's direction is normalised by an approximate length
        // A frame without time leaves the velocity a number.
        manager.vmgUpdateViews(0.0f);
        manager.vmgGetVelocity(velocity);
        for (float v : velocity) EXPECT_TRUE(std::isfinite(v));
        if (remaining < 45.0) break;
    }
    for (int frame = 0; frame < 10; ++frame) manager.vmgUpdateViews(0.5f);
    EXPECT_NEAR(DistanceToPlayer(), 40.0, 1e-3);
    // On the line from the origin to the object, so the orbit continued the old view's line.
    double p[3];
    manager.vmgGetPosition(p);
    EXPECT_NEAR(p[0] / player.position[0], p[2] / player.position[2], 1e-4);
    EXPECT_NEAR(p[1] / player.position[1], p[2] / player.position[2], 1e-4);
    ExpectLookingAtPlayer(1e-4f);
}

TEST_F(OrbitTowerTest, TheTrackingViewOutlivesItsObjectOnlyForItsResetTime) {
    Load(OrbitFile("ObjectDistance=50\nMaxObjectDistance=200\nResetTime=1\nDefaultView=Lens\n") +
         "[ViewClass002]\nViewClassName=Lens\nViewType=FREE_VIEW\nAllowFromDiffGroup=TRUE\n"
         "[View002]\nViewName=Lens\nViewClassName=Lens\n");
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    double before[3];
    manager.vmgGetPosition(before);
    // An object that loses its motion leaves the camera where it was.
    player.hasMotion = false;
    manager.vmgUpdateViews(0.1f);
    ExpectPosition(before[0], before[1], before[2], 1e-9);
    player.hasMotion = true;
    player.active = false;
    obj.answers.Set("objFindObject", -1);  // no other object to step on to
    // Checked before each frame's time is added: valid up to and including a timer of 1 s.
    for (int frame = 0; frame < 5; ++frame) {
        manager.vmgUpdateViews(0.25f);
        EXPECT_EQ(manager.vmgGetCurrentView(), 0);
        ExpectPosition(before[0], before[1], before[2], 1e-9);
    }
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    EXPECT_EQ(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2], 0.0f);
    manager.vmgUpdateViews(0.25f);
    EXPECT_NE(manager.vmgGetCurrentView(), 0);
}

TEST_F(OrbitTowerTest, TheTrackingViewsZoomAndCycleControls) {
    ViewTestObject other;
    other.position[0] = -500.0;
    obj.AddObject(2, &other);
    struct Case {
        const char* keys;
        const char* control;
        float fov;
        double distance;
        int used;
    };
    const Case cases[] = {
        {"StepZoom=TRUE\nZoomFOV=TRUE\n", "ZOOM", 40.0f, 50.0, 1},
        {"StepZoom=TRUE\nZoomFOV=TRUE\n", "ZOOM_OUT", 60.0f, 50.0, 1},
        {"StepZoom=TRUE\n", "ZOOM", 50.0f, 40.0, 1},
        {"StepZoom=TRUE\n", "ZOOM_OUT", 50.0f, 60.0, 1},
        {"", "ZOOM", 50.0f, 50.0, 0},  // the zoom axis works in the frame's update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << c.control);
        manager.ClearViews();
        Load(OrbitFile(std::string("ObjectDistance=50\nMaxObjectDistance=200\nMinFOV=10\nMaxFOV=80\n"
                                   "ZoomControl=ZOOM\nZoomOutControl=ZOOM_OUT\nZoomScale=10\n") + c.keys,
                       "CycleNextControl=NEXT\nCyclePrevControl=PREVIOUS\n"));
        ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
        EXPECT_EQ(manager.vmgHandleControl(Control(c.control)), c.used);
        manager.vmgUpdateViews(0.1f);
        EXPECT_EQ(manager.vmgGetFOV(), c.fov);
        EXPECT_NEAR(DistanceToPlayer(), c.distance, 1e-4);
    }
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 1);
    EXPECT_EQ(View(0)->GetFocusObject(), 2);
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 1);  // used even when nothing follows
    EXPECT_EQ(View(0)->GetFocusObject(), 2);
    EXPECT_EQ(manager.vmgHandleControl(Control("PREVIOUS")), 1);
    EXPECT_EQ(View(0)->GetFocusObject(), 1);
}

const char* const kTowerFile =
    "[ViewClass001]\nViewClassName=Tower\nViewType=TOWER_VIEW\nFOV=30\nMinFOV=5\nMaxFOV=45\nZoomControl=ZOOM\n"
    "ZoomScale=10\nZoomFOV=TRUE\nLimitYaw=TRUE\nMinAngles=-10, 0\nMaxAngles=10, 0\nSmoothAngleTransition=TRUE\n"
    "AngleRates=1, 1\n"
    "[ViewClass002]\nViewClassName=Lens\nViewType=TOWER_VIEW\nFOV=30\nZoomControl=ZOOM\nZoomScale=10\n"
    "[View001]\nViewName=Tower\nViewClassName=Tower\nViewGotoControl=VIEW_1\nPositionOffsets=0, 0, 30\n"
    "CycleNextControl=NEXT\nCyclePrevControl=PREVIOUS\n"
    "[View002]\nViewName=Lens\nViewClassName=Lens\nViewGotoControl=VIEW_2\n";

// Two towers; the nearer to the point asked about, measured horizontally, answers.
TargetID TwoTowers(uint32_t mask, const double* point, double out[3]) {
    if (mask != 512u) return NO_TARGET;
    const double towers[2][3] = {{500.0, 600.0, 20.0}, {-3000.0, 0.0, 40.0}};
    auto horizontal = [&](int i) {
        double dx = towers[i][0] - point[0], dy = towers[i][1] - point[1];
        return dx * dx + dy * dy;
    };
    int nearest = horizontal(0) <= horizontal(1) ? 0 : 1;
    for (int i = 0; i < 3; ++i) out[i] = towers[nearest][i];
    return nearest + 1;
}

TEST_F(OrbitTowerTest, TheTowerViewWatchesFromTheNearestTowerAndFollowsTheObjectExactly) {
    msn.onFindNearestTarget = TwoTowers;
    ViewTestObject other;
    other.position[0] = -2500.0;
    other.position[2] = 5000.0;  // high above the near tower: only the horizontal distance counts
    obj.AddObject(2, &other);
    Load(kTowerFile);
    ASSERT_EQ(manager.vmgSelectView(0, 0), 1);  // at once, whatever the jump argument says
    ExpectPosition(500.0, 600.0, 50.0);
    EXPECT_EQ(msn.log.Count("msnFindNearestTarget"), 1);
    ExpectLookingAtPlayer(1e-6f);
    // The object flies far round the tower: the camera stays and looks straight at it every frame,
    // beyond the class's yaw limits and faster than its angle rates.
    const double track[][3] = {{-2000.0, 600.0, 900.0}, {500.0, 4000.0, 300.0}, {3000.0, -1000.0, 1500.0}};
    for (const auto& p : track) {
        for (int i = 0; i < 3; ++i) player.position[i] = p[i];
        manager.vmgUpdateViews(0.02f);
        ExpectPosition(500.0, 600.0, 50.0);
        ExpectLookingAtPlayer(1e-6f);
    }
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    EXPECT_EQ(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2], 0.0f);
    // Stepping to the next object places the camera at the tower nearest that object.
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 1);
    ExpectPosition(-3000.0, 0.0, 70.0);
    // An object that loses its motion leaves the camera as it was.
    other.hasMotion = false;
    float angles[3];
    manager.vmgGetAngles(angles);
    manager.vmgUpdateViews(0.02f);
    ExpectPosition(-3000.0, 0.0, 70.0);
    ExpectAngles(angles[0], angles[1], angles[2], 0.0f);
}

TEST_F(OrbitTowerTest, ChosenFromTheTowerTheOrbitContinuesTheTowersLineOfSight) {
    msn.onFindNearestTarget = TwoTowers;
    Load(std::string(kTowerFile) +
         "[ViewClass003]\nViewClassName=Orbit\nViewType=TRACKING_VIEW\nAllowFromDiffGroup=TRUE\nYawControl=PAN_YAW\n"
         "ObjectDistance=40\nMaxObjectDistance=100\n[View003]\nViewName=Orbit\nViewClassName=Orbit\n");
    ASSERT_EQ(manager.vmgSelectView(0, 0), 1);
    float fromTower[3];
    manager.vmgGetAngles(fromTower);
    ASSERT_EQ(manager.vmgSelectView(2, 0), 1);
    manager.vmgUpdateViews(0.02f);
    EXPECT_NEAR(DistanceToPlayer(), 40.0, 1e-4);
    ExpectAngles(fromTower[0], fromTower[1], 0.0f, 1e-5f);
}

TEST_F(OrbitTowerTest, WithoutATowerEachPlacementAddsTheOffsetsAgain) {
    Load(kTowerFile);
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    ExpectPosition(0.0, 0.0, 30.0);
    // The goto control of the current view places it again.
    manager.vmgHandleControl(Control("VIEW_1"));
    ExpectPosition(0.0, 0.0, 60.0);
    ExpectLookingAtPlayer(1e-6f);
}

TEST_F(OrbitTowerTest, OnlyAFieldOfViewZoomMovesTheTowerViewsLens) {
    Load(kTowerFile);
    Axis("ZOOM", 1.0f);
    struct Case {
        int view;
        float fov;
    };
    for (const Case c : {Case{0, 20.0f}, Case{1, 30.0f}}) {
        SCOPED_TRACE(c.view);
        ASSERT_EQ(manager.vmgSelectView(c.view, 1), 1);
        EXPECT_EQ(manager.vmgGetFOV(), 30.0f);
        manager.vmgUpdateViews(1.0f);
        EXPECT_EQ(manager.vmgGetFOV(), c.fov);
    }
}

}  // namespace
