// The views that ride with one object: the weapon view (at a weapon in flight, looking at what it
// chases) and the shoulder view (a chase camera over the object's shoulder).
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "interfaces/env.h"
#include "interfaces/flt.h"
#include "interfaces/gfx.h"
#include "interfaces/member_records.h"
#include "interfaces/vmg.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_msn.h"
#include "tests/views/view_fixture.h"

namespace {

// Gives a weapon its target: the views read it as integer value 0 of the info interface, and a
// test changes the target member between cases. The default of -1 stands for no target.
class WeaponTargetInfo final : public ObjectInfoInterface {
public:
    int target = -1;
    bool QueryObjectInterface(ObjectInterfaceId, void** out) override {
        *out = nullptr;
        return false;
    }
    const char* GetName() override { return "Dart"; }
    const char* GetTypeFullName() override { return nullptr; }
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void**) override {}
    float GetSpeed() override { return 0.0f; }
    float GetHeading() override { return 0.0f; }
    float GetFloatValue(int) override { return 0.0f; }
    int GetIntValue(int code) override { return code == 0 ? target : 0; }
};

// Reports a body velocity chosen by the test and zero for the accelerations and the turning rate.
// Forces and settings are ignored, so what the camera does in response to speed comes from the
// body array alone.
class ShoulderBodyDynamics final : public ObjectDynamicsInterface {
public:
    float body[3] = {0.0f, 0.0f, 0.0f};
    bool QueryObjectInterface(ObjectInterfaceId, void** out) override {
        *out = nullptr;
        return false;
    }
    void SetConstantForce(const float*) override {}
    void AddForce(const float*) override {}
    void AddForceAtPoint(const float*, const float*) override {}
    void AddMoment(const float*) override {}
    float* GetAcceleration(float out[3]) override { return Zero(out); }
    float* GetBodyVelocity(float out[3]) override {
        for (int i = 0; i < 3; ++i) out[i] = body[i];
        return out;
    }
    float* GetBodyAcceleration(float out[3]) override { return Zero(out); }
    float* GetAngularVelocity(float out[3]) override { return Zero(out); }
    float* GetAngularAcceleration(float out[3]) override { return Zero(out); }
    void SetBodyVelocity(const float*) override {}
    void SetAngularVelocity(const float*) override {}

private:
    // Returns the caller's array after clearing it, since the getters above must fill their
    // argument and return it as well.
    static float* Zero(float out[3]) {
        out[0] = out[1] = out[2] = 0.0f;
        return out;
    }
};

// A hull that is nothing but a radius. Given to the player through its collision pointer, it tells
// the shoulder view how far back the camera has to stay, while the segment and point tests report
// no hit.
class ShoulderHull final : public ObjectCollisionInterface {
public:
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
    bool CanCollideWith(int) override { return true; }
    void OnCollision(int) override {}
};

// The player (id 1), a weapon it released (id 5) and the weapon's target (id 9).
class RideAlongViewsTest : public ViewTest {
protected:
    ViewTestObject player, weapon, target;
    WeaponTargetInfo weaponInfo;
    ShoulderBodyDynamics dynamics;
    ShoulderHull hull;
    // The weapon starts 100 m west and 200 m south of the player at the same height. The target
    // stays at its default place until a case moves it.
    void SetUp() override {
        player.position[0] = 100.0;
        player.position[1] = 200.0;
        player.position[2] = 1000.0;
        obj.AddObject(1, &player);
        obj.playerObject = 1;
        weapon.position[0] = 0.0;
        weapon.position[1] = 0.0;
        weapon.position[2] = 1000.0;
        weapon.info = &weaponInfo;
        obj.AddObject(5, &weapon);
        obj.AddObject(9, &target);
    }
    // Uses the view code's own conversion, so expected positions follow the same row order:
    // entries 0 to 2 to the right, 3 to 5 forward, 6 to 8 up.
    static void Orient(float out[9], float pitch, float yaw, float roll) {
        const float a[3] = {pitch, yaw, roll};
        ViewBaseClass::OrientationFromAngles(out, a);
    }
};

