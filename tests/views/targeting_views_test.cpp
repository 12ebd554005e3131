// The views that keep a target in sight: the padlock turning toward it from the focus object, the
// tactical view riding beside the line between the two, and the target view standing before the
// target; the choice of target from the AI or the ObjectTo filter, and what happens when it dies.
#include <cmath>

#include "interfaces/vmg.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_registration.h"
#include "tests/views/view_fixture.h"
#include "views/padlock_view.h"
#include "views/tactical_view.h"
#include "views/target_view.h"
#include "views/view_components.h"

namespace {

constexpr float kPi = 3.14159265f;

// What the focus object's AI holds: an object, a placed target, or neither.
class TestCommand final : public ObjectCommandInterface {
public:
    // Keeps the address alone, so the owner has to outlive the command. The fixture manages this
    // by holding both as members, with the player declared first.
    explicit TestCommand(GameObjectInterface* owner) : owner(owner) {}
    GameObjectInterface* owner;
    // In both fields -1 means nothing is held. The tests set them directly between updates to play
    // the AI changing its mind; when both are set, the views are expected to prefer the object.
    int targetObject = -1;
    int missionTarget = -1;

    // Motion is the one interface passed on, and it comes from the owner, so a view that reaches
    // the object through its command gets the same answer as from the object itself. Every other
    // id gets a null pointer and false.
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override {
        if (id == OBJIF_MOTION) return owner->QueryObjectInterface(id, out);
        *out = nullptr;
        return false;
    }
    int GetTargetId() override { return targetObject; }
    int GetObjectiveTarget() override { return missionTarget; }
    // From here on the answers are fixed and neutral: -1 where an id, index or status is asked
    // for, otherwise zero. No test in this file changes them, so targeting can depend on the two
    // fields above alone.
    int GetFormationStatus() override { return -1; }
    int HandleOrder(int, int) override { return 0; }
    int GetTask(int*) override { return 0; }
    int SendCommand(int, int, void*) override { return 0; }
    int ChangeTarget(int) override { return 0; }
    int ReportThreat(int) override { return 0; }
    int GetThreatId() override { return -1; }
    int GetWaypointCount() override { return 0; }
    void SetWaypointIndex(int) override {}
    int GetWaypointIndex() override { return -1; }
    int IsWaypointReached(int, const double*) override { return 0; }
    int GetWaypointPosition(int, double*) override { return 0; }
    int GetWaypoint(int, void**) override { return -1; }
    float GetWaypointSpeed(int) override { return 0.0f; }
    float GetWaypointTime(int) override { return 0.0f; }
    int GetCurrentWaypointPosition(double*) override { return 0; }
    int GetCurrentWaypoint(Waypoint**) override { return 0; }
    float GetFormationHeading() override { return 0.0f; }
    float GetFormationSpeed() override { return 0.0f; }
    void SetLeader(int) override {}
    void SetFormationOffset(const float*) override {}
    void SetDesiredSpeed(float) override {}
    float GetSensorRange() override { return 0.0f; }
    float GetAlertRange() override { return 0.0f; }
    int TargetScoreOfId(int) override { return 0; }
    int ThreatScoreOfId(int) override { return 0; }
};

class TestCollision final : public ObjectCollisionInterface {
public:
    // The one value the tests vary. The target view takes it as a lower bound for its distance, so
    // the default of zero leaves the distances of the view file in charge.
    float radius = 0.0f;
    bool QueryObjectInterface(ObjectInterfaceId, void** out) override {
        *out = nullptr;
        return false;
    }
    bool IsCollisionEnabled() override { return true; }
    float GetBoundingRadius() override { return radius; }
    bool IsPointInside(const double*) override { return false; }
    bool IntersectSegment(const double*, const double*, double*) override { return false; }
    bool SegmentHits(const double*, const double*) override { return false; }
    bool CanCollideWith(int) override { return false; }
    void OnCollision(int) override {}
};

// The player (1) at 1000 m over the origin heading north, two bandits (2, 3) of the filter's group.
class TargetingViewTest : public ViewTest {
protected:
    ViewTestObject player, bandit, wingman;
    TestCommand command{&player};
    TestCollision banditSize, playerSize;
    FakeMissionControl msn;

