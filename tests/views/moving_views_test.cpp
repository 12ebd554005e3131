// The views that leave their object or follow none: free, moving, fly-by and eject.
#include <cmath>

#include "tests/views/view_fixture.h"

namespace {

// Tests of cameras that are placed once and then fly on their own, stand still or coast. Each test
// loads a view file from text, selects a view by its zero-based index, steps the manager with
// chosen frame times and compares position, angles, velocity or field of view with hand-worked
// numbers. The fixture registers one player object under id 1, and tests move or turn it directly
// between updates. A view must be selected before it is updated, and several tests first settle
// the cockpit view, because a loose view starts from the view that was current.
class MovingViewsTest : public ViewTest {
protected:
    ViewTestObject player;
    void SetUp() override {
        player.position[0] = 100.0;
        player.position[1] = 200.0;
        player.position[2] = 1000.0;
        obj.AddObject(1, &player);
        obj.playerObject = 1;
    }
    // The player's aircraft flying at these angles, seen from its cockpit view (index 0).
    void FromTheCockpit(float pitch, float yaw, float roll) {
        const float angles[3] = {pitch, yaw, roll};
        ViewBaseClass::OrientationFromAngles(player.orientation, angles);
        // A failed ASSERT here only leaves this helper; the calling test still runs on.
        ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
        manager.vmgUpdateViews(0.02f);
    }
};

// The cockpit is in group 1 and the other two in group 2, so both need AllowFromDiffGroup to be
// entered from it. InitialVelocity is in the view's own axes, with the second number pointing
// ahead.
const char* const kLooseViews =
    "[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\nViewGroupID=1\n"
    "[ViewClass002]\nViewClassName=Free\nViewType=FREE_VIEW\nViewGroupID=2\nAllowFromDiffGroup=TRUE\n"
    "ZoomControl=ZOOM\nZoomOutControl=ZOOM_OUT\nStepZoom=TRUE\nZoomScale=25\n"
    "[ViewClass003]\nViewClassName=Drift\nViewType=MOVING_VIEW\nViewGroupID=2\nAllowFromDiffGroup=TRUE\n"
    "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\nPositionOffsets=0,3,1\n"
    "[View002]\nViewName=Free\nViewClassName=Free\nViewGotoControl=VIEW_2\n"
    "[View003]\nViewName=Drop\nViewClassName=Drift\nViewGotoControl=VIEW_3\nInitialVelocity=0,50,0\nDragFactor=0.1\n";

TEST_F(MovingViewsTest, FreeAndMovingViewsStartWhereTheCockpitViewWas) {
    Load(kLooseViews);
    FromTheCockpit(10 * kDegree, 90 * kDegree, 30 * kDegree);
    double cockpit[3];
    manager.vmgGetPosition(cockpit);
    // The cockpit is selected again on each pass, otherwise the second view would start from the
    // first one. Position and angles are checked before any update, so selection alone must set
    // them. Pitch and yaw carry over, but the 30 degrees of roll are dropped.
    for (int view : {1, 2}) {
        SCOPED_TRACE(view);
        manager.vmgSelectView(0, 1);
        manager.vmgUpdateViews(0.02f);
        ASSERT_EQ(manager.vmgSelectView(view, 0), 1);
        ExpectPosition(cockpit[0], cockpit[1], cockpit[2]);
        ExpectAngles(10 * kDegree, 90 * kDegree, 0.0f, 1e-5f);
    }
}

TEST_F(MovingViewsTest, StepZoomFliesTheFreeViewAStepAPress) {
    Load(kLooseViews);
    FromTheCockpit(0.0f, 90 * kDegree, 0.0f);
    manager.vmgSelectView(1, 0);
    double start[3];
    manager.vmgGetPosition(start);
    // The step happens inside the control call, with no update needed. Yaw 90 degrees looks east,
    // so one press adds 25 to x; two presses out then give 25 - 50 = -25 from the start.
    EXPECT_EQ(manager.vmgHandleControl(Control("ZOOM")), 1);
    ExpectPosition(start[0] + 25.0, start[1], start[2], 1e-5);
    manager.vmgHandleControl(Control("ZOOM_OUT"));
    manager.vmgHandleControl(Control("ZOOM_OUT"));
    ExpectPosition(start[0] - 25.0, start[1], start[2], 1e-5);
    // No view in this file uses NEXT, so it is reported as unused.
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 0);
}