// Writes a view file with the cockpit as view 0 and the weapon view as view 1. The pitch offset is
// the second number of AngleOffsets, because the file lists yaw, pitch and roll in that order.
// snprintf cuts the text at the buffer's size, so longer sections need a larger buffer.
std::string WeaponViews(float pitchOffset, const float offsets[3], float distance) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\n"
                  "[ViewClass002]\nViewClassName=Rider\nViewType=WEAPON_VIEW\nAllowFromDiffGroup=TRUE\n"
                  "OffsetDistance=%g\nDefaultView=Cockpit\nResetTime=0.5\nZoomControl=ZOOM\nZoomFOV=TRUE\nZoomScale=10\n"
                  "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\n"
                  "[View002]\nViewName=Rider\nViewClassName=Rider\nAngleOffsets=0,%g,0\nPositionOffsets=%g,%g,%g\n",
                  distance, pitchOffset, offsets[0], offsets[1], offsets[2]);
    return text;
}

TEST_F(RideAlongViewsTest, TheWeaponViewLooksAtTheTargetElseAlongTheFlight) {
    struct Case {
        const char* name;
        int target;  // what the weapon names as its target; 7 names an object that is gone
        double targetAt[3];
        float velocity[3];
        float pitchOffset;  // degrees
        float offsets[3];
        float distance;
        float pitch, yaw;  // what the camera shows, radians
    };
    // The expected angles follow from the line or the velocity: a target at (500, 500) from the
    // weapon lies at atan2(500, 500) = 45 degrees of yaw, a velocity of (0, 100, 100) climbs at 45
    // degrees, and one of (100, 0, 0) heads 90 degrees, toward +x.
    const Case cases[] = {
        {"at the target", 9, {500, 500, 1000}, {0, 100, 0}, 0, {0, 0, 0}, 0, 0.0f, 45 * kDegree},
        {"ten degrees below the target", 9, {500, 500, 1000}, {0, 100, 0}, -10, {0, 0, 0}, 0, -10 * kDegree,
         45 * kDegree},
        {"no target: along the velocity", -1, {0, 0, 0}, {0, 100, 100}, 0, {0, 0, 0}, 0, 45 * kDegree, 0.0f},
        {"target gone: along the velocity", 7, {0, 0, 0}, {100, 0, 0}, 0, {0, 0, 0}, 0, 0.0f, 90 * kDegree},
        {"20 m behind and 2 m up", -1, {0, 0, 0}, {100, 0, 0}, 0, {0, 0, 2}, -20, 0.0f, 90 * kDegree},
        // The line to the target starts where the camera was put at the start: 20 m back, 2 m up.
        {"behind, toward the target", 9, {0, 1000, 1000}, {0, 100, 0}, 0, {0, 0, 2}, -20,
         static_cast<float>(std::atan2(-2.0, 1020.0)), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, which also keeps the pose of the last case out of this one.
        ASSERT_EQ(Load(WeaponViews(c.pitchOffset, c.offsets, c.distance)), 1);
        weaponInfo.target = c.target;
        for (int i = 0; i < 3; ++i) {
            target.position[i] = c.targetAt[i];
            weapon.velocity[i] = c.velocity[i];
        }
        ASSERT_EQ(manager.vmgSelectViewEx(1, 5, 1), 1);
        // The jump puts the camera along the weapon's nose, turned by the pitch offset.
        ExpectAngles(c.pitchOffset * kDegree, 0.0f, 0.0f, 1e-5f);
        // The weapon's orientation is the identity, so its nose points along +y and the distance
        // simply adds to the y offset. The velocity and the target have no influence before the
        // first update.
        ExpectPosition(c.offsets[0], c.offsets[1] + c.distance, 1000.0 + c.offsets[2], 1e-4);

        manager.vmgUpdateViews(0.1f);
        ExpectAngles(c.pitch, c.yaw, 0.0f, 1e-5f);
        float m[9];
        Orient(m, c.pitch, c.yaw, 0.0f);
        double expected[3];
        // The offsets turn with the camera, not with the weapon's body. In the case 20 m behind
        // and 2 m up, yaw is 90 degrees and forward is +x, which puts the camera at (-20, 0,
        // 1002).
        for (int i = 0; i < 3; ++i)
            expected[i] = weapon.position[i] + c.offsets[0] * m[i] + (c.offsets[1] + c.distance) * m[3 + i] +
                          c.offsets[2] * m[6 + i];
        ExpectPosition(expected[0], expected[1], expected[2], 1e-4);
        float v[3];
        manager.vmgGetVelocity(v);
        // Compared exactly, because the view passes on the weapon's velocity without calculating
        // with it.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.velocity[i]);
        EXPECT_EQ(manager.vmgGetViewFocusObject(1), 5);
    }
}

TEST_F(RideAlongViewsTest, TheWeaponViewComesAlongFromTheViewLeftBehind) {
    Load("[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\n"
         "[ViewClass002]\nViewClassName=Rider\nViewType=WEAPON_VIEW\nAllowFromDiffGroup=TRUE\n"
         "SmoothAngleTransition=TRUE\nAngleRates=10,10,10\nSmoothPositionTransition=TRUE\nMinSpeed=100\nMaxSpeed=100\n"
         "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\n"
         "[View002]\nViewName=Rider\nViewClassName=Rider\n");
    weapon.velocity[0] = 100.0f;  // flying east, the camera starts in the cockpit facing north
    ASSERT_EQ(manager.vmgSelectView(0, 1), 1);
    manager.vmgUpdateViews(0.1f);
    // Without the jump the weapon view takes over the pose of the view it follows, so it starts at
    // the player's position and not at the weapon's.
    ASSERT_EQ(manager.vmgSelectViewEx(1, 5, 0), 1);
    ExpectPosition(100.0, 200.0, 1000.0, 1e-9);
    manager.vmgUpdateViews(1.0f);
    // One second at 10 degrees a second toward the east, 100 m toward the weapon.
    ExpectAngles(0.0f, 10 * kDegree, 0.0f, 1e-5f);
    double p[3];
    manager.vmgGetPosition(p);
    const double gone = std::sqrt((p[0] - 100.0) * (p[0] - 100.0) + (p[1] - 200.0) * (p[1] - 200.0));
    EXPECT_GT(gone, 90.0);  // the base's step uses an approximate length, good to a few percent
    EXPECT_LT(gone, 110.0);
    // Twenty seconds are plenty: the remaining 80 degrees take 8 seconds and the whole distance of
    // about 224 m little more than two. The extra frames show that the view rests once it has
    // arrived.
    for (int frame = 0; frame < 20; ++frame) manager.vmgUpdateViews(1.0f);
    ExpectAngles(0.0f, 90 * kDegree, 0.0f, 1e-5f);
    ExpectPosition(0.0, 0.0, 1000.0, 1e-6);
}

// The extra lines land at the end of the shoulder class, directly before the next section header,
// so each of them has to end with a line break. The offsets go to the view itself.
std::string ShoulderViews(const char* extra, const char* offsets) {
    return std::string("[ViewClass001]\nViewClassName=Cockpit\nViewType=FIXED_VIEW\nInsideView=TRUE\n"
                       "[ViewClass002]\nViewClassName=Chase\nViewType=SHOULDER_VIEW\nAllowFromDiffGroup=TRUE\n"
                       "DefaultView=Cockpit\n") +
           extra + "[View001]\nViewName=Cockpit\nViewClassName=Cockpit\n" +
           "[View002]\nViewName=Chase\nViewClassName=Chase\nPositionOffsets=" + offsets + "\n";
}

TEST_F(RideAlongViewsTest, TheShoulderFrameBlendsNoseAndFlightPathWithSpeed) {
    struct Case {
        const char* name;
        float nose[3];  // pitch, yaw, roll of the object
        float speed, pathPitch, pathYaw;
        float pitch, yaw, roll;  // the frame
    };
    const float halfTurn = 90 * kDegree;
    // At 5 m/s the frame ignores the path and takes half of the nose's pitch, 0.4 to 0.2. At 50
    // m/s the heading is 0.4 of the way from 0 to 0.2, which is 0.08. At 200 m/s the nose's
    // heading no longer counts, and the pitch is half of the path's 0.2. A bank of 90 degrees at
    // rest gives a roll of 0.5 and turns the heading by 0.25 toward the low wing.
    const Case cases[] = {
        {"slow: half the nose's pitch, its heading", {0.4f, 0.5f, 0}, 5, 0, 0, 0.2f, 0.5f, 0},
        {"50 m/s: heading 0.4 of the way to the path", {0, 0, 0}, 50, 0, 0.2f, 0, 0.08f, 0},
        {"200 m/s: the path only", {0.3f, -0.5f, 0}, 200, 0.2f, 0.3f, 0.1f, 0.3f, 0},
        {"banked right at rest", {0, 0, halfTurn}, 0, 0, 0, 0, 0.25f, 0.5f},
        {"banked left at rest", {0, 0, -halfTurn}, 0, 0, 0, 0, -0.25f, -0.5f},
    };
    // Straight behind with no offset to the side or up, the camera aims straight ahead.
    ASSERT_EQ(Load(ShoulderViews("AddObjectVelocity=FALSE\n", "0,-30,0")), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Orient(player.orientation, c.nose[0], c.nose[1], c.nose[2]);
        // Turns speed and path angles into a velocity with yaw measured from +y toward +x. For 200
        // m/s, pitch 0.2 and yaw 0.3 this gives about (57.9, 187.3, 39.7).
        player.velocity[0] = c.speed * std::cos(c.pathPitch) * std::sin(c.pathYaw);
        player.velocity[1] = c.speed * std::cos(c.pathPitch) * std::cos(c.pathYaw);
        player.velocity[2] = c.speed * std::sin(c.pathPitch);
        ASSERT_EQ(manager.vmgSelectViewEx(1, 1, 1), 1);
        manager.vmgUpdateViews(0.1f);
        ExpectAngles(c.pitch, c.yaw, c.roll, 1e-5f);
        float m[9];
        Orient(m, c.pitch, c.yaw, c.roll);
        // The camera stands 30 m back along the forward row of the blended frame, not along the
        // nose of the player.
        ExpectPosition(100.0 - 30.0 * m[3], 200.0 - 30.0 * m[4], 1000.0 - 30.0 * m[5], 1e-4);
        float v[3];
        manager.vmgGetVelocity(v);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], player.velocity[i]);
    }
}