    void SetUp() override {
        // Just the horizontal coordinates are set here. The height stays at the default of the
        // test object, which the expected camera positions take to be 1000.
        player.position[0] = player.position[1] = 0.0;
        player.command = &command;
        player.collision = &playerSize;
        bandit.position[1] = 1000.0;
        bandit.collision = &banditSize;
        wingman.position[0] = 2000.0;
        // The last argument is the group. The player is in group 1, outside the filter; objects 2
        // and 3 share group 7, so the filter has a first choice and a second one to fall back on
        // when the first dies.
        obj.AddObject(1, &player, 1);
        obj.AddObject(2, &bandit, 7);
        obj.AddObject(3, &wingman, 7);
        // The filter section names its group in text and the record keeps the number, so the name
        // must be known before a test loads its view file.
        obj.groupIds["Bandits"] = 7;
        obj.playerObject = 1;
        MSN = &msn;
    }
    // The global points at a member of this fixture, so it is cleared before that member goes away
    // with the test.
    void TearDown() override { MSN = nullptr; }

    // The camera's forward row, against the unit vector from the camera (or from) to a point.
    void ExpectLookingAt(const double point[3], const double* from = nullptr, float tolerance = 1e-5f) {
        double p[3];
        manager.vmgGetPosition(p);
        if (from)
            for (int i = 0; i < 3; ++i) p[i] = from[i];
        // The difference is divided by its length, so the tolerance is one of direction and not of
        // metres. The point must not coincide with the start, or the length is zero and the
        // division has no meaning.
        double d[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
        double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        float m[9];
        manager.vmgGetOrientation(m);
        // The rows of the matrix are right, forward and up, so elements 3 to 5 are the forward
        // axis.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[3 + i], d[i] / length, tolerance) << i;
    }
    // The cast is unchecked: the caller must ask for the class that matches the ViewType loaded at
    // that index.
    template <class T> T* ViewAs(int index) { return static_cast<T*>(View(index)); }
};

// Appended as the last section by the builders below; the ObjectTo=Bandits key of a view refers to
// it by its section name.
const char* const kBanditFilter = "[Bandits]\nViewObjectGroupName=Bandits\n";

// The padlock is view 0 in each file built here. The class keys land in the class section and the
// view keys in the view section, so both must be whole lines ending in a newline. Callers may
// append further sections to the result, which then get the indices from 1.
std::string Padlock(const std::string& classKeys, const std::string& viewKeys) {
    return "[ViewClass001]\nViewClassName=Padlock\nViewType=PADLOCK_VIEW\nViewGroupID=1\nFOV=60\n" + classKeys +
           "[View001]\nViewName=Padlock\nViewClassName=Padlock\nViewGotoControl=VIEW_1\nObjectTo=Bandits\n" +
           viewKeys + kBanditFilter;
}

TEST_F(TargetingViewTest, ThePadlockTurnsTheCameraOntoItsTarget) {
    struct Case {
        const char* name;
        double target[3];
        float heading;  // of the player, radians east of north
        float pitch, yaw;  // expected, relative to the player's axes
    };
    // Expected angles are the bearing of the target less the player's heading. For the target to
    // the right and below, the offset is 500, 500, -707.1; its horizontal length is also 707.1,
    // which gives 45 degrees down and 45 degrees right. Heading east with the target north gives 0
    // - 90, a quarter turn left. A target straight above has no horizontal bearing, and yaw is
    // expected to stay zero.
    const Case cases[] = {
        {"ahead", {0, 1000, 1000}, 0.0f, 0.0f, 0.0f},
        {"straight above", {0, 0, 1500}, 0.0f, kPi / 2, 0.0f},
        {"to the right and below", {500, 500, 1000 - 500 * std::sqrt(2.0)}, 0.0f, -kPi / 4, kPi / 4},
        {"north while heading east", {0, 1000, 1000}, kPi / 2, 0.0f, -kPi / 2},
        {"behind", {0, -1000, 1000}, 0.0f, 0.0f, kPi},
    };
    Load(Padlock("", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) bandit.position[i] = c.target[i];
        float s = std::sin(c.heading), co = std::cos(c.heading);
        // Right, forward and up rows for a level player turned clockwise from north. At a heading
        // of 90 degrees the forward row is 1, 0, 0, which is east.
        const float body[9] = {co, -s, 0, s, co, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i) player.orientation[i] = body[i];
        // The arguments are the view index, the object id and whether to jump. With a jump the
        // camera takes its new aim at once, so a single update is enough to check the angles.
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        manager.vmgUpdateViews(0.02f);
        auto* view = ViewAs<PadlockViewClass>(0);
        EXPECT_EQ(view->targetObject, 2);
        EXPECT_NEAR(view->relativeAngles[0], c.pitch, 1e-5f);
        // The difference is wrapped before it is compared, because a target dead astern can be
        // reported as pi or as -pi and both are the same direction.
        EXPECT_NEAR(std::fabs(WrapAngle(view->relativeAngles[1] - c.yaw)), 0.0f, 1e-5f);
        EXPECT_EQ(view->relativeAngles[2], 0.0f);
        // Measured from the player and not from the camera; the next line shows that the two
        // coincide, since this padlock has no offsets.
        ExpectLookingAt(bandit.position, player.position);
        ExpectPosition(0.0, 0.0, 1000.0);
    }
}

TEST_F(TargetingViewTest, APadlockWithYawLimitsStopsAtTheirEdgeLessHalfThePicture) {
    // Limits of -2.5 and 2.5 rad written in degrees; the picture is 60 degrees wide.
    Load(Padlock("SmoothAngleTransition=TRUE\nAngleRates=90, 90\nLimitYaw=TRUE\nLimitPitch=TRUE\n"
                 "MinAngles=-143.2394488, -80\nMaxAngles=143.2394488, 80\n",
                 ""));
    SetCamera(60.0f, 1.0f);
    // Must come before the selection and the timed updates. A step of zero seconds lets the
    // manager take over the camera set above without moving anything.
    manager.vmgUpdateViews(0.0f);  // the frame camera the limits are narrowed by
    bandit.position[0] = 0.0;
    bandit.position[1] = -1000.0;
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    auto* view = ViewAs<PadlockViewClass>(0);
    // Half of the 60 degree picture is 30 degrees, so the edge is 2.5 - 0.5236 = 1.9764 rad, about
    // 113 degrees. The target is at 180 degrees, beyond it on either side.
    const float edge = 2.5f - 30.0f * kDegree;
    manager.vmgUpdateViews(1.0f);
    // The absolute value is taken because the target is directly behind and a turn to the left is
    // as short as one to the right.
    EXPECT_NEAR(std::fabs(view->relativeAngles[1]), kPi / 2, 1e-5f);  // a quarter turn at 90 deg/s
    // After the first second about 23 degrees are left to the edge, so one of these frames reaches
    // it and the others show that the angle does not run past it.
    for (int frame = 0; frame < 4; ++frame) manager.vmgUpdateViews(1.0f);
    EXPECT_NEAR(std::fabs(view->relativeAngles[1]), edge, 1e-5f);
    manager.vmgUpdateViews(1.0f);
    EXPECT_NEAR(std::fabs(view->relativeAngles[1]), edge, 1e-5f);
    // A target outside the limits does not end the view; it stays selected and waits at the edge.
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
}

TEST_F(TargetingViewTest, WithTargetThePadlockFollowsTheAIsChoiceObjectOrPlacedTarget) {
    Load(Padlock("", "Target=TRUE\n"));
    // Nothing held by the AI: the ObjectTo filter is not tried and the view refuses.
    EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 0);