TEST_F(MovingViewsTest, TheFreeViewZoomsAndFliesOnItsAxis) {
    Load("[ViewClass001]\nViewClassName=Lens\nViewType=FREE_VIEW\nZoomControl=ZOOM\nZoomFOV=TRUE\nZoomScale=10\n"
         "[ViewClass002]\nViewClassName=Fly\nViewType=FREE_VIEW\nZoomControl=ZOOM\nZoomScale=10\n"
         "[View001]\nViewName=Lens\nViewClassName=Lens\n[View002]\nViewName=Fly\nViewClassName=Fly\n");
    Axis("ZOOM", 1.0f);
    manager.vmgSelectView(0, 0);
    // Four seconds at 10 a second narrow the picture by 40, from 45 to 5.
    for (int frame = 0; frame < 4; ++frame) manager.vmgUpdateViews(1.0f);
    EXPECT_EQ(manager.vmgGetFOV(), 5.0f);  // no lower limit on the free view's field of view

    // Without ZoomFOV the same axis moves the camera instead, 10 units a second along its line of
    // sight, which is +y here.
    manager.vmgSelectView(1, 0);  // starts at the lens view, looking north
    manager.vmgUpdateViews(0.5f);
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    EXPECT_NEAR(velocity[1], 10.0f, 1e-4f);
    // A frame without time shows no velocity, where the division would give none that is a number.
    manager.vmgUpdateViews(0.0f);
    manager.vmgGetVelocity(velocity);
    for (float v : velocity) EXPECT_EQ(v, 0.0f);
}

TEST_F(MovingViewsTest, AMovingViewSlowsByItsDragEachUpdate) {
    Load(kLooseViews);
    FromTheCockpit(0.0f, 90 * kDegree, 0.0f);
    double start[3];
    manager.vmgGetPosition(start);
    ASSERT_EQ(manager.vmgSelectView(2, 0), 1);
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    // The 50 ahead has been turned into world axes: with the view facing east it all lands on x.
    EXPECT_NEAR(velocity[0], 50.0f, 1e-5f);
    EXPECT_NEAR(velocity[1], 0.0f, 1e-5f);
    double travelled = 0.0;
    float speed = 50.0f;
    for (int update = 0; update < 5; ++update) {
        manager.vmgUpdateViews(0.1f);
        // The camera moves at the old speed before drag cuts it, so the order of these two lines
        // matters: the first update covers 5.0 and leaves 45, the second covers 4.5. The cut is a
        // tenth per update and is not scaled by the frame time, which would give 0.99 here.
        travelled += speed * 0.1;
        speed *= 0.9f;
        manager.vmgGetVelocity(velocity);
        EXPECT_NEAR(velocity[0], speed, 1e-4f);
    }
    ExpectPosition(start[0] + travelled, start[1], start[2], 1e-4);
    // VIEW_2 belongs to the free view, yet the moving view stays current after the control is
    // reported as used.
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_2")), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 2);
}

const char* const kFlyby =
    "[ViewClass001]\nViewClassName=Pass\nViewType=FLYBY_VIEW\nMinObjectDistance=20\nMaxObjectDistance=500\n"
    "[ViewClass002]\nViewClassName=Close\nViewType=FLYBY_VIEW\nMinObjectDistance=20\nMaxObjectDistance=0\n"
    "[View001]\nViewName=Pass\nViewClassName=Pass\nViewGotoControl=VIEW_1\n"
    "[View002]\nViewName=Close\nViewClassName=Close\n";

