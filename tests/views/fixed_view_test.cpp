// The fixed view: mounted on its object or at the cockpit eye, snap views and their modifiers,
// the head tracker's hand-over and the jump between views of one group.
#include <cmath>

#include "tests/views/view_fixture.h"

namespace {

class FixedViewTest : public ViewTest {
protected:
    ViewTestObject player;
    void SetUp() override {
        player.position[0] = 100.0;
        player.position[1] = 200.0;
        player.position[2] = 1000.0;
        obj.AddObject(1, &player);
        obj.playerObject = 1;
    }
    void HeadTracker(int yawAxis, int pitchAxis) { inp.answers.Queue("inpGetHeadTrackerAxis", {yawAxis, pitchAxis}); }
};

// Rows of a times b, as the view composes eye and body.
void Multiply(float out[9], const float a[9], const float b[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

TEST_F(FixedViewTest, ACockpitViewSitsAtTheEyeAndTurnsWithIt) {
    Load("[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\nOffsetDistance=3\n"
         "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\nPositionOffsets=0,5,1\n");
    // Heading east, the eye looking a little down and to the left.
    const float body[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    float c = std::cos(0.1f), s = std::sin(0.1f);
    const float eye[9] = {c, -s, 0, s * 0.99f, c * 0.99f, -0.1410673f, s * 0.1410673f, c * 0.1410673f, 0.99f};
    for (int i = 0; i < 9; ++i) player.orientation[i] = body[i];
    for (int i = 0; i < 9; ++i) player.eyeOrientation[i] = eye[i];
    player.hasCockpit = true;
    player.eyePosition[0] = 101.5;
    player.eyePosition[1] = 200.25;
    player.eyePosition[2] = 1001.0;
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    manager.vmgUpdateViews(0.02f);
    ExpectPosition(101.5, 200.25, 1001.0);
    float expected[9], orientation[9];
    Multiply(expected, eye, body);
    manager.vmgGetOrientation(orientation);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(orientation[i], expected[i], 1e-6f) << i;
    EXPECT_EQ(manager.vmgIsCurrentViewInside(), 1);
    manager.vmgCurrentViewNotify(1);
    EXPECT_EQ(player.cockpitUpdates, 1);

    // Without a cockpit, or with one that has no seat view, the offsets place it in the object's
    // axes, and the view looks along the body.
    for (bool cockpitWithoutSeat : {false, true}) {
        player.hasCockpit = cockpitWithoutSeat;
        player.eyeAnswer = 0;
        manager.vmgUpdateViews(0.02f);
        ExpectPosition(100.0 + 5.0 + 3.0, 200.0, 1001.0, 1e-5);
        manager.vmgGetOrientation(orientation);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(orientation[i], body[i], 1e-6f) << i;
    }
}

const char* const kSnapViews =
    "[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nViewGroupID=1\n"
    "[ViewClass002]\nViewClassName=Snap\nViewType=FIXED_VIEW\nViewGroupID=1\nSnapView=TRUE\n"
    "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\nViewGotoControl=VIEW_1\n"
    "[View002]\nViewName=LookLeft\nViewClassName=Snap\nViewGotoControl=VIEW_2\nAngleOffsets=-90,0\n"
    "UpModifierControl=UP\nUpModifierAngle=30\nLeftModifierControl=LEFT\nLeftModifierAngle=20\n"
    "RightModifierControl=VIEW_3\nRightModifierAngle=10\n"
    "[View003]\nViewName=LookBack\nViewClassName=Snap\nViewGotoControl=VIEW_3\nAngleOffsets=180,0\n";

TEST_F(FixedViewTest, ASnapViewLastsWhileItsControlIsHeld) {
    Load(kSnapViews);
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    Hold("VIEW_2", true);
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_2")), 1);
    for (int frame = 0; frame < 3; ++frame) manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
    ExpectAngles(0.0f, -90 * kDegree, 0.0f, 1e-5f);
    // Up and left held: both angles add to the offsets.
    Hold("UP", true);
    Hold("LEFT", true);
    manager.vmgUpdateViews(0.1f);
    ExpectAngles(30 * kDegree, -70 * kDegree, 0.0f, 1e-5f);
    EXPECT_EQ(manager.vmgHandleControl(Control("UP")), 1);  // a modifier is the snap view's own
    Hold("UP", false);
    Hold("LEFT", false);

    // A chain of snap views returns to where the first was entered from.
    Hold("VIEW_3", true);
    manager.vmgSelectView(2, 0);
    EXPECT_EQ(View(2)->GetReturnView(), 0);
    Hold("VIEW_2", false);
    Hold("VIEW_3", false);
    manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
}

TEST_F(FixedViewTest, ReleasingASnapViewWithAnotherSnapKeyHeldMovesToThatView) {
    Load(kSnapViews);
    manager.vmgSelectView(0, 1);
    Hold("VIEW_2", true);
    manager.vmgHandleControl(Control("VIEW_2"));
    Hold("VIEW_3", true);  // LookLeft's right modifier is LookBack's goto control
    Hold("VIEW_2", false);
    manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 2);
    EXPECT_EQ(View(2)->GetReturnView(), 0);
}

TEST_F(FixedViewTest, TheHeadTrackerAndThePanControlsHandOver) {
    inp.answers.Set("inpGetHeadTrackerState", 1);
    Load("[ViewClass001]\nViewClassName=Head\nViewType=FIXED_VIEW\nTrackIRUseAbsolutePos=TRUE\n"
         "PitchControl=PAN_PITCH\nYawControl=PAN_YAW\nPanScale=0.001\n"
         "[View001]\nViewName=Head\nViewClassName=Head\n");
    EXPECT_EQ(inp.log.Count("inpGetHeadTrackerState"), 2);
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    const float yawPerUnit = 0.000181106f, pitchPerUnit = 9.587965e-5f;

    HeadTracker(1000, 500);
    manager.vmgUpdateViews(0.25f);
    ExpectAngles(500 * pitchPerUnit, 1000 * yawPerUnit, 0.0f, 1e-5f);
    // A pan control 200 from its last value leaves the tracker in charge; one more takes over.
    Axis("PAN_PITCH", 200.0f);
    HeadTracker(1100, 500);
    manager.vmgUpdateViews(0.25f);
    ExpectAngles(500 * pitchPerUnit, 1100 * yawPerUnit, 0.0f, 1e-5f);
    Axis("PAN_PITCH", 201.0f);
    HeadTracker(3000, 3000);
    manager.vmgUpdateViews(0.25f);
    float pitch = 500 * pitchPerUnit - 201.0f * 0.001f * 0.25f;
    ExpectAngles(pitch, 1100 * yawPerUnit, 0.0f, 1e-5f);

    // The tracker comes back after more than half a second of still controls and a move of 169.
    for (int frame = 0; frame < 3; ++frame) {
        HeadTracker(1100 + 168, 500);
        manager.vmgUpdateViews(0.25f);
        pitch -= 201.0f * 0.001f * 0.25f;
    }
    ExpectAngles(pitch, 1100 * yawPerUnit, 0.0f, 1e-5f);
    HeadTracker(1100 + 169, 500);
    manager.vmgUpdateViews(0.25f);
    ExpectAngles(500 * pitchPerUnit, 1269 * yawPerUnit, 0.0f, 1e-5f);
}

TEST_F(FixedViewTest, WithoutTheTrackerFlagInputIsNeverAsked) {
    inp.answers.Set("inpGetHeadTrackerState", 1);
    Load("[ViewClass001]\nViewClassName=Pan\nViewType=FIXED_VIEW\nPitchControl=PAN_PITCH\nYawControl=PAN_YAW\n"
         "PanScale=0.5\nLimitYaw=TRUE\nMaxAngles=10,0\nMinAngles=-10,0\n"
         "[View001]\nViewName=Pan\nViewClassName=Pan\n");
    manager.vmgSelectView(0, 1);
    Axis("PAN_YAW", 1.0f);
    Axis("PAN_PITCH", 0.2f);
    for (int frame = 0; frame < 10; ++frame) manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(inp.log.Size(), 0u);
    // Positive pitch turns the view down; yaw stops at its limit.
    ExpectAngles(-0.2f * 0.5f, 10 * kDegree, 0.0f, 1e-5f);
}

TEST_F(FixedViewTest, ASwitchInsideTheGroupJumpsOnlyWhenTheClassSaysSo) {
    for (const char* jump : {"FALSE", "TRUE"}) {
        SCOPED_TRACE(jump);
        Load(std::string("[ViewClass001]\nViewClassName=Ahead\nViewType=FIXED_VIEW\nViewGroupID=1\n"
                         "[ViewClass002]\nViewClassName=Aside\nViewType=FIXED_VIEW\nViewGroupID=1\n"
                         "SmoothAngleTransition=TRUE\nAngleRates=10,10\nJumpToViewDiffGroup=TRUE\n"
                         "JumpToViewSameGroup=") +
             jump +
             "\n[View001]\nViewName=Ahead\nViewClassName=Ahead\n"
             "[View002]\nViewName=Aside\nViewClassName=Aside\nAngleOffsets=90,0\n");
        manager.vmgSelectView(0, 1);
        manager.vmgUpdateViews(0.1f);
        ASSERT_EQ(manager.vmgSelectView(1, 0), 1);
        manager.vmgUpdateViews(0.1f);
        ExpectAngles(0.0f, std::string(jump) == "TRUE" ? 90 * kDegree : 1 * kDegree, 0.0f, 1e-5f);
    }
}

TEST_F(FixedViewTest, CyclingStepsThroughTheFilteredObjects) {
    ViewTestObject other;
    obj.AddObject(5, &other);
    Load("[ViewClass001]\nViewClassName=Mount\nViewType=FIXED_VIEW\n"
         "[ViewClass002]\nViewClassName=Stuck\nViewType=FIXED_VIEW\n"
         "[View001]\nViewName=Mount\nViewClassName=Mount\nCycleNextControl=NEXT\nCyclePrevControl=PREVIOUS\n"
         "[View002]\nViewName=Stuck\nViewClassName=Stuck\n");
    manager.vmgSelectView(0, 1);
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 1);
    EXPECT_EQ(manager.vmgGetFocusObject(), 5);
    EXPECT_EQ(manager.vmgHandleControl(Control("NEXT")), 1);  // used even when nothing follows
    EXPECT_EQ(manager.vmgGetFocusObject(), 5);
    EXPECT_EQ(manager.vmgHandleControl(Control("PREVIOUS")), 1);
    EXPECT_EQ(manager.vmgGetFocusObject(), 1);
    // Without cycle controls nothing is cycled.
    manager.vmgSelectView(1, 1);
    EXPECT_EQ(View(1)->CycleObject(1), 0);
    EXPECT_EQ(manager.vmgGetFocusObject(), 1);
}

}  // namespace