    command.missionTarget = 12;
    // Placements are looked up by target id. This one is due west of the player at the same
    // height, hence the expected yaw of minus a quarter turn.
    msn.targetPlacements[12] = {-800.0, 0.0, 1000.0};
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    manager.vmgUpdateViews(0.02f);
    auto* view = ViewAs<PadlockViewClass>(0);
    // The two ids exclude each other: while a placed target is followed there is no target object,
    // and the placed one is kept in targetId.
    EXPECT_EQ(view->targetObject, -1);
    EXPECT_EQ(view->targetId, 12);
    EXPECT_NEAR(view->relativeAngles[1], -kPi / 2, 1e-5f);
    const double placed[3] = {-800.0, 0.0, 1000.0};
    ExpectLookingAt(placed);

    // An object the AI takes wins over the placed target, at the next check.
    command.targetObject = 3;
    // The change of target is checked after this update and the angle after a further one, so the
    // test does not demand that the camera has already turned in the frame of the change. Object 3
    // is due east, a quarter turn to the right.
    manager.vmgUpdateViews(0.02f);
    EXPECT_EQ(view->targetObject, 3);
    manager.vmgUpdateViews(0.02f);
    EXPECT_NEAR(view->relativeAngles[1], kPi / 2, 1e-5f);

    // A placed target whose placement cannot be read leaves the view aimed where it was.
    command.targetObject = -1;
    // No placement was stored under 13. The view still takes the id, but has no new point to aim
    // at and keeps the quarter turn right from object 3.
    command.missionTarget = 13;
    manager.vmgUpdateViews(0.02f);
    EXPECT_EQ(view->targetId, 13);
    EXPECT_NEAR(view->relativeAngles[1], kPi / 2, 1e-5f);
}

TEST_F(TargetingViewTest, WithoutTargetADeadTargetGivesWayToTheNextOfTheFilterThenTheViewEnds) {
    // The outside view becomes index 1 and belongs to another group. It is named as the default
    // view of the padlock class, which is where the view goes once the filter yields nothing.
    Load(Padlock("DefaultView=Outside\n", "") +
         "[ViewClass002]\nViewClassName=Outside\nViewType=FREE_VIEW\nViewGroupID=2\nAllowFromDiffGroup=TRUE\n"
         "[View002]\nViewName=Outside\nViewClassName=Outside\n");
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    auto* view = ViewAs<PadlockViewClass>(0);
    EXPECT_EQ(view->targetObject, 2);
    // A living target is kept, even when the AI or the filter would give another first.
    obj.AddObject(0, &wingman, 7);
    manager.vmgUpdateViews(0.02f);
    EXPECT_EQ(view->targetObject, 2);
    obj.objects.erase(0);

    // Destroyed: inactive, then gone from the object list.
    bandit.active = false;
    obj.objects.erase(2);
    manager.vmgUpdateViews(0.02f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 0);
    // The update that finds the target gone also picks the next one and aims at it. There is no
    // frame without a target, and without smoothing the camera is on it at once.
    EXPECT_EQ(view->targetObject, 3);
    ExpectLookingAt(wingman.position);

    wingman.active = false;
    obj.objects.erase(3);
    manager.vmgUpdateViews(0.02f);
    EXPECT_EQ(manager.vmgGetCurrentView(), 1);  // the class's default view
}

TEST_F(TargetingViewTest, ToggleReturnsToTheViewBeforeOnlyWithinItsGroup) {
    // Together with the padlock at 0 these give Cockpit 1, Chase 2 and Home 3. Cockpit shares the
    // padlock's group, the other two are in group 2.
    const std::string others =
        "[ViewClass002]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nViewGroupID=1\nAllowFromDiffGroup=TRUE\n"
        "[ViewClass003]\nViewClassName=Outside\nViewType=FIXED_VIEW\nViewGroupID=2\nAllowFromDiffGroup=TRUE\n"
        "[View002]\nViewName=Cockpit\nViewClassName=Cockpit\nViewGotoControl=VIEW_2\n"
        "[View003]\nViewName=Chase\nViewClassName=Outside\nViewGotoControl=VIEW_3\nPositionOffsets=0,-30,5\n"
        "[View004]\nViewName=Home\nViewClassName=Outside\n";
    struct Case {
        const char* name;
        const char* classKeys;
        const char* viewKeys;
        int before;     // the view shown before the padlock
        int goesTo;     // where the padlock's own goto control leads
        int handled;
    };
    // The default view is Home and not Chase so that the second case can tell the two outcomes
    // apart: going back would show 2, while falling to the default shows 3. Without Toggle the
    // control is not taken, and the padlock at 0 stays.
    const Case cases[] = {
        {"same group", "AllowFromDiffGroup=TRUE\nDefaultView=Home\n", "Toggle=TRUE\n", 1, 1, 1},
        {"another group", "AllowFromDiffGroup=TRUE\nDefaultView=Home\n", "Toggle=TRUE\n", 2, 3, 1},
        {"no toggle", "AllowFromDiffGroup=TRUE\nDefaultView=Home\n", "", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.ClearViews();
        Load(Padlock(c.classKeys, c.viewKeys) + others);
        ASSERT_EQ(manager.vmgSelectViewEx(c.before, 1, 1), 1);
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        // Sent to the padlock itself and not through the manager, so the result tells whether this
        // view took the control, with no other view able to answer for it.
        EXPECT_EQ(View(0)->HandleControl(Control("VIEW_1")), c.handled);
        EXPECT_EQ(manager.vmgGetCurrentView(), c.goesTo);
    }
}

TEST_F(TargetingViewTest, SelectedWithoutAJumpThePadlockSwingsFromTheCameraOfTheMoment) {
    Load(Padlock("SmoothAngleTransition=TRUE\nAngleRates=45, 45\n", "") +
         "[ViewClass002]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nViewGroupID=1\n"
         "[View002]\nViewName=Cockpit\nViewClassName=Cockpit\n");
    bandit.position[0] = 1000.0;
    bandit.position[1] = 0.0;  // due east, a quarter turn from where the cockpit looks
    ASSERT_EQ(manager.vmgSelectViewEx(1, 1, 1), 1);
    // The cockpit gets one update so that there is a current camera, looking north, for the
    // padlock to start from.
    manager.vmgUpdateViews(0.02f);
    // The zero asks for no jump. The padlock then begins at the angles of the camera being shown,
    // here zero, and turns at its own rate: 45 degrees after one second and 90 after two.
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 0), 1);
    auto* view = ViewAs<PadlockViewClass>(0);
    EXPECT_NEAR(view->relativeAngles[1], 0.0f, 1e-6f);
    manager.vmgUpdateViews(1.0f);
    EXPECT_NEAR(view->relativeAngles[1], kPi / 4, 1e-5f);
    manager.vmgUpdateViews(1.0f);
    EXPECT_NEAR(view->relativeAngles[1], kPi / 2, 1e-5f);
    ExpectLookingAt(bandit.position);
}

