// The manager: building views, finding and selecting them, dispatching controls, the frame's
// update and the camera queries' fallbacks.
#include "tests/views/view_fixture.h"

namespace {

// Fixed views on the player's object: "Front" and "Back" in group 1, a class of no view type
// between them, "Cockpit" again later under another name case.
const char* const kFixedViews =
    "[ViewClass001]\nViewClassName=Mount\nViewType=FIXED_VIEW\nViewGroupID=1\nZoomControl=ZOOM\nStepZoom=TRUE\n"
    "[ViewClass002]\nViewClassName=Chaser\nViewType=CHASE_VIEW\n"
    "[ViewClass003]\nViewClassName=Drift\nViewType=MOVING_VIEW\nAllowFromDiffGroup=TRUE\n"
    "[View001]\nViewName=Front\nViewClassName=Mount\nViewGotoControl=VIEW_1\n"
    "[View002]\nViewName=Chase\nViewClassName=Chaser\nViewGotoControl=VIEW_2\n"
    "[View003]\nViewName=Back\nViewClassName=Mount\nViewGotoControl=VIEW_3\nPositionOffsets=0,-20,0\n"
    "[View004]\nViewName=Chase\nViewClassName=Chaser\n"
    "[View005]\nViewName=front\nViewClassName=Mount\nViewGotoControl=ZOOM\n"
    "[View006]\nViewName=Drop\nViewClassName=Drift\nViewGotoControl=VIEW_6\n";

// Each test starts with the four usable views of kFixedViews loaded, the player registered as
// object 1 and no view current yet, so a test has to select one before it can expect a pose or a
// focus.
class ViewManagerTest : public ViewTest {
protected:
    ViewTestObject player;
    void SetUp() override {
        obj.AddObject(1, &player);
        obj.playerObject = 1;
        ASSERT_EQ(Load(kFixedViews), 1);
    }
};

TEST_F(ViewManagerTest, ViewsOfAClassWithoutViewTypeAreSkipped) {
    // Six view sections go in and the two named Chase drop out, because their class has the type
    // CHASE_VIEW. The rest close up without gaps: Front is 0, Back 1, front 2 and Drop 3, and
    // these are the indices the other tests use.
    ASSERT_EQ(manager.views.GetCount(), 4);
    EXPECT_EQ(manager.vmgFindView("Chase"), -1);
    EXPECT_EQ(manager.vmgFindView("Back"), 1);
    EXPECT_EQ(manager.vmgFindView("Drop"), 3);
    EXPECT_EQ(View(1)->GetIndex(), 1);
}

// Two views share a name apart from case, at 0 and 2, so the answer depends on where the search
// begins. It begins at the cursor, views.index, which a hit and a query by index both move.
TEST_F(ViewManagerTest, FindViewIgnoresCaseAndWrapsFromTheCursor) {
    EXPECT_EQ(manager.vmgFindView("FRONT"), 0);
    EXPECT_EQ(manager.vmgFindView("FRONT"), 0);  // the cursor stays on the hit
    EXPECT_EQ(manager.vmgGetViewFOV(1), 45.0f);  // moves the cursor to 1
    EXPECT_EQ(manager.vmgFindView("front"), 2);
    EXPECT_EQ(manager.vmgFindView("front"), 2);
    // With the cursor on 3, neither 0 nor 2 lies ahead, so the search has to wrap and meets 0
    // first.
    EXPECT_EQ(manager.vmgGetViewFOV(3), 45.0f);
    EXPECT_EQ(manager.vmgFindView("Front"), 0);  // wrapped to the start
    EXPECT_EQ(manager.vmgFindView(""), -1);
    EXPECT_EQ(manager.vmgFindView(nullptr), -1);
    EXPECT_EQ(manager.vmgFindView("Nowhere"), -1);
    // A search that finds nothing leaves the cursor at -1, not on the last hit.
    EXPECT_EQ(manager.views.index, -1);
}

TEST_F(ViewManagerTest, SelectingMakesTheViewCurrent) {
    // Indices outside 0 to 3 are refused and leave the current index at -1.
    EXPECT_EQ(manager.vmgSelectView(7, 1), 0);
    EXPECT_EQ(manager.vmgSelectView(-1, 1), 0);
    EXPECT_EQ(manager.vmgGetCurrentView(), -1);
    EXPECT_EQ(manager.vmgSelectView(1, 1), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
    EXPECT_EQ(manager.vmgGetFocusObject(), 1);
    // The view of the current index takes itself as the view being left.
    EXPECT_EQ(manager.vmgSelectView(1, 0), 1);
    // The second argument is the focus object. With -1 the fixed view has nothing to sit on, so
    // the selection fails and view 1 stays current.
    EXPECT_EQ(manager.vmgSelectViewEx(0, -1, 1), 0);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
    EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
}

class ViewFallbackTest : public ViewTest {};

TEST_F(ViewFallbackTest, WithoutViewsTheQueriesAnswerTheirDefaults) {
    ASSERT_EQ(Load("[ViewClass001]\nViewClassName=Only\n"), 1);
    EXPECT_EQ(manager.vmgFindView("Only"), -1);
    EXPECT_EQ(manager.vmgGetFOV(), 45.0f);
    EXPECT_EQ(manager.vmgGetViewFOV(-1), 45.0f);
    EXPECT_EQ(manager.vmgGetFocusObject(), -1);
    EXPECT_EQ(manager.vmgGetViewFocusObject(0), -1);
    double position[3] = {9, 9, 9};
    // Cleared so that the count of 2 below covers just the two position queries that follow, one
    // for the current view and one for an index that does not exist.
    wld.log.Clear();
    manager.vmgGetPosition(position);
    manager.vmgGetViewPosition(3, position);
    EXPECT_EQ(wld.log.Count("wldGetDefaultViewPosition"), 2);
    EXPECT_EQ(position[2], 0.0);
    float velocity[3] = {9, 9, 9}, angles[3] = {9, 9, 9}, orientation[9];
    EXPECT_EQ(manager.vmgGetVelocity(velocity), velocity);
    EXPECT_EQ(manager.vmgGetAngles(angles), angles);
    EXPECT_EQ(manager.vmgGetOrientation(orientation), orientation);
    // Both arrays were filled with 9, so a sum of 0 shows that the queries wrote their zeros and
    // did not leave the caller's values.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(velocity[i] + angles[i], 0.0f);
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix, so this is the identity.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(orientation[i], i % 4 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(manager.vmgGetVelocity(nullptr), nullptr);
    EXPECT_EQ(manager.vmgIsCurrentViewInside(), 0);
    manager.vmgGetPosition(nullptr);
    manager.vmgSetPosition(position);
    manager.vmgUpdateViews(0.1f);
    // Even without a view to move, one update asks GFX for the frame's camera exactly once.
    EXPECT_EQ(gfx.log.Count("gfxGetCamera"), 1);
}

TEST_F(ViewManagerTest, DisabledControlsTouchNoView) {
    manager.vmgSelectView(0, 1);
    manager.vmgSetEnabled(0);
    EXPECT_EQ(manager.vmgIsEnabled(), 0);
    // Selecting view 0 has already used the fakes. With the logs emptied here, a total of 0 proves
    // that the disabled manager returned before it asked CTL or OBJ anything.
    ctl.log.Clear();
    obj.log.Clear();
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_3")), 0);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
    EXPECT_EQ(ctl.log.Size() + obj.log.Size(), 0u);
    manager.vmgSetEnabled(1);
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_3")), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
}

TEST_F(ViewManagerTest, TheCurrentViewUsesItsControlsFirst) {
    // ZOOM steps the current view's zoom and is another view's goto control as well.
    manager.vmgSelectView(1, 1);
    // Had the goto controls been tried first, ZOOM would have made view 2 current.
    EXPECT_EQ(manager.vmgHandleControl(Control("ZOOM")), 1);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
    EXPECT_EQ(manager.vmgIsViewControl(Control("ZOOM")), 1);
    EXPECT_EQ(manager.vmgIsViewControl(Control("VIEW_9")), 0);
    EXPECT_EQ(manager.vmgIsViewControl(-1), 0);
}

TEST_F(ViewManagerTest, AMovingViewSwallowsEveryGotoControl) {
    manager.vmgSelectView(0, 1);
    // Switching to Drop answers 3, whereas the presses it swallows afterwards answer 1 and leave
    // it current.
    EXPECT_EQ(manager.vmgHandleControl(Control("VIEW_6")), 3);
    for (const char* control : {"VIEW_1", "VIEW_3", "ZOOM"}) {
        EXPECT_EQ(manager.vmgHandleControl(Control(control)), 1);
        EXPECT_EQ(manager.vmgGetCurrentView(), 3);
    }
}

TEST_F(ViewManagerTest, EachControlGetsOneHandlerAndClearingTakesThemBack) {
    std::map<int, int> installs;
    // Counts the installs per control id. ZOOM appears twice in the view text, as the zoom control
    // of Mount and as the goto control of the third Mount view, yet must be installed once. VIEW_2
    // belongs to a skipped view and gets no handler.
    for (const RecordedCall& call : ctl.log.Of("ctlSetControlHandler")) ++installs[static_cast<int>(call.Int(0))];
    const int expected[] = {Control("VIEW_1"), Control("ZOOM"), Control("VIEW_3"), Control("VIEW_6")};
    // The size is checked before the loop, because installs[id] would add an entry for an id that
    // is missing.
    EXPECT_EQ(installs.size(), 4u);
    for (int id : expected) EXPECT_EQ(installs[id], 1) << id;
    // The handler passes presses on.
    manager.vmgSelectView(0, 1);
    ctl.handlers[Control("VIEW_3")].handler(Control("VIEW_3"), 1, nullptr);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
    // A state of 0 is not a press: view 0 has VIEW_1 as its goto control, but view 1 stays
    // current.
    ctl.handlers[Control("VIEW_1")].handler(Control("VIEW_1"), 0, nullptr);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);

    manager.vmgClearViews();
    for (int id : expected) EXPECT_EQ(ctl.handlers[id].handler, nullptr) << id;
    // A second load installs each control once again.
    ctl.log.Clear();
    Load(kFixedViews);
    EXPECT_EQ(ctl.log.Count("ctlSetControlHandler"), 4);
}

TEST_F(ViewManagerTest, AnInvalidViewFallsBackToItsDefaultView) {
    Load("[ViewClass001]\nViewClassName=Mount\nViewType=FIXED_VIEW\nDefaultView=Spare\n"
         "[ViewClass002]\nViewClassName=Loose\nViewType=FREE_VIEW\nAllowFromDiffGroup=TRUE\n"
         "[View001]\nViewName=Front\nViewClassName=Mount\n[View002]\nViewName=Spare\nViewClassName=Loose\n");
    // The class names Spare before the file has defined that view, so the name can become index 1
    // only once the views are known.
    EXPECT_EQ(manager.classRecords[0].defaultView, 1);
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    // The fixed view loses its object here, and the next update must move on to the free view by
    // itself.
    player.active = false;
    manager.vmgUpdateViews(0.1f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);
}

TEST_F(ViewManagerTest, UpdateAlwaysViewsRunWhileAnotherIsCurrent) {
    Load("[ViewClass001]\nViewClassName=Mount\nViewType=FIXED_VIEW\n"
         "[ViewClass002]\nViewClassName=Drift\nViewType=MOVING_VIEW\n"
         "[View001]\nViewName=Front\nViewClassName=Mount\nUpdateAlways=TRUE\nPositionOffsets=0,10,0\n"
         "[View002]\nViewName=Drop\nViewClassName=Drift\n");
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    // The player moves after view 0 was placed. While Drop is current, view 0 reaches 500 + 10 =
    // 510 only if the update runs it as well.
    player.position[1] = 500.0;
    manager.vmgSelectView(1, 1);
    manager.vmgUpdateViews(0.1f);
    double front[3];
    manager.vmgGetViewPosition(0, front);
    EXPECT_EQ(front[1], 510.0);
    // With no current view only the views updated always move.
    manager.current = nullptr;
    manager.currentIndex = -1;
    player.position[1] = 600.0;
    manager.vmgUpdateViews(0.1f);
    manager.vmgGetViewPosition(0, front);
    EXPECT_EQ(front[1], 610.0);
}

}  // namespace