TEST_F(RideAlongViewsTest, TheShoulderCameraStaysBehindTheHullAndLagsWithSpeed) {
    hull.radius = 8.0f;
    player.collision = &hull;
    // 100 m/s forward and 10 m/s upward in the body's axes; the cases expect a lag of 5 m backward
    // and 1 m downward from them.
    dynamics.body[1] = 100.0f;
    dynamics.body[2] = 10.0f;
    struct Case {
        const char* name;
        const char* extra;
        bool hasDynamics;
        float lagY, lagZ;
    };
    const Case cases[] = {
        {"lag with the body velocity", "", true, -5.0f, -1.0f},
        {"no lag when the class says so", "AddObjectVelocity=FALSE\n", true, 0.0f, 0.0f},
        {"no lag without dynamics", "", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the selection, since the pose checked below comes from the jump itself,
        // without any update.
        player.dynamics = c.hasDynamics ? &dynamics : nullptr;
        // 10 m ahead is inside the hull: the camera goes back to 1.1 radii behind the centre.
        ASSERT_EQ(Load(ShoulderViews(c.extra, "0,10,3")), 1);
        ASSERT_EQ(manager.vmgSelectViewEx(1, 1, 1), 1);
        // Aimed from 1.5 radii back (here 2 m behind the centre, 3 m up) at a point 800 m ahead.
        const float aimPitch = std::atan2(-3.0f, 802.0f);
        ExpectAngles(aimPitch, 0.0f, 0.0f, 1e-6f);
        float m[9];
        manager.vmgGetOrientation(m);
        // 1.1 times the radius of 8 m is 8.8 m. The player's orientation is the identity, so the
        // lag in body axes can be added directly to the world's y and z.
        ExpectPosition(100.0 - 8.8 * m[3] + 3.0 * m[6], 200.0 - 8.8 * m[4] + 3.0 * m[7] + c.lagY,
                       1000.0 - 8.8 * m[5] + 3.0 * m[8] + c.lagZ, 1e-4);
    }
}

TEST_F(RideAlongViewsTest, ShoulderPanningStopsAtTheLimits) {
    struct Case {
        const char* control;
        float value;
        int axis;
        float degrees;
    };
    // The limits in the file list yaw before pitch: yaw runs from -20 to 30 degrees and pitch from
    // -15 to 25. The four limits differ, so a mixed-up axis or sign shows.
    const Case cases[] = {
        {"PAN_YAW", 1.0f, 1, 30.0f},
        {"PAN_YAW", -1.0f, 1, -20.0f},
        {"PAN_PITCH", 1.0f, 0, -15.0f},  // a positive pitch reading lowers the camera
        {"PAN_PITCH", -1.0f, 0, 25.0f},
    };
    // A field of view of 0 takes nothing off the limits, so the camera can reach the full angles
    // of the file. With a wider picture it would stop earlier by half the picture.
    SetCamera(0.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.value > 0 ? " +" : " -"));
        ASSERT_EQ(Load(ShoulderViews("PitchControl=PAN_PITCH\nYawControl=PAN_YAW\nPanScale=0.5\nLimitPitch=TRUE\n"
                                     "LimitYaw=TRUE\nMinAngles=-20,-15,0\nMaxAngles=30,25,0\n",
                                     "0,-30,0")),
                  1);
        ASSERT_EQ(manager.vmgSelectViewEx(1, 1, 1), 1);
        Axis(c.control, c.value);
        // Five seconds in all with the control held, long enough for the angle to rest on its
        // limit instead of passing through it.
        for (int frame = 0; frame < 10; ++frame) manager.vmgUpdateViews(0.5f);
        // The control fake belongs to the whole test, so a reading left on would pan the next case
        // as well.
        Axis(c.control, 0.0f);
        float a[3];
        manager.vmgGetAngles(a);
        EXPECT_NEAR(a[c.axis], c.degrees * kDegree, 1e-5f);
        // The axis is 0 or 1, so 1 minus it is the other one, which must not have moved.
        EXPECT_NEAR(a[1 - c.axis], 0.0f, 1e-5f);
    }
}