// The offsets are right, along and up, measured on the line between the two objects and not on the
// player's axes. With 10, -50, 5 the camera is 50 m back from the object it rides with, 10 m to
// the right and 5 m up.
std::string Tactical(const std::string& classKeys, const std::string& viewKeys) {
    return "[ViewClass001]\nViewClassName=Tactical\nViewType=TACTICAL_VIEW\nViewGroupID=1\nFOV=50\n"
           "ObjectDistance=100\nMinObjectDistance=10\nMaxObjectDistance=5000\nResetTime=2\n" +
           classKeys + "[View001]\nViewName=Tactical\nViewClassName=Tactical\nViewGotoControl=VIEW_1\n"
           "ObjectTo=Bandits\nPositionOffsets=10, -50, 5\n" + viewKeys + kBanditFilter;
}

TEST_F(TargetingViewTest, TheTacticalViewRidesBesideTheLineAndLooksAlongIt) {
    struct Case {
        const char* name;
        const char* viewKeys;
        double camera[3];     // expected
        // Points into the fixture's object, so it is both the point to look at and, compared as an
        // address below, the mark of which case is running.
        const double* looksAt;
    };
    // Both are put at height zero and the line between them runs due north, so the offsets can be
    // read straight off the world axes.
    player.position[2] = 0.0;
    bandit.position[2] = 0.0;
    // Reversed, the line starts at the target, 0, 1000, 0, and runs south, so its right is west:
    // 10 to the right gives x = -10, and 50 back gives y = 1000 + 50 = 1050. Up stays up.
    const Case cases[] = {
        {"from the focus", "", {10.0, -50.0, 5.0}, bandit.position},
        {"reversed, from the target", "Reverse=TRUE\n", {-10.0, 1050.0, 5.0}, player.position},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.ClearViews();
        Load(Tactical("", c.viewKeys));
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        player.velocity[1] = 200.0f;  // the velocity of the one the camera rides with
        bandit.velocity[0] = -30.0f;
        manager.vmgUpdateViews(0.02f);
        ExpectPosition(c.camera[0], c.camera[1], c.camera[2], 1e-4);
        ExpectLookingAt(c.looksAt);
        float v[3];
        manager.vmgGetVelocity(v);
        // The two velocities lie on different axes, so the x component alone shows whose was
        // taken: zero for the player, -30 for the bandit.
        EXPECT_EQ(v[0], c.looksAt == bandit.position ? 0.0f : -30.0f);
        player.velocity[1] = bandit.velocity[0] = 0.0f;
    }
}