TEST_F(MovingViewsTest, TheFlybyCameraWaitsAheadAndChangesSides) {
    Load(kFlyby);
    player.position[0] = 0.0;
    player.position[1] = 0.0;
    ASSERT_EQ(manager.vmgSelectView(0, 0), 1);
    // The camera stands 500 - 20 = 480 ahead of the object and 20 to one side, the left one first.
    ExpectPosition(-20.0, 480.0, 1000.0);
    ExpectAngles(0.0f, std::atan2(20.0f, -480.0f), 0.0f);
    // At the last step the object is at y 900, about 420.5 from the camera and still within 500,
    // so the camera only turns and does not move.
    for (int step = 1; step <= 9; ++step) {
        player.position[1] = step * 100.0;
        manager.vmgUpdateViews(0.1f);
        ExpectPosition(-20.0, 480.0, 1000.0);
    }
    ExpectAngles(0.0f, std::atan2(20.0f, 420.0f), 0.0f);
    player.position[1] = 1000.0;  // 520 m from the camera
    manager.vmgUpdateViews(0.1f);
    // Beyond 500 it is placed afresh from the object's new position: 1000 + 480 ahead, now on the
    // right.
    ExpectPosition(20.0, 1480.0, 1000.0);
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    // The jump to the new place must not show up as speed.
    EXPECT_EQ(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2], 0.0f);
    // Its own goto control sets it down again at once, on the other side.
    manager.vmgHandleControl(Control("VIEW_1"));
    ExpectPosition(-20.0, 1480.0, 1000.0);
}

TEST_F(MovingViewsTest, WithNoDistanceTheFlybyCameraIsPlacedEveryFrame) {
    Load(kFlyby);
    ASSERT_EQ(manager.vmgSelectView(1, 0), 1);
    for (int frame = 0; frame < 4; ++frame) {
        manager.vmgUpdateViews(0.1f);
        // A farthest distance of 0 is exceeded on every update, so the camera changes sides each
        // frame. The distance ahead becomes 0 - 20, which puts it behind the object at 200 - 20 =
        // 180. Selecting the view already used the left side, so even frames are on the right.
        ExpectPosition(100.0 + (frame % 2 == 0 ? 20.0 : -20.0), 180.0, 1000.0);
    }
}

TEST_F(MovingViewsTest, AnEjectionFliesOffUpwardAndSlows) {
    Load("[ViewClass001]\nViewClassName=Eject\nViewType=EJECT_VIEW\nInsideView=TRUE\nFOV=70\n"
         "[View001]\nViewName=Eject\nViewClassName=Eject\n");
    player.velocity[1] = 200.0f;
    player.hasCockpit = true;
    player.eyePosition[0] = 100.0;
    player.eyePosition[1] = 203.0;
    player.eyePosition[2] = 1001.0;
    ASSERT_EQ(manager.vmgSelectView(0, 0), 1);
    ExpectPosition(100.0, 203.0, 1001.0);
    EXPECT_EQ(manager.vmgGetFOV(), 70.0f);
    float velocity[3];
    manager.vmgGetVelocity(velocity);
    // The view takes over the object's velocity and adds 10 upward.
    EXPECT_EQ(velocity[1], 200.0f);
    EXPECT_EQ(velocity[2], 10.0f);
    manager.vmgUpdateViews(0.02f);
    manager.vmgGetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity[1], 180.0f);
    EXPECT_FLOAT_EQ(velocity[2], 9.0f);
    // The move uses the speed from before the slowing: 203 + 200 * 0.02 = 207 and 1001 + 10 * 0.02
    // = 1001.2. The velocity then keeps nine tenths per update, whatever the frame time.
    ExpectPosition(100.0, 207.0, 1001.2, 1e-5);
    for (int update = 1; update < 10; ++update) manager.vmgUpdateViews(0.02f);
    manager.vmgGetVelocity(velocity);
    // The update above and the nine in the loop make ten, leaving about 69.7 of the 200.
    EXPECT_NEAR(velocity[1], 200.0f * std::pow(0.9f, 10), 1e-3f);
    ExpectAngles(0.0f, 0.0f, 0.0f);
    // No view here has VIEW_1 as its goto control, but the eject view still reports it as used and
    // stays current.
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_1")), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
}

}  // namespace