TEST_F(RideAlongViewsTest, ChosenWithoutAJumpTheShoulderViewTurnsInFromTheCameraOfTheMoment) {
    struct Case {
        const char* name;
        const char* cameraOffsets;  // of the outside camera shown before, in the player's axes
        float startYaw;             // the shoulder view's yaw within its frame at the start
    };
    // MaxObjectDistance is 100 in the view text below, and the two offsets lie on either side of
    // it. From 500 m to the west the line to the player runs due east, a yaw of 90 degrees.
    const Case cases[] = {
        // 500 m west of the player: the view starts on the line along which that camera sees it.
        {"from afar: along the camera's line of sight", "-500,0,0", 90 * kDegree},
        // 50 m away, closer than MaxObjectDistance: the view starts on its own aim.
        {"from close by: on its aim", "-50,0,0", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(std::string("[ViewClass001]\nViewClassName=Outside\nViewType=FIXED_VIEW\nViewGroupID=1\n"
                                   "[ViewClass002]\nViewClassName=Chase\nViewType=SHOULDER_VIEW\nViewGroupID=2\n"
                                   "AllowFromDiffGroup=TRUE\nYawControl=PAN_YAW\nSmoothAngleTransition=TRUE\n"
                                   "AngleRates=10,10\nMaxObjectDistance=100\nAddObjectVelocity=FALSE\n"
                                   "[View001]\nViewName=Outside\nViewClassName=Outside\nPositionOffsets=") +
                       c.cameraOffsets + "\n[View002]\nViewName=Chase\nViewClassName=Chase\nPositionOffsets=0,-30,0\n"),
                  1);
        ASSERT_EQ(manager.vmgSelectViewEx(0, 1, 1), 1);
        // One frame puts the outside camera in its place before the shoulder view takes its start
        // from it.
        manager.vmgUpdateViews(0.1f);
        // The other group does not jump: the view turns from its start toward its rest angles at
        // 10 degrees a second, in a frame that is the player's level nose at rest.
        ASSERT_EQ(manager.vmgSelectView(1, 0), 1);
        manager.vmgUpdateViews(0.1f);
        // A tenth of a second at 10 degrees a second is one degree, so 90 becomes 89. The view
        // that already starts on its aim has nothing to turn and stays at 0.
        const float yaw = c.startYaw > 0.0f ? c.startYaw - 1 * kDegree : 0.0f;
        ExpectAngles(0.0f, yaw, 0.0f, 1e-5f);
    }
}