// MinSpeed is zero, so the floor seen here cannot come from the view file. It equals 2 pi * 100 *
// 0.1, from the object distance of 100 m and the yaw rate of 5.729578 degrees, which is 0.1 rad.
TEST_F(TargetingViewTest, TheTacticalViewMovesAtLeastAsFastAsTheLineCanSwingIt) {
    // A yaw rate of 0.1 rad/s at 100 m: 62.831855 m/s at the least, however close the camera is.
    Load(Tactical("SmoothPositionTransition=TRUE\nAngleRates=5.729578, 0\nMinSpeed=0\nMaxSpeed=1000\nAcceleration=1000\n",
                  ""));
    ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    for (int frame = 0; frame < 3; ++frame) {
        player.position[1] += 1.0;  // the camera ends each frame a metre short
        manager.vmgUpdateViews(0.001f);
        EXPECT_NEAR(View(0)->desiredSpeed, 62.831855f, 1e-3f) << frame;
    }
    // A gap of 500 m calls for far more than that floor, so the floor must act as a lower bound
    // and not as the speed itself.
    player.position[1] += 500.0;
    manager.vmgUpdateViews(0.001f);
    EXPECT_GT(View(0)->desiredSpeed, 400.0f);
}

std::string TargetView(const std::string& classKeys) {
    return "[ViewClass001]\nViewClassName=TargetCam\nViewType=TARGET_VIEW\nViewGroupID=1\nFOV=40\n"
           "ZoomControl=ZOOM\nZoomOutControl=ZOOM_OUT\nStepZoom=TRUE\nZoomScale=25\nResetTime=2\n" +
           classKeys +
           "[View001]\nViewName=TargetCam\nViewClassName=TargetCam\nViewGotoControl=VIEW_1\nObjectTo=Bandits\n" +
           kBanditFilter;
}

