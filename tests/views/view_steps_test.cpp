// The base class's shared steps: angle limits from the frame's camera, the smoothed angle, position
// and field-of-view steps, the pose conventions and a focus that has gone.
#include <cmath>

#include "tests/views/view_fixture.h"
#include "objects/framework/object_maths.h"
#include "views/view_components.h"

namespace {

// Calls the base class's steps directly on one loaded view, mostly without the manager's update,
// so that a test controls the time step and the starting values itself.
class ViewStepsTest : public ViewTest {
protected:
    ViewTestObject player;
    void SetUp() override {
        obj.AddObject(1, &player);
        obj.playerObject = 1;
    }
    // One fixed view of a class with these lines; the view itself.
    ViewBaseClass* LoadOne(const std::string& classLines) {
        // The class lines go in before the view section. Each load puts a new view at index 0, so
        // take the returned pointer again after another call.
        Load("[ViewClass001]\nViewClassName=Probe\nViewType=FIXED_VIEW\n" + classLines +
             "\n[View001]\nViewName=Probe\nViewClassName=Probe\n");
        return View(0);
    }
};

TEST_F(ViewStepsTest, AngleLimitsKeepThePictureEdgeInside) {
    // Yaw limits of 1.5 rad, pitch limits of 0.6 rad.
    ViewBaseClass* view = LoadOne("LimitYaw=TRUE\nMaxAngles=85.94366927, 34.37746771\nMinAngles=-85.94366927, -34.37746771");
    SetCamera(60.0f, 1.333f);
    g_FrameCamera = &camera;
    view->UpdateAngleLimits();
    // Half of the 60 degree field of view is 0.5236 rad, and 1.5 - 0.5236 = 0.9764. Pitch loses
    // that half divided by the aspect: 0.5236 / 1.333 = 0.3928.
    EXPECT_NEAR(view->maxAngles[1], 0.9764f, 5e-5f);
    EXPECT_NEAR(view->minAngles[1], -0.9764f, 5e-5f);
    // A yaw limit alone narrows the pitch limits as well.
    EXPECT_NEAR(0.6f - view->maxAngles[0], 0.3928f, 5e-5f);
    EXPECT_NEAR(view->minAngles[0] + 0.6f, 0.3928f, 5e-5f);

    // Without a frame camera the limits return to the loaded 1.5 rad, so the narrowing starts from
    // the loaded values each time and does not add up over frames.
    g_FrameCamera = nullptr;
    view->UpdateAngleLimits();
    EXPECT_NEAR(view->maxAngles[1], 1.5f, 1e-6f);
    // Without LimitYaw the camera does not narrow the limits.
    view = LoadOne("MaxAngles=85.94366927, 34.37746771");
    g_FrameCamera = &camera;
    view->UpdateAngleLimits();
    EXPECT_NEAR(view->maxAngles[1], 1.5f, 1e-6f);
}

TEST_F(ViewStepsTest, ASmoothedTurnGoesTheShortWayRound) {
    ViewBaseClass* view = LoadOne("SmoothAngleTransition=TRUE\nAngleRates=10, 10");
    float angles[3] = {0.0f, 3.0f, 0.0f};
    view->targetAngles[1] = -3.0f;
    view->StepAngles(angles, 0.1f);
    EXPECT_NEAR(angles[1], 3.0f + kDegree, 1e-6f);
    int steps = 1;
    // The angle may pass pi on its way to -3, so the difference is wrapped before it is compared.
    // The bound of 100 ends the loop if the turn never arrives.
    while (std::fabs(WrapAngle(angles[1] - view->targetAngles[1])) > 1e-6f && steps < 100) {
        view->StepAngles(angles, 0.1f);
        ++steps;
    }
    // About 0.283 rad at one degree a step, not 6 rad the long way.
    EXPECT_EQ(steps, 17);
}

TEST_F(ViewStepsTest, ALimitedTurnStopsAtTheLimitWithoutLeavingTheRange) {
    // Yaw limits -1 .. 1 rad; no camera narrows them.
    ViewBaseClass* view = LoadOne("SmoothAngleTransition=TRUE\nLimitYaw=TRUE\nAngleRates=20, 0\n"
                                  "MaxAngles=57.29577951, 0\nMinAngles=-57.29577951, 0");
    view->UpdateAngleLimits();
    float angles[3] = {0.0f, -0.9f, 0.0f};
    // The target lies 1 rad beyond the limit. At 20 degrees a second a step is 2 degrees, about
    // 0.035 rad, so the 1.9 rad from -0.9 to the limit take 55 of the 100 steps.
    view->targetAngles[1] = 2.0f;
    for (int step = 0; step < 100; ++step) {
        view->StepAngles(angles, 0.1f);
        ASSERT_GE(angles[1], -1.0f - 1e-6f);
        ASSERT_LE(angles[1], 1.0f + 1e-6f);
        if (step == 0) {
            EXPECT_GT(angles[1], -0.9f);  // toward the limit through the middle
        }
    }
    EXPECT_NEAR(angles[1], 1.0f, 1e-6f);
}

TEST_F(ViewStepsTest, NoTimeMovesNothingButUnsmoothedAnglesJump) {
    ViewBaseClass* smooth = LoadOne("SmoothAngleTransition=TRUE\nAngleRates=90, 90, 90");
    float angles[3] = {0.1f, 0.2f, 0.3f};
    smooth->targetAngles[0] = smooth->targetAngles[1] = smooth->targetAngles[2] = 1.0f;
    smooth->StepAngles(angles, 0.0f);
    EXPECT_EQ(angles[0], 0.1f);
    EXPECT_EQ(angles[1], 0.2f);
    EXPECT_EQ(angles[2], 0.3f);

    // Without smoothing the rates do not count: the angle takes its target at once, even with a
    // time step of 0.
    ViewBaseClass* sharp = LoadOne("AngleRates=90, 90, 90");
    sharp->targetAngles[1] = 1.0f;
    sharp->StepAngles(angles, 0.0f);
    EXPECT_EQ(angles[1], 1.0f);
}

TEST_F(ViewStepsTest, PitchAndYawArriveTogether) {
    ViewBaseClass* view = LoadOne("SmoothAngleTransition=TRUE\nAngleRates=10, 10");
    float angles[3] = {0.0f, 0.0f, 0.0f};
    view->targetAngles[0] = 5 * kDegree;
    view->targetAngles[1] = 10 * kDegree;
    // Yaw needs ten steps of one degree for its 10 degrees. Pitch has half as far to go and is
    // slowed to half a degree a step, so after nine steps both are still short and the tenth
    // brings both home.
    for (int step = 0; step < 9; ++step) view->StepAngles(angles, 0.1f);
    EXPECT_NEAR(angles[0] * 2.0f, angles[1], 1e-5f);
    EXPECT_LT(angles[1], 10 * kDegree);
    view->StepAngles(angles, 0.1f);
    EXPECT_NEAR(angles[0], 5 * kDegree, 1e-6f);
    EXPECT_NEAR(angles[1], 10 * kDegree, 1e-6f);
}

TEST_F(ViewStepsTest, FieldOfViewSettlesInsideItsLimits) {
    ViewBaseClass* view = LoadOne("SmoothFOVTransition=TRUE\nFOVRate=10\nMinFOV=15");
    view->fov = 45.0f;
    // A target below MinFOV is itself raised to 15, so the view does not keep pushing against the
    // limit: 45, 35, 25, then 15.
    view->targetFOV = 10.0f;
    view->StepFOV(1.0f);
    EXPECT_EQ(view->fov, 35.0f);
    for (int step = 0; step < 10; ++step) view->StepFOV(1.0f);
    EXPECT_EQ(view->fov, 15.0f);
    EXPECT_EQ(view->targetFOV, 15.0f);
}

TEST_F(ViewStepsTest, ThePositionStepKeepsToItsSpeed) {
    ViewBaseClass* view = LoadOne("SmoothPositionTransition=TRUE\nMinSpeed=100\nMaxSpeed=100\nAcceleration=50");
    view->speed = 0.0f;
    view->targetPosition[1] = 1000.0;
    view->StepPosition(0.5f);
    // Half a second at 50 m/s² gives 25 m/s, and half a second at that speed gives 12.5 m.
    EXPECT_NEAR(view->position[1], 12.5, 0.2);  // 25 m/s after the first half second
    for (int step = 0; step < 5; ++step) {
        double before = view->position[1];
        view->StepPosition(0.5f);
        // The top speed of 100 m/s allows 50 m in half a second.
        EXPECT_LE(view->position[1] - before, 50.0 + 1e-9);
    }
    for (int step = 0; step < 30; ++step) view->StepPosition(0.5f);
    // An exact comparison: the last step has to land on the target and not swing around it.
    EXPECT_EQ(view->position[1], 1000.0);
}

TEST_F(ViewStepsTest, OrientationAndAnglesFollowOneConvention) {
    ViewBaseClass* view = LoadOne("");
    const float angles[3] = {0.3f, 1.2f, -0.4f};
    view->SetAngles(angles);
    // Forward row: (sin y cos p, cos y cos p, sin p).
    EXPECT_NEAR(view->orientation[3], std::sin(1.2f) * std::cos(0.3f), 1e-6f);
    EXPECT_NEAR(view->orientation[5], std::sin(0.3f), 1e-6f);
    float m[9], back[3];
    view->GetOrientation(m);
    view->SetOrientation(m);
    view->GetAngles(back);
    // The way back gives the same three angles only while pitch stays within 90 degrees either
    // way.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-5f);
}

TEST_F(ViewStepsTest, ALostFocusWithoutResetTimeGivesWayAfterTheFirstStep) {
    Load("[ViewClass001]\nViewClassName=Pass\nViewType=FLYBY_VIEW\nMaxObjectDistance=500\nMinObjectDistance=20\n"
         "DefaultView=Loose\n"
         "[ViewClass002]\nViewClassName=Loose\nViewType=FREE_VIEW\nAllowFromDiffGroup=TRUE\n"
         "[View001]\nViewName=Pass\nViewClassName=Pass\n[View002]\nViewName=Loose\nViewClassName=Loose\n");
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    obj.objects.erase(1);
    // Updates without time drop the focus object but do not count toward the change of view. After
    // that the first real step still shows view 0, and the second goes to the default view.
    manager.vmgUpdateViews(0.0f);
    manager.vmgUpdateViews(0.0f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
    EXPECT_EQ(manager.vmgGetFocusObject(), -1);
    manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
    manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
}

}  // namespace