TEST_F(RideAlongViewsTest, TheShoulderViewDriftsBackFasterAfterTheResetTime) {
    ASSERT_EQ(Load(ShoulderViews("YawControl=PAN_YAW\nPanScale=1\nSmoothAngleTransition=TRUE\nAngleRates=10,10,10\n"
                                 "LimitYaw=TRUE\nMinAngles=-20,0,0\nMaxAngles=30,0,0\nResetAngles=TRUE\nResetTime=2\n"
                                 "ResetRate=3\n",
                                 "0,-30,0")),
              1);
    // With no field of view the yaw limit stays at the full -20 degrees that the steps below
    // reach.
    SetCamera(0.0f, 1.0f);
    ASSERT_EQ(manager.vmgSelectViewEx(1, 1, 1), 1);
    Axis("PAN_YAW", -1.0f);
    manager.vmgUpdateViews(1.0f);  // the target goes to the limit at once, the camera at 10 degrees a second
    ExpectAngles(0.0f, -10 * kDegree, 0.0f, 1e-5f);
    manager.vmgUpdateViews(1.0f);
    ExpectAngles(0.0f, -20 * kDegree, 0.0f, 1e-5f);
    Axis("PAN_YAW", 0.0f);
    // These frames add up to 1.5 seconds, still short of the reset time, so the camera must not
    // move yet.
    for (int frame = 0; frame < 3; ++frame) {
        manager.vmgUpdateViews(0.5f);
        ExpectAngles(0.0f, -20 * kDegree, 0.0f, 1e-5f);
    }
    // Two seconds after the last input: back toward the rest angles at three times the rate.
    manager.vmgUpdateViews(0.5f);
    // Three times 10 degrees a second over half a second is 15 degrees, from -20 to -5. The next
    // frame could turn 15 more but stops at the rest angle of 0.
    ExpectAngles(0.0f, -5 * kDegree, 0.0f, 1e-5f);
    manager.vmgUpdateViews(0.5f);
    ExpectAngles(0.0f, 0.0f, 0.0f, 1e-5f);
}