TEST_F(TargetingViewTest, TheTargetViewStandsBeforeTheTargetAtABoundedDistance) {
    struct Case {
        const char* name;
        const char* classKeys;
        float radius;
        int zoomSteps;  // positive zooms in, negative out
        float distance;
    };
    // The least distance is the larger of the file's minimum and the target's radius, and the most
    // is never under twice that least. In the second case the radius 40 beats 20, and twice 40
    // beats 50, so 300 is cut to 80. Each zoom step is worth 25: two in from 100 give 50, nine out
    // would give 325 and stop at 200.
    const Case cases[] = {
        {"the target's size is the least", "ObjectDistance=30\nMinObjectDistance=20\nMaxObjectDistance=200\n", 40, 0, 40},
        {"the most is twice the least", "ObjectDistance=300\nMinObjectDistance=20\nMaxObjectDistance=50\n", 40, 0, 80},
        {"a small target keeps the least", "ObjectDistance=5\nMinObjectDistance=20\nMaxObjectDistance=200\n", 3, 0, 20},
        {"zoom steps move it", "ObjectDistance=100\nMinObjectDistance=20\nMaxObjectDistance=200\n", 3, 2, 50},
        {"zoomed out to the most", "ObjectDistance=100\nMinObjectDistance=20\nMaxObjectDistance=200\n", 3, -9, 200},
    };
    bandit.position[0] = 600.0;
    bandit.position[1] = 800.0;
    // The target is 1000 m from the player over the ground, so its unit bearing is 600/1000 and
    // 800/1000. The camera is on the player's side of it: at a distance of 40 it is at 576, 768.
    const double bearing[3] = {0.6, 0.8, 0.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.ClearViews();
        Load(TargetView(c.classKeys));
        banditSize.radius = c.radius;
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        // The steps are given after the selection, since they act on the view being shown, and
        // before the update that turns them into a distance.
        for (int i = 0; i < std::abs(c.zoomSteps); ++i)
            EXPECT_EQ(manager.vmgHandleControl(Control(c.zoomSteps > 0 ? "ZOOM" : "ZOOM_OUT")), 1);
        manager.vmgUpdateViews(0.02f);
        auto* view = ViewAs<TargetViewClass>(0);
        EXPECT_NEAR(view->distance, c.distance, 1e-4f);
        ExpectPosition(600.0 - c.distance * bearing[0], 800.0 - c.distance * bearing[1], 1000.0, 1e-3);
        ExpectLookingAt(bandit.position);
    }
}

TEST_F(TargetingViewTest, ADestroyedPlacedTargetIsDroppedAndAnotherChosenAfterTheGrace) {
    for (const char* viewType : {"TACTICAL_VIEW", "TARGET_VIEW"}) {
        SCOPED_TRACE(viewType);
        manager.ClearViews();
        Load(std::string("[ViewClass001]\nViewClassName=Watch\nViewType=") + viewType +
             "\nViewGroupID=1\nObjectDistance=100\nMinObjectDistance=10\nMaxObjectDistance=500\nResetTime=1\n"
             "[View001]\nViewName=Watch\nViewClassName=Watch\nTarget=TRUE\n");
        // The command and the fake mission outlive each pass of the loop, so the target left over
        // from the pass before is replaced here before the view is selected.
        command.targetObject = -1;
        command.missionTarget = 21;
        msn.targetPlacements[21] = {0.0, 2000.0, 1000.0};
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        // Read through the class that the tactical and target views have in common, so one body
        // serves both types.
        auto* view = ViewAs<FramingViewClass>(0);
        manager.vmgUpdateViews(0.25f);
        EXPECT_EQ(view->targetId, 21);

        // Destroyed: dropped at once, the view staying without a target through the grace.
        msn.answers.Set("msnGetTargetDamageState", 4);
        // The AI already offers a replacement, with a readable placement, while the view waits.
        // That it is not taken in the next five frames is therefore due to the grace alone.
        command.missionTarget = 22;
        msn.targetPlacements[22] = {2000.0, 0.0, 1000.0};
        // The timer grows a quarter second each frame without a target; at its check it is at
        // most the reset time of one second for five frames.
        for (int frame = 0; frame < 5; ++frame) {
            manager.vmgUpdateViews(0.25f);
            EXPECT_EQ(manager.vmgGetCurrentView(), 0);
            EXPECT_EQ(view->targetId, -1) << frame;
        }
        // The damage answer is set for the function and not for one target, so it has to return to
        // zero before 22 can pass as intact. At the sixth check the timer stands at 1.25 seconds,
        // over the reset time of one, and the new target is taken.
        msn.answers.Set("msnGetTargetDamageState", 0);
        manager.vmgUpdateViews(0.25f);
        EXPECT_EQ(manager.vmgGetCurrentView(), 0);
        EXPECT_EQ(view->targetId, 22);
        EXPECT_NEAR(view->targetPoint[0], 2000.0, 1e-9);
    }
}

TEST_F(TargetingViewTest, AViewWithoutATargetOrACommandRefusesTheObject) {
    for (const char* viewType : {"PADLOCK_VIEW", "TACTICAL_VIEW", "TARGET_VIEW"}) {
        SCOPED_TRACE(viewType);
        manager.ClearViews();
        Load(std::string("[ViewClass001]\nViewClassName=Watch\nViewType=") + viewType +
             "\nViewGroupID=1\nObjectDistance=100\n[View001]\nViewName=Watch\nViewClassName=Watch\nTarget=TRUE\n");
        // Each refusal below has a single cause: first no target, then no command, then no motion.
        // What was taken away is put back before the next try, and the last selection succeeds
        // with all three present, so none of the refusals can come from the file itself.
        command.targetObject = command.missionTarget = -1;
        EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 0);
        command.targetObject = 2;
        player.command = nullptr;
        EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 0);
        player.command = &command;
        player.hasMotion = false;
        EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 0);
        player.hasMotion = true;
        EXPECT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
    }
}