TEST_F(RideAlongViewsTest, WhenTheFocusGoesTheViewsCycleOnOrFallBackToTheDefault) {
    struct Case {
        const char* name;
        std::string views;
        int focus;
        ViewTestObject* object;
        bool nothingElse;  // the object search finds no other object
        int framesKept;    // updates after the object goes that still show the view as it was
        int view, focusAfter;
    };
    const float offsets[3] = {0, 0, 0};
    // At 0.2 s a frame the weapon view has waited 0.6 s after three updates, more than its 0.5 s,
    // so the fourth changes to the cockpit. The shoulder view keeps no frame: its first update
    // after the loss already has the new object or the default view.
    const Case cases[] = {
        // The weapon view holds its last picture for its reset time (0.5 s), and with no cycle
        // control bound it does not look for another weapon.
        {"weapon view", WeaponViews(0.0f, offsets, 0.0f), 5, &weapon, false, 3, 0, -1},
        // The shoulder view lets go at once and takes the next object of its search.
        {"shoulder view, another object", ShoulderViews("", "0,-30,0"), 1, &player, false, 0, 1, 5},
        {"shoulder view, nothing else", ShoulderViews("", "0,-30,0"), 1, &player, true, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The weapon moves while it lives, so the velocity of 0 checked after the loss shows that
        // the view has stopped passing it on.
        weapon.velocity[1] = 100.0f;
        ASSERT_EQ(Load(c.views), 1);
        ASSERT_EQ(manager.vmgSelectViewEx(1, c.focus, 1), 1);
        manager.vmgUpdateViews(0.2f);
        double kept[3];
        manager.vmgGetPosition(kept);
        // The object stays registered under its id and merely answers that it is not active, which
        // is enough for the views to treat it as gone.
        c.object->active = false;
        // A queued -1 makes the object search come up empty. Without it the search finds the
        // weapon, id 5, as the case before expects.
        if (c.nothingElse) obj.answers.Queue("objFindObject", {-1});
        for (int frame = 0; frame < c.framesKept; ++frame) {
            manager.vmgUpdateViews(0.2f);
            EXPECT_EQ(manager.vmgGetCurrentView(), 1);
            ExpectPosition(kept[0], kept[1], kept[2]);
            float v[3];
            manager.vmgGetVelocity(v);
            EXPECT_EQ(v[1], 0.0f);
        }
        manager.vmgUpdateViews(0.2f);
        EXPECT_EQ(manager.vmgGetCurrentView(), c.view);
        if (c.view == 1) {
            EXPECT_EQ(manager.vmgGetViewFocusObject(1), c.focusAfter);
        }
        // The objects and the fake's answers outlast the case, so both are put back: the player
        // has to be active for the next selection, and an unused answer must not reach a later
        // search.
        c.object->active = true;
        obj.answers.Forget("objFindObject");
    }
}

TEST_F(RideAlongViewsTest, CockpitNoticesAndContinuousZoom) {
    const float offsets[3] = {0, 0, 0};
    weapon.hasCockpit = true;
    player.hasCockpit = true;
    struct Case {
        const char* name;
        std::string views;
        int focus;
        ViewTestObject* object;
        int cockpitValue;  // what the object's cockpit is told when the view is told 1
    };
    const Case cases[] = {
        {"weapon view passes the value on", WeaponViews(0.0f, offsets, 0.0f), 5, &weapon, 1},
        {"shoulder view always tells 0",
         ShoulderViews("ZoomControl=ZOOM\nZoomFOV=TRUE\nZoomScale=10\n", "0,-30,0"), 1, &player, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(c.views), 1);
        ASSERT_EQ(manager.vmgSelectViewEx(1, c.focus, 1), 1);
        // Both views are told 1. The weapon view hands that to its object's cockpit, and the
        // shoulder view, which looks from outside, tells it 0.
        manager.vmgCurrentViewNotify(1);
        EXPECT_EQ(c.object->lastCockpitValue, c.cockpitValue);
        Axis("ZOOM", 1.0f);
        manager.vmgUpdateViews(1.0f);
        // A reading of 1 times the scale of 10 over one second takes 10 degrees off the initial
        // 45.
        EXPECT_FLOAT_EQ(manager.vmgGetFOV(), 35.0f);
        Axis("ZOOM", 0.0f);
    }
}

// Copies a file or a whole folder from the source tree's data into the test folder under the same
// relative path. The parent folder is made first because copy does not create it. A missing source
// throws, which fails the test at once instead of leaving a flight without its data.
void CopyDemoData(const TemporaryFolder& folder, const std::string& relative) {
    const std::string from = std::string(ENGINE_SOURCE_DIR) + "/data/" + relative;
    std::filesystem::path to = std::filesystem::path(folder.Path()) / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The demo flight with the built libraries: the jet flown by Wingframe, the demo view file's
// shoulder view made current after the start and the camera drawn checked against the jet.
TEST(RideAlongFlightTest, TheDemoShoulderViewChasesTheJetFromBehind) {
    // Declared before the host, as are the two fakes, so that the host is destroyed first and what
    // it was given is still there until then.
    TemporaryFolder folder;
    FakeEnvironment env;
    FakeMissionControl msn;
    for (const char* relative : {"Flight", "text", "Aircraft", "HostObjects", "Wingframe.ini", "Options.ini"})
        CopyDemoData(folder, relative);
    HostSettings settings = TestHostSettings();
    settings.dataRoot = folder.Path();
    settings.textFolder = folder.Path() + "/text";
    settings.scriptedClock = true;
    auto host = std::make_unique<Host>(settings);
    env.standardAtmosphere = true;
    ASSERT_TRUE(host->Register("ENV", static_cast<EnvironmentInterface*>(&env), 0));
    ASSERT_TRUE(host->Register("MSN", static_cast<MissionControlInterface*>(&msn), 0));
    ASSERT_TRUE(host->Modules().dllLoadModule("Renderworks"));
    int aircraftClass = host->Objects().LoadObjectLibrary("Wingframe");
    ASSERT_NE(aircraftClass, -1);
    ASSERT_TRUE(host->Modules().dllLoadModule("Camwarden"));
    ASSERT_TRUE(host->Modules().dllLoadModule("Skyloop"));
    auto* views = static_cast<ViewManagerInterface*>(host->Registry().Find("VMG"));
    auto* graphics = static_cast<RenderSystemInterface*>(host->Registry().Find("GFX"));
    auto* flight = static_cast<FlightSessionInterface*>(host->Registry().Find("FLT"));
    ASSERT_TRUE(views && graphics && flight);

    HostObjectManager& objects = host->Objects();
    // Stays -1 until the mission starts. The callbacks below capture it by reference, so the
    // update sees the id that the start callback stores.
    int jet = -1;
    msn.onStartMission = [&] {
        AircraftMemberRecord record;
        // Clears the fields that are not set below. The cast to void pointer tells the compiler
        // that writing raw zeros over the record is intended.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "Stormwing");
        record.position[0] = 4000.0;
        record.position[1] = 3000.0;
        record.position[2] = 2500.0;
        record.heading = 0.6f;
        record.speed = 220.0f;
        // With no index given, the type is looked up by the name that follows.
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::snprintf(record.typeName, sizeof record.typeName, "Stormwing");
        record.textureSet = 65535;
        record.fuelPercent = 100;
        record.ammoPercent = 100;
        record.deckSpot = -1;
        jet = objects.objCreateObject(aircraftClass, objects.objGetGroupId("AircraftGroup"), &record);
        // From here on the fake mission names the jet as the player's object, which gives the
        // views their focus.
        msn.answers.Set("msnGetPlayerObjectId", jet);
    };
    int frames = 0, checked = 0;
    msn.onUpdate = [&](float) {
        ++frames;
        void* motionInterface = nullptr;
        objects.objQueryObjectInterface(jet, OBJIF_MOTION, &motionInterface);
        auto* motion = static_cast<ObjectMotionInterface*>(motionInterface);
        CameraBaseClass* camera = graphics->gfxGetCamera();
        // Frames without a jet or a camera are counted but not checked. The count of checks after
        // the flight keeps such frames from passing for success.
        if (!motion || !camera) return;
        // An ASSERT in here leaves just this callback: the flight goes on, and the test fails at
        // its end.
        if (frames == 3) {
            ASSERT_EQ(views->vmgSelectView(views->vmgFindView("Shoulder"), 1), 1);
        } else if (frames > 4) {
            double jetAt[3], cameraAt[3];
            float axes[9], cameraAxes[9];
            motion->GetPosition(jetAt);
            motion->GetOrientation(axes);
            camera->GetPosition(cameraAt);
            camera->GetOrientation(cameraAxes);
            // Behind the jet by the offset and the lag of its speed, above it, looking its way.
            double back = 0.0, up = 0.0;
            float along = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // Projects the camera's offset on the jet's forward row and turns the sign round:
                // a camera 30 m behind has a product of -30 and counts as 30 m back.
                back -= (cameraAt[i] - jetAt[i]) * axes[3 + i];
                up += (cameraAt[i] - jetAt[i]) * axes[6 + i];
                // The product of the two forward rows is the cosine of the angle between them, so
                // more than 0.95 means the camera looks within about 18 degrees of the jet's nose.
                along += cameraAxes[3 + i] * axes[3 + i];
            }
            EXPECT_GT(back, 22.0) << frames;
            EXPECT_LT(back, 45.0) << frames;
            EXPECT_GT(up, 0.0) << frames;
            EXPECT_GT(along, 0.95f) << frames;
            ++checked;
        }
    };
    host->Controls().ExitAtUpdate(30);
    EXPECT_EQ(flight->fltRunFlight("Flight", "Flight.ini"), 0);
    // If each of the 30 updates reaches the callback, frames 5 to 30 give 26 checks. Asking for
    // more than 20 proves that the comparisons really ran.
    EXPECT_GT(checked, 20);
    // Unloaded in the reverse order of loading, and while the host still exists.
    ASSERT_TRUE(host->Modules().dllUnloadModule("Skyloop"));
    ASSERT_TRUE(host->Modules().dllUnloadModule("Camwarden"));
}

}  // namespace