// The built library in the host, over a recording OBJ and MSN: each class from a view file of its
// own type, selected on the player's object and updated as the flight would.
TEST(TargetingViewsLibraryTest, TheBuiltLibraryFramesThePlayerAndItsTarget) {
    TemporaryFolder folder;
    folder.Write("Views.ini",
                 "[ViewClass001]\nViewClassName=Padlock\nViewType=PADLOCK_VIEW\nViewGroupID=1\nFOV=60\n"
                 "[ViewClass002]\nViewClassName=Tactical\nViewType=TACTICAL_VIEW\nViewGroupID=1\nFOV=60\n"
                 "ObjectDistance=100\nMinObjectDistance=10\nMaxObjectDistance=500\n"
                 "[ViewClass003]\nViewClassName=TargetCam\nViewType=TARGET_VIEW\nViewGroupID=1\nFOV=60\n"
                 "ObjectDistance=100\nMinObjectDistance=10\nMaxObjectDistance=500\n"
                 "[View001]\nViewName=Padlock\nViewClassName=Padlock\nTarget=TRUE\n"
                 "[View002]\nViewName=Tactical\nViewClassName=Tactical\nTarget=TRUE\nPositionOffsets=10, -50, 5\n"
                 "[View003]\nViewName=Target\nViewClassName=TargetCam\nTarget=TRUE\n");
    // The host is set up without its own OBJ, leaving that name free for the fake registered
    // below.
    HostSettings settings = TestHostSettingsWithout({"OBJ"});
    settings.dataRoot = folder.Path();
    Host host(settings);
    FakeObjectManager obj;
    FakeMissionControl msn;
    ViewTestObject player, bandit;
    TestCommand command{&player};
    player.command = &command;
    player.position[0] = 100.0;
    bandit.position[0] = 100.0;
    bandit.position[1] = 1000.0;
    command.targetObject = 2;
    obj.AddObject(1, &player);
    obj.AddObject(2, &bandit);
    obj.playerObject = 1;
    // Both fakes are registered before the module is loaded, so they are already there when it
    // looks for its object and mission managers.
    ASSERT_TRUE(obj.Register(host));
    ASSERT_TRUE(msn.Register(host));
    ASSERT_TRUE(host.Modules().dllLoadModule("Camwarden"));
    // From here the views are reached through the manager's interface alone, so the checks are on
    // the camera it reports and not on the fields of a view.
    auto* views = static_cast<ViewManagerInterface*>(host.Registry().Find("VMG"));
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->vmgLoadViewList("Views.ini"), 1);

    struct Case {
        const char* view;
        double camera[3];
    };
    // Player and bandit are both at x = 100, so the line between them runs north. The padlock is
    // at the player, the tactical camera adds its offsets 10, -50, 5, and the target camera stops
    // 100 m short of the bandit, at 1000 - 100 = 900.
    const Case cases[] = {
        {"Padlock", {100.0, 0.0, 1000.0}},
        {"Tactical", {110.0, -50.0, 1005.0}},
        {"Target", {100.0, 900.0, 1000.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        int index = views->vmgFindView(c.view);
        ASSERT_NE(index, -1);
        ASSERT_EQ(views->vmgSelectViewEx(index, 1, 1), 1);
        views->vmgUpdateViews(0.02f);
        EXPECT_EQ(views->vmgGetCurrentView(), index);
        double p[3];
        views->vmgGetPosition(p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.camera[i], 1e-4) << i;
        // Every one of them looks at the target.
        float m[9];
        views->vmgGetOrientation(m);
        double d[3] = {bandit.position[0] - p[0], bandit.position[1] - p[1], bandit.position[2] - p[2]};
        double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[3 + i], d[i] / length, 1e-5) << i;
    }
    // The views are cleared while the module that made them is still loaded; the unload that
    // follows must then succeed.
    views->vmgClearViews();
    ASSERT_TRUE(host.Modules().dllUnloadModule("Camwarden"));
}

}  // namespace
